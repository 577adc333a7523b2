/*
 * Runs the application's real scenes frame by frame and checks start-up, the back key and the
 * reporting of store faults. Each test first prepares the data folder (first-run flags, damaged
 * files, or a folder without write permission), then loads the scenes, because the stores are
 * opened in Main's first frame. From there the tests read the screen stack, the input dispatcher's
 * background request and the shared message dialog. The fault tests act as the user: they step
 * frames, note each text the dialog shows and press OK.
 */
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "platform/services/AppServices.h"
#include "storage/savedata/SaveData.h"
#include "tests/scale/support/SimulatedScaleInstall.h"
#include "tests/support/scene/SceneTest.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/Main.h"
#include "ui/top/TopCtrl.h"
#include "ui/screen/ScreenStack.h"

#include "ui/localization/scene/StringManager.h"
#include "platform/Clock.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nv {
namespace {

// The application's own scenes from their layouts: start-up, then the main scene with the top
// screen as root page, in a fresh data folder.
class MainSceneTest : public test::SceneTest {
protected:
    void SetUp() override
    {
        // The sink holds a pointer to this fixture, so TearDown has to replace it before the
        // errors list is destroyed.
        DebugLog::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::ERROR)
                errors.emplace_back(line);
        });
        RegisterFrameScenes(loop.Scenes());
    }
    void TearDown() override { RestoreLogSink(); }

    // The weight page's scale, as the desktop application has it.
    test::SimulatedScaleInstall scale { [this] { return loop.Time(); } };

    // Whatever a test wants the application to find at start-up must be in the data folder before
    // this call.
    void StartToMainScene()
    {
        loop.Scenes().LoadSceneNow(STARTUP_SCENE_NAME);
        // The bound of 30 frames turns a start-up that never reaches the main scene into a failure
        // instead of a hang.
        for (int i = 0; i < 30 && loop.Scenes().ActiveScene().Name() != MAIN_SCENE_NAME; ++i)
            Frame();
        ASSERT_EQ(loop.Scenes().ActiveScene().Name(), MAIN_SCENE_NAME);
        Frame(); // Main's first frame
    }
    void PressBack() { Back(); }

    std::vector<std::string> errors;
};

// Starts without MarkFirstRunDone, so the folder holds no first-run flags and the whole first-run
// stack is expected.
TEST_F(MainSceneTest, StartUpLeadsToTheMainSceneWithTheTopScreenAsRootPage)
{
    StartToMainScene();
    Main* main = Find("Main")->GetComponent<Main>();
    ASSERT_NE(main, nullptr);
    GameObject* page = Find("TopCtrl");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->ActiveInHierarchy());
    EXPECT_EQ(main->GetRootScreen(), page->GetComponent<TopCtrl>());
    // A fresh data folder is a first start: the privacy policy in front, the initial setting and
    // the registration waiting beneath it, the summary at the bottom.
    std::vector<std::string> stacked;
    // The stack lists its pages from the bottom up, so the page in front comes last.
    for (const ScreenCtrl* screen : main->GetScreenStack()->GetScreens())
        stacked.push_back(screen->Owner().Name());
    EXPECT_EQ(stacked,
        (std::vector<std::string> { "TopCtrl", "InitialSettingCtrl", "AccountRegisterCtrl", "PrivacyPolicyCtrl" }));
    EXPECT_TRUE(Find("PrivacyPolicyCtrl")->ActiveInHierarchy());
    EXPECT_EQ(page->GetRectTransform().Size(), (Vector2 { 1080, 1920 }));
    EXPECT_FALSE(Find("IPhoneStatusBarBack")->ActiveSelf());
    EXPECT_NE(main->GetBodyFatScaleDB(), nullptr);
    // Parts that are not in the scene yet are absent, not faked.
    EXPECT_EQ(main->GetTopCtrl(), page->GetComponent<TopCtrl>());
    // The shared dialogs and the toast are there and hidden.
    ASSERT_NE(main->GetMessageDialogCtrl(), nullptr);
    EXPECT_FALSE(main->GetMessageDialogCtrl()->Owner().ActiveSelf());
    ASSERT_NE(main->GetToastCtrl(), nullptr);
    EXPECT_FALSE(main->GetToastCtrl()->Owner().ActiveSelf());
    // The band connection controller was started in the first frame and opened its store.
    ASSERT_NE(main->GetNorvaneCtrl(), nullptr);
    EXPECT_EQ(main->GetNorvaneDB(), main->GetNorvaneCtrl()->GetNorvaneDB());
    EXPECT_NE(main->GetNorvaneCtrl()->GetState(), NorvaneCtrl::STATE::INIT);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(std::filesystem::exists(AppPaths::DataDir() / "body_fat_scale.db"));
    EXPECT_TRUE(std::filesystem::exists(AppPaths::DataDir() / "nv_daily.db"));
}

TEST_F(MainSceneTest, BackKeyOnTheRootPageSendsTheApplicationToTheBackground)
{
    // Without these flags the privacy policy would be in front and the stack would hold four
    // pages, so the press would not reach a root page.
    test::MarkFirstRunDone();
    StartToMainScene();
    ASSERT_EQ(Find("Main")->GetComponent<Main>()->GetScreenStack()->GetScreens().size(), 1u);
    PressBack();
    EXPECT_TRUE(input.TakeSendToBackgroundRequest());
    Frame();
    // One press gives one request: it was taken above, and another frame must not raise it again.
    EXPECT_FALSE(input.TakeSendToBackgroundRequest());
}

TEST_F(MainSceneTest, BackKeyIsIgnoredWhileADialogIsOpenAndRightAfterItClosed)
{
    test::MarkFirstRunDone();
    StartToMainScene();
    // Sets the shared flag directly, with no dialog on screen, so the test covers the flag's
    // effect on the back key alone. It has to be cleared again below before a press can count.
    Util::SetDialogOpen(true);
    for (int i = 0; i < 5; ++i) {
        PressBack();
        EXPECT_FALSE(input.TakeSendToBackgroundRequest()) << "frame " << i << " with the dialog open";
    }

    // The dialog's close ends between frames; the order in which Main and the page step within
    // a frame is not fixed, so the first two frames after it are the ones always covered.
    Util::SetDialogOpen(false);
    PressBack();
    EXPECT_FALSE(input.TakeSendToBackgroundRequest());
    PressBack();
    EXPECT_FALSE(input.TakeSendToBackgroundRequest());
    // Two presses after the close are still swallowed; this further frame puts the next press
    // outside that span.
    Frame();
    PressBack();
    EXPECT_TRUE(input.TakeSendToBackgroundRequest());
}

TEST_F(MainSceneTest, TheMainSceneAloneStartsToo)
{
    // Skips the start-up scene, so the main scene must not depend on anything being left behind by
    // it.
    loop.Scenes().LoadSceneNow(MAIN_SCENE_NAME);
    Frame();
    EXPECT_TRUE(Find("TopCtrl")->ActiveInHierarchy());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MainSceneTest, DamagedStoresAreToldOnceEachInTheMessageDialogInTheUsersLanguage)
{
    test::MarkFirstRunDone();
    // Each file is 32768 bytes of 0x7f and is written before the start, so both stores meet
    // existing but unreadable content when they open.
    for (const char* name : { "nv_daily.db", "body_fat_scale.db" }) {
        std::ofstream out(AppPaths::DataDir() / name, std::ios::binary);
        out << std::string(32768, '\x7f');
    }
    StartToMainScene();
    Main* main = Find("Main")->GetComponent<Main>();
    MessageDialogCtrl* dialog = main->GetMessageDialogCtrl();
    std::vector<std::string> shown;
    // Runs all 600 frames even after both messages have come, which leaves time for the dialog to
    // close and open again between them.
    for (int frame = 0; frame < 600; ++frame) {
        Frame();
        // An active dialog without a result is waiting for an answer; once OK is pressed it may
        // stay active while it closes. The comparison with the last text keeps one message from
        // being noted on several frames.
        if (dialog->Owner().ActiveSelf() && dialog->GetResult() == MessageDialogCtrl::RESULT::NONE
            && (shown.empty() || shown.back() != dialog->MessageText->GetText())) {
            shown.push_back(dialog->MessageText->GetText());
            dialog->PushOKButton();
        }
    }
    // The order counts too: the band store's message comes before the weight store's.
    EXPECT_EQ(shown,
        (std::vector<std::string> { StringManager::GetString("msg_storage_corrupt"),
            StringManager::GetString("msg_weight_storage_corrupt") }));
    // The comparison above takes its texts from the same lookup, so it would also hold if that
    // gave back the key; this rules it out.
    EXPECT_NE(shown.front(), "msg_storage_corrupt") << "a text of the table, not its key";
    EXPECT_TRUE(main->GetPendingFaultTexts().empty());
    // Both damaged files are kept beside their fresh replacements.
    int aside = 0;
    // The comparison binds tighter than +=, so each matching file name adds 1 and any other adds
    // 0.
    for (const auto& entry : std::filesystem::directory_iterator(AppPaths::DataDir()))
        aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, 2);
}

// Root passes over file modes; without these capabilities the process meets them like anyone.
class WithoutFileRights {
public:
    // Clears the three bits in the effective set only. They stay in the permitted set, which is
    // what allows the destructor to raise them again. All three numbers are below 32, so they lie
    // in the first of the two words. A process that never had them is left unchanged.
    WithoutFileRights()
    {
        syscall(SYS_capget, &mHeader, mSaved);
        __user_cap_data_struct reduced[2] = { mSaved[0], mSaved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &mHeader, reduced);
    }
    ~WithoutFileRights() { syscall(SYS_capset, &mHeader, mSaved); }
    // A copy would restore the saved rights at its own end, while the original is still meant to
    // hold them back.
    WithoutFileRights(const WithoutFileRights&) = delete;
    WithoutFileRights& operator=(const WithoutFileRights&) = delete;

private:
    // Version 3 carries 64 capability bits in two 32-bit words, hence the arrays of two. Process
    // id 0 means the calling thread.
    __user_cap_header_struct mHeader { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct mSaved[2] {};
};

TEST_F(MainSceneTest, AReadOnlyDataFolderShowsItsDataAndSaysOnceThatNothingNewIsSaved)
{
    test::MarkFirstRunDone();
    {
        // The stores are filled while the folder is still writable, and the block ends both
        // objects before the mode changes and the application opens the same files.
        NorvaneDB band;
        band.Init(nullptr);
        Norvane::OriginData record;
        const DateTime now = Clock::Now();
        // Cut to midnight, the record belongs to today, the day whose steps the summary is
        // expected to show.
        record.mTime = band::TimeData(DateTime(now.Year(), now.Month(), now.Day()));
        record.stepValue = 1234;
        band.StoreToDB(std::vector<Norvane::OriginData> { record });
        BodyFatScaleDB weight;
        weight.Init();
    }
    const auto folder = AppPaths::DataDir();
    // Mode 0500 lets the owner list and enter the folder but not create, rename or delete entries
    // in it. The files keep their own modes.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    std::vector<std::string> shown;
    {
        // The rights are held back for the whole run of the scene and return at the end of the
        // block, before the folder is made writable again.
        const WithoutFileRights rights;
        StartToMainScene();
        Main* main = Find("Main")->GetComponent<Main>();
        MessageDialogCtrl* dialog = main->GetMessageDialogCtrl();
        for (int frame = 0; frame < 600; ++frame) {
            Frame();
            if (dialog->Owner().ActiveSelf() && dialog->GetResult() == MessageDialogCtrl::RESULT::NONE
                && (shown.empty() || shown.back() != dialog->MessageText->GetText())) {
                shown.push_back(dialog->MessageText->GetText());
                dialog->PushOKButton();
            }
        }
        // Reading still works: the 1234 steps stored above appear with a thousands separator.
        EXPECT_EQ(TextOf("StepText"), "1,234");
    }
    ::chmod(folder.c_str(), 0700);
    // Two stores lie in the folder, yet a single message is expected for both.
    EXPECT_EQ(shown, (std::vector<std::string> { StringManager::GetString("msg_storage_read_only") }))
        << ::testing::PrintToString(errors);
}

TEST_F(MainSceneTest, AStoreFaultWaitsForAPagesDialogToClose)
{
    test::MarkFirstRunDone();
    {
        std::ofstream out(AppPaths::DataDir() / "nv_daily.db", std::ios::binary);
        out << std::string(32768, '\x7f');
    }
    loop.Scenes().LoadSceneNow(STARTUP_SCENE_NAME);
    // StartToMainScene is not used here because it also runs Main's first frame, and the page's
    // dialog has to be open before that.
    for (int i = 0; i < 30 && loop.Scenes().ActiveScene().Name() != MAIN_SCENE_NAME; ++i)
        Frame();
    Main* main = Find("Main")->GetComponent<Main>();
    MessageDialogCtrl* dialog = main->GetMessageDialogCtrl();
    // A page has the dialog open before the store is opened in Main's first frame.
    dialog->ShowOKOnly("a page's question");
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(dialog->MessageText->GetText(), "a page's question");
    // Only one store is damaged, so exactly one text waits while the page's question stays on
    // screen.
    ASSERT_EQ(main->GetPendingFaultTexts().size(), 1u);
    dialog->PushOKButton();
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_TRUE(dialog->Owner().ActiveSelf());
    EXPECT_EQ(dialog->MessageText->GetText(), StringManager::GetString("msg_storage_corrupt"));
    // No result yet means the fault opened the dialog afresh; the OK given to the page's question
    // does not answer it.
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::NONE);
}

} // namespace
} // namespace nv
