/*
 * Draws device lists, five-minute activity records and sleep records from one shared random
 * generator. Each draw advances that generator, so with a fixed seed the output depends on the
 * order of calls, and an added draw shifts the values after it. The two list methods for activity
 * records only choose start times and leave the content to GenOriginData. The half-hour summary
 * draws nothing, so it works equally on records from another source.
 */
#include "band/NorvaneDummyDataCreator.h"

#include "platform/Format.h"

namespace nv {
const std::array<std::string, NorvaneDummyDataCreator::DUMMY_ADDRESS_COUNT>& NorvaneDummyDataCreator::DummyAddresses()
{
    // Built on the first call and shared from then on, so callers may keep the returned reference.
    static const auto addresses = [] {
        std::array<std::string, DUMMY_ADDRESS_COUNT> table;
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = Format("00:01:02:03:04:{0:00}", i);
        return table;
    }();
    return addresses;
}

NorvaneDummyDataCreator::NorvaneDummyDataCreator()
    : mR(std::random_device {}())
{
}

NorvaneDummyDataCreator::NorvaneDummyDataCreator(uint32_t seed)
    : mR(seed)
{
}

int NorvaneDummyDataCreator::RandomInt(int lowest, int highest)
{
    // The standard distribution requires lowest <= highest, so callers must pass the ends in that
    // order.
    return std::uniform_int_distribution<int>(lowest, highest)(mR);
}

double NorvaneDummyDataCreator::RandomReal() { return std::uniform_real_distribution<double>(0.0, 1.0)(mR); }

std::vector<band::DeviceInfo> NorvaneDummyDataCreator::CreateDummyDevices()
{
    const auto& addresses = DummyAddresses();
    // Zero is a possible draw and gives an empty scan result.
    std::vector<band::DeviceInfo> devices(static_cast<size_t>(RandomInt(0, MAX_DUMMY_DEVICES)));
    for (auto& device : devices) {
        device.name = DUMMY_DEVICE_NAME;
        // RandomInt can return its upper end, hence the minus one: 29 is the last valid index.
        device.address = addresses[static_cast<size_t>(RandomInt(0, static_cast<int>(DUMMY_ADDRESS_COUNT) - 1))];
        device.rssi = -RandomInt(0, 49);
    }
    return devices;
}

band::OriginData NorvaneDummyDataCreator::GenOriginData(const DateTime& t)
{
    band::OriginData data;
    data.mTime = band::TimeData(t);
    // For slots on multiples of 5, a record gets either a rate or a pressure: 10:35 has a rate,
    // 10:40 a pressure.
    data.rateValue = t.Minute() % 10 == 5 ? RandomInt(30, 200) : 0;
    data.sportValue = RandomInt(0, 65535);
    data.stepValue = RandomInt(0, 1000);
    if (t.Minute() % 10 == 0) {
        data.highValue = RandomInt(60, 300);
        data.lowValue = RandomInt(20, 200);
    }
    data.calValue = 10 * RandomReal();
    data.disValue = 10 * RandomReal();
    return data;
}

std::vector<band::OriginData> NorvaneDummyDataCreator::GenOriginDataAll(const DateTime& now)
{
    const DateTime base = DateTime(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute() - now.Minute() % 5);
    std::vector<band::OriginData> list;
    list.reserve(ALL_ORIGIN_DAYS * SLOTS_PER_DAY);
    // With now at 10:37 the base is 10:35. Day 0 walks back to 10:40 of the previous date and day
    // 1 goes on from 10:35 there, so the days join without gap or overlap.
    for (int i = 0; i < ALL_ORIGIN_DAYS; ++i)
        for (int n = 0; n < 1440; n += 5)
            list.push_back(GenOriginData(base.AddMinutes(-n - 1440.0 * i)));
    return list;
}

std::vector<band::OriginData> NorvaneDummyDataCreator::GenOriginDataSingleDay(const DateTime& dayStart, int position)
{
    std::vector<band::OriginData> list;
    for (int k = position < 0 ? 0 : position; k < SLOTS_PER_DAY; ++k)
        list.push_back(GenOriginData(dayStart.AddMinutes(5.0 * k)));
    return list;
}

std::vector<band::OriginHalfHourData> NorvaneDummyDataCreator::GenOriginHalfHourData(
    const std::vector<band::OriginData>& records)
{
    std::vector<band::OriginHalfHourData> runs;
    size_t i = 0;
    while (i < records.size()) {
        const int runDay = records[i].mTime.day;
        band::OriginHalfHourData run;
        int stepSum = 0;
        int sportSum = 0;
        // The sums run up to and including a half-hour record, then restart. In newest-first input
        // the slots 10:55 down to 10:30 add up into the 10:30 entry.
        for (; i < records.size() && records[i].mTime.day == runDay; ++i) {
            const auto& record = records[i];
            stepSum += record.stepValue;
            sportSum += record.sportValue;
            run.allStep += record.stepValue;
            if (record.mTime.minute % 30 != 0)
                continue;
            run.halfHourRateDatas.push_back({ {}, record.mTime, record.rateValue });
            run.halfHourBps.push_back({ {}, record.mTime, record.highValue, record.lowValue });
            run.halfHourSportDatas.push_back({ {}, record.mTime, stepSum, sportSum, 0, 0 });
            stepSum = 0;
            sportSum = 0;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

band::SleepData NorvaneDummyDataCreator::GenSleepData(const DateTime& t)
{
    band::SleepData data;
    data.Date = Format("{0}-{1}-{2}", t.Year(), t.Month(), t.Day());
    data.sleepQulity = RandomInt(1, 5);
    data.wakeCount = RandomInt(0, 9);
    data.deepSleepTime = RandomInt(0, 719);
    data.lowSleepTime = RandomInt(0, 719);
    data.allSleepTime = data.deepSleepTime + data.lowSleepTime;
    // One character covers 5 minutes and a remainder is dropped: 433 minutes give 86 characters.
    const int length = data.allSleepTime / 5;
    data.sleepLine.reserve(static_cast<size_t>(length));
    for (int c = 0; c < length; ++c)
        data.sleepLine += static_cast<char>('0' + RandomInt(0, 2));
    const DateTime down = t.AddMinutes(RandomInt(0, 1439));
    data.sleepDown = band::TimeData(down);
    data.sleepUp = band::TimeData(down.AddMinutes(data.allSleepTime));
    return data;
}

} // namespace nv
