// The initial setting, profile and fixed-text pages in the development scene ("profile": the
// pages on the screen stack with the dialogs, above the top screen), against the reference server
// or a scripted one, with the back key through the input dispatcher.

#include "connection/ctrl/NorvaneCtrl.h"
#include "devtools/profile/ProfileDevScene.h"
#include "engine/core/DrawTraversal.h"
#include "engine/render/DrawContext.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptDriver.h"
#include "engine/ui/InputField.h"
#include "platform/Format.h"
#include "platform/services/AppLanguage.h"
#include "engine/ui/Text.h"
#include "tests/server/net/NetTestFixture.h"
#include "tests/support/scene/ScreenHarness.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "server/profile/AccountPasswordCtrl.h"
#include "server/profile/InitialSettingCtrl.h"
#include "server/profile/PrivacyPolicyCtrl.h"
#include "server/profile/ProfileSettingCtrl.h"
#include "server/profile/ProfileTexts.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "storage/savedata/AccountCredential.h"
#include "ui/frame/Main.h"
#include "ui/localization/StringTable.h"
#include "tools/account-server/Secrets.h"
#include "ui/screen/ScreenStack.h"
#include "ui/screen/UtilScreen.h"
#include "ui/widgets/ValueFlickInput.h"

namespace nv {
namespace {

// Each figure differs from a new profile's and the name from the "Taro" the tests start with, so a
// copied answer shows in every field.
const char* STATUS_ANSWER = R"({"name":"Hanako","company":"Norvane","department":"Health","is_man":false,)"
                            R"("birth_day_year":1985,"birth_day_month":4,"birth_day_day":12,"height":158,"weight":52,)"
                            R"("step_aim":8000})";

// Swaps the network fixture's scene for the profile development scene and keeps pointers to its
// pages and dialogs. Tests push the pages' buttons directly, then step frames until nothing moves
// before they look at texts, saved data or the next dialog.
class ProfilePagesTest : public test::NetFixture {
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        SaveData::SetPrivacyPolicyEnd(true);
        SaveData::SetInitialSetupEnd(true);
        // Needs the client of the fixture's own scene, so it has to run before the load below
        // removes that scene. The account is then already stored when the pages start.
        SignUp();
        RegisterProfileDevScene(mLoop.Scenes());
        mLoop.Scenes().LoadSceneNow(PROFILE_DEV_SCENE);
        Frames(2);
        // The fixture's own scene, and its uploader, went with the load.
        GameObject* uploader = mLoop.Scenes().FindAny("DataUploader");
        mUploader = uploader ? uploader->GetComponent<DataUploader>() : nullptr;
        mMain = Find<Main>("Main");
        // The base class's pointer belonged to the scene that is gone. From here WaitNetwork and
        // the tests use the client the pages use.
        mNetwork = Find<NetworkMng>("NetworkMng");
        mInitial = Find<InitialSettingCtrl>("InitialSettingCtrl");
        mProfilePage = Find<ProfileSettingCtrl>("ProfileSettingCtrl");
        mPrivacy = Find<PrivacyPolicyCtrl>("PrivacyPolicyCtrl");
        mInfo = Find<PrivacyPolicyCtrl>("InfoTextCtrl");
        mLicense = Find<PrivacyPolicyCtrl>("LicenseTextCtrl");
        mMessage = Find<MessageDialogCtrl>("MessageDialogCtrl");
        mValue = Find<ValueDialogCtrl>("ValueDialogCtrl");
        mDay = Find<DayDialogCtrl>("DayDialogCtrl");
        mTextEdit = Find<TextEditDialogCtrl>("TextEditDialogCtrl");
        mToast = Find<ToastCtrl>("ToastCtrl");
        // Takes and drops a request left from starting up, so that a test sees just the ones it
        // causes.
        mInput.TakeSendToBackgroundRequest();
    }
    void TearDown() override
    {
        // The flag is static and several tests set it to false. It goes back to true so that the
        // next test starts from the same value.
        InitialSettingCtrl::SetIsFromLogin(true);
        NetFixture::TearDown();
    }

    // A missing object fails the test at once, but an object without the component gives null
    // silently. The pointer is null in both cases and the test runs on.
    template <class T> T* Find(const char* name)
    {
        GameObject* object = mLoop.Scenes().FindAny(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Network answers come first, then input, then the scene step, so a page can react to an
    // answer or key in the same frame. Each step is a sixtieth of a second whatever the real time.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            HttpClient::Shared().Update(5);
            mInput.Process(mLoop.Scenes());
            mLoop.Step(1.0F / 60);
        }
    }
    // Whether nothing moves: the stack's slide and every shown dialog's animation have ended, and
    // with no dialog shown the dialog flag's tail has run out (the back key is the page's again).
    bool Quiet() const
    {
        // A hidden dialog counts as still, since its animation does not matter. The toast is left
        // out, so a page can be quiet with a toast showing.
        const auto still = [](const auto* dialog) { return !dialog->Owner().ActiveSelf() || dialog->IsAnimEnd(); };
        // While a dialog is shown the dialog flag is not waited for, as it stays set for as long
        // as the dialog is there and Quiet would never become true.
        const bool shown = mMessage->Owner().ActiveSelf() || mValue->Owner().ActiveSelf() || mDay->Owner().ActiveSelf()
            || mTextEdit->Owner().ActiveSelf();
        return mMain->GetScreenStack()->GetState() == ScreenStack::STATE::IDLE && still(mMessage) && still(mValue)
            && still(mDay) && still(mTextEdit) && (shown || !Util::IsDialogOpen());
    }
    // Steps at least one frame (for the page to take what was pushed), then until it is quiet.
    void Settle()
    {
        // The first frame runs before the first check, because a button just pushed may not have
        // moved anything yet and the page would look quiet. 600 frames are ten seconds of scene
        // time.
        int frames = 0;
        do
            Frames(1);
        while (!Quiet() && ++frames < 600);
        // An ASSERT ends just this helper. The failure is recorded, but the calling test goes on.
        ASSERT_TRUE(Quiet()) << "still moving after 600 frames";
    }
    // Opens a page over the top screen and lets its slide end.
    void Open(ScreenCtrl* page)
    {
        mMain->Open(page);
        Settle();
    }
    void PressBack()
    {
        mInput.KeyDown(InputDispatcher::KEY::ESCAPE);
        // One frame delivers the key. What it sets off, such as a page sliding out, is left for
        // the caller to wait for.
        Frames(1);
    }
    // Asks for the whole chain of parents, so a page that is active under a hidden parent counts
    // as not shown.
    bool IsShown(const Component* c) const { return c->Owner().ActiveInHierarchy(); }
    // Hides the type of the same name inside the class, so tests have to write nv::Text for the
    // label component.
    static std::string Text(const char* key) { return StringTable::GetString(key); }

    InputDispatcher mInput;
    test::ScreenBinding mScreen { mInput };
    Main* mMain = nullptr;
    // The credential the scene's root hands its pages and client.
    AccountCredential& Credential() { return *mMain->GetAccountCredential(); }
    InitialSettingCtrl* mInitial = nullptr;
    ProfileSettingCtrl* mProfilePage = nullptr;
    PrivacyPolicyCtrl* mPrivacy = nullptr;
    PrivacyPolicyCtrl* mInfo = nullptr;
    PrivacyPolicyCtrl* mLicense = nullptr;
    MessageDialogCtrl* mMessage = nullptr;
    ValueDialogCtrl* mValue = nullptr;
    DayDialogCtrl* mDay = nullptr;
    TextEditDialogCtrl* mTextEdit = nullptr;
    ToastCtrl* mToast = nullptr;
};

TEST_F(ProfilePagesTest, InitialSettingFetchesTheServerProfileOnlyAfterASignIn)
{
    struct Case {
        bool fromLogin;
        int status;
        bool copied;
    };
    // A sign-in with a good answer, a sign-in whose fetch fails, and an entry without sign-in. The
    // last must not fetch, although the server would answer 200.
    const Case cases[] = { { true, 200, true }, { true, 500, false }, { false, 200, false } };
    UseServer(mScripted->BaseUrl(), sCerts.caFile);
    mScripted->Answer("/norvane/status", 200, STATUS_ANSWER);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fromLogin " << c.fromLogin << ", status " << c.status);
        mScripted->Answer("/norvane/status", c.status, c.status == 200 ? STATUS_ANSWER : "oops");
        auto profile = SaveData::GetProfile();
        // The first row leaves the server's values in the profile, so each row starts again from
        // defaults. The mail address is carried over because it names the account signed in.
        SaveData::Profile fresh;
        fresh.mailAddr = profile->mailAddr;
        fresh.name = "Taro";
        *profile = fresh;
        SaveData::SaveProfile();
        // A copy and not the pointer, since the page changes the profile in place.
        const SaveData::Profile before = *profile;
        const std::string credentialBefore = Credential().Get();

        // Has to be set before the page opens, which is when the page decides whether to fetch.
        InitialSettingCtrl::SetIsFromLogin(c.fromLogin);
        // Opened without Settle so that the first checks see the fetch still running with its
        // dialog up.
        mMain->Open(mInitial);
        if (c.fromLogin) {
            EXPECT_EQ(mInitial->GetState(), InitialSettingCtrl::STATE::GET_INITIAL_PROFILE);
            EXPECT_TRUE(IsShown(mMessage));
            EXPECT_EQ(mMessage->MessageText->GetText(), Text("getting_profile_data"));
            EXPECT_EQ(mInitial->HeightText->GetText(), "170 cm"); // the stored values until the answer
            StepUntil([this] { return mInitial->GetState() == InitialSettingCtrl::STATE::IDLE; });
            Settle();
            EXPECT_FALSE(IsShown(mMessage));
        } else {
            Settle();
            EXPECT_EQ(mInitial->GetState(), InitialSettingCtrl::STATE::IDLE);
            // An idle client shows that no request was started.
            EXPECT_EQ(mNetwork->GetState(), NetworkMng::STATE::IDLE);
            EXPECT_FALSE(IsShown(mMessage));
        }
        if (c.copied) {
            EXPECT_EQ(profile->name, "Hanako");
            EXPECT_EQ(profile->company, "Norvane");
            EXPECT_FALSE(profile->isMan);
            EXPECT_EQ(ProfileTexts::Birthday(*profile), "4/12/1985");
            EXPECT_EQ(profile->height, 158);
            // The answer's 52 whole kilograms are kept as 520 tenths and therefore shown as 52.0.
            EXPECT_EQ(profile->weightTenths, 520);
            EXPECT_EQ(profile->stepAim, 8000);
            EXPECT_EQ(mInitial->SexText->GetText(), Text("woman"));
            EXPECT_EQ(mInitial->BirthDayText->GetText(), "4/12/1985");
            EXPECT_EQ(mInitial->HeightText->GetText(), "158 cm");
            EXPECT_EQ(mInitial->WeightText->GetText(), "52.0 kg");
            EXPECT_EQ(mInitial->StepAimText->GetText(), "8,000");
        } else {
            // A failed fetch and no fetch end alike: the page goes on with the values that were
            // stored.
            EXPECT_EQ(profile->name, before.name);
            EXPECT_EQ(profile->height, before.height);
            EXPECT_EQ(profile->stepAim, before.stepAim);
        }
        EXPECT_EQ(profile->mailAddr, before.mailAddr);
        EXPECT_EQ(Credential().Get(), credentialBefore);

        // The finish button ends the first-run setting and closes the page.
        SaveData::SetInitialSetupEnd(false);
        mInitial->PushBack();
        Settle();
        EXPECT_TRUE(SaveData::IsInitialSetupEnd());
        EXPECT_FALSE(IsShown(mInitial));
    }
}

TEST_F(ProfilePagesTest, InitialSettingTakesTheReferenceServersProfileAfterASignIn)
{
    // Differs from the "Taro" given at sign-up. The page takes the server's name over it, unlike a
    // bare sign-in through the client, which leaves it.
    SaveData::GetProfile()->name = "changed on the phone";
    InitialSettingCtrl::SetIsFromLogin(true);
    Open(mInitial);
    StepUntil([this] { return mInitial->GetState() == InitialSettingCtrl::STATE::IDLE; });
    ASSERT_EQ(mNetwork->GetResult(), NetworkMng::RESULT::SUCCESS);
    EXPECT_EQ(SaveData::GetProfile()->name, "Taro");
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "taro@example.com");
}

TEST_F(ProfilePagesTest, ValueDialogsOfferTheirRangesAndTheirAnswersAreClamped)
{
    InitialSettingCtrl::SetIsFromLogin(false);
    Open(mInitial);
    struct Case {
        void (InitialSettingCtrl::*push)();
        int max, min, step;
        int reported; // what a wheel might report beyond the range
        // The weight rows give it in tenths of a kilogram: a wheel at 999 is held to 300 kg and
        // stored as 3000, and one at 64 is stored as 640.
        int stored;
        int SaveData::Profile::*field;
    };
    const Case cases[] = {
        { &InitialSettingCtrl::PushHeightEdit, 250, 50, 1, 999, 250, &SaveData::Profile::height },
        { &InitialSettingCtrl::PushHeightEdit, 250, 50, 1, 10, 50, &SaveData::Profile::height },
        // Whole kilograms on the first wheel; the tenths wheel stays at the stored .0.
        { &InitialSettingCtrl::PushWeightEdit, 300, 25, 1, 999, 3000, &SaveData::Profile::weightTenths },
        { &InitialSettingCtrl::PushWeightEdit, 300, 25, 1, 1, 250, &SaveData::Profile::weightTenths },
        { &InitialSettingCtrl::PushWeightEdit, 300, 25, 1, 64, 640, &SaveData::Profile::weightTenths },
        { &InitialSettingCtrl::PushStepAimEdit, 65000, 1000, 1000, 70000, 65000, &SaveData::Profile::stepAim },
        { &InitialSettingCtrl::PushStepAimEdit, 65000, 1000, 1000, 0, 1000, &SaveData::Profile::stepAim },
    };
    // The page through a local: GCC 12 with -fsanitize=undefined reads the object of
    // `(mInitial->*c.push)()` from a stack slot it fills only for virtual members, a null.
    InitialSettingCtrl& initial = *mInitial;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max << " " << c.reported);
        (initial.*c.push)();
        // The dialog has to finish opening before its wheel is read and its button pushed.
        Settle();
        ValueFlickInput& wheel = *mValue->ValueFlickInput;
        EXPECT_EQ(wheel.MaxValue, c.max);
        EXPECT_EQ(wheel.MinValue, c.min);
        EXPECT_EQ(wheel.Step, c.step);
        // A wheel set up wider than the page asked for: the page still keeps its range.
        wheel.Setup(c.reported, 100000, -100000, 1, "");
        mValue->PushOKButton();
        Settle();
        EXPECT_EQ(mInitial->GetState(), InitialSettingCtrl::STATE::IDLE);
        EXPECT_EQ(SaveData::GetProfile().get()->*c.field, c.stored);
    }
    // What the last row of each kind left: 50 cm, 64 kg and 1,000 steps.
    EXPECT_EQ(mInitial->HeightText->GetText(), "50 cm");
    EXPECT_EQ(mInitial->WeightText->GetText(), "64.0 kg");
    EXPECT_EQ(mInitial->StepAimText->GetText(), "1,000");
    SaveData::Unload();
    EXPECT_EQ(SaveData::GetProfile()->weightTenths, 640); // saved at once

    // Cancel changes nothing; the profile page keeps the same clamps.
    mInitial->PushHeightEdit();
    Settle();
    mValue->PushCancelButton();
    Settle();
    EXPECT_EQ(SaveData::GetProfile()->height, 50);
    mInitial->PushBack();
    Settle();
    Open(mProfilePage);
    // The page fetches when it opens, so the test waits for that to end before it edits.
    StepUntil([this] { return !mProfilePage->IsProfLoading(); });
    mProfilePage->PushHeightEdit();
    Settle();
    EXPECT_EQ(mValue->ValueFlickInput->MaxValue, 250);
    // 400 is allowed by this wheel but not by the page, which stores its own upper limit of 250.
    mValue->ValueFlickInput->Setup(400, 1000, 0, 1, "");
    mValue->PushOKButton();
    Settle();
    EXPECT_EQ(SaveData::GetProfile()->height, 250);
    EXPECT_EQ(mProfilePage->HeightText->GetText(), "250 cm");
}

// The initial setting shows and edits the profile in the chosen units, as the profile page does.
TEST_F(ProfilePagesTest, InitialSettingInStonesAndPoundsAndFeetAndInches)
{
    SaveData::SetWeightUnit(WeightUnit::ST_LB);
    SaveData::SetHeightUnit(HeightUnit::FT_IN);
    auto profile = SaveData::GetProfile();
    profile->height = 170;
    profile->weightTenths = 653;
    InitialSettingCtrl::SetIsFromLogin(false);
    Open(mInitial);
    // 170 cm are 66.9 inches, shown as 67, which is 5 ft 7 in. 65.3 kg are 143.96 pounds, shown as
    // 144, which is 10 st 4 lb.
    EXPECT_EQ(mInitial->HeightText->GetText(), "5 ft, 7 in");
    EXPECT_EQ(mInitial->WeightText->GetText(), "10 st, 4 lb");
    mInitial->PushWeightEdit();
    Settle();
    // Stones and pounds need a wheel each: GetValue reads the stones and GetSubValue the pounds.
    ASSERT_TRUE(mValue->IsTwoWheels());
    EXPECT_EQ(mValue->GetValue(), 10);
    EXPECT_EQ(mValue->GetSubValue(), 4);
    mValue->SubValueFlickInput->Setup(13, 13, 0, 1, "lb"); // 10 st 13 lb = 153 lb = 69.4 kg
    mValue->PushOKButton();
    Settle();
    EXPECT_EQ(profile->weightTenths, 694);
    EXPECT_EQ(mInitial->WeightText->GetText(), "10 st, 13 lb");
    mInitial->PushHeightEdit();
    Settle();
    ASSERT_TRUE(mValue->IsTwoWheels());
    mValue->ValueFlickInput->Setup(6, 8, 1, 1, "ft"); // 6 ft 7 in = 79 in = 201 cm
    mValue->PushOKButton();
    Settle();
    // The two wheels are joined before converting: 79 inches are 200.66 cm, stored as 201. Read
    // back, that is 79.1 inches and again 6 ft 7 in, so the rounding does not change what the user
    // chose.
    EXPECT_EQ(profile->height, 201);
    EXPECT_EQ(mInitial->HeightText->GetText(), "6 ft, 7 in");
    // The units are static settings, so they go back to the ones the other tests expect in their
    // texts.
    SaveData::SetWeightUnit(WeightUnit::KG);
    SaveData::SetHeightUnit(HeightUnit::CM);
}

TEST_F(ProfilePagesTest, BirthdayAndNameEdits)
{
    Open(mProfilePage);
    StepUntil([this] { return !mProfilePage->IsProfLoading(); });
    mProfilePage->PushBirthdayEdit();
    Settle();
    EXPECT_EQ(mDay->GetYear(), 1990);
    mDay->YearInput->Setup(1990, 2050, 1900, 1, "");
    // The wheels are set to 31 February, a day that does not exist. The date is brought back to
    // the month's last day, the 28th in 1990.
    mDay->MonthInput->Setup(2, 12, 1, 1, "");
    mDay->DayInput->Setup(31, 31, 1, 1, "");
    mDay->PushOKButton();
    Settle();
    EXPECT_EQ(mProfilePage->BirthDayText->GetText(), "2/28/1990");

    // An empty name is refused and the name dialog comes back.
    mProfilePage->PushNameEdit();
    Settle();
    EXPECT_EQ(mTextEdit->GetValue(), "Taro");
    mTextEdit->EditText->SetText("");
    mTextEdit->PushOKButton();
    Settle();
    // A refusal takes two steps: the message first, and the name dialog again once it is answered.
    // The state tells which of the two the page waits for.
    EXPECT_EQ(mProfilePage->GetState(), ProfileSettingCtrl::STATE::WAIT_NONAME_MESSAGE_DIALOG);
    EXPECT_EQ(mMessage->MessageText->GetText(), Text("input_full_name"));
    mMessage->PushOKButton();
    Settle();
    EXPECT_EQ(mProfilePage->GetState(), ProfileSettingCtrl::STATE::WAIT_NAME_SET_DIALOG);
    EXPECT_TRUE(IsShown(mTextEdit));
    mTextEdit->EditText->SetText("Jiro");
    mTextEdit->PushOKButton();
    Settle();
    EXPECT_EQ(SaveData::GetProfile()->name, "Jiro");
    EXPECT_EQ(mProfilePage->NameText->GetText(), "Jiro");
}

TEST_F(ProfilePagesTest, ProfilePageTakesCompanyAndDepartmentAndReportsARejectedIdentity)
{
    UseServer(mScripted->BaseUrl(), sCerts.caFile);
    struct Case {
        int status;
        std::string body;
        std::string companyText;
        bool relogin;
    };
    // The rows build on each other. The second stores "Norvane" without a department, so no second
    // line is shown, and the failing rows after it must still show that stored text. Of the
    // refusals only CREDENTIAL_INVALID asks for a new sign-in; a bad client key or a 500 does not.
    const Case cases[] = {
        { 200, STATUS_ANSWER, "Norvane\nHealth", false },
        { 200, R"({"company":"Norvane","department":""})", "Norvane", false },
        { 422, R"({"errors":["CLIENT_KEY_INVALID"]})", "Norvane", false },
        { 500, "", "Norvane", false },
        { 422, R"({"errors":["CREDENTIAL_INVALID"]})", "Norvane", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        mScripted->Answer("/norvane/status", c.status, c.body);
        // Opened without Settle, since the loading state has to be seen before a frame can bring
        // the answer.
        mMain->Open(mProfilePage);
        EXPECT_TRUE(mProfilePage->IsProfLoading());
        StepUntil([this] { return !mProfilePage->IsProfLoading(); });
        EXPECT_EQ(mProfilePage->CompanyText->GetText(), c.companyText);
        // Only company and department come from the server on this page.
        EXPECT_EQ(SaveData::GetProfile()->name, "Taro");
        EXPECT_EQ(SaveData::GetProfile()->height, 170);
        Settle();
        // The toast may still be waiting in the queue or already be on the screen, so either place
        // counts.
        const bool relogin = mToast->QueuedCount() > 0 || mToast->MessageText->GetText() == Text("err_info_relogin");
        EXPECT_EQ(relogin, c.relogin);
        mProfilePage->PushBack();
        Settle();
    }

    // A page opened while another request runs shows what is stored and does not fetch.
    mScripted->Hang("/norvane/signin");
    mNetwork->Login("taro@example.com", "password1");
    Open(mProfilePage);
    EXPECT_FALSE(mProfilePage->IsProfLoading());
    EXPECT_EQ(mProfilePage->MailAddrText->GetText(), "taro@example.com");
}

TEST_F(ProfilePagesTest, ProfilePageEditsGoToTheBandAndTheInitialSettingsDoNot)
{
    // A controller that was never started drops each command with one warning, which counts them.
    GameObject* canvas = mLoop.Scenes().FindAny("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto& band = canvas->AddChild("NorvaneCtrl").AddComponent<NorvaneCtrl>();
    // Counts the whole log so far, so the expected numbers below are running totals and not counts
    // per edit.
    const auto sent = [this] {
        const auto log = Log();
        return std::count(log.begin(), log.end(), std::string("NorvaneCtrl: a command queued before Init is dropped"));
    };
    mProfilePage->NorvaneCtrl = &band;
    Open(mProfilePage);
    StepUntil([this] { return !mProfilePage->IsProfLoading(); });
    // The sex has no dialog, so the command goes out with the push itself.
    mProfilePage->PushSexChangeButton();
    EXPECT_EQ(sent(), 1);
    mProfilePage->PushWeightEdit();
    Settle();
    mValue->PushOKButton();
    Settle();
    // Pushing OK sends the weight even though the wheels were not moved.
    EXPECT_EQ(sent(), 2);
    mProfilePage->PushWeightEdit();
    Settle();
    mValue->PushCancelButton();
    Settle();
    mProfilePage->PushNameEdit();
    Settle();
    mTextEdit->PushOKButton();
    Settle();
    EXPECT_EQ(sent(), 2); // neither a cancelled edit nor the name reaches the band
    mProfilePage->PushBack();
    Settle();

    InitialSettingCtrl::SetIsFromLogin(false);
    Open(mInitial);
    mInitial->PushSexChangeButton();
    mInitial->PushHeightEdit();
    Settle();
    mValue->PushOKButton();
    Settle();
    // Still 2 after a sex change and a confirmed height edit on the initial setting page, so
    // neither reached the band.
    EXPECT_EQ(sent(), 2);
    EXPECT_TRUE(SaveData::GetProfile()->isMan); // changed twice
}

TEST_F(ProfilePagesTest, LogoutAsksFirstThenRemovesTheAccountsDataButNotTheConsent)
{
    auto profile = SaveData::GetProfile();
    profile->company = "Norvane";
    // Values unlike a new profile's, so the return to defaults after the log-out can be seen.
    profile->height = 181;
    profile->stepAim = 12000;
    SaveData::SaveProfile();
    SaveData::SetStressCheck(true);
    Open(mProfilePage);
    StepUntil([this] { return !mProfilePage->IsProfLoading(); });
    EXPECT_EQ(mProfilePage->LoginLogoutButtonText->GetText(), Text("logout"));

    // Cancelling changes nothing.
    mProfilePage->PushLoginLogoutButton();
    Settle();
    EXPECT_EQ(mMessage->MessageText->GetText(), Text("confirm_logout_remove"));
    mMessage->PushCancelButton();
    Settle();
    // The question alone must not touch anything, as the removal cannot be undone once it has been
    // confirmed.
    EXPECT_EQ(profile->mailAddr, "taro@example.com");
    EXPECT_EQ(profile->height, 181);
    EXPECT_TRUE(SaveData::IsStressCheck());

    mProfilePage->PushLoginLogoutButton();
    Settle();
    mMessage->PushOKButton();
    Settle();
    EXPECT_EQ(mProfilePage->GetState(), ProfileSettingCtrl::STATE::IDLE);
    EXPECT_EQ(mProfilePage->LoginLogoutButtonText->GetText(), Text("login"));
    EXPECT_EQ(mProfilePage->MailAddrText->GetText(), "");
    EXPECT_EQ(mProfilePage->NameText->GetText(), "");
    SaveData::Unload();
    // Fetched again, because the pointer from before the unload does not show what was read from
    // the file.
    profile = SaveData::GetProfile();
    // The whole profile goes back to a new user's; only the accepted policy stays.
    const SaveData::Profile fresh;
    EXPECT_EQ(profile->mailAddr, "");
    EXPECT_EQ(Credential().Get(), "");
    EXPECT_EQ(AccountCredential().Get(), "") << "forgotten in storage too";
    EXPECT_EQ(profile->name, "");
    EXPECT_EQ(profile->company, "");
    EXPECT_EQ(profile->height, fresh.height);
    EXPECT_EQ(profile->stepAim, fresh.stepAim);
    EXPECT_EQ(profile->birthDayYear, fresh.birthDayYear);
    EXPECT_TRUE(SaveData::IsPrivacyPolicyEnd());
    EXPECT_FALSE(SaveData::IsInitialSetupEnd());
    EXPECT_FALSE(SaveData::IsStressCheck());

    // Without an account the button leads to the sign-in page.
    mProfilePage->PushLoginLogoutButton();
    Settle();
    GameObject* login = mLoop.Scenes().FindAny("LoginCtrl");
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->ActiveInHierarchy());
    EXPECT_FALSE(IsShown(mProfilePage));
}

TEST_F(ProfilePagesTest, PrivacyPolicyIsLeftOnlyByAcceptingAndTextPagesCloseOnBack)
{
    SaveData::SetPrivacyPolicyEnd(false);
    Open(mPrivacy);
    // One label per paragraph, numbered headings bold on their own, nothing lost on the way.
    std::string joined;
    int headings = 0;
    // Walks the children of the text's parent, where each paragraph has its own label. Labels
    // without text are passed over so that they add no line to the joined text.
    for (const auto& child : mPrivacy->MessageText->Owner().Parent()->Children()) {
        const auto* label = child->GetComponent<nv::Text>();
        if (!label || label->GetText().empty())
            continue;
        joined += (joined.empty() ? "" : "\n") + label->GetText();
        headings += label->IsBold() ? 1 : 0;
    }
    EXPECT_EQ(headings, 5);
    std::string expected = Text("privacy_policy_text");
    // Searches from the start again after each replacement, so longer runs shrink too: three line
    // breaks become two and then one. The text then has the single breaks with which the labels
    // were joined.
    for (size_t at; (at = expected.find("\n\n")) != std::string::npos;)
        expected.replace(at, 2, "\n");
    EXPECT_EQ(joined, expected);
    mPrivacy->PushCancelButton();
    Settle();
    // Taking the request also clears it, so the same check after the back key proves a second
    // request and not the first one again.
    EXPECT_TRUE(mInput.TakeSendToBackgroundRequest());
    PressBack();
    Settle();
    EXPECT_TRUE(mInput.TakeSendToBackgroundRequest());
    EXPECT_TRUE(IsShown(mPrivacy));
    EXPECT_FALSE(SaveData::IsPrivacyPolicyEnd());
    mPrivacy->PushOKButton();
    Settle();
    EXPECT_TRUE(SaveData::IsPrivacyPolicyEnd());
    EXPECT_FALSE(IsShown(mPrivacy));

    // The same class shows these two pages. With IsPrivacyPolicy off, the back key closes the page
    // and does not send the app to the background.
    for (PrivacyPolicyCtrl* page : { mInfo, mLicense }) {
        EXPECT_FALSE(page->IsPrivacyPolicy);
        Open(page);
        EXPECT_TRUE(IsShown(page));
        PressBack();
        Settle();
        EXPECT_FALSE(IsShown(page)) << page->Owner().Name();
        EXPECT_FALSE(mInput.TakeSendToBackgroundRequest());
    }
}

// The policy's paragraphs get their heights when first drawn; until then none may be drawn over
// another, and once drawn the column stands with the gaps between them.
TEST_F(ProfilePagesTest, PolicyParagraphsNeverLieOverEachOther)
{
    SaveData::SetPrivacyPolicyEnd(false);
    Open(mPrivacy);
    TtfTextRasterizer rasterizer;
    // The draw list is thrown away. What counts is the side effect of drawing, which gives each
    // label its rendered size.
    const auto draw = [&] {
        DrawList list;
        DrawContext context { list, &rasterizer, 0.5f, "japanese" };
        DrawScenes(mLoop.Scenes(), context);
    };
    // The column's content scrolls within its parent, the view.
    GameObject* view = mPrivacy->MessageText->Owner().Parent()->Parent();
    ASSERT_NE(view, nullptr);
    const RectTransform& vrt = view->GetRectTransform();
    // The lower edge of the view. World y grows upwards here, so a block's top is larger than its
    // bottom.
    const float viewBottom = vrt.LocalToWorld({ 0, vrt.GetRect().y }).y;
    const float viewTop = vrt.LocalToWorld({ 0, vrt.GetRect().yMax() }).y;
    // The world spans (bottom, top) of the paragraphs' blocks that reach into the view.
    const auto inView = [&] {
        std::vector<std::pair<float, float>> spans;
        for (const auto& child : mPrivacy->MessageText->Owner().Parent()->Children()) {
            const auto* label = child->GetComponent<nv::Text>();
            // A paragraph not drawn yet has no height and cannot cover another, so it is passed
            // over.
            if (!label || label->GetText().empty() || label->GetRenderedSize().y <= 0)
                continue;
            const RectTransform& rt = child->GetRectTransform();
            const float top = rt.LocalToWorld({ 0, rt.GetRect().yMax() }).y;
            // Measured down from the top edge by the height of the drawn text, as that is what
            // could run into the next paragraph.
            const float bottom = top - label->GetRenderedSize().y;
            if (top > viewBottom && bottom < viewTop)
                spans.emplace_back(bottom, top);
        }
        // Sorted from the bottom up, so comparing each block with the next one is enough to find
        // any overlap.
        std::sort(spans.begin(), spans.end());
        return spans;
    };
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        draw();
        const auto spans = inView();
        // Without a block in view the loop below would pass without comparing anything.
        ASSERT_FALSE(spans.empty());
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LT(spans[i - 1].second, spans[i].first) << "paragraphs drawn over each other";
        if (frame > 0) {
            EXPECT_GE(spans.size(), 3u) << "the column stands a frame after the first";
        }
        // Lets the layout take up the heights just measured before the next draw.
        Frames(1);
    }
}

TEST_F(ProfilePagesTest, InitialSettingSendsTheAppToTheBackgroundOnBackUnlessADialogIsOpen)
{
    InitialSettingCtrl::SetIsFromLogin(false);
    Open(mInitial);
    mInitial->PushSexChangeButton();
    EXPECT_FALSE(SaveData::GetProfile()->isMan);
    EXPECT_EQ(mInitial->SexText->GetText(), Text("woman"));
    mInitial->PushBirthdayEdit();
    Settle();
    PressBack(); // answers the dialog
    Frames(1);
    EXPECT_EQ(mInitial->GetState(), InitialSettingCtrl::STATE::IDLE);
    EXPECT_FALSE(mInput.TakeSendToBackgroundRequest());
    // The dialog flag lasts a little longer than the dialog itself. Until it has run out, the back
    // key is not the page's.
    Settle();
    PressBack();
    EXPECT_TRUE(mInput.TakeSendToBackgroundRequest());
    // Going to the background does not close the page, so the user finds the setting unfinished on
    // return.
    EXPECT_TRUE(IsShown(mInitial));
}

TEST_F(ProfilePagesTest, PagesRefuseToFinishWithAValueTheirDialogsDoNotOffer)
{
    InitialSettingCtrl::SetIsFromLogin(false);
    struct Case {
        const char* what;
        std::function<void(SaveData::Profile&)> set;
        const char* caption; // of the refused value; null when the page may be left
        bool initialOnly;    // the step goal is edited on the initial setting page alone
    };
    // Pairs on both sides of each limit. Weights are in tenths, so 249 and 3001 lie just outside
    // 25.0 and 300.0 kg, and the years run from 1900 to 2050.
    const Case cases[] = {
        { "height 49", [](auto& p) { p.height = 49; }, "height", false },
        { "height 50", [](auto& p) { p.height = 50; }, nullptr, false },
        { "height 250", [](auto& p) { p.height = 250; }, nullptr, false },
        { "height 251", [](auto& p) { p.height = 251; }, "height", false },
        { "weight 24.9", [](auto& p) { p.weightTenths = 249; }, "body_weight", false },
        { "weight 25.0", [](auto& p) { p.weightTenths = 250; }, nullptr, false },
        { "weight 300.0", [](auto& p) { p.weightTenths = 3000; }, nullptr, false },
        { "weight 300.1", [](auto& p) { p.weightTenths = 3001; }, "body_weight", false },
        { "step goal 999", [](auto& p) { p.stepAim = 999; }, "target_steps", true },
        { "step goal 1000", [](auto& p) { p.stepAim = 1000; }, nullptr, true },
        { "step goal 65000", [](auto& p) { p.stepAim = 65000; }, nullptr, true },
        { "step goal 65001", [](auto& p) { p.stepAim = 65001; }, "target_steps", true },
        { "born 0000-00-00", [](auto& p) { p.birthDayYear = p.birthDayMonth = p.birthDayDay = 0; }, "birthday", false },
        { "born 1900-01-01", [](auto& p) { p.birthDayYear = 1900; }, nullptr, false },
        { "born 2050-12-31", [](auto& p) { p.birthDayYear = 2050; p.birthDayMonth = 12; p.birthDayDay = 31; }, nullptr, false },
        { "born 2051-01-01", [](auto& p) { p.birthDayYear = 2051; }, "birthday", false },
    };
    for (ScreenCtrl* page : std::initializer_list<ScreenCtrl*> { mInitial, mProfilePage }) {
        for (const Case& c : cases) {
            auto profile = SaveData::GetProfile();
            const std::string mail = profile->mailAddr;
            *profile = SaveData::Profile {};
            profile->mailAddr = mail;
            // Written straight into the profile, past the dialogs, which would have held the value
            // to its range.
            c.set(*profile);
            SaveData::SaveProfile();
            Open(page);
            if (page == mInitial)
                mInitial->PushBack();
            else
                mProfilePage->PushBack();
            Settle();
            // On the profile page a bad step goal must not block leaving, since the user could not
            // correct it there.
            const bool refused = c.caption && (page == mInitial || !c.initialOnly);
            EXPECT_EQ(IsShown(page), refused) << c.what << " on " << page->Owner().Name();
            // After a refusal the page is still open. The value has to be mended and the page
            // closed, or the next row would begin with it on the stack.
            if (refused) {
                EXPECT_EQ(mMessage->MessageText->GetText(), Format(Text("profile_value_missing"), Text(c.caption)))
                    << c.what;
                mMessage->PushOKButton();
                Settle();
                // Back to the default, and the page may be left.
                *profile = SaveData::Profile {};
                profile->mailAddr = mail;
                SaveData::SaveProfile();
                if (page == mInitial)
                    mInitial->PushBack();
                else
                    mProfilePage->PushBack();
                Settle();
                EXPECT_FALSE(IsShown(page)) << c.what;
            }
        }
    }
}

TEST_F(ProfilePagesTest, PasswordChangeAndAccountDeletionFromTheProfilePage)
{
    Open(mProfilePage);
    StepUntil([this] { return !mProfilePage->IsProfLoading(); });
    ASSERT_TRUE(mProfilePage->AccountActionsRow->ActiveSelf());
    auto* page = Find<AccountPasswordCtrl>("AccountPasswordCtrl");
    ASSERT_NE(page, nullptr);
    // Taken while the account exists; the credential checks on the server go by this number and
    // not by the address.
    const int64_t account = mServer->Store().FindByMail("taro@example.com")->id;
    const std::string before = Credential().Get();
    // Fills both fields and submits, then waits for a message or for the page to close, and
    // returns the message text. The message is left open, so the caller has to answer it before
    // submitting again.
    const auto submit = [&](const std::string& password, const std::string& newPassword) {
        page->PasswordInput->SetText(password);
        page->NewPasswordInput->SetText(newPassword);
        page->PushSubmitButton();
        StepUntil([&] {
            return page->GetState() == AccountPasswordCtrl::STATE::WAIT_DIALOG
                || page->GetState() == AccountPasswordCtrl::STATE::END_TO_CLOSE;
        });
        Settle();
        return mMessage->MessageText->GetText();
    };

    mProfilePage->PushChangePasswordButton();
    Settle();
    ASSERT_TRUE(IsShown(page));
    EXPECT_TRUE(page->NewPasswordGroup->ActiveSelf());
    struct Refusal {
        const char* password;
        const char* newPassword;
        std::string message;
    };
    // Two empty fields, a new password of 5 characters where 8 are needed, one equal to the old,
    // and a wrong current password. Each has its own message, and none may change the credential.
    const Refusal refusals[] = {
        { "", "password2", Text("input_pwd") },
        { "password1", "", Text("input_pwd") },
        { "password1", "short", Format(Text("pwd_length_confirm"), 8) },
        { "password1", "password1", Text("new_pwd_same") },
        { "wrong-pass", "password2", Text("pwd_incorrect") }, // refused by the server
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(submit(r.password, r.newPassword), r.message) << r.password << " / " << r.newPassword;
        mMessage->PushOKButton();
        Settle();
        EXPECT_EQ(page->GetState(), AccountPasswordCtrl::STATE::IDLE);
        EXPECT_EQ(Credential().Get(), before);
    }
    EXPECT_EQ(submit("password1", "password2"), Text("password_changed"));
    const std::string after = Credential().Get();
    EXPECT_NE(after, before);
    // The server keeps hashes, so both credentials are hashed before the lookup. The change has to
    // end the old one as well as bring in the new.
    EXPECT_FALSE(mServer->Store().HasCredential(account, account::Secrets::HashToken(before)));
    EXPECT_TRUE(mServer->Store().HasCredential(account, account::Secrets::HashToken(after)));
    mMessage->PushOKButton();
    Settle();
    EXPECT_FALSE(IsShown(page));
    EXPECT_TRUE(IsShown(mProfilePage));

    // The deletion asks first, naming what goes; cancelling keeps the account.
    mProfilePage->PushDeleteAccountButton();
    Settle();
    EXPECT_EQ(mMessage->MessageText->GetText(), Text("confirm_delete_account"));
    mMessage->PushCancelButton();
    Settle();
    EXPECT_FALSE(IsShown(page));
    mProfilePage->PushDeleteAccountButton();
    Settle();
    // Agreeing does not delete yet. It opens the same password page in its other mode, with the
    // field for a new password hidden.
    mMessage->PushOKButton();
    Settle();
    ASSERT_TRUE(IsShown(page));
    EXPECT_EQ(page->GetMode(), AccountPasswordCtrl::MODE::DELETE_ACCOUNT);
    EXPECT_FALSE(page->NewPasswordGroup->ActiveSelf());
    EXPECT_EQ(submit("password1", ""), Text("pwd_incorrect")) << "the old password no longer counts";
    mMessage->PushOKButton();
    Settle();
    // A wrong password must leave the account in place on the server.
    ASSERT_TRUE(mServer->Store().FindByMail("taro@example.com"));
    EXPECT_EQ(submit("password2", ""), Text("account_deleted"));
    EXPECT_FALSE(mServer->Store().FindByMail("taro@example.com"));
    // The deletion also clears the phone: address, credential and name are gone before the final
    // message is answered.
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "");
    EXPECT_EQ(Credential().Get(), "");
    EXPECT_EQ(SaveData::GetProfile()->name, "");
    mMessage->PushOKButton();
    Settle();
    EXPECT_FALSE(IsShown(page));
    EXPECT_EQ(mProfilePage->LoginLogoutButtonText->GetText(), Text("login"));
    // Changing the password and deleting need an account, so their row goes with it.
    EXPECT_FALSE(mProfilePage->AccountActionsRow->ActiveSelf());
}

// The same scene driven by a script, as a finger would, with the Japanese texts.
class ProfileScriptTest : public ProfilePagesTest, public ScriptHost {
protected:
    void SetUp() override
    {
        mLanguage = StringTable::Language();
        // The language is set before the base class loads the scene, so the pages come up with
        // Japanese texts from the start.
        AppLanguage::SetOverride("japanese");
        StringTable::SetLanguage(SystemLanguage::Japanese);
        ProfilePagesTest::SetUp();
    }
    void TearDown() override
    {
        // The scene goes first, while its language is still set; then the language found at the
        // start comes back for the tests that follow.
        ProfilePagesTest::TearDown();
        AppLanguage::SetOverride("");
        StringTable::SetLanguage(mLanguage);
    }

    SceneManager& Scenes() override { return mLoop.Scenes(); }
    InputDispatcher& Input() override { return mInput; }
    // Script time is counted in frames and not taken from a clock, so 120 frames are 2.0 seconds
    // on a machine of any speed. Frames run during SetUp are not counted.
    double FrameTime() const override { return mFrameCount / 60.0; }
    void SaveScreenshot(const std::filesystem::path& file) override
    {
        // Throws instead of doing nothing, so a script that asks for a picture cannot seem to have
        // got one.
        throw std::runtime_error("no screenshots in this run: " + file.string());
    }

    void RunScript(const std::filesystem::path& file)
    {
        ScriptDriver driver(Script::Load(file), *this);
        // The driver acts before each frame, so its input is processed in that same frame. After
        // 3000 frames, 50 seconds of script time, the loop gives up and the state is still
        // RUNNING, which fails the check below.
        for (int i = 0; i < 3000 && driver.BeforeFrame() == ScriptDriver::STATE::RUNNING; ++i) {
            Frames(1);
            ++mFrameCount;
        }
        EXPECT_EQ(driver.GetState(), ScriptDriver::STATE::PASSED) << driver.Failure();
    }

private:
    SystemLanguage mLanguage = SystemLanguage::Unknown;
    long mFrameCount = 0;
};

TEST_F(ProfileScriptTest, LogoutFromTheProfilePage)
{
    RunScript(std::filesystem::path(NV_PROFILE_TEST_DIR) / "profile_logout.script");
    // The script works on the screen, and these two checks confirm that the account's data really
    // went from the profile.
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "");
    EXPECT_EQ(SaveData::GetProfile()->name, "");
}

} // namespace
} // namespace nv
