#include "band/NorvaneEditor.h"
#include "band/scene/NorvaneGenerator.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "tests/server/net/NetTestFixture.h"

#include <algorithm>
#include <cctype>

namespace nv {
namespace {

using STATE = NorvaneCtrl::STATE;

// The controller with the simulated band and the real uploader, against the reference server.
class NorvaneCtrlUploadTest : public test::NetFixture {
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        // The factory is installed before the generator and the controller are created, so the
        // band they work with is the simulated one.
        Norvane::SetFactory([] { return std::make_shared<NorvaneEditor>(99); });
        GameObject& root = mLoop.Scenes().ActiveScene().Root();
        root.AddChild("NorvaneGenerator").AddComponent<NorvaneGenerator>();
        mCtrl = &root.AddChild("NorvaneCtrl").AddComponent<NorvaneCtrl>();
        mCtrl->Init();
    }
    void TearDown() override
    {
        NetFixture::TearDown();
        NorvaneGenerator::OnApplicationQuit();
    }

    Norvane& Band() { return *mCtrl->GetDriver(); }

    // Steps one frame, counting the uploads the controller starts.
    void Frame()
    {
        HttpClient::Shared().Update(5);
        // The upload's batches go out on a thread of their own, which frames do not drive.
        if (!mUploader->IsUploadingEnd() && HttpClient::Shared().ActiveCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const STATE before = mCtrl->GetState();
        mLoop.Step(1.0F / 60);
        if (before != STATE::UPLOADING && mCtrl->GetState() == STATE::UPLOADING)
            ++mUploads;
    }
    bool FrameUntil(const std::function<bool()>& done, int limit = 3000)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }
    bool FrameUntilState(STATE state) { return FrameUntil([this, state] { return mCtrl->GetState() == state; }); }

    void PickBand()
    {
        ASSERT_TRUE(FrameUntil([this] { return Band().GetState() == Norvane::STATE::PRE_CONNECT; }));
        // Scans again every two frames until a device is listed, so front() below has an element.
        while (Band().GetDevices().empty()) {
            Band().ScanDevices();
            Frame();
            Frame();
        }
        mCtrl->SetConnectRequestDeviceInfo(Band().GetDevices().front());
    }

    // Gives 0 both for a missing account and for an account without records.
    size_t StoredOnServer()
    {
        const auto account = mServer->Store().FindByMail("taro@example.com");
        return account ? mServer->Store().OriginRecords(account->id).size() : 0;
    }

    NorvaneCtrl* mCtrl = nullptr;
    int mUploads = 0;
};

TEST_F(NorvaneCtrlUploadTest, UploadsRightAfterTheFirstFullLoadThenAtMostOnceAnHour)
{
    SignUp();
    PickBand();
    ASSERT_TRUE(FrameUntilState(STATE::UPLOADING));
    EXPECT_TRUE(mCtrl->GetNorvaneDB()->IsLoadFull());
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    EXPECT_EQ(mUploads, 1);
    EXPECT_EQ(mUploader->GetResult(), NetworkMng::RESULT::SUCCESS);
    EXPECT_EQ(mCtrl->GetLastUploadTime(), Clock::Now());
    // Five days of 5-minute records; the simulated band counts slots from 0 where the loader
    // counts from 1, so each day starts at 00:05.
    EXPECT_EQ(StoredOnServer(), 5u * 287);
    // The records name the band they came from, which the controller hands the uploader.
    const auto account = mServer->Store().FindByMail("taro@example.com");
    ASSERT_TRUE(account);
    std::string address = Band().GetMacAddr();
    std::transform(address.begin(), address.end(), address.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(address.size(), 17u);
    EXPECT_EQ(account->macAddr, address);
    const DateTime uploaded = mCtrl->GetLastUploadTime();

    // Loads every ten minutes; the upload waits for the hour.
    for (int load = 1; load <= 5; ++load) {
        Clock::Advance(600);
        ASSERT_TRUE(FrameUntilState(STATE::LOADING));
        ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
        for (int i = 0; i < 30; ++i)
            Frame();
    }
    EXPECT_EQ(mUploads, 1);
    Clock::Advance((uploaded.AddSeconds(3600) - Clock::Now()).TotalSeconds());
    ASSERT_TRUE(FrameUntilState(STATE::LOADING));
    ASSERT_TRUE(FrameUntilState(STATE::UPLOADING));
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    EXPECT_EQ(mUploads, 2);
    EXPECT_EQ(mCtrl->GetLastUploadTime(), uploaded.AddSeconds(3600));
}

TEST_F(NorvaneCtrlUploadTest, ALoadCancelledAfterTodayIsNotUploadedAndTheServerEndsWithEveryRow)
{
    SignUp();
    PickBand();
    ASSERT_TRUE(FrameUntilState(STATE::LOADING));
    NorvaneDB* db = mCtrl->GetNorvaneDB();
    // A screen takes the band once today is stored.
    ASSERT_TRUE(FrameUntil([&] { return !db->GetOriginData(Clock::Today().Year(), Clock::Today().Month(),
                                                Clock::Today().Day()).empty(); }));
    // This takes the band while the load is still running, so the load ends early with older days
    // unread.
    EXPECT_TRUE(mCtrl->SetWaitLoadFormBand(true));
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    EXPECT_FALSE(db->IsLoadFull());
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_EQ(mUploads, 0) << "no upload after a load that left older days unread";
    // The clock is not advanced here: giving the band back is enough to start a new load, and its
    // upload follows.
    mCtrl->SetWaitLoadFormBand(false);
    ASSERT_TRUE(FrameUntilState(STATE::UPLOADING));
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    // Comparing with the local table catches lost rows; the fixed number below catches both sides
    // being short together.
    auto count = db->GetDatabase()->ExecuteQuery("SELECT COUNT(*) AS N FROM ORIGIN_DATA");
    EXPECT_EQ(StoredOnServer(), static_cast<size_t>(count->Rows[0].AsInt("N").value()));
    // A day has 288 five-minute slots; without 00:00 there are 287, so five days give 1435 rows.
    EXPECT_EQ(StoredOnServer(), 5u * 287);
}

TEST_F(NorvaneCtrlUploadTest, AClockSetBackHoldsBackNeitherTheLoadNorTheUpload)
{
    SignUp();
    PickBand();
    ASSERT_TRUE(FrameUntilState(STATE::UPLOADING));
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    // The user sets the phone an hour back; ten minutes later the load still comes.
    Clock::SetUnix(Clock::UnixNow() - 3600);
    // The wall clock now stands 3000 s before the last upload, although 600 s have passed since
    // it.
    Clock::Advance(600);
    ASSERT_TRUE(FrameUntilState(STATE::LOADING));
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    // With the load above this makes six times 600 s, so 3600 s have really passed, while the wall
    // clock is only back at the time of the last upload.
    for (int load = 0; load < 5; ++load) {
        Clock::Advance(600);
        ASSERT_TRUE(FrameUntilState(STATE::LOADING));
        ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    }
    EXPECT_TRUE(FrameUntil([this] { return mUploads == 2; }, 30))
        << "an hour after the last upload by elapsed time, not by the wall clock";
}

TEST_F(NorvaneCtrlUploadTest, AFailedUploadIsRetriedSoonerWithAGrowingDelayUpToTheHour)
{
    SignUp();
    // Nothing listens there: every attempt fails below HTTP.
    UseServer("https://127.0.0.1:1", "");
    PickBand();
    std::vector<double> delays;
    // Eight attempts show the cap twice: 60 doubles up to 1920, and the next value, 3840, is cut
    // to 3600.
    for (int attempt = 0; attempt < 8; ++attempt) {
        ASSERT_TRUE(FrameUntilState(STATE::UPLOADING));
        ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
        EXPECT_EQ(mUploader->GetResult(), NetworkMng::RESULT::ERROR_NETWORK);
        delays.push_back(mCtrl->GetUploadDelay());
        // Nothing before the delay is up.
        Clock::Advance(mCtrl->GetUploadDelay() - 1);
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_NE(mCtrl->GetState(), STATE::UPLOADING);
        // The last second completes the delay, so the next pass finds its upload due. After the
        // eighth pass it makes the upload to the real server due.
        Clock::Advance(1);
    }
    EXPECT_EQ(delays, (std::vector<double> { 60, 120, 240, 480, 960, 1920, 3600, 3600 }));
    // Back to the hour once an upload succeeds.
    UseServer(RealUrl(), sCerts.caFile);
    ASSERT_TRUE(FrameUntilState(STATE::UPLOADING));
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    EXPECT_EQ(mUploader->GetResult(), NetworkMng::RESULT::SUCCESS);
    EXPECT_EQ(mCtrl->GetUploadDelay(), 3600);
    EXPECT_EQ(mCtrl->GetUploadFailureCount(), 0);
}

class NorvaneCtrlNoUploadTest : public NorvaneCtrlUploadTest, public ::testing::WithParamInterface<bool> { };

// true: an account, but sending is off; false: sending allowed, but no account.
TEST_P(NorvaneCtrlNoUploadTest, NothingIsUploadedWithoutAnAccountOrWhenSendingIsOff)
{
    const bool account = GetParam();
    if (account)
        SignUp();
    // Each run lacks exactly one of the two conditions, so each is shown to block the upload
    // alone.
    SaveData::SetSendServer(account ? false : true);
    PickBand();
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
    // The load must be complete, or the missing upload could be put down to a partial load.
    EXPECT_TRUE(mCtrl->GetNorvaneDB()->IsLoadFull());
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_EQ(mUploads, 0);
    EXPECT_EQ(StoredOnServer(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Gates, NorvaneCtrlNoUploadTest, ::testing::Bool(),
    [](const auto& p) { return p.param ? std::string("SendingOff") : std::string("NoAccount"); });

} // namespace
} // namespace nv
