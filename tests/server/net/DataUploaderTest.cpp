/*
 * Runs the upload of locally stored five-minute and sleep rows from end to end and checks what
 * reaches the server. Rows go straight into the test's own database. One started upload then asks
 * the server once for its most recent times and sends newer rows in batches, while the test steps
 * frames until the uploader reports its end. The outcome is read from three places: the uploader's
 * result and log lines, the server's request log, and the records the server holds. An account
 * must exist before an upload can start, so the tests that upload sign up first or fill in an
 * identity by hand.
 */
#include "tests/server/net/NetTestFixture.h"

#include "platform/util/Util.h"
#include "storage/NorvaneDB.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <regex>
#include <set>

namespace nv {
namespace {

using RESULT = NetworkMng::RESULT;

// 2023-11-14 22:13:20 UTC, the fixture's clock; stored data lies in the days before.
constexpr int64_t FIRST_SLOT = 1699000200;
constexpr int64_t FIRST_DAY = 1690848000; // 2023-08-01 00:00 UTC

class DataUploaderTest : public test::NetFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it loads the scene that creates mUploader, which is null until
        // then.
        NetFixture::SetUp();
        mDB.Init(nullptr);
        // The uploader keeps a bare pointer to mDB, and the toast hook below captures this
        // fixture. Both stay valid because the base TearDown unloads the scene before the members
        // are destroyed.
        mUploader->NorvaneDBRef = &mDB;
        mUploader->ShowToast = [this](const std::string& key) { mToasts.push_back(key); };
    }

    // Inserts count rows 300 seconds apart, the first at from. STEP_VALUE is the row's index, so
    // rows can be told apart. With from = 1699000200 and count = 3 the times are 1699000200,
    // 1699000500 and 1699000800. The count must be at least 1, since the recursion's starting row
    // is inserted without a check against it.
    void AddOrigin(int64_t from, int count)
    {
        mDB.GetDatabase()->ExecuteNonQuery(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2) "
            "INSERT INTO ORIGIN_DATA (DATE_TIME, RATE_VALUE, STEP_VALUE, SPORT_VALUE, HIGH_VALUE, LOW_VALUE, "
            "CAL_VALUE, DIS_VALUE) SELECT ?1 + i * 300, 70, i, 1, 120, 80, 1.5, 0.25 FROM n",
            { SqlParam(from), SqlParam(static_cast<int64_t>(count)) });
    }
    // Inserts one night per day from fromDay, which should be a midnight: sleep starts two hours
    // before it (7200 s) and ends five hours after it (18000 s). As in AddOrigin, a count of 0
    // would still give one row.
    void AddSleep(int64_t fromDay, int count)
    {
        mDB.GetDatabase()->ExecuteNonQuery(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2) "
            "INSERT INTO SLEEP_DATA (DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, LOW_SLEEP_TIME, "
            "ALL_SLEEP_TIME, SLEEP_LINE, SLEEP_DOWN, SLEEP_UP) "
            "SELECT ?1 + i * 86400, 3, 1, 60, 120, 180, '0120', ?1 + i * 86400 - 7200, ?1 + i * 86400 + 18000 FROM n",
            { SqlParam(fromDay), SqlParam(static_cast<int64_t>(count)) });
    }

    void Upload()
    {
        // StartUpload must already have switched the state when it returns. Without that check,
        // the wait below could take an upload that never started for one that has ended.
        mUploader->StartUpload();
        EXPECT_EQ(mUploader->GetState(), DataUploader::STATE::UPLOADING);
        StepUntil([this] { return mUploader->IsUploadingEnd(); });
    }

    // The sizes of the record arrays of each upload body the uploader logged.
    std::vector<std::pair<size_t, size_t>> LoggedBatches()
    {
        // Recovers the batch sizes from the log text, so the wording of that line is part of what
        // these tests depend on. Each pair is five-minute records first, sleep records second, in
        // the order the batches were logged.
        std::vector<std::pair<size_t, size_t>> batches;
        static const std::regex LINE(R"(^Data upload: (\d+) five-minute records.*, (\d+) sleep records)");
        for (const std::string& line : Log()) {
            std::smatch m;
            if (std::regex_search(line, m, LINE))
                batches.emplace_back(std::stoul(m[1]), std::stoul(m[2]));
        }
        return batches;
    }
    std::string LastLine()
    {
        // Works on a copy that Log() takes under its lock, because lines may also arrive from the
        // upload's thread.
        const auto log = Log();
        return log.empty() ? "" : log.back();
    }
    // Needs a preceding SignUp with its default mail address: the lookup result is dereferenced
    // without a check.
    int64_t AccountId() { return mServer->Store().FindByMail("taro@example.com")->id; }

    NorvaneDB mDB;
    std::vector<std::string> mToasts;
};

using Batches = std::vector<std::pair<size_t, size_t>>;

// A week is 7 * 24 * 12 = 2016 five-minute slots, exactly what one batch can hold. A full batch
// must not lead to an empty second request; the uploader finds nothing more and ends.
TEST_F(DataUploaderTest, ExactlyOneFullWeekOfFiveMinuteRecords)
{
    SignUp();
    AddOrigin(FIRST_SLOT, 2016);
    Upload();
    EXPECT_EQ(mUploader->GetResult(), RESULT::SUCCESS);
    EXPECT_EQ(LoggedBatches(), (Batches { { 2016, 0 } }));
    EXPECT_EQ(LastLine(), "Origin and sleep no data. end.");
    EXPECT_EQ(ServerCount("PUT /norvane/most_recent 200", 1), 1);
    EXPECT_EQ(mServer->Store().OriginRecords(AccountId()).size(), 2016U);

    // Now the server holds everything: one question, no upload.
    mLog.clear();
    Upload();
    EXPECT_TRUE(LoggedBatches().empty());
    EXPECT_EQ(LastLine(), "Origin and sleep no data. end.");
    // The server's log is not cleared between the uploads, so these counts cover both: two
    // questions in total, and still the single upload from the first run.
    EXPECT_EQ(ServerCount("PUT /norvane/most_recent 200", 2), 2);
    EXPECT_EQ(ServerCount("PUT /norvane/upload 200", 1), 1);
}

TEST_F(DataUploaderTest, OneRecordOverAFullBatchGoesInASecondRequest)
{
    SignUp();
    AddOrigin(FIRST_SLOT, 2017);
    AddSleep(FIRST_DAY, 3);
    Upload();
    EXPECT_EQ(mUploader->GetResult(), RESULT::SUCCESS);
    // Both kinds of record share a request, so the 3 sleep rows travel with the first 2016
    // five-minute rows and the second body carries only the one left over.
    EXPECT_EQ(LoggedBatches(), (Batches { { 2016, 3 }, { 1, 0 } }));
    EXPECT_EQ(ServerCount("PUT /norvane/upload 200", 2), 2);
    EXPECT_EQ(mServer->Store().OriginRecords(AccountId()).size(), 2017U);
    const auto sleep = mServer->Store().SleepRecords(AccountId());
    ASSERT_EQ(sleep.size(), 3U);
    EXPECT_EQ(sleep[0].date, FIRST_DAY);
    EXPECT_EQ(sleep[0].sleep_line, "0120");
    EXPECT_EQ(sleep[0].sleep_down, FIRST_DAY - 7200);
    // The profile went with the data.
    EXPECT_EQ(mServer->Store().FindByMail("taro@example.com")->profile.height, SaveData::GetProfile()->height);
}

// The batches are prepared and sent beside the frame: held before its second batch, the
// upload runs on while frames go on, and let go it ends with every record on the server.
TEST_F(DataUploaderTest, FramesGoOnWhileABatchIsPrepared)
{
    SignUp();
    AddOrigin(FIRST_SLOT, 2017);
    // Holds the uploader's thread at a chosen point. The mutex guards reached and open, which the
    // test's thread and the uploader's thread both use.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int reached = 0;
        bool open = false;
        void Open()
        {
            {
                std::lock_guard lock(mutex);
                open = true;
            }
            changed.notify_all();
        }
        // Opened and unhooked whatever the test ends with, so that no thread stays held.
        ~Gate()
        {
            // Opening comes before unhooking so that a thread already waiting is released. The
            // hook must go too, because it is static and refers to this local object, which would
            // otherwise be gone when a later test uploads.
            Open();
            DataUploader::BeforeBatch = {};
        }
    } gate;
    // Called before each batch. The first call makes reached 1 and passes straight through; the
    // second makes it 2 and waits until the gate opens. Later calls find it open and pass.
    DataUploader::BeforeBatch = [&gate] {
        std::unique_lock lock(gate.mutex);
        if (++gate.reached == 2)
            gate.changed.notify_all();
        gate.changed.wait(lock, [&gate] { return gate.open || gate.reached == 1; });
    };
    mUploader->StartUpload();
    // Returns once the thread stands at the second batch, which means the first has been sent.
    // From here the upload cannot end by itself, so the checks below don't depend on timing.
    StepUntil([&] {
        std::lock_guard lock(gate.mutex);
        return gate.reached == 2;
    });
    const uint64_t before = mLoop.FrameCount();
    // Two seconds of game time at 60 frames a second. If preparing a batch blocked the frame, this
    // loop would never get through, as the gate opens only after it.
    for (int frame = 0; frame < 120; ++frame)
        mLoop.Step(1.0F / 60);
    EXPECT_EQ(mLoop.FrameCount(), before + 120);
    EXPECT_EQ(mUploader->GetState(), DataUploader::STATE::UPLOADING);
    EXPECT_EQ(ServerCount("PUT /norvane/upload 200", 1), 1);
    gate.Open();
    StepUntil([this] { return mUploader->IsUploadingEnd(); });
    EXPECT_EQ(mUploader->GetResult(), RESULT::SUCCESS);
    EXPECT_EQ(LoggedBatches(), (Batches { { 2016, 0 }, { 1, 0 } }));
    EXPECT_EQ(mServer->Store().OriginRecords(AccountId()).size(), 2017U);
}

// The 31 nights run from 1 to 31 August and fit in one body beside the 10 five-minute rows. The
// closing log line shows that the uploader looked once more and found nothing left.
TEST_F(DataUploaderTest, AFullMonthOfSleepRecordsAsksAgain)
{
    SignUp();
    AddOrigin(FIRST_SLOT, 10);
    AddSleep(FIRST_DAY, 31);
    Upload();
    EXPECT_EQ(LoggedBatches(), (Batches { { 10, 31 } }));
    EXPECT_EQ(LastLine(), "Origin and sleep no data. end.");
    EXPECT_EQ(mServer->Store().SleepRecords(AccountId()).size(), 31U);
}

TEST_F(DataUploaderTest, StartIsRefusedWithoutAnAccountOrWhileUploading)
{
    mUploader->StartUpload();
    EXPECT_EQ(mUploader->GetState(), DataUploader::STATE::IDLE);
    EXPECT_EQ(LastLine(), "No user account. Do not uploading.");

    SignUp();
    AddOrigin(FIRST_SLOT, 5);
    mUploader->StartUpload();
    // The second call must leave the running upload alone: it only logs the error, and the single
    // most_recent request below shows that no second upload was begun.
    mUploader->StartUpload();
    EXPECT_EQ(LastLine(), "Error: Already uploading!");
    StepUntil([this] { return mUploader->IsUploadingEnd(); });
    EXPECT_EQ(ServerCount("PUT /norvane/most_recent 200", 1), 1);
}

TEST_F(DataUploaderTest, ScriptedFailures)
{
    // The identity is filled in by hand because the scripted server keeps no accounts; it only has
    // to be present for StartUpload to go ahead.
    SaveData::GetProfile()->mailAddr = "taro@example.com";
    mCredential.Set("c");
    AddOrigin(FIRST_SLOT, 5);
    // The short timeout of half a second keeps the hanging answer further down from holding the
    // test for the usual five.
    UseServer(mScripted->BaseUrl(), sCerts.caFile, 0.5);

    // A status of 200 is not enough: with an empty body there are no times to start from, so the
    // upload ends before any data is sent.
    mScripted->Answer("/norvane/most_recent", 200, "");
    Upload();
    EXPECT_EQ(LastLine(), "Recent data load error end");

    // Times that no date-time stands for are as unusable as no answer.
    for (const char* answer : { R"({"origin_date_time":9220323734775808,"sleep_date_time":0})",
             R"({"origin_date_time":0,"sleep_date_time":-9223372036854775808})" }) {
        mScripted->Answer("/norvane/most_recent", 200, answer);
        Upload();
        EXPECT_EQ(LastLine(), "Recent data load error end") << answer;
    }

    // An empty object, unlike an empty body, counts as a usable answer, so the upload goes on to
    // its data request. That one hangs until the timeout and ends as a network error, not a server
    // error.
    mScripted->Answer("/norvane/most_recent", 200, "{}");
    mScripted->Hang("/norvane/upload");
    Upload();
    EXPECT_EQ(mUploader->GetResult(), RESULT::ERROR_NETWORK);
    EXPECT_EQ(LastLine(), "Data upload error end");

    struct Case {
        const char* errors;
        bool toast;
    };
    // Only errors about the user's identity ask for a new login. The others fail the upload just
    // the same but show no toast, since logging in again is not the answer to them.
    const Case cases[] = {
        { R"(["CREDENTIAL_INVALID"])", true },
        { R"(["PASSWORD_INVALID"])", true },
        { R"(["MAIL_ADDRESS_INVALID"])", true },
        { R"(["NAME_INVALID"])", false },
        { R"(["CLIENT_KEY_INVALID","MAC_ADDR_BE_NOT_FOUND"])", false },
    };
    for (const Case& c : cases) {
        // Toasts accumulate over uploads, so they are cleared for each case. Comparing the whole
        // list then also proves that the message is shown once and not repeated.
        mToasts.clear();
        mScripted->Answer("/norvane/upload", 422, std::string(R"({"errors":)") + c.errors + "}");
        Upload();
        EXPECT_EQ(mUploader->GetResult(), RESULT::ERROR_SERVER);
        EXPECT_EQ(mToasts, c.toast ? std::vector<std::string> { "warning_relogin" } : std::vector<std::string> {})
            << c.errors;
    }
    // A refused identity on the first question shows it too.
    mToasts.clear();
    mScripted->Answer("/norvane/most_recent", 422, R"({"errors":["CREDENTIAL_INVALID"]})");
    Upload();
    EXPECT_EQ(mToasts, std::vector<std::string> { "warning_relogin" });
}

TEST_F(DataUploaderTest, TheRealServerRefusesAStaleCredential)
{
    SignUp();
    // Replaced after signing up, so the account and its mail address remain known and the
    // credential alone is what the server refuses.
    mCredential.Set(std::string(64, '0'));
    AddOrigin(FIRST_SLOT, 5);
    Upload();
    EXPECT_EQ(mUploader->GetResult(), RESULT::ERROR_SERVER);
    EXPECT_EQ(mUploader->GetServerError(), NetworkMng::CREDENTIAL_INVALID);
    EXPECT_EQ(mToasts, std::vector<std::string> { "warning_relogin" });
}

TEST_F(DataUploaderTest, BodyConversionAndAddress)
{
    SaveData::Profile profile;
    profile.name = "N";
    profile.height = 180;
    // 705 tenths are 70.5 kg, which must appear as 71 in the body.
    profile.weightTenths = 705; // the server takes whole kilograms, half up
    NorvaneDB::OriginData origin;
    origin.mDateTime = Util::UnixTimeToDateTime(FIRST_SLOT);
    origin.mStepValue = 12;
    // 1.5 has an exact binary form, so the float reaches the JSON text without stray digits.
    origin.mCalValue = 1.5F;
    NorvaneDB::SleepData sleep;
    sleep.mDate = Util::UnixTimeToDateTime(FIRST_DAY);
    sleep.mSleepDown = Util::UnixTimeToDateTime(FIRST_DAY - 60);
    sleep.mSleepUp = Util::UnixTimeToDateTime(FIRST_DAY + 60);
    sleep.mSleepLine = "01";
    const auto data = DataUploader::BuildAllDataSet({ "k", "m", "c" }, "", profile, { origin }, { sleep });
    // Compares the whole text, which pins the member names, their order and the number format.
    // Values not set above, such as the birth date and step_aim, are the defaults of Profile. The
    // times return as the Unix seconds they were made from, for example 1690848000 - 60 =
    // 1690847940 for sleep_down.
    EXPECT_EQ(Json::Write(data),
        R"({"client_key":"k","mail_addr":"m","credential":"c","mac_addr":"","profile":{"name":"N","is_man":true,)"
        R"("birth_day_year":1990,"birth_day_month":1,"birth_day_day":1,"height":180,"weight":71,"step_aim":10000},)"
        R"("origin_data_set":[{"date_time":1699000200,"rate":0,"step":12,"sport":0,"high":0,"low":0,"cal":1.5,)"
        R"("dis":0.0}],"sleep_data_set":[{"date":1690848000,"sleep_quality":0,"wake_count":0,"deep_sleep_time":0,)"
        R"("low_sleep_time":0,"all_sleep_time":0,"sleep_line":"01","sleep_down":1690847940,"sleep_up":1690848060}]})");

    // Without a band whose address has 17 characters, the address goes as "".
    SignUp();
    AddOrigin(FIRST_SLOT, 1);
    Upload();
    const auto account = mServer->Store().FindByMail("taro@example.com");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->macAddr, "");
    EXPECT_EQ(mServer->Store().OriginRecords(account->id).size(), 1u);
}

TEST_F(DataUploaderTest, TheLogNamesCountsAndTimesButNoValueOrSecret)
{
    SignUp();
    AddOrigin(FIRST_SLOT, 3);
    AddSleep(FIRST_DAY, 2);
    Upload();
    ASSERT_EQ(mUploader->GetResult(), RESULT::SUCCESS);
    const std::string first = Util::UnixTimeToDateTime(FIRST_SLOT).ToString().substr(0, 16);
    // Guards against an empty pass: if the description were missing or reworded, the checks inside
    // the loop would find nothing to object to.
    bool described = false;
    for (const std::string& line : Log()) {
        if (line.starts_with("Data upload: 3 five-minute records")) {
            described = true;
            EXPECT_NE(line.find("2 sleep records"), std::string::npos) << line;
        }
        // No record value, no profile, no identity.
        for (const char* leak : { "origin_data_set", "\"rate\"", "sleep_line", "0120", "profile", "height",
                 "credential\":\"", "client_key\":\"" })
            EXPECT_EQ(line.find(leak), std::string::npos) << leak << " in: " << line;
    }
    EXPECT_TRUE(described);
}

TEST_F(DataUploaderTest, ABatchIsBothQueriesAndItsBodyAndIsDescribedOnlyWhenTheLogIsOn)
{
    // No sign-up and no server here: PrepareBatch needs only the database, the two start times and
    // the identity it is given.
    AddOrigin(FIRST_SLOT, 5);
    AddSleep(FIRST_DAY, 2);
    const NetworkMng::CredentialInfo identity { "key", "taro@example.com", std::string(64, 'c') };
    const SaveData::Profile profile;
    ClearLog();
    ASSERT_TRUE(DebugLog::IsOn());
    // Starting one second before the first row of each kind makes sure that row is included.
    const DataUploader::Batch batch = DataUploader::PrepareBatch(mDB, FIRST_SLOT - 1, FIRST_DAY - 1, identity, "", profile);
    EXPECT_EQ(batch.origin.size(), 5u);
    EXPECT_EQ(batch.sleep.size(), 2u);
    EXPECT_NE(batch.body.find("\"origin_data_set\""), std::string::npos);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_TRUE(Log().front().starts_with("Data upload: 5 five-minute records")) << Log().front();

    // The log counts as off only with both outputs gone, the sink and the echo. The old sink is
    // kept so that it can be put back before Log() is used again.
    const DebugLog::Sink sink = DebugLog::SetSink({});
    DebugLog::SetEcho(false);
    EXPECT_FALSE(DebugLog::IsOn());
    const DataUploader::Batch quiet = DataUploader::PrepareBatch(mDB, FIRST_SLOT - 1, FIRST_DAY - 1, identity, "", profile);
    DebugLog::SetSink(sink);
    // Describing a batch must not influence it: the same rows give the same body whether or not a
    // line is written.
    EXPECT_EQ(quiet.body, batch.body);
    EXPECT_EQ(Log().size(), 1u);

    // Nothing newer: no body, no line.
    const DataUploader::Batch none
        = DataUploader::PrepareBatch(mDB, FIRST_SLOT + 5 * 300, FIRST_DAY + 2 * 86400, identity, "", profile);
    EXPECT_TRUE(none.origin.empty() && none.sleep.empty() && none.body.empty());
    EXPECT_EQ(Log().size(), 1u);
}

// Checks that a slot's time depends on the offset of its own date, not on the one in force when it
// is stored or sent. Rows are stored under a winter clock and uploaded under a summer one, so
// using the current offset would move part of the year by an hour.
TEST_F(DataUploaderTest, AYearInBerlinReachesTheServerEveryRowOnceAtItsTime)
{
    setenv("TZ", "Europe/Berlin", 1);
    TimeZone::Reload();
    // A year of wall-clock slots as the band gives them, stored with the clock in winter.
    Clock::SetLocal(DateTime(2025, 1, 10, 12, 0));
    // Signed in then: a credential from the fixture's 2023 would have expired by the upload.
    SignUp();
    std::vector<Norvane::OriginData> day;
    std::set<int64_t> expected;
    for (DateTime d(2024, 1, 1); d.Year() == 2024; d = d.AddDays(1)) {
        day.clear();
        for (int k = 0; k < 288; ++k) {
            Norvane::OriginData r;
            r.mTime = Norvane::TimeData(d.AddMinutes(5.0 * k));
            // The slot's number within its day goes along as the step value, which lets the
            // server's copy be checked against its local time later.
            r.stepValue = k;
            day.push_back(r);
        }
        mDB.StoreToDB(day);
    }
    // Expected times are read back from the store rather than worked out from the loop, since on
    // the days the clocks change, wall-clock slots and Unix times do not match one to one. The
    // limit of 1 << 20 is far above the 366 * 288 = 105408 slots of the leap year.
    for (const auto& r : mDB.GetOriginDataAfter(0, 1 << 20))
        expected.insert(Util::DateTimeToUnixTime(r.mDateTime));
    // Uploaded with the clock in summer.
    Clock::SetLocal(DateTime(2025, 7, 10, 12, 0));
    Upload();
    ASSERT_EQ(mUploader->GetResult(), RESULT::SUCCESS);
    const auto onServer = mServer->Store().OriginRecords(AccountId());
    std::set<int64_t> sent;
    int wrongStep = 0;
    for (const auto& r : onServer) {
        sent.insert(r.date_time);
        const DateTime local = Util::UnixTimeToDateTime(r.date_time);
        // Turns the local time back into a slot number: 13:25 is 805 minutes, and 805 / 5 = 161. A
        // time one hour off would differ from the stored step by 12.
        wrongStep += r.step != (local.Hour() * 60 + local.Minute()) / 5 ? 1 : 0;
    }
    std::printf("a year in Europe/Berlin: %zu rows stored, %zu on the server, %d with a time an hour off\n",
        expected.size(), onServer.size(), wrongStep);
    // The size is compared as well as the set, because a set would hide a row that the server
    // holds twice.
    EXPECT_EQ(onServer.size(), expected.size());
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(wrongStep, 0);
    unsetenv("TZ");
    // The zone belongs to the whole process, so it goes back to the fixture's UTC and is loaded
    // again for whatever runs next.
    setenv("TZ", "UTC", 1);
    TimeZone::Reload();
}

// The start time cannot be the server's most recent record alone, or rows stored late for an
// earlier day would be passed over for good.
TEST_F(DataUploaderTest, ARecordOfAnOlderDayStoredAfterAnUploadIsSentOnceWithoutResendingEverything)
{
    SignUp();
    AddOrigin(FIRST_SLOT, 288);
    AddSleep(FIRST_DAY + 86400 * 10, 1);
    Upload();
    ASSERT_EQ(mUploader->GetResult(), RESULT::SUCCESS);
    ASSERT_EQ(mServer->Store().OriginRecords(AccountId()).size(), 288u);
    // A day before everything the server holds, stored late (a load cut short before).
    AddOrigin(FIRST_SLOT - 86400, 12);
    AddSleep(FIRST_DAY, 1);
    ClearLog();
    Upload();
    ASSERT_EQ(mUploader->GetResult(), RESULT::SUCCESS);
    EXPECT_EQ(mServer->Store().OriginRecords(AccountId()).size(), 300u) << "every row once";
    EXPECT_EQ(mServer->Store().SleepRecords(AccountId()).size(), 2u);
    // Sent from the late record on, not from the start of the store.
    const auto batches = LoggedBatches();
    ASSERT_EQ(batches.size(), 1u);
    // Rows after the late ones may go out a second time, hence a limit and not an exact number.
    // The count of 300 above shows that such repeats do not become extra records on the server.
    EXPECT_LE(batches[0].first, 12u + 288u);
    // Nothing is left pending: the next upload sends nothing.
    ClearLog();
    Upload();
    EXPECT_TRUE(LoggedBatches().empty());
    EXPECT_EQ(LastLine(), "Origin and sleep no data. end.");
}

} // namespace
} // namespace nv
