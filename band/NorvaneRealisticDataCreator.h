#pragma once

#include "band/BandRecords.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nv {

// Believable band records for the simulated band: a night's sleep from evening to morning,
// steps in bouts while awake, a heart rate and a blood pressure that follow sleep and activity.
// Every record is a function of the seed and its date, so reading a slot or a night again gives
// the same record, and nothing is made for a slot that has not ended by `now`.
class NorvaneRealisticDataCreator {
public:
    static constexpr int SLOTS_PER_DAY = 288;
    static constexpr int SLOT_MINUTES = 5;
    static constexpr int ALL_DAYS = 5;

    explicit NorvaneRealisticDataCreator(uint32_t seed) : mSeed(seed) { }

    // The 288 slots of the day starting at midnight `dayStart`, oldest first, whether or not
    // they have happened.
    std::vector<band::OriginData> GenDay(const DateTime& dayStart) const;
    // The slots of that day from `position` on (counted from 1, as the loader counts: 1 is
    // 00:00), oldest first, leaving out every slot that has not ended by `now`.
    std::vector<band::OriginData> GenOriginDataSingleDay(const DateTime& dayStart, int position, const DateTime& now) const;
    // The ended slots of today and the four days before, newest first.
    std::vector<band::OriginData> GenOriginDataAll(const DateTime& now) const;
    // The night that starts in the evening of the day `dayStart`, once it has ended by `now`.
    std::optional<band::SleepData> GenSleepData(const DateTime& dayStart, const DateTime& now) const;
    // The night of `dayStart` whether or not it has ended.
    band::SleepData GenNight(const DateTime& dayStart) const;
    // Today's steps so far: the sum over today's ended slots.
    int GetStepsToday(const DateTime& now) const;

private:
    uint64_t DaySeed(const DateTime& day, uint32_t salt) const;

    uint32_t mSeed;
};

} // namespace nv
