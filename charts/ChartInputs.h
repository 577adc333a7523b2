#pragma once

#include "platform/DateTime.h"

#include <optional>
#include <string>

namespace nv {

// What the charts draw, in the chart kit's own terms: a page turns its store's records into
// these, so that the kit knows nothing of how the data is kept.
namespace ChartInput {

    // One half hour of activity.
    struct SportSlot {
        DateTime time;
        int steps = 0;
        float distance = 0; // km
        float calories = 0; // kcal
    };

    // One half hour's heart rate and how active it was.
    struct RateSlot {
        DateTime time;
        int bpm = 0;           // 0 for a half hour without a reading
        int activityClass = 0; // 0 (rest) to 4
    };

    // One half hour's blood pressure.
    struct BpSlot {
        DateTime time;
        int high = 0; // mmHg
        int low = 0;
    };

    // One sleep from falling asleep to getting up, one stage character per five minutes: '0'
    // light, '1' deep, anything else awake.
    struct Sleep {
        DateTime down;
        DateTime up;
        std::string stages;
    };

    // One body-weight reading; none for a time that could not be read (the reading is not drawn).
    struct WeightPoint {
        std::optional<DateTime> time;
        float kg = 0;
    };

} // namespace ChartInput

} // namespace nv
