#include "ui/frame/Main.h"

#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "server/net/DataUploader.h"
#include "server/net/NetworkMng.h"
#include "server/login/LoginCtrl.h"
#include "server/profile/PrivacyPolicyCtrl.h"
#include "server/profile/ProfileSettingCtrl.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "ui/localization/scene/StringManager.h"
#include "platform/DebugLog.h"
#include "scale/store/BodyFatScaleDB.h"
#include "ui/screen/PlaceholderPageCtrl.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenStack.h"
#include "ui/screen/UtilScreen.h"
#include "ui/top/TopCtrl.h"

#include <exception>
#include <initializer_list>

namespace nv {

namespace {
    template <class T> T* FindShared(const GameObject& main, const char* name)
    {
        GameObject* found = detail::FindInSceneOf(main, name);
        return found ? found->GetComponent<T>() : nullptr;
    }
} // namespace

Main::Main()
    : mBodyFatScaleDB(std::make_unique<BodyFatScaleDB>())
{
}

// A copy starts its own life: it binds its own references and opens its own store.
Main::Main(const Main& other)
    : ComponentT<Main>(other)
    , DebugDiableObjects(other.DebugDiableObjects)
    , mBodyFatScaleDB(std::make_unique<BodyFatScaleDB>())
{
}

Main::~Main() = default;

NorvaneDB* Main::GetNorvaneDB() const { return mNorvaneCtrl ? mNorvaneCtrl->GetNorvaneDB() : nullptr; }

void Main::ShowToastText(const std::string& text)
{
    if (mToastCtrl)
        mToastCtrl->ShowToast(text);
    else
        DebugLog::Warning("Main: no toast for \"" + text + "\"");
}

void Main::BindNorvaneCtrl()
{
    // Scenes without the band (tests of single pages) have none.
    if (GameObject* found = detail::FindInSceneOf(Owner(), "NorvaneCtrl"))
        mNorvaneCtrl = found->GetComponent<NorvaneCtrl>();
    if (!mNorvaneCtrl)
        return;
    mNorvaneCtrl->OnUpdateInfo = [this](std::span<const DateTime> updateTimes) { UpdateInfo(updateTimes); };
    mNorvaneCtrl->OnUpdateDeviceInfo = [this] { UpdateDeviceInfo(); };
    mNorvaneCtrl->OnShowToast = [this](const std::string& text) { ShowToastText(text); };
    GameObject* uploaderObject = detail::FindInSceneOf(Owner(), "DataUploader");
    if (DataUploader* uploader = uploaderObject ? uploaderObject->GetComponent<DataUploader>() : nullptr)
        uploader->ShowToast = [this](const std::string& key) { ShowToastText(StringManager::GetString(key)); };
}

void Main::Awake()
{
    for (const std::string& path : DebugDiableObjects)
        BindInScene<GameObject>(path)->SetActive(false);

    // FIXME: bind SettingCtrl once the settings menu is in the scene.

    // The shared dialogs and the toast; scenes of single pages may hold none of them. All but
    // the text-edit dialog are hidden here; that one starts as its layout has it.
    mMessageDialogCtrl = FindShared<MessageDialogCtrl>(Owner(), "MessageDialogCtrl");
    mTimeDialogCtrl = FindShared<TimeDialogCtrl>(Owner(), "TimeDialogCtrl");
    mDayDialogCtrl = FindShared<DayDialogCtrl>(Owner(), "DayDialogCtrl");
    mValueDialogCtrl = FindShared<ValueDialogCtrl>(Owner(), "ValueDialogCtrl");
    mTextEditDialogCtrl = FindShared<TextEditDialogCtrl>(Owner(), "TextEditDialogCtrl");
    mWeightDialogCtrl = FindShared<WeightDialogCtrl>(Owner(), "WeightDialogCtrl");
    mToastCtrl = FindShared<ToastCtrl>(Owner(), "ToastCtrl");
    for (Component* hidden : std::initializer_list<Component*> { mMessageDialogCtrl, mTimeDialogCtrl, mDayDialogCtrl,
             mValueDialogCtrl, mWeightDialogCtrl, mToastCtrl })
        if (hidden)
            hidden->Owner().SetActive(false);

    BindNorvaneCtrl();

    // The account client and the pages other menus open; scenes of single pages may hold none.
    mNetworkMng = FindShared<NetworkMng>(Owner(), "NetworkMng");
    mProfileSettingCtrl = FindShared<ProfileSettingCtrl>(Owner(), "ProfileSettingCtrl");
    mLoginCtrl = FindShared<nv::LoginCtrl>(Owner(), "LoginCtrl");
    mInfoTextCtrl = FindShared<PrivacyPolicyCtrl>(Owner(), "InfoTextCtrl");
    mLicenseTextCtrl = FindShared<PrivacyPolicyCtrl>(Owner(), "LicenseTextCtrl");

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
}

void Main::Update(float dt)
{
    (void)dt;
    Util::UpdateDialogWaitFrame();
}

void Main::Open(ScreenCtrl* sc)
{
    if (mScreenStack)
        mScreenStack->Open(sc);
}

void Main::OpenNoAnim(ScreenCtrl* sc)
{
    if (mScreenStack)
        mScreenStack->OpenNoAnim(sc);
}

void Main::OpenNext(ScreenCtrl* sc)
{
    if (mScreenStack)
        mScreenStack->OpenNext(sc);
}

void Main::CloseCurrentScreen()
{
    if (mScreenStack)
        mScreenStack->Close();
}

void Main::AddScreen(ScreenCtrl* sc)
{
    if (mScreenStack)
        mScreenStack->AddScreen(sc);
}

void Main::UpdateInfo(std::span<const DateTime> updateTimes)
{
    if (mTopCtrl)
        mTopCtrl->UpdateInfo(updateTimes);
}

void Main::UpdateDeviceInfo()
{
    // FIXME: to SettingCtrl.UpdateDeviceInfo() once the settings menu exists.
}

void Main::RemapReferences(const CloneMap& map)
{
    // Bound again by Awake; nothing of the original must leak into the copy.
    (void)map;
    mScreenStack = nullptr;
    mRootScreen = nullptr;
    mTopCtrl = nullptr;
    mNorvaneCtrl = nullptr;
    mNetworkMng = nullptr;
    mProfileSettingCtrl = nullptr;
    mLoginCtrl = nullptr;
    mInfoTextCtrl = nullptr;
    mLicenseTextCtrl = nullptr;
}

} // namespace nv
