/*
 * Generates one day of sample sport, heart-rate, blood-pressure and sleep data and hands it to the
 * charts of the scene. Awake binds the charts by object name and Start then fills them, with times
 * counted from Day. The curves come from a sine helper with no random part, so the same Day gives
 * the same picture.
 */
#include "devtools/charts/ChartGalleryCtrl.h"

#include "charts/GraphDrawer.h"
#include "charts/GridLinesController.h"
#include "charts/RingGraphDrawer.h"
#include "engine/core/GameObject.h"

#include <cmath>
#include <string>
#include <vector>

namespace nv {

namespace {

    // A smooth made-up curve: the same every run.
    float Wave(float t, float phase) { return 0.5f + 0.5f * std::sin(t * 6.2831853f + phase); }

    // Gives 48 half-hour slots from midnight; the hours no branch covers keep 0 steps. The last
    // two values are scaled from the steps, so 1200 steps give 840 and 48.
    std::vector<ChartInput::SportSlot> SportDay(DateTime day)
    {
        std::vector<ChartInput::SportSlot> out;
        for (int k = 0; k < 48; ++k) {
            float h = k / 2.0f;
            int steps = 0;
            // The order of the branches counts: 12 to 13 lies inside 9 to 17.5 and must be tested
            // before it, or the midday peak would be lost.
            if (h >= 7 && h < 9)
                steps = static_cast<int>(900 + 700 * Wave(h / 2, 1));
            else if (h >= 12 && h < 13)
                steps = 1200;
            else if (h >= 17.5f && h < 19.5f)
                steps = static_cast<int>(1300 + 900 * Wave(h / 3, 0.3f));
            else if (h >= 9 && h < 17.5f)
                steps = static_cast<int>(150 + 250 * Wave(h / 1.7f, 2));
            else if (h >= 19.5f && h < 22)
                steps = static_cast<int>(80 * Wave(h, 0));
            out.push_back({ day.AddMinutes(30 * k), steps, steps * 0.7f, steps * 0.04f });
        }
        return out;
    }

    // Rates run from 56 to 62 asleep and from 72 to 102 awake. Outside sleep and the walks the
    // activity is 1 while 300 + 900 * Wave is at most 700, and 2 above that.
    std::vector<ChartInput::RateSlot> RateDay(DateTime day)
    {
        std::vector<ChartInput::RateSlot> out;
        for (int k = 0; k < 48; ++k) {
            float h = k / 2.0f;
            bool asleep = h < 6.5f || h >= 23;
            int rate = asleep ? static_cast<int>(56 + 6 * Wave(h / 4, 0)) : static_cast<int>(72 + 30 * Wave(h / 5, 4.2f));
            // Slots 15 and 31 start at 07:30 and 15:30.
            if (k == 15 || k == 31)
                rate = 0; // not measured: the line joins the half-hours around it
            // Resting asleep, hard at the two walks, light to moderate between.
            int activity = asleep ? 0 : (h >= 7 && h < 9) || (h >= 17.5f && h < 19.5f) ? 4 : 300 + 900 * Wave(h / 3, 1) <= 700 ? 1 : 2;
            out.push_back({ day.AddMinutes(30 * k), rate, activity });
        }
        return out;
    }

    std::vector<ChartInput::BpSlot> BpDay(DateTime day)
    {
        // Each row is hour, minute and the two readings; 11, 30 becomes 690 minutes after
        // midnight.
        const int readings[][4] = { { 6, 30, 118, 76 }, { 9, 0, 126, 82 }, { 11, 30, 131, 85 }, { 14, 0, 124, 80 },
            { 16, 30, 138, 88 }, { 19, 0, 129, 83 }, { 21, 30, 121, 78 } };
        std::vector<ChartInput::BpSlot> out;
        for (const auto& r : readings)
            out.push_back({ day.AddMinutes(r[0] * 60 + r[1]), r[2], r[3] });
        return out;
    }

    // One character per step, over 3.2 waves whatever the length; the seed only shifts the phase.
    std::string SleepLine(int length, int seed)
    {
        std::string line;
        for (int i = 0; i < length; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(length);
            float depth = Wave(t * 3.2f, static_cast<float>(seed));
            // A few short wakes between the cycles.
            line += depth > 0.7f ? '1' : (depth < 0.03f && i % 3 == 0) ? '2' : '0';
        }
        return line;
    }

    // The line has one character per 5 minutes, so 160 minutes give 32. Keep minutes a multiple of
    // 5, since the division drops the rest.
    ChartInput::Sleep Sleep(DateTime down, int minutes, int seed)
    {
        return { down, down.AddMinutes(minutes), SleepLine(minutes / 5, seed) };
    }

} // namespace

// These names must equal the ones the scene builder gives its objects.
void ChartGalleryCtrl::Awake()
{
    StepGraphDrawer = BindInScene<GraphDrawer>("StepGraphDrawer");
    RateGraphDrawer = BindInScene<GraphDrawer>("RateGraphDrawer");
    BPGraphDrawer = BindInScene<GraphDrawer>("BPGraphDrawer");
    SleepGraphDrawer = BindInScene<GraphDrawer>("SleepGraphDrawer");
    RateSportGraphDrawer = BindInScene<GraphDrawer>("RateSportGraphDrawer");
    SleepSingleGraphDrawer = BindInScene<GraphDrawer>("SleepSingleGraphDrawer");
    StepRingGraphDrawer = BindInScene<RingGraphDrawer>("StepRingGraphDrawer");
    GridLines = BindInScene<GridLinesController>("GridLines");
}

void ChartGalleryCtrl::Start()
{
    auto rate = RateDay(Day);
    StepGraphDrawer->SetHalfHourSport(SportDay(Day));
    RateGraphDrawer->SetHalfHourRate(rate);
    BPGraphDrawer->SetHalfHourBp(BpDay(Day), true);
    // The night before the day, in two parts with a 17-minute wake between them.
    DateTime night = Day.AddDays(-1).AddHours(23);
    // The parts run from 23:20 to 02:00 and from 02:17 to 06:27.
    SleepGraphDrawer->SetSleepData({ Sleep(night.AddMinutes(20), 160, 0), Sleep(night.AddMinutes(197), 250, 2) });
    RateSportGraphDrawer->SetRateSportCount(rate);
    SleepSingleGraphDrawer->SetSleepDataSingle(Sleep(night.AddMinutes(20), 400, 1), true);
    StepRingGraphDrawer->SetValue(0.72f);
    // The same range the beat trace is scaled to in the scene builder.
    GridLines->DrawGlidLines(55, 95);
}

} // namespace nv
