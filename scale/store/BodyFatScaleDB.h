#pragma once

#include "platform/json/JsonRecord.h"
#include "storage/SqliteDatabase.h"
#include "storage/StoreFault.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

namespace nv {

// The weight store: the body-fat scale's measurements in "body_fat_scale.db", read back per day
// (the last measurement of each day) for the weight graph and the top screen.
class BodyFatScaleDB {
public:
    static constexpr const char* DB_NAME = "body_fat_scale.db";
    static constexpr int DB_VERSION = 1;
    // The text form of measurement times that the store writes and the development aids use.
    static constexpr const char* DATE_TIME_PATTERN = "yyyy-MM-dd HH:mm:ss";

    // One scale measurement; also the scale plug-in's JSON record, whose keys are these field
    // names in this order.
    struct WeightDataSetResult {
        std::string strDateTime; // local date-time text
        float weightsum = 0; // kg
        float BMI = 0;
        float fatRate = 0;
        float muscle = 0;
        float moisture = 0;
        float boneMass = 0;
        float subcutaneousFat = 0;
        float BMR = 0;
        float proteinRate = 0;
        float visceralFat = 0;
        float physicalAge = 0;
        float newAdc = 0;

        static constexpr auto JsonFields()
        {
            using W = WeightDataSetResult;
            return std::tuple { JsonField("strDateTime", &W::strDateTime), JsonField("weightsum", &W::weightsum),
                JsonField("BMI", &W::BMI), JsonField("fatRate", &W::fatRate), JsonField("muscle", &W::muscle),
                JsonField("moisture", &W::moisture), JsonField("boneMass", &W::boneMass),
                JsonField("subcutaneousFat", &W::subcutaneousFat), JsonField("BMR", &W::BMR),
                JsonField("proteinRate", &W::proteinRate), JsonField("visceralFat", &W::visceralFat),
                JsonField("physicalAge", &W::physicalAge), JsonField("newAdc", &W::newAdc) };
        }

        // Reads the plug-in's flat JSON object: a missing key keeps its default, other keys are
        // ignored. None for text that is not such an object or a key of the wrong type.
        static std::optional<WeightDataSetResult> FromJson(std::string_view json);
        // Compact JSON, keys in field order.
        std::string ToJson() const;

        bool operator==(const WeightDataSetResult&) const = default;
    };

    BodyFatScaleDB();
    ~BodyFatScaleDB();
    BodyFatScaleDB(const BodyFatScaleDB&) = delete;
    BodyFatScaleDB& operator=(const BodyFatScaleDB&) = delete;

    // Opens the database, creating it from the template on first run. A file that cannot be
    // provided is a fault (TakeFault); a damaged one is set aside and replaced when it is met.
    void Init();

    // Faults of the database file, each reported once; the host polls and tells the user.
    std::optional<StoreFault> TakeFault() { return mFaults.TakeReport(); }
    const std::optional<StoreFault>& GetStandingFault() const { return mFaults.Standing(); }

    // Appends one row per measurement in one statement. A measurement whose time text cannot be
    // read, or with a value that is not a finite number, is skipped with a warning; the others
    // are stored. Throws SqliteException; a failure of the file is also recorded as a fault and a
    // full disk or a damaged file leaves the stored measurements as they were.
    void StoreToDB(const std::vector<WeightDataSetResult>& weightData);
    // The last measurement of each day in (end - days, end], end = year-month-day 23:59:59,
    // ascending by time. Empty when the file fails the read (recorded as a fault).
    std::vector<WeightDataSetResult> GetWeightDataFromDB(int year, int month, int day, int days);
    void DeleteAllToDB();
    // Measurements stored; 0 without a file or when the read fails (recorded as a fault).
    int64_t CountWeights();

    // Development aids: 29 measurements for now minus 0 to 28 days, from a background thread on
    // a connection of its own; and one measurement at the given time.
    void CreateDummyData();
    void CreateDummyDataOnce(const std::string& strDateTime, float fWeightsum);
    // Waits for a CreateDummyData run; true when it stored its measurements.
    bool WaitDummyData();

    SqliteDatabase* GetDatabase() { return mDB.get(); }

private:
    static void StoreTo(SqliteDatabase& db, const std::vector<WeightDataSetResult>& weightData);
    // Runs `run` on the file; a failure of the file is recorded (a damaged file replaced) and
    // rethrown.
    template <class F>
    decltype(auto) Guarded(F&& run);

    StoreFaultMonitor mFaults { "BodyFatScaleDB",
        { "msg_storage_unavailable", "msg_weight_storage_corrupt", "msg_storage_full" } };

    std::unique_ptr<SqliteDatabase> mDB;
    std::jthread mDummyThread;
    std::atomic<bool> mDummyOk { false };
};

} // namespace nv
