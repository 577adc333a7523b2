#pragma once

#include "platform/DateTime.h"

#include <span>

namespace nv {

// What the top screen needs of a detail page that shows one day (activity, weight, heart rate,
// blood pressure, sleep): the day to show when it is opened, and a refresh when the band data of
// some dates changed. A detail page derives from ScreenCtrl and from this; the top screen finds
// it by its controller's name in the scene.
class DayDetailScreen {
public:
    virtual ~DayDetailScreen() = default;
    virtual void SetCurrentDate(DateTime date) = 0;
    // The day shown, so that a page showing today follows it past midnight.
    virtual DateTime GetCurrentDate() const = 0;
    virtual void UpdateInfo(std::span<const DateTime> updateInfo) = 0;
    // Local midnight has passed while the page is open: a page showing the old today follows to
    // the new one.
    virtual void RollOver(DateTime previousToday)
    {
        if (GetCurrentDate() == previousToday)
            SetCurrentDate(previousToday.AddDays(1));
    }

protected:
    DayDetailScreen() = default;
    DayDetailScreen(const DayDetailScreen&) = default;
};

} // namespace nv
