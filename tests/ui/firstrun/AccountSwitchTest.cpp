// One phone, two people: Alice loads her band and is uploaded, logs out; Bob signs up on the same
// installation with his own band. Against the reference server, in the application's main scene.

#include "band/NorvaneEditor.h"
#include "band/scene/NorvaneGenerator.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/ui/Text.h"
#include "scale/store/BodyFatScaleDB.h"
#include "server/net/DataUploader.h"
#include "server/profile/ProfileSettingCtrl.h"
#include "storage/NorvaneDB.h"
#include "platform/Format.h"
#include "platform/util/Util.h"
#include "stress/screens/HeartBeatMeasurementCtrl.h"
#include "tests/support/TempDataDir.h"
#include "storage/savedata/AccountCredential.h"
#include "tests/ui/firstrun/FirstRunFixture.h"
#include "tools/account-server/Secrets.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/top/TopCtrl.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace nv {
namespace {

class AccountSwitchTest : public test::FirstRunFixture {
protected:
    void SetUp() override
    {
        FirstRunFixture::SetUp();
        SaveData::SetPrivacyPolicyEnd(true);
        SaveData::SetInitialSetupEnd(true);
        // A day since the last reminder has not passed: no registration page in the way.
        SaveData::SetAccountCheckTime(static_cast<int>(NOW_UNIX));
    }

    // A fresh start of the application with the simulated band of `seed`.
    void StartWithBand(uint32_t seed)
    {
        if (main) {
            UnloadScene();
            // The band's host outlives scene loads; a restart of the application ends it.
            if (GameObject* host = loop.Scenes().FindAny("NorvaneGenerator"))
                host->Destroy();
            Frame();
        }
        Norvane::ReleaseInstance();
        Norvane::SetFactory([seed] { return std::make_shared<NorvaneEditor>(seed); });
        SaveData::Unload();
        StartMainScene();
        ctrl = main->GetNorvaneCtrl();
        ASSERT_NE(ctrl, nullptr);
        db = ctrl->GetNorvaneDB();
    }

    // Frames until `done`, for at most a minute of real time: the upload's batches are made on a
    // thread of their own that frames do not wait for, so on a busy machine a fixed count of
    // frames can run out first. The pause keeps the application's clock below its next load.
    bool FrameUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; !done() && std::chrono::steady_clock::now() < limit; ++i) {
            Frame();
            if (i > 100)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    void SignUp(const std::string& mail, const std::string& name)
    {
        NetworkMng* network = main->GetNetworkMng();
        network->Register(mail, "password1", name, "");
        ASSERT_TRUE(FrameUntil([&] { return network->GetResult() != NetworkMng::RESULT::NONE; }));
        ASSERT_EQ(network->GetResult(), NetworkMng::RESULT::SUCCESS);
    }

    // Picks the band of the scan, then waits for its first load and upload to end.
    void LoadAndUpload(bool upload = true)
    {
        const auto band = [this] { return ctrl->GetDriver(); };
        ASSERT_TRUE(FrameUntil([&] { return band()->GetState() == Norvane::STATE::PRE_CONNECT; }));
        while (band()->GetDevices().empty()) {
            band()->ScanDevices();
            Frame();
            Frame();
        }
        ctrl->SetConnectRequestDeviceInfo(band()->GetDevices().front());
        if (!upload) {
            ASSERT_TRUE(FrameUntil([&] { return ctrl->GetState() == NorvaneCtrl::STATE::LOADING; }));
            ASSERT_TRUE(FrameUntil([&] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }));
            return;
        }
        ASSERT_TRUE(FrameUntil([&] { return ctrl->GetState() == NorvaneCtrl::STATE::UPLOADING; }));
        ASSERT_TRUE(FrameUntil([&] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }));
    }

    std::vector<wire::OriginData> OnServer(const std::string& mail)
    {
        const auto account = mServer->Store().FindByMail(mail);
        return account ? mServer->Store().OriginRecords(account->id) : std::vector<wire::OriginData> {};
    }

    int64_t LocalRecords()
    {
        const auto table = db->GetDatabase()->ExecuteQuery(
            "SELECT (SELECT COUNT(*) FROM ORIGIN_DATA) + (SELECT COUNT(*) FROM SLEEP_DATA) "
            "+ (SELECT COUNT(*) FROM STRESS_CHECK_HISTORY) AS N");
        return table->Rows.at(0).AsInt64("N").value_or(-1);
    }

    // Opens the profile page and presses its logout button; answers the offer of a copy, when
    // one comes, with `copy`, and waits for the last question.
    MessageDialogCtrl& AskToLogOut(std::optional<bool> copy = std::nullopt)
    {
        using STATE = ProfileSettingCtrl::STATE;
        ProfileSettingCtrl* page = main->GetProfileSettingCtrl();
        if (stack->GetFrontScreen() != page) {
            main->Open(page);
            Settle();
        }
        page->PushLoginLogoutButton();
        EXPECT_TRUE(FrameUntil([&] {
            return page->GetState() == STATE::WAIT_LOGOUT_CHECK_DIALOG || page->GetState() == STATE::WAIT_EXPORT_OFFER_DIALOG;
        }));
        Settle();
        if (page->GetState() == STATE::WAIT_EXPORT_OFFER_DIALOG) {
            EXPECT_TRUE(copy.has_value()) << "a copy was offered";
            EXPECT_NE(main->GetMessageDialogCtrl()->MessageText->GetText().find(S("logout_offer_export")), std::string::npos);
            Click(copy.value_or(false) ? "MessageDialogCtrl/Dialog/OKButton" : "MessageDialogCtrl/Dialog/CancelButton");
            // The copy is written beside the frames for as long as the disk takes.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (page->GetState() != STATE::WAIT_LOGOUT_CHECK_DIALOG && std::chrono::steady_clock::now() < limit) {
                Frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_EQ(page->GetState(), STATE::WAIT_LOGOUT_CHECK_DIALOG);
            Settle();
        } else {
            EXPECT_FALSE(copy.has_value()) << "no copy was offered";
        }
        return *main->GetMessageDialogCtrl();
    }

    NorvaneCtrl* ctrl = nullptr;
    NorvaneDB* db = nullptr;
};

TEST_F(AccountSwitchTest, AfterALogoutTheNextAccountGetsNoneOfTheEarlierUsersDataAndCancelKeepsIt)
{
    StartWithBand(1);
    SignUp("alice@example.com", "Alice");
    LoadAndUpload();
    const auto aliceOnServer = OnServer("alice@example.com");
    ASSERT_FALSE(aliceOnServer.empty());
    const int64_t aliceNewest = aliceOnServer.back().date_time;
    const std::string aliceCredential = main->GetAccountCredential()->Get();
    // Data that is never uploaded: a stress check, a weight and the beat file.
    db->AddStressCheckHistoryData(Clock::Now(), 600);
    main->GetBodyFatScaleDB()->CreateDummyDataOnce("2023/11/14 08:00:00", 61.5F);
    std::ofstream(HeartBeatMeasurementCtrl::BeatFilePath()) << "1,800\n";
    const int64_t aliceLocal = LocalRecords();
    ASSERT_GT(aliceLocal, 0);

    // The confirmation says what goes; everything was uploaded, so only the phone-only records
    // are counted. Cancelling keeps everything.
    MessageDialogCtrl& confirm = AskToLogOut(false);
    const std::string text = confirm.MessageText->GetText();
    EXPECT_EQ(text.rfind(S("confirm_logout_remove"), 0), 0U) << text;
    EXPECT_NE(text.find(Format(S("logout_phone_only"), 1, 1)), std::string::npos) << text;
    EXPECT_EQ(text.find(Format(S("logout_not_uploaded"), 1).substr(0, 3)), std::string::npos) << text;
    Click("MessageDialogCtrl/Dialog/CancelButton");
    Settle();
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "alice@example.com");
    EXPECT_EQ(LocalRecords(), aliceLocal);
    EXPECT_EQ(main->GetBodyFatScaleDB()->CountWeights(), 1);
    EXPECT_TRUE(SaveData::LoadPrevConnectDevice()[0].has_value());
    EXPECT_TRUE(std::filesystem::exists(HeartBeatMeasurementCtrl::BeatFilePath()));

    // This time with a copy first, which the last question reports.
    const test::TempDataDir copies;
    const std::filesystem::path copy = copies / "alice-copy";
    main->GetProfileSettingCtrl()->ExportTarget = copy;
    const std::string withCopy = AskToLogOut(true).MessageText->GetText();
    EXPECT_EQ(withCopy.rfind(Format(S("msg_export_done"), copy.string()), 0), 0U) << withCopy;
    EXPECT_TRUE(std::filesystem::exists(copy / "stress_checks.csv"));
    EXPECT_TRUE(std::filesystem::exists(copy / "weights.csv"));
    Click("MessageDialogCtrl/Dialog/OKButton");
    Settle();
    Frames(10); // the sign-out goes out in the background
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "");
    EXPECT_EQ(SaveData::GetProfile()->name, "");
    EXPECT_EQ(LocalRecords(), 0);
    EXPECT_EQ(main->GetBodyFatScaleDB()->CountWeights(), 0);
    EXPECT_FALSE(std::filesystem::exists(HeartBeatMeasurementCtrl::BeatFilePath()));
    EXPECT_FALSE(SaveData::LoadPrevConnectDevice()[0].value_or("").size());
    EXPECT_TRUE(SaveData::IsPrivacyPolicyEnd());
    const auto alice = mServer->Store().FindByMail("alice@example.com");
    ASSERT_TRUE(alice);
    EXPECT_FALSE(mServer->Store().HasCredential(alice->id, account::Secrets::HashToken(aliceCredential)))
        << "the logout signed the credential out";
    // The summary of Alice's day no longer shows her steps.
    EXPECT_EQ(main->GetTopCtrl()->StepText->GetText(), "0");

    // Ten days later Bob signs up on the same phone with his own band.
    Clock::SetUnix(NOW_UNIX + 10 * 86400);
    StartWithBand(2);
    SignUp("bob@example.com", "Bob");
    LoadAndUpload();
    const auto bobOnServer = OnServer("bob@example.com");
    ASSERT_FALSE(bobOnServer.empty());
    for (const auto& r : bobOnServer)
        ASSERT_GT(r.date_time, aliceNewest) << "a record of Alice's days in Bob's account";
    const auto bob = mServer->Store().FindByMail("bob@example.com");
    EXPECT_EQ(bob->profile.name, "Bob");
    const auto aliceAfter = OnServer("alice@example.com");
    ASSERT_EQ(aliceAfter.size(), aliceOnServer.size());
    for (size_t i = 0; i < aliceAfter.size(); ++i)
        ASSERT_EQ(aliceAfter[i].step, aliceOnServer[i].step) << i;
    EXPECT_EQ(mServer->Store().FindByMail("alice@example.com")->profile.name, "Alice");
    // The phone holds none of Alice's days.
    EXPECT_TRUE(db->GetOriginDataAfter(0, 1).empty() || db->GetOriginDataAfter(0, 1).front().mDateTime
            > Util::UnixTimeToDateTime(aliceNewest));
}

TEST_F(AccountSwitchTest, WithSendingOffTheLogoutCountsTheBandRecordsTheServerLacks)
{
    StartWithBand(3);
    SignUp("carol@example.com", "Carol");
    SaveData::SetSendServer(false);
    LoadAndUpload(false);
    const auto counts = db->CountRecords(std::nullopt, std::nullopt);
    ASSERT_GT(counts.origin, 0);
    EXPECT_TRUE(OnServer("carol@example.com").empty());

    MessageDialogCtrl& confirm = AskToLogOut(false);
    const std::string text = confirm.MessageText->GetText();
    EXPECT_NE(text.find(Format(S("logout_not_uploaded"), counts.origin + counts.sleep)), std::string::npos) << text;
    EXPECT_TRUE(OnServer("carol@example.com").empty()) << "nothing is sent while sending is off";
    Click("MessageDialogCtrl/Dialog/CancelButton");
    Settle();
    EXPECT_EQ(db->CountRecords(std::nullopt, std::nullopt).origin, counts.origin);

    // Sending on: the logout uploads first, and then nothing is counted as missing.
    SaveData::SetSendServer(true);
    const std::string afterUpload = AskToLogOut().MessageText->GetText();
    EXPECT_EQ(OnServer("carol@example.com").size(), static_cast<size_t>(counts.origin));
    EXPECT_EQ(afterUpload, S("confirm_logout_remove"));
}

} // namespace
} // namespace nv
