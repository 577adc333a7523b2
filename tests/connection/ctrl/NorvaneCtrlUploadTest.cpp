#include "band/NorvaneEditor.h"
#include "band/scene/NorvaneGenerator.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "tests/server/net/NetTestFixture.h"

namespace nv {
namespace {

using STATE = NorvaneCtrl::STATE;

// The controller with the simulated band and the real uploader, against the reference server.
class NorvaneCtrlUploadTest : public test::NetFixture {
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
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
        Norvane::SetFactory({});
        Norvane::ReleaseInstance();
    }

    Norvane& Band() { return *Norvane::GetInstance(); }

    // Steps one frame, counting the uploads the controller starts.
    void Frame()
    {
        HttpClient::Shared().Update(5);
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
        while (Band().GetDevices().empty()) {
            Band().ScanDevices();
            Frame();
            Frame();
        }
        mCtrl->SetConnectRequestDeviceInfo(Band().GetDevices().front());
    }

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

class NorvaneCtrlNoUploadTest : public NorvaneCtrlUploadTest, public ::testing::WithParamInterface<bool> { };

// true: an account, but sending is off; false: sending allowed, but no account.
TEST_P(NorvaneCtrlNoUploadTest, NothingIsUploadedWithoutAnAccountOrWhenSendingIsOff)
{
    const bool account = GetParam();
    if (account)
        SignUp();
    SaveData::SetSendServer(account ? false : true);
    PickBand();
    ASSERT_TRUE(FrameUntilState(STATE::UPDATED));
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
