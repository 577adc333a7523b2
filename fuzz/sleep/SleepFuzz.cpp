// Feeds arbitrary bytes to the band store's handling of the band's sleep texts: up to the first
// newline the date text ("2019-3-7"), after it the sleep line. The date reader answers a date or
// std::invalid_argument; a record with a date is stored once with its line byte for byte, and
// the store's reader gives it back; a record without one is skipped, never stored.
#include "band/TimeData.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "platform/util/Util.h"
#include "storage/NorvaneDB.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

nv::NorvaneDB* gDB = nullptr;
std::filesystem::path gDir;

// The last date-time whose Unix seconds the store's 32-bit reader gives back.
const nv::DateTime LAST_READABLE = nv::Util::UnixTimeToDateTime(INT32_MAX).AddDays(-2);

int64_t Count(std::string_view where, const std::vector<nv::SqlParam>& params = {})
{
    const auto table = gDB->GetDatabase()->ExecuteQuery(
        std::string("SELECT COUNT(*) AS N FROM SLEEP_DATA") + std::string(where), params);
    return table && !table->Rows.empty() ? table->Rows.front().AsInt("N").value_or(-1) : -1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nv::DebugLog::SetSink([](nv::LogLevel, std::string_view) { });
    char dir[] = "/tmp/fuzz-sleep-XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    gDir = dir;
    std::atexit([] {
        delete gDB;
        std::error_code ec;
        std::filesystem::remove_all(gDir, ec);
    });
    nv::AppPaths::SetDataDir(gDir);
    gDB = new nv::NorvaneDB;
    gDB->Init(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t newline = text.find('\n');
    nv::Norvane::SleepData record;
    record.Date = std::string(text.substr(0, newline));
    record.sleepLine = newline == std::string_view::npos ? std::string() : std::string(text.substr(newline + 1));

    std::optional<nv::DateTime> date;
    try {
        date = nv::NorvaneDB::SleepDateToDateTime(record.Date);
    } catch (const std::invalid_argument&) {
    }
    // Falling asleep the evening before and waking in the morning, as the band reports a night.
    const nv::DateTime night = date ? *date : nv::DateTime(2019, 3, 7);
    record.sleepDown = nv::band::TimeData(night > nv::DateTime(1, 1, 2) ? night.AddHours(-1) : night);
    record.sleepUp = nv::band::TimeData(night < nv::DateTime(9999, 12, 30) ? night.AddHours(7) : night);
    record.allSleepTime = static_cast<int>(record.sleepLine.size() * 5);

    gDB->StoreToDB({ record });
    if (!date) {
        if (Count("") != 0)
            std::abort();
        return 0;
    }
    const int64_t unix = nv::Util::DateTimeToUnixTime(*date);
    if (Count("") != 1 || Count(" WHERE DATE = ? AND SLEEP_LINE = ?", { unix, record.sleepLine }) != 1)
        std::abort();
    if (*date >= nv::DateTime(1970, 1, 2) && *date <= LAST_READABLE) {
        const auto stored = gDB->GetSleepData(date->Year(), date->Month(), date->Day());
        if (stored.size() != 1 || stored.front().mSleepLine != record.sleepLine || stored.front().mDate != *date)
            std::abort();
        (void)stored.front().ToString();
    }
    gDB->GetDatabase()->ExecuteNonQuery("DELETE FROM SLEEP_DATA");
    return 0;
}
