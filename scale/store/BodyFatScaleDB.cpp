/*
 * Writes scale measurements to an SQLite table as one multi-row INSERT and reads them back as one
 * record per day. Init has to run first: until then stores and deletes do nothing and reads come
 * back empty. Work on the main connection goes through Guarded, which hands an SqliteException to
 * the fault monitor and rethrows it; the opening check and the reads then swallow the kinds the
 * monitor classifies, while stores and deletes let them reach the caller. Dummy data is written by
 * a background thread on a second connection, which shares only the success flag with the rest.
 */
#include "scale/store/BodyFatScaleDB.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/util/Util.h"
#include "storage/SqlText.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <optional>

namespace nv {
namespace {

// The column order is a contract with StoreTo, which writes the time first and then the twelve
// values in the order ValuesOf returns them. A column added or moved here needs the same change
// there, or values land in the wrong columns without an error.
constexpr const char* WEIGHT_INSERT = "INSERT INTO WEIGHT_DATA('DATE_TIME', 'WEIGHT_SUM', 'BMI', 'FAT_RATE', "
                                      "'MUSCLE', 'MOISTURE', 'BONE_MASS', 'SUBCUTANEOUS_FAT', 'BMR', "
                                      "'PROTEIN_RATE', 'VISCERAL_FAT', 'PHYSICAL_AGE', 'NEW_ADC') VALUES";
constexpr int DUMMY_DAYS = 29;

std::string TimeText(DateTime dt) { return Format("{0:yyyy-MM-dd HH:mm:ss}", dt); }

std::array<float, 12> ValuesOf(const BodyFatScaleDB::WeightDataSetResult& w)
{
    return { w.weightsum, w.BMI, w.fatRate, w.muscle, w.moisture, w.boneMass, w.subcutaneousFat, w.BMR,
        w.proteinRate, w.visceralFat, w.physicalAge, w.newAdc };
}

// A NULL column reads as 0, the same value a field of a fresh record holds.
float FloatOf(const DataRow& row, std::string_view column)
{
    return static_cast<float>(row.AsDouble(column).value_or(0.0));
}

} // namespace

std::optional<BodyFatScaleDB::WeightDataSetResult> BodyFatScaleDB::WeightDataSetResult::FromJson(std::string_view json)
{
    return Json::Read<WeightDataSetResult>(json);
}

std::string BodyFatScaleDB::WeightDataSetResult::ToJson() const { return Json::Write(*this); }

BodyFatScaleDB::BodyFatScaleDB() = default;

// The thread writes mDummyOk, which is declared after mDummyThread and so destroyed before it.
// Joining here ends the thread while all members still exist.
BodyFatScaleDB::~BodyFatScaleDB()
{
    if (mDummyThread.joinable())
        mDummyThread.join();
}

// Needs a non-null mDB, which callers check first. The exception is rethrown after the monitor has
// seen it, so each caller still decides whether the failure ends its own work.
template <class F>
decltype(auto) BodyFatScaleDB::Guarded(F&& run)
{
    try {
        return run(*mDB);
    } catch (const SqliteException& e) {
        mFaults.Handle(*mDB, e);
        throw;
    }
}

void BodyFatScaleDB::Init()
{
    mDB = std::make_unique<SqliteDatabase>(DB_NAME);
    if (!mDB->CanExQuery()) {
        // mDB stays set although the file is unavailable, which is what lets a later StoreToDB try
        // again to provide it.
        mFaults.Unavailable(*mDB);
        return;
    }
    try {
        // A file cut down to nothing opens as an empty database; without the table it is as
        // damaged as one whose pages are.
        Guarded([](SqliteDatabase& db) {
            auto table = db.ExecuteQuery("SELECT COUNT(*) AS N FROM sqlite_master WHERE type = 'table' AND name = "
                                         "'WEIGHT_DATA'");
            // Thrown inside Guarded with SQLite's own not-a-database code, so a missing table
            // takes the same path through the monitor as a failure raised by SQLite.
            if (table && !table->Rows.empty() && table->Rows.front().AsInt64("N").value_or(0) < 1)
                throw SqliteException("The weight database holds no weight table", SQLITE_NOTADB,
                    "WEIGHT_DATA is missing");
        });
        if (mDB->IsReadOnly() && !SqliteDatabase::IsReadOnlyProcess())
            mFaults.ReadOnly(*mDB);
    } catch (const SqliteException& e) {
        // A classified failure has already been given to the monitor by Guarded, so Init ends
        // normally; anything else goes on to the caller.
        if (!StoreFaultMonitor::Classify(e))
            throw;
    }
}

void BodyFatScaleDB::StoreToDB(const std::vector<WeightDataSetResult>& weightData)
{
    if (!mDB || weightData.empty())
        return;
    // A file that could not be provided may be there by now (the folder made writable).
    if (!mDB->CanExQuery() && !mDB->RetryProvide()) {
        mFaults.Unavailable(*mDB);
        return;
    }
    Guarded([&](SqliteDatabase& db) { StoreTo(db, weightData); });
    mFaults.Succeeded();
}

void BodyFatScaleDB::StoreTo(SqliteDatabase& db, const std::vector<WeightDataSetResult>& weightData)
{
    if (weightData.empty())
        return;
    // One statement for all rows makes the store all or nothing, since SQLite undoes a statement
    // that fails. Two measurements end as VALUES(...),(...).
    std::string sql = WEIGHT_INSERT;
    size_t rows = 0;
    std::optional<DateTime> first, last;
    for (const auto& w : weightData) {
        // The time text comes from the scale plug-in; only the number read from it reaches SQL.
        const auto time = DateTime::Parse(w.strDateTime);
        if (!time) {
            DebugLog::Warning(
                Format("BodyFatScaleDB: measurement skipped: time '{0}' cannot be read", w.strDateTime));
            continue;
        }
        const auto values = ValuesOf(w);
        // NaN and infinity have no SQL number literal, so a single such value drops its whole
        // measurement and leaves the rest of the list intact.
        bool finite = true;
        for (float v : values)
            finite = finite && SqlText::IsFinite(v);
        if (!finite) {
            DebugLog::Warning(
                Format("BodyFatScaleDB: measurement at {0} skipped: a value is not a number", w.strDateTime));
            continue;
        }
        // The input need not be in time order (CreateDummyData passes the newest first), so the
        // logged range is tracked as a minimum and maximum.
        first = first ? std::min(*first, *time) : *time;
        last = last ? std::max(*last, *time) : *time;
        // Counts written rows rather than list positions, so a skipped first measurement leaves no
        // leading comma.
        if (rows++ > 0)
            sql += ',';
        sql += '(';
        SqlText::AppendInt(sql, Util::DateTimeToUnixTime(*time));
        for (float v : values) {
            sql += ", ";
            SqlText::AppendReal(sql, v);
        }
        sql += ')';
    }
    if (rows == 0)
        return;
    // The statement holds the measurements themselves; the log names only how many and when.
    DebugLog::Log(Format("StoreToDB:strInsertSql {0} measurements {1} - {2}", rows, TimeText(*first), TimeText(*last)));
    db.ExecuteNonQuery(sql);
}

std::vector<BodyFatScaleDB::WeightDataSetResult> BodyFatScaleDB::GetWeightDataFromDB(
    int year, int month, int day, int days)
{
    std::vector<WeightDataSetResult> result;
    if (!mDB)
        return result;
    // For 10 March and 7 days, end is 10 March 23:59:59 and start is 3 March 23:59:59, so 4 to 10
    // March are covered whole.
    const DateTime end(year, month, day, 23, 59, 59);
    const DateTime start = end.AddDays(-days);
    const int64_t startUnix = Util::DateTimeToUnixTime(start);
    const int64_t endUnix = Util::DateTimeToUnixTime(end);
    std::optional<DataTable> table;
    try {
        table = Guarded([&](SqliteDatabase& db) {
            return db.ExecuteQuery(Format("SELECT * FROM WEIGHT_DATA WHERE DATE_TIME >= {0} AND DATE_TIME <= {1} "
                                          "ORDER BY DATE_TIME",
                startUnix, endUnix));
        });
    } catch (const SqliteException& e) {
        if (!StoreFaultMonitor::Classify(e))
            throw;
    }
    const size_t count = table ? table->Rows.size() : 0;
    DebugLog::Log(Format(
        "GetWeightDataFromDB:COUNT {0} {1} {2} {3} {4}", count, TimeText(start), startUnix, TimeText(end), endUnix));
    if (!table)
        return result;
    for (const auto& row : table->Rows) {
        const DateTime time = Util::UnixTimeToDateTime(row.AsInt64("DATE_TIME").value_or(0));
        WeightDataSetResult w;
        // The text is made anew from the stored number, and the day check below parses it back, so
        // TimeText must keep a form DateTime::Parse can read.
        w.strDateTime = TimeText(time);
        w.weightsum = FloatOf(row, "WEIGHT_SUM");
        w.BMI = FloatOf(row, "BMI");
        w.fatRate = FloatOf(row, "FAT_RATE");
        w.muscle = FloatOf(row, "MUSCLE");
        w.moisture = FloatOf(row, "MOISTURE");
        w.boneMass = FloatOf(row, "BONE_MASS");
        w.subcutaneousFat = FloatOf(row, "SUBCUTANEOUS_FAT");
        w.BMR = FloatOf(row, "BMR");
        w.proteinRate = FloatOf(row, "PROTEIN_RATE");
        w.visceralFat = FloatOf(row, "VISCERAL_FAT");
        w.physicalAge = FloatOf(row, "PHYSICAL_AGE");
        w.newAdc = FloatOf(row, "NEW_ADC");
        // Rows come in time order, so a later one of the same day replaces the earlier one.
        const auto last = result.empty() ? std::nullopt : DateTime::Parse(result.back().strDateTime);
        // Rows at 1 May 07:00, 1 May 21:00 and 2 May 08:00 give two results, 21:00 and 08:00.
        // Comparing with the last result alone is enough only because the query sorts by time.
        if (last && last->Date() == time.Date())
            result.back() = std::move(w);
        else
            result.push_back(std::move(w));
    }
    return result;
}

void BodyFatScaleDB::DeleteAllToDB()
{
    if (mDB)
        Guarded([](SqliteDatabase& db) { db.ExecuteNonQuery("DELETE FROM WEIGHT_DATA"); });
}

int64_t BodyFatScaleDB::CountWeights()
{
    if (!mDB || !mDB->CanExQuery())
        return 0;
    try {
        return Guarded([](SqliteDatabase& db) {
            const auto table = db.ExecuteQuery("SELECT COUNT(*) AS N FROM WEIGHT_DATA");
            return table && !table->Rows.empty() ? table->Rows.front().AsInt64("N").value_or(0) : int64_t { 0 };
        });
    } catch (const SqliteException& e) {
        if (!StoreFaultMonitor::Classify(e))
            throw;
        return 0;
    }
}

void BodyFatScaleDB::CreateDummyData()
{
    if (!mDB || !mDB->CanExQuery()) {
        DebugLog::Error("BodyFatScaleDB: CreateDummyData has no database to write to");
        return;
    }
    // An earlier run must end before the flag is reset below, or its late success could be taken
    // for the new run's.
    if (mDummyThread.joinable())
        mDummyThread.join();
    std::vector<WeightDataSetResult> data;
    const DateTime now = Clock::Now();
    for (int i = 0; i < DUMMY_DAYS; ++i) {
        WeightDataSetResult w;
        w.strDateTime = TimeText(now.AddDays(-i));
        // Rises from 30 kg today to 30 + 4 * 28 = 142 kg for the oldest day.
        w.weightsum = 30.0f + 4.0f * static_cast<float>(i);
        w.BMI = 301.4f;
        w.fatRate = 59.6f;
        w.muscle = 15;
        w.moisture = 50.3f;
        w.boneMass = 1.1f;
        w.subcutaneousFat = 53.5f;
        w.BMR = 201;
        w.proteinRate = 10;
        w.visceralFat = 20;
        w.physicalAge = 54;
        w.newAdc = 491;
        data.push_back(w);
    }
    mDummyOk = false;
    // Its own connection, so that its statement and the frame thread's wait for each other.
    mDummyThread = std::jthread([this, db = mDB->NewConnection(), data = std::move(data)] {
        // An exception leaving a thread function would terminate the process. StoreTo is called
        // without Guarded, so a failure here is logged and leaves the flag false but does not
        // reach the fault monitor.
        try {
            StoreTo(*db, data);
            mDummyOk = true;
        } catch (const std::exception& e) {
            DebugLog::Error(Format("BodyFatScaleDB: CreateDummyData failed: {0}", e.what()));
        }
    });
}

bool BodyFatScaleDB::WaitDummyData()
{
    if (mDummyThread.joinable())
        mDummyThread.join();
    // Also false when no run was ever started.
    return mDummyOk;
}

void BodyFatScaleDB::CreateDummyDataOnce(const std::string& strDateTime, float fWeightsum)
{
    WeightDataSetResult w;
    w.strDateTime = strDateTime;
    w.weightsum = fWeightsum;
    w.BMI = 301.4f;
    w.fatRate = 14.6f;
    w.muscle = 56;
    w.moisture = 45.3f;
    w.boneMass = 2.5f;
    w.subcutaneousFat = 53.5f;
    w.BMR = 1501;
    w.proteinRate = 10;
    w.visceralFat = 20;
    w.physicalAge = 54;
    w.newAdc = 491;
    // Takes the normal store path, so an unreadable time is skipped with a warning and a database
    // failure is thrown to the caller.
    StoreToDB({ w });
}

} // namespace nv
