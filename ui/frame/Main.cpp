#include "ui/frame/Main.h"

#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "server/net/DataUploader.h"
#include "server/net/NetworkMng.h"
#include "server/login/LoginCtrl.h"
#include "server/profile/LocalAccountData.h"
#include "server/profile/PrivacyPolicyCtrl.h"
#include "server/profile/ProfileSettingCtrl.h"
#include "storage/savedata/AccountCredential.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "ui/localization/scene/StringManager.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/http/HttpClient.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/StoreFault.h"
#include "ui/screen/PlaceholderPageCtrl.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenStack.h"
#include "ui/screen/UtilScreen.h"
#include "ui/settings/SettingCtrl.h"
#include "ui/top/TopCtrl.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

namespace nv {
namespace {
    // The page to open again once the scene is built anew; kept across the load.
    std::string gReopenPage;
}

Main::Main()
    : mBodyFatScaleDB(std::make_unique<BodyFatScaleDB>())
    , mLocalAccountData(std::make_unique<LocalAccountData>())
    , mAccountCredential(std::make_unique<AccountCredential>())
{
}

// A copy starts its own life: it binds its own references and opens its own store.
Main::Main(const Main& other)
    : ComponentT<Main>(other)
    , DebugDiableObjects(other.DebugDiableObjects)
    , mBodyFatScaleDB(std::make_unique<BodyFatScaleDB>())
    , mLocalAccountData(std::make_unique<LocalAccountData>())
    , mAccountCredential(std::make_unique<AccountCredential>())
{
}

Main::~Main() = default;

NorvaneDB* Main::GetNorvaneDB() const { return mNorvaneCtrl ? mNorvaneCtrl->GetNorvaneDB() : nullptr; }

void Main::ShowToastText(const std::string& text) { mToastCtrl->ShowToast(text); }

void Main::Connect(const ScreenServices& services)
{
    // Development scenes of single pages run without the band and the uploader.
    mNorvaneCtrl = services.Find<NorvaneCtrl>();
    mDataUploader = services.Find<DataUploader>();
    mNetworkMng = services.Find<NetworkMng>();
}

void Main::HookNorvaneCtrl()
{
    if (mNorvaneCtrl) {
        mNorvaneCtrl->OnUpdateInfo = [this](std::span<const DateTime> updateTimes) { UpdateInfo(updateTimes); };
        mNorvaneCtrl->OnUpdateDeviceInfo = [this] { UpdateDeviceInfo(); };
        mNorvaneCtrl->OnShowToast = [this](const std::string& text) { ShowToastText(text); };
        mNorvaneCtrl->OnStoreFault = [this](const StoreFault& fault) { ReportStoreFault(fault); };
    }
    if (mDataUploader)
        mDataUploader->ShowToast = [this](const std::string& key) { ShowToastText(StringManager::GetString(key)); };
}

void Main::Awake()
{
    for (const std::string& path : DebugDiableObjects)
        BindInScene<GameObject>(path)->SetActive(false);

    // Development scenes of a few pages have no settings menu.
    if (GameObject* o = detail::FindInSceneOf(Owner(), "SettingCtrl"))
        mSettingCtrl = o->GetComponent<SettingCtrl>();

    // The shared dialogs and the toast, which every page may ask for. All but the text-edit
    // dialog are hidden here; that one starts as its layout has it.
    mMessageDialogCtrl = BindInScene<MessageDialogCtrl>("MessageDialogCtrl");
    mTimeDialogCtrl = BindInScene<TimeDialogCtrl>("TimeDialogCtrl");
    mDayDialogCtrl = BindInScene<DayDialogCtrl>("DayDialogCtrl");
    mValueDialogCtrl = BindInScene<ValueDialogCtrl>("ValueDialogCtrl");
    mTextEditDialogCtrl = BindInScene<TextEditDialogCtrl>("TextEditDialogCtrl");
    mWeightDialogCtrl = BindInScene<WeightDialogCtrl>("WeightDialogCtrl");
    mToastCtrl = BindInScene<ToastCtrl>("ToastCtrl");
    for (Component* hidden : std::initializer_list<Component*> { mMessageDialogCtrl, mTimeDialogCtrl, mDayDialogCtrl,
             mValueDialogCtrl, mWeightDialogCtrl, mToastCtrl })
        hidden->Owner().SetActive(false);

    HookNorvaneCtrl();

    // The pages other menus open; development scenes of a few pages hold only some of them.
    const auto page = [this](const char* name) -> GameObject* { return detail::FindInSceneOf(Owner(), name); };
    if (GameObject* o = page("ProfileSettingCtrl"))
        mProfileSettingCtrl = o->GetComponent<ProfileSettingCtrl>();
    if (GameObject* o = page("LoginCtrl"))
        mLoginCtrl = o->GetComponent<nv::LoginCtrl>();
    if (GameObject* o = page("InfoTextCtrl"))
        mInfoTextCtrl = o->GetComponent<PrivacyPolicyCtrl>();
    if (GameObject* o = page("LicenseTextCtrl"))
        mLicenseTextCtrl = o->GetComponent<PrivacyPolicyCtrl>();

    mScreenStack = GetComponent<ScreenStack>();
    if (!mScreenStack)
        throw std::runtime_error(Owner().LayoutSource() + ": " + Owner().Path() + ": Main needs a ScreenStack on its object");
    mTopCtrl = BindInScene<TopCtrl>("TopCtrl");
    mRootScreen = mTopCtrl;
    mScreenStack->AddScreen(mRootScreen);
}

void Main::Start()
{
    if (mNorvaneCtrl)
        mNorvaneCtrl->Init();
    try {
        mBodyFatScaleDB->Init();
    } catch (const std::exception& e) {
        // The screens still open; the weight views find no data.
        DebugLog::Error(std::string("Main: the weight store could not be opened: ") + e.what());
    }
    // The top screen decides the first page.
    mTopCtrl->DisableAll();
    mTopCtrl->Open();
    if (const std::string reopen = std::exchange(gReopenPage, {}); !reopen.empty())
        if (ScreenCtrl* page = mPages.Find(reopen); page && mScreenStack->GetFrontScreen() == mTopCtrl)
            OpenNoAnim(page);
}

void Main::Rebuild(std::string_view reopenPage)
{
    gReopenPage = reopenPage;
    Scenes().LoadScene(Scenes().ActiveScene().Name());
}

void Main::Update(float dt)
{
    (void)dt;
    // From the second frame on, once the first page is up: the account pages and the uploader
    // then find libcurl loaded.
    if (!mNetworkPrepared && mUpdates++ > 0) {
        mNetworkPrepared = true;
        mNetworkLoader = std::jthread([] { HttpClient::Prepare(); });
    }
    Util::UpdateDialogWaitFrame();
    // Here rather than in the top screen's step, which stops while a detail page covers it.
    if (mTopCtrl)
        mTopCtrl->CheckDayChange();
    if (auto fault = mBodyFatScaleDB->TakeFault())
        ReportStoreFault(*fault);
    ShowPendingStoreFault();
}

void Main::ReportStoreFault(const StoreFault& fault)
{
    const std::string text = StringManager::GetString(fault.messageKey);
    if (std::find(mPendingFaultTexts.begin(), mPendingFaultTexts.end(), text) == mPendingFaultTexts.end())
        mPendingFaultTexts.push_back(text);
}

void Main::ShowPendingStoreFault()
{
    // The one message dialog serves every page: a page's dialog is never cut short for this.
    if (mPendingFaultTexts.empty() || !mMessageDialogCtrl || mMessageDialogCtrl->Owner().ActiveSelf()
        || Util::IsDialogOpen())
        return;
    mMessageDialogCtrl->ShowOKOnly(mPendingFaultTexts.front());
    mPendingFaultTexts.erase(mPendingFaultTexts.begin());
}

void Main::Open(ScreenCtrl* sc) { mScreenStack->Open(sc); }
void Main::OpenNoAnim(ScreenCtrl* sc) { mScreenStack->OpenNoAnim(sc); }
void Main::OpenNext(ScreenCtrl* sc) { mScreenStack->OpenNext(sc); }
void Main::CloseCurrentScreen() { mScreenStack->Close(); }
void Main::AddScreen(ScreenCtrl* sc) { mScreenStack->AddScreen(sc); }

void Main::CollectPages(bool complete)
{
    if (GameObject* canvas = Owner().Parent())
        mPages.Collect(*canvas, complete);
}

void Main::UpdateInfo(std::span<const DateTime> updateTimes) { mTopCtrl->UpdateInfo(updateTimes); }

void Main::UpdateAllDays()
{
    if (!mTopCtrl)
        return;
    mTopCtrl->ClearLiveStep();
    // Every day a page may show: the selected one and today back over the years a store holds.
    std::vector<DateTime> days { mTopCtrl->GetSelectedDate() };
    const DateTime today = Clock::Today();
    for (int i = 0; i <= ALL_DAYS; ++i)
        days.push_back(today.AddDays(-i));
    UpdateInfo(days);
}

void Main::UpdateDeviceInfo()
{
    if (mSettingCtrl)
        mSettingCtrl->UpdateDeviceInfo();
}

void Main::RemapReferences(const CloneMap& map)
{
    // Bound again by Awake; nothing of the original must leak into the copy.
    (void)map;
    mScreenStack = nullptr;
    mRootScreen = nullptr;
    mPages = {};
    mTopCtrl = nullptr;
    mSettingCtrl = nullptr;
    mNorvaneCtrl = nullptr;
    mDataUploader = nullptr;
    mNetworkMng = nullptr;
    mProfileSettingCtrl = nullptr;
    mLoginCtrl = nullptr;
    mInfoTextCtrl = nullptr;
    mLicenseTextCtrl = nullptr;
}

} // namespace nv
