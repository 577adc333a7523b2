/*
 * Computes nights and days purely from the seed and the date, so a repeated read gives the same
 * records whatever was read before. A day is fitted between two nights: the previous date's night
 * sets the waking time and its own night the bedtime. Days are generated whole and then cut to the
 * slots finished by now, and the step total is summed from those same slots, so it agrees with the
 * records.
 */
#include "band/NorvaneRealisticDataCreator.h"

#include "platform/Format.h"

#include <algorithm>
#include <random>

namespace nv {
namespace {

// Different salts give a date's night and its day separate streams, so a draw added to one does
// not shift the other.
constexpr uint32_t SALT_NIGHT = 0x4e49;
constexpr uint32_t SALT_DAY = 0x4441;

// SplitMix64: neighbouring dates give unrelated streams.
uint64_t Mix(uint64_t x)
{
    // Without this addition zero would map to zero.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A short-lived generator for one night or one day. Results depend on the order of the draws, so
// moving one changes the generated records.
class Draw {
public:
    explicit Draw(uint64_t seed) : mR(seed) { }
    int Int(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(mR); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(mR) < p; }

private:
    std::mt19937_64 mR;
};

// Declared in rising order of effort: GenDay uses std::max to let the stronger pace win.
enum class PACE { NONE, WALK, RUN };

// Minutes of the day, with the end excluded.
struct Bout {
    int startMinute;
    int endMinute;
    PACE pace;
};

// Drops the date, which works because bedtime falls before midnight (21:30 to 23:45) and waking
// between 04:00 and 08:05 of the next date.
int MinuteOfDay(const band::TimeData& t) { return t.hour * 60 + t.minute; }

} // namespace

uint64_t NorvaneRealisticDataCreator::DaySeed(const DateTime& day, uint32_t salt) const
{
    // Month and day each stay below 100, so every date gets its own number. The time of day plays
    // no part.
    const uint64_t date = static_cast<uint64_t>(day.Year()) * 10000 + day.Month() * 100 + day.Day();
    return Mix(Mix(mSeed) ^ Mix(date) ^ salt);
}

// A night belongs to the date on which it begins.
band::SleepData NorvaneRealisticDataCreator::GenNight(const DateTime& dayStart) const
{
    Draw draw(DaySeed(dayStart, SALT_NIGHT));
    const DateTime down = dayStart.Date().AddMinutes(21 * 60 + 30 + 5 * draw.Int(0, 27)); // 21:30 to 23:45
    const int units = draw.Int(78, 100); // 6 h 30 to 8 h 20, in 5-minute units

    // Light sleep first, then cycles of about 90 minutes whose deep part shortens towards the
    // morning, now and then a short wake between cycles.
    std::string line(static_cast<size_t>(draw.Int(2, 5)), '0');
    int cycle = 0;
    while (static_cast<int>(line.size()) < units) {
        // The first cycle has 6 to 9 deep units, the second 4 to 7, the fourth 0 to 3. The lower
        // bound is needed because a negative count converted to size_t would become huge.
        const int deep = std::max(0, draw.Int(6, 9) - 2 * cycle);
        line.append(static_cast<size_t>(deep), '1');
        line.append(static_cast<size_t>(draw.Int(9, 13)), '0');
        if (cycle > 0 && draw.Chance(0.35))
            line.append(static_cast<size_t>(draw.Int(1, 2)), '2');
        ++cycle;
    }
    // The last cycle usually overshoots; cutting it makes the line match the drawn length.
    line.resize(static_cast<size_t>(units));
    line.back() = '0'; // wakes from light sleep

    band::SleepData data;
    data.Date = Format("{0}-{1}-{2}", dayStart.Year(), dayStart.Month(), dayStart.Day());
    int deepUnits = 0, lightUnits = 0, wakes = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        deepUnits += line[i] == '1';
        lightUnits += line[i] == '0';
        // Counts runs, not units: "022020" has two wakes.
        wakes += line[i] == '2' && (i == 0 || line[i - 1] != '2');
    }
    data.sleepLine = line;
    data.deepSleepTime = deepUnits * SLOT_MINUTES;
    data.lowSleepTime = lightUnits * SLOT_MINUTES;
    data.allSleepTime = data.deepSleepTime + data.lowSleepTime;
    data.wakeCount = wakes;
    const double deepShare = static_cast<double>(deepUnits) / units;
    // For example, 16 deep units of 80 with 2 wakes give 3 + 2 - 1 + 0 = 4. From 84 units (7
    // hours) on, one point is added.
    data.sleepQulity = std::clamp(static_cast<int>(deepShare * 16) + 2 - wakes / 2 + (units >= 84 ? 1 : 0), 1, 5);
    data.sleepDown = band::TimeData(down);
    // Uses all units, wakes included, so the span can exceed allSleepTime: 90 units with 2 awake
    // span 450 minutes but count 440 asleep.
    data.sleepUp = band::TimeData(down.AddMinutes(units * SLOT_MINUTES));
    return data;
}

std::optional<band::SleepData> NorvaneRealisticDataCreator::GenSleepData(const DateTime& dayStart, const DateTime& now) const
{
    band::SleepData night = GenNight(dayStart);
    if (night.sleepUp.ToDateTime() > now)
        return std::nullopt;
    return night;
}

std::vector<band::OriginData> NorvaneRealisticDataCreator::GenDay(const DateTime& dayStart) const
{
    const DateTime midnight = dayStart.Date();
    const int wake = MinuteOfDay(GenNight(midnight.AddDays(-1)).sleepUp);
    const int bed = MinuteOfDay(GenNight(midnight).sleepDown);

    Draw draw(DaySeed(midnight, SALT_DAY));
    std::vector<Bout> bouts;
    // Keeps activity at least 10 minutes after waking and 20 before bedtime, and drops a bout with
    // nothing left. The ranges drawn below already lie inside these limits; the clamp holds the
    // rule if they are changed.
    auto addBout = [&](int start, int length, PACE pace) {
        start = std::max(start, wake + 10);
        const int end = std::min(start + length, bed - 20);
        if (end > start)
            bouts.push_back({ start, end, pace });
    };
    // Start and length drawn in separate statements: argument order is unspecified.
    auto drawBout = [&](int earliest, int latest, int shortest, int longest, PACE pace) {
        const int start = draw.Int(earliest, std::max(earliest, latest));
        addBout(start, draw.Int(shortest, longest), pace);
    };
    drawBout(wake + 30, wake + 70, 15, 35, PACE::WALK);
    drawBout(12 * 60, 12 * 60 + 40, 10, 25, PACE::WALK);
    drawBout(17 * 60 + 30, 18 * 60 + 50, 20, 40, PACE::WALK);
    if (draw.Chance(0.3))
        drawBout(18 * 60 + 30, 20 * 60, 20, 45, PACE::RUN);
    for (int extra = draw.Int(0, 3); extra > 0; --extra)
        drawBout(wake + 60, bed - 90, 5, 20, PACE::WALK);

    // Drawn once a day, so the slots vary around a common level instead of jumping between
    // unrelated ones.
    const int restingRate = draw.Int(52, 58);
    const int restingHigh = draw.Int(102, 112);
    const int restingLow = draw.Int(62, 70);

    std::vector<band::OriginData> day(SLOTS_PER_DAY);
    for (int k = 0; k < SLOTS_PER_DAY; ++k) {
        band::OriginData& data = day[static_cast<size_t>(k)];
        const int minute = k * SLOT_MINUTES;
        data.mTime = band::TimeData(midnight.AddMinutes(minute));
        const bool asleep = minute < wake || minute >= bed;
        PACE pace = PACE::NONE;
        for (const Bout& bout : bouts)
            if (minute + SLOT_MINUTES > bout.startMinute && minute < bout.endMinute)
                pace = std::max(pace, bout.pace);

        if (asleep) {
            data.stepValue = 0;
            data.sportValue = draw.Int(0, 40);
        } else if (pace == PACE::RUN) {
            data.stepValue = draw.Int(700, 820);
            data.sportValue = draw.Int(1500, 3100);
        } else if (pace == PACE::WALK) {
            data.stepValue = draw.Int(380, 520);
            data.sportValue = draw.Int(720, 1380);
        } else {
            data.stepValue = draw.Chance(0.6) ? draw.Int(0, 10) : draw.Int(10, 60);
            data.sportValue = data.stepValue > 40 ? draw.Int(230, 690) : draw.Int(40, 210);
        }

        // The band measures the heart rate every ten minutes and the blood pressure every half hour.
        if (minute % 10 == 5) {
            if (asleep)
                data.rateValue = restingRate + draw.Int(-3, 3);
            else if (pace == PACE::RUN)
                data.rateValue = draw.Int(138, 162);
            else if (pace == PACE::WALK)
                data.rateValue = draw.Int(92, 114);
            else
                data.rateValue = restingRate + 10 + draw.Int(0, 14);
        }
        if (minute % 30 == 0) {
            // The lower pressure takes half the lift. With resting values 110 and 66, a walk gives
            // 124 to 134 over 72 to 79.
            const int lift = asleep ? -6 : pace == PACE::NONE ? 8 : 18;
            data.highValue = restingHigh + lift + draw.Int(-4, 6);
            data.lowValue = restingLow + lift / 2 + draw.Int(-3, 4);
        }
        // 500 steps give 20.1 here and 0.35 km below; the 0.1 is added only while awake.
        data.calValue = 0.04 * data.stepValue + (asleep ? 0.0 : 0.1);
        data.disValue = 0.0007 * data.stepValue; // km
    }
    return day;
}

std::vector<band::OriginData> NorvaneRealisticDataCreator::GenOriginDataSingleDay(
    const DateTime& dayStart, int position, const DateTime& now) const
{
    // The whole day is made even for a late start, since skipping slots would shift the draws and
    // change the values of the rest.
    std::vector<band::OriginData> day = GenDay(dayStart);
    // Position counts from 1 here: 1 and anything lower start at midnight, 13 at 01:00. A position
    // past the last slot gives an empty list.
    const int first = std::clamp(position - 1, 0, SLOTS_PER_DAY);
    std::vector<band::OriginData> list;
    for (int k = first; k < SLOTS_PER_DAY; ++k) {
        const band::OriginData& data = day[static_cast<size_t>(k)];
        // A slot appears once it is over: at 10:07 the last one is 10:00, at 10:10 exactly it is
        // 10:05. Later slots end later still, so the loop can stop.
        if (data.mTime.ToDateTime().AddMinutes(SLOT_MINUTES) > now)
            break;
        list.push_back(data);
    }
    return list;
}

std::vector<band::OriginData> NorvaneRealisticDataCreator::GenOriginDataAll(const DateTime& now) const
{
    std::vector<band::OriginData> list;
    const DateTime today = now.Date();
    for (int i = 0; i < ALL_DAYS; ++i) {
        std::vector<band::OriginData> day = GenOriginDataSingleDay(today.AddDays(-i), 1, now);
        // Each day arrives oldest first and is appended reversed, which makes the whole list
        // newest first.
        list.insert(list.end(), day.rbegin(), day.rend());
    }
    return list;
}

// Counts finished slots only, so the total grows in steps and is 0 just after midnight. It accepts
// a past moment as well, which gives the count at that time.
int NorvaneRealisticDataCreator::GetStepsToday(const DateTime& now) const
{
    int steps = 0;
    for (const band::OriginData& data : GenOriginDataSingleDay(now.Date(), 1, now))
        steps += data.stepValue;
    return steps;
}

} // namespace nv
