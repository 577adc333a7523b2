/*
 * Checks when the measured data and profile on the phone are kept or removed as accounts change,
 * and how many records would be lost because the server lacks them. The fixture fills a band
 * database, a weight database and the saved settings, then calls LocalAccountData, which works on
 * all three. Held sums the stored records and mRemovedCalls counts the OnRemoved calls, so a test
 * can tell a full removal from none. SaveData keeps settings in memory, so Unload comes before a
 * check of what the file holds.
 */
#include "server/profile/LocalAccountData.h"

#include "platform/prefs/PreferencesStore.h"
#include "platform/util/Util.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"
#include "tests/storage/StorageTestSupport.h"

namespace nv {
namespace {

class LocalAccountDataTest : public test::StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        mBand.Init(nullptr);
        mWeights.Init();
        // mLocal gets plain pointers to the two databases. They are declared before it and so are
        // destroyed after it.
        mLocal.BandDB = &mBand;
        mLocal.WeightDB = &mWeights;
        mLocal.OnRemoved = [this] { ++mRemovedCalls; };
    }
    void TearDown() override { SaveData::Unload(); }

    // Stores one band record, one stress check and one weight but no sleep, so Held gives 3
    // afterwards.
    void StoreRecords()
    {
        Norvane::OriginData r;
        r.mTime = Norvane::TimeData(DateTime(2024, 7, 1, 9, 0));
        r.stepValue = 120;
        mBand.StoreToDB(std::vector<Norvane::OriginData> { r });
        mBand.AddStressCheckHistoryData(DateTime(2024, 7, 1, 9, 30), 500);
        mWeights.CreateDummyDataOnce("2024/07/01 08:00:00", 61.5F);
    }
    int64_t Held()
    {
        // No bounds on either side, so records of every date are counted.
        const auto counts = mBand.CountRecords(std::nullopt, std::nullopt);
        return counts.origin + counts.sleep + counts.stressChecks + mWeights.CountWeights();
    }

    NorvaneDB mBand;
    BodyFatScaleDB mWeights;
    LocalAccountData mLocal;
    int mRemovedCalls = 0;
};

TEST_F(LocalAccountDataTest, ASignInKeepsThePhonesDataOnlyForTheAccountThatLoadedIt)
{
    struct Case {
        const char* what;
        std::optional<std::string> owner; // the stored owner; none on a phone from before it was kept
        std::string signedIn;             // the address stored before the sign-in
        std::string mail;                 // the one signing in
        bool kept;
    };
    const Case cases[] = {
        { "the same account again", "alice@example.com", "", "alice@example.com", true },
        { "the same account in other letters", "alice@example.com", "", "Alice@Example.COM", true },
        { "another account", "alice@example.com", "", "bob@example.com", false },
        { "data loaded without an account", "", "", "bob@example.com", false },
        { "an older phone still signed in", std::nullopt, "alice@example.com", "alice@example.com", true },
        { "an older phone logged out but keeping its data", std::nullopt, "", "bob@example.com", false },
    };
    for (const Case& c : cases) {
        // The settings in memory go first. Otherwise the next read would answer from the previous
        // row and not from the file written below.
        SaveData::Unload();
        std::filesystem::remove(DataDir() / SaveData::PREFERENCES_FILE);
        mBand.DeleteAllRecords();
        mWeights.DeleteAllToDB();
        {
            PreferencesStore prefs(DataDir() / SaveData::PREFERENCES_FILE);
            // A missing owner is not the same as an empty one. Without the key the stored mail
            // address decides whose data this is; an empty owner says the data belongs to no
            // account, so any sign-in removes it.
            if (c.owner)
                prefs.SetString("DATA_OWNER", *c.owner);
            prefs.SetString("MAIL_ADDR", c.signedIn);
            prefs.SetInt("PROFILE_HEIGHT", 181);
            prefs.SetString("NAME", "Alice");
            prefs.SetString("PREV_CONNECT_DEVICE", "AA:BB:CC:DD:EE:FF");
            prefs.SetInt("SEND_SERVER", 0);
            prefs.Save();
        }
        StoreRecords();
        const int64_t before = Held();
        mRemovedCalls = 0;

        // Compares the owner with the new address without regard to case, then keeps everything or
        // removes records, profile and last device together.
        mLocal.PrepareFor(c.mail);

        EXPECT_EQ(Held(), c.kept ? before : 0) << c.what;
        EXPECT_EQ(mRemovedCalls, c.kept ? 0 : 1) << c.what;
        EXPECT_EQ(SaveData::GetProfile()->height, c.kept ? 181 : 170) << c.what;
        EXPECT_EQ(SaveData::GetProfile()->name, c.kept ? "Alice" : "") << c.what;
        EXPECT_EQ(SaveData::LoadPrevConnectDevice()[0].has_value(), c.kept) << c.what;
        EXPECT_FALSE(SaveData::IsSendServer()) << c.what << ": the user's switches stay";
        EXPECT_EQ(SaveData::GetDataOwner(), c.mail) << c.what;
    }
}

TEST_F(LocalAccountDataTest, CountsWhatTheServerLacksAndRemovesEverythingButTheConsent)
{
    SaveData::SetPrivacyPolicyEnd(true);
    SaveData::SetInitialSetupEnd(true);
    SaveData::GetProfile()->mailAddr = "alice@example.com";
    SaveData::SaveProfile();
    StoreRecords();
    Norvane::OriginData later;
    later.mTime = Norvane::TimeData(DateTime(2024, 7, 1, 9, 5));
    mBand.StoreToDB(std::vector<Norvane::OriginData> { later });
    // Marks what is stored so far as uploaded. From here the counts depend on the server's newest
    // time and not on pending records.
    mBand.ClearUploadPending(mBand.GetUploadPending().seq);
    const int64_t first = Util::DateTimeToUnixTime(DateTime(2024, 7, 1, 9, 0));

    struct Case {
        bool allUploaded;
        std::optional<wire::RetRecentDate> newest;
        int64_t origin;
    };
    // The two records are from 9:00 and 9:05, 300 seconds apart. With no newest time both count as
    // lacking, with 9:00 only the later one does, with 9:05 neither, and a complete upload gives 0
    // without looking at times.
    for (const Case& c : { Case { true, std::nullopt, 0 }, Case { false, std::nullopt, 2 },
             Case { false, wire::RetRecentDate { first, 0 }, 1 }, Case { false, wire::RetRecentDate { first + 300, 0 }, 0 } }) {
        const auto counts = mLocal.NotOnServer(c.allUploaded, c.newest);
        EXPECT_EQ(counts.origin, c.origin);
        EXPECT_EQ(counts.stressChecks, 1) << "never uploaded";
        EXPECT_EQ(counts.weights, 1) << "never uploaded";
    }
    // A record stored since the last complete upload counts even when older than the server's newest.
    Norvane::OriginData older;
    older.mTime = Norvane::TimeData(DateTime(2024, 6, 30, 9, 0));
    mBand.StoreToDB(std::vector<Norvane::OriginData> { older });
    // The count is 3 and not 1: it starts at the oldest pending record, so the two July records
    // behind it are counted again.
    EXPECT_EQ(mLocal.NotOnServer(false, wire::RetRecentDate { first + 300, 0 }).origin, 3);

    mLocal.RemoveAll();
    EXPECT_EQ(Held(), 0);
    EXPECT_EQ(mRemovedCalls, 1);
    // Makes the checks below read the file, so they see what was really saved.
    SaveData::Unload();
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "");
    EXPECT_TRUE(SaveData::IsPrivacyPolicyEnd());
    EXPECT_FALSE(SaveData::IsInitialSetupEnd());
}

} // namespace
} // namespace nv
