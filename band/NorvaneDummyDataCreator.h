#pragma once

#include "band/BandRecords.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace nv {

// Random but plausible band records for the simulated band and the development data generator.
// Holds nothing but its own generator, so one instance may run on a background thread.
class NorvaneDummyDataCreator {
public:
    // "00:01:02:03:04:00" to "00:01:02:03:04:29": the last group counts in decimal.
    static constexpr size_t DUMMY_ADDRESS_COUNT = 30;
    static const std::array<std::string, DUMMY_ADDRESS_COUNT>& DummyAddresses();
    static constexpr const char* DUMMY_DEVICE_NAME = "KV-ZR";
    static constexpr int MAX_DUMMY_DEVICES = 14;
    static constexpr int SLOTS_PER_DAY = 288;
    static constexpr int ALL_ORIGIN_DAYS = 5;
    static constexpr int ALL_SLEEP_DAYS = 5;

    // Seeded from the system's entropy source.
    NorvaneDummyDataCreator();
    explicit NorvaneDummyDataCreator(uint32_t seed);

    // 0 to 14 devices named "KV-ZR", each with an address drawn from the table (two may share
    // one) and an rssi of -49 to 0.
    std::vector<band::DeviceInfo> CreateDummyDevices();

    // One 5-minute record starting at t: a heart rate in slots whose minute ends in 5, a blood
    // pressure in slots whose minute ends in 0.
    band::OriginData GenOriginData(const DateTime& t);
    // Five days of records back from `now` truncated to whole 5 minutes, newest first (1440).
    std::vector<band::OriginData> GenOriginDataAll(const DateTime& now);
    // The records of the day starting at midnight `dayStart` from slot `position` (0 = 00:00) to
    // slot 287, oldest first; none from 288 on. Future slots of today are made as well.
    std::vector<band::OriginData> GenOriginDataSingleDay(const DateTime& dayStart, int position);
    // Half-hour summaries of consecutive runs of records of one day of month, in array order.
    static std::vector<band::OriginHalfHourData> GenOriginHalfHourData(const std::vector<band::OriginData>& records);

    // One sleep record of the day t (midnight): asleep within the day, up to 719 + 719 minutes.
    band::SleepData GenSleepData(const DateTime& t);

private:
    int RandomInt(int lowest, int highest); // both ends included
    double RandomReal(); // [0, 1)

    std::mt19937 mR;
};

} // namespace nv
