// Building and writing one full upload body (2016 five-minute and 31 sleep records) against
// writing the same text straight from the records with std::to_chars; and one whole upload batch
// as the frame thread prepares it (two queries on a store file, the body, the log check) against
// the same two SELECTs prepared once through SQLite's C API, typed column reads written straight
// into the text.
#include "server/net/DataUploader.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/util/Util.h"
#include "storage/savedata/SaveData.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace nv;

// Both the records in memory and the rows of the store file count from this moment, record i of
// the five-minute data lying i * 300 seconds after it.
constexpr int64_t START = 1700000000;

struct Input {
    NetworkMng::CredentialInfo identity { "client-key-client-key-client-k", "taro@example.com",
        std::string(64, 'c') };
    SaveData::Profile profile;
    std::vector<NorvaneDB::OriginData> origin;
    std::vector<NorvaneDB::SleepData> sleep;

    // The zone is fixed before the first record is made, because the records hold local date-times
    // converted from Unix time and the benchmarks convert them back.
    Input()
    {
        // The last argument, 1, replaces a TZ that is already set, so the machine's own zone does
        // not matter.
        setenv("TZ", "Asia/Tokyo", 1);
        TimeZone::Reload();
        profile.name = "Taro";
        for (int i = 0; i < DataUploader::ORIGIN_ONE_TIME_UPLOAD_COUNT; ++i) {
            NorvaneDB::OriginData r;
            // The values cycle with different periods, so neighbouring records differ while every
            // run gets the same ones. Record 45 has rate 60 + 5 = 65, step 45, sport 3, cal 1.25 +
            // 0.5 = 1.75 and dis 0.05 * 6 = 0.3.
            r.mDateTime = Util::UnixTimeToDateTime(START + i * 300);
            r.mRateValue = 60 + i % 40;
            r.mStepValue = i % 130;
            r.mSportValue = i % 7;
            r.mHighValue = 120;
            r.mLowValue = 80;
            r.mCalValue = 1.25F + static_cast<float>(i % 10) / 10;
            r.mDisValue = 0.05F * static_cast<float>(i % 13);
            origin.push_back(r);
        }
        for (int i = 0; i < DataUploader::SLEEP_ONE_TIME_UPLOAD_COUNT; ++i) {
            NorvaneDB::SleepData r;
            r.mDate = Util::UnixTimeToDateTime(START + i * 86400);
            r.mSleepQuality = 3;
            r.mWakeCount = 1;
            r.mDeepSleepTime = 120;
            r.mLowSleepTime = 240;
            r.mAllSleepTime = 360;
            r.mSleepLine = std::string(96, '1');
            // Down is one hour before the date and up five hours after it. These six hours are the
            // 360 minutes of mAllSleepTime, which are also the 120 deep and 240 light minutes
            // together.
            r.mSleepDown = Util::UnixTimeToDateTime(START + i * 86400 - 3600);
            r.mSleepUp = Util::UnixTimeToDateTime(START + i * 86400 + 18000);
            sleep.push_back(r);
        }
    }
};

// The records are built at the first call and shared from then on. That call also sets the
// process's time zone, so code that needs the zone calls this first.
const Input& Data()
{
    static const Input input;
    return input;
}

// The shortest path to the body's text: fields appended in the wire's order, numbers written with
// std::to_chars (reals as the double the body's writer widens them to), strings escaped only as
// JSON needs.
class RawBody {
public:
    // Keeps a reference, so the string must outlive the writer. Text is only ever appended;
    // emptying the string between bodies is the caller's task.
    explicit RawBody(std::string& out)
        : mOut(out)
    {
    }
    // Clears the flag after the colon, so that the value which follows gets no comma. After
    // Integer(65), Key("step") appends ,"step": to the text. The key is copied without escaping
    // and must therefore need none.
    void Key(std::string_view key)
    {
        if (mNeedComma)
            mOut += ',';
        mOut += '"';
        mOut += key;
        mOut += "\":";
        mNeedComma = false;
    }
    // Writes no comma itself: inside an object Key has already dealt with it, and inside an array
    // Item must be called first.
    void Open(char c)
    {
        mOut += c;
        mNeedComma = false;
    }
    // A closed object or array is a finished value, so the next Key or Item has to put a comma
    // before itself.
    void Close(char c)
    {
        mOut += c;
        mNeedComma = true;
    }
    // Does for an array element, which has no key, what Key does for a member. The first record
    // after the opening bracket gets no comma; the second does, because Close has set the flag.
    void Item()
    {
        if (mNeedComma)
            mOut += ',';
        mNeedComma = false;
    }
    void Integer(int64_t v)
    {
        // The longest int64_t takes 20 characters with its sign, so the conversion always fits.
        // to_chars writes no terminating zero, hence the append up to the returned pointer.
        char buffer[24];
        mOut.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
        mNeedComma = true;
    }
    // Writes the shortest digits that read back as the same double. A float widened on the way in
    // shows its own rounding: 0.05F comes out as 0.05000000074505806.
    void Real(double v)
    {
        char buffer[32];
        // JSON has no spelling for infinity or NaN, so these become null.
        if (std::isfinite(v))
            mOut.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
        else
            mOut += "null";
        mNeedComma = true;
    }
    void Bool(bool v)
    {
        mOut += v ? "true" : "false";
        mNeedComma = true;
    }
    void Text(std::string_view text)
    {
        static constexpr char HEX[] = "0123456789abcdef";
        mOut += '"';
        for (const char ch : text) {
            // Where char is signed, bytes from 0x80 up would be negative and fall into the control
            // character branch. As unsigned values they reach the last branch and UTF-8 passes
            // through unchanged.
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                mOut += '\\';
                mOut += ch;
            } else if (c < 0x20) {
                mOut += "\\u00";
                mOut += HEX[c >> 4];
                mOut += HEX[c & 15];
            } else {
                mOut += ch;
            }
        }
        mOut += '"';
        mNeedComma = true;
    }

    // The body's head: identity and profile, up to the opening of the five-minute records.
    void Head(const NetworkMng::CredentialInfo& identity, const SaveData::Profile& profile)
    {
        // Starts the fixed sequence of calls: Head, Origin for each record, StartSleep, Sleep for
        // each night, End. Head leaves the outer object and the five-minute array open, and the
        // later calls rely on that.
        Open('{');
        Key("client_key");
        Text(identity.client_key);
        Key("mail_addr");
        Text(identity.mail_addr);
        Key("credential");
        Text(identity.credential);
        Key("mac_addr");
        Text("");
        Key("profile");
        Open('{');
        Key("name");
        Text(profile.name);
        Key("is_man");
        Bool(profile.isMan);
        Key("birth_day_year");
        Integer(profile.birthDayYear);
        Key("birth_day_month");
        Integer(profile.birthDayMonth);
        Key("birth_day_day");
        Integer(profile.birthDayDay);
        Key("height");
        Integer(profile.height);
        Key("weight");
        Integer(profile.WeightKg());
        Key("step_aim");
        Integer(profile.stepAim);
        Close('}');
        Key("origin_data_set");
        Open('[');
    }
    // The key order is fixed here and the arguments are matched by position, so callers must pass
    // them in just this order. The two floats widen to double when handed to Real.
    void Origin(int64_t time, int rate, int step, int sport, int high, int low, float cal, float dis)
    {
        Item();
        Open('{');
        Key("date_time");
        Integer(time);
        Key("rate");
        Integer(rate);
        Key("step");
        Integer(step);
        Key("sport");
        Integer(sport);
        Key("high");
        Integer(high);
        Key("low");
        Integer(low);
        Key("cal");
        Real(cal);
        Key("dis");
        Real(dis);
        Close('}');
    }
    // Ends the five-minute array and opens the nights. It is needed even when there were no
    // records, which leaves an empty array.
    void StartSleep()
    {
        Close(']');
        Key("sleep_data_set");
        Open('[');
    }
    void Sleep(int64_t date, int quality, int wakes, int deep, int light, int all, std::string_view line, int64_t down,
        int64_t up)
    {
        Item();
        Open('{');
        Key("date");
        Integer(date);
        Key("sleep_quality");
        Integer(quality);
        Key("wake_count");
        Integer(wakes);
        Key("deep_sleep_time");
        Integer(deep);
        Key("low_sleep_time");
        Integer(light);
        Key("all_sleep_time");
        Integer(all);
        Key("sleep_line");
        Text(line);
        Key("sleep_down");
        Integer(down);
        Key("sleep_up");
        Integer(up);
        Close('}');
    }
    // Closes the sleep array and then the outer object, in the reverse order of their opening.
    void End()
    {
        Close(']');
        Close('}');
    }

private:
    std::string& mOut;
    // True just after a finished value, when another key or element at the same level needs a
    // comma first.
    bool mNeedComma = false;
};

void BM_BuildUploadBody(benchmark::State& state)
{
    // Fetched before the loop, so that making the records is not timed.
    const Input& in = Data();
    size_t bytes = 0;
    for (auto _ : state) {
        // The string is created and freed within the iteration, so its allocation is part of the
        // measured time.
        std::string body
            = Json::Write(DataUploader::BuildAllDataSet(in.identity, "", in.profile, in.origin, in.sleep));
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    // Reported by the raw version too, so the lengths of the two bodies can be compared.
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildUploadBody)->Unit(benchmark::kMicrosecond);

// The floor for the body: the same records written straight into the text.
void BM_BuildUploadBodyRawBaseline(benchmark::State& state)
{
    const Input& in = Data();
    size_t bytes = 0;
    std::string body;
    for (auto _ : state) {
        // Without this each pass would append another body to the last one. The string lives
        // outside the loop and clearing it normally keeps its capacity, so later passes hardly
        // allocate.
        body.clear();
        RawBody out(body);
        out.Head(in.identity, in.profile);
        for (const auto& r : in.origin)
            out.Origin(Util::DateTimeToUnixTime(r.mDateTime), r.mRateValue, r.mStepValue, r.mSportValue, r.mHighValue,
                r.mLowValue, r.mCalValue, r.mDisValue);
        out.StartSleep();
        for (const auto& r : in.sleep)
            out.Sleep(Util::DateTimeToUnixTime(r.mDate), r.mSleepQuality, r.mWakeCount, r.mDeepSleepTime,
                r.mLowSleepTime, r.mAllSleepTime, r.mSleepLine, Util::DateTimeToUnixTime(r.mSleepDown),
                Util::DateTimeToUnixTime(r.mSleepUp));
        out.End();
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildUploadBodyRawBaseline)->Unit(benchmark::kMicrosecond);

// A store with ten weeks of five-minute records and 400 nights, made once per run.
struct Store {
    std::filesystem::path dir;
    NorvaneDB db;

    Store()
    {
        Data(); // the time zone
        // The process id keeps the folders of two runs at the same time apart.
        dir = std::filesystem::temp_directory_path() / ("nv-upload-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SaveData::Unload();
        // Must come before Init, which sets up the store in the current data folder.
        AppPaths::SetDataDir(dir);
        db.Init(nullptr);
        // The recursive part counts i from 0 to ?2 - 1, here 20159, and each i becomes one row by
        // the same formulas as the records in memory. Dividing by 10.0 rather than 10 keeps the
        // fraction: i = 45 gives 1.75, where integer division would give 1.25.
        db.GetDatabase()->ExecuteNonQuery(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2) "
            "INSERT INTO ORIGIN_DATA (DATE_TIME, RATE_VALUE, STEP_VALUE, SPORT_VALUE, HIGH_VALUE, LOW_VALUE, "
            "CAL_VALUE, DIS_VALUE) SELECT ?1 + i * 300, 60 + i % 40, i % 130, i % 7, 120, 80, 1.25 + (i % 10) / 10.0, "
            "0.05 * (i % 13) FROM n",
            { SqlParam(START), SqlParam(static_cast<int64_t>(10 * DataUploader::ORIGIN_ONE_TIME_UPLOAD_COUNT)) });
        db.GetDatabase()->ExecuteNonQuery(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2) "
            "INSERT INTO SLEEP_DATA (DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, LOW_SLEEP_TIME, "
            "ALL_SLEEP_TIME, SLEEP_LINE, SLEEP_DOWN, SLEEP_UP) SELECT ?1 + i * 86400, 3, 1, 120, 240, 360, "
            "'111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111', "
            "?1 + i * 86400 - 3600, ?1 + i * 86400 + 18000 FROM n",
            { SqlParam(START), SqlParam(static_cast<int64_t>(400)) });
    }
    ~Store() { std::filesystem::remove_all(dir); }
};

// The benchmark library may call a benchmark function several times while it settles the iteration
// count. The static store is filled only once, and both users fetch it before their timed loops.
Store& TheStore()
{
    static Store store;
    return store;
}

// The batch starts a few weeks into the store, as an upload after a gap would.
constexpr int64_t ORIGIN_FROM = START + 3 * 2016 * 300;
// The raw SELECTs compare with a strict less-than, so the rows at these two moments are left out
// and reading starts at five-minute row 6049 and night 101. Enough rows follow, 14111 and 299, to
// fill both limits.
constexpr int64_t SLEEP_FROM = START + 100 * 86400;

// Everything the frame thread does for one batch, with the log off as in use.
void BM_UploadBatch(benchmark::State& state)
{
    Store& store = TheStore();
    const Input& in = Data();
    // The sink returned here is put back after the loop.
    const auto sink = DebugLog::SetSink({});
    DebugLog::SetEcho(false);
    size_t bytes = 0, records = 0;
    for (auto _ : state) {
        DataUploader::Batch batch
            = DataUploader::PrepareBatch(store.db, ORIGIN_FROM, SLEEP_FROM, in.identity, "", in.profile);
        bytes = batch.body.size();
        records = batch.origin.size() + batch.sleep.size();
        benchmark::DoNotOptimize(batch);
    }
    DebugLog::SetSink(sink);
    state.counters["body_bytes"] = static_cast<double>(bytes);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_UploadBatch)->Unit(benchmark::kMicrosecond);

// SQLITE_ROW and SQLITE_DONE are normal results of a step, not errors, so they pass as SQLITE_OK
// does.
void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The floor: the same two SELECTs prepared once on a connection kept open, bound, each row's
// columns read by type and written straight into the body's text.
void BM_UploadBatchRawBaseline(benchmark::State& state)
{
    Store& store = TheStore();
    const Input& in = Data();
    sqlite3* db = nullptr;
    // A second connection to the store's file, opened read-only since the benchmark just selects.
    Check(sqlite3_open_v2((store.dir / NorvaneDB::DB_NAME).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* origin = nullptr;
    sqlite3_stmt* sleep = nullptr;
    // The columns stand in the order of Origin's parameters, because the loop below reads them by
    // number. The persistent flag tells SQLite that the statement will be kept and reused many
    // times.
    Check(sqlite3_prepare_v3(db,
              "SELECT DATE_TIME, RATE_VALUE, STEP_VALUE, SPORT_VALUE, HIGH_VALUE, LOW_VALUE, CAL_VALUE, DIS_VALUE "
              "FROM ORIGIN_DATA WHERE ? < DATE_TIME ORDER BY DATE_TIME LIMIT ?",
              -1, SQLITE_PREPARE_PERSISTENT, &origin, nullptr),
        db);
    // The filter is on DATE but the order on SLEEP_DOWN. In this store SLEEP_DOWN is always DATE -
    // 3600, so both give the same sequence.
    Check(sqlite3_prepare_v3(db,
              "SELECT DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, LOW_SLEEP_TIME, ALL_SLEEP_TIME, SLEEP_LINE, "
              "SLEEP_DOWN, SLEEP_UP FROM SLEEP_DATA WHERE ? < DATE ORDER BY SLEEP_DOWN LIMIT ?",
              -1, SQLITE_PREPARE_PERSISTENT, &sleep, nullptr),
        db);
    size_t bytes = 0, records = 0;
    std::string body;
    for (auto _ : state) {
        body.clear();
        records = 0;
        RawBody out(body);
        out.Head(in.identity, in.profile);
        sqlite3_bind_int64(origin, 1, ORIGIN_FROM);
        sqlite3_bind_int(origin, 2, DataUploader::ORIGIN_ONE_TIME_UPLOAD_COUNT);
        while (sqlite3_step(origin) == SQLITE_ROW) {
            // SQLite returns reals as double. Narrowing them to float and letting Real widen them
            // again gives the digits that float records would give.
            out.Origin(sqlite3_column_int64(origin, 0), sqlite3_column_int(origin, 1), sqlite3_column_int(origin, 2),
                sqlite3_column_int(origin, 3), sqlite3_column_int(origin, 4), sqlite3_column_int(origin, 5),
                static_cast<float>(sqlite3_column_double(origin, 6)), static_cast<float>(sqlite3_column_double(origin, 7)));
            ++records;
        }
        // Makes the statement ready for the next pass; SQLite refuses new bindings while a
        // statement is still being stepped.
        sqlite3_reset(origin);
        out.StartSleep();
        sqlite3_bind_int64(sleep, 1, SLEEP_FROM);
        sqlite3_bind_int(sleep, 2, DataUploader::SLEEP_ONE_TIME_UPLOAD_COUNT);
        while (sqlite3_step(sleep) == SQLITE_ROW) {
            // The pointer belongs to SQLite and holds until the next step or reset, so the text is
            // copied into the body at once. A NULL column gives a null pointer and length 0,
            // written as an empty string. Asking for the text before the byte count makes the
            // count that of the UTF-8 form.
            const auto* line = sqlite3_column_text(sleep, 6);
            out.Sleep(sqlite3_column_int64(sleep, 0), sqlite3_column_int(sleep, 1), sqlite3_column_int(sleep, 2),
                sqlite3_column_int(sleep, 3), sqlite3_column_int(sleep, 4), sqlite3_column_int(sleep, 5),
                std::string_view(line ? reinterpret_cast<const char*>(line) : "",
                    static_cast<size_t>(sqlite3_column_bytes(sleep, 6))),
                sqlite3_column_int64(sleep, 7), sqlite3_column_int64(sleep, 8));
            ++records;
        }
        sqlite3_reset(sleep);
        out.End();
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    // Both statements go before the connection, since sqlite3_close refuses to close while
    // statements remain.
    sqlite3_finalize(origin);
    sqlite3_finalize(sleep);
    sqlite3_close(db);
    state.counters["body_bytes"] = static_cast<double>(bytes);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_UploadBatchRawBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
