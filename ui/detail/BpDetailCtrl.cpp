/*
 * Shows one day of blood pressure. UpdateInfo loads the day's records into mBpData and feeds the
 * graph, the extreme readings, the list and the "No data" labels from that one vector, so they
 * agree with each other. The base page decides when this runs: on a change of day, or when new
 * data arrives for the shown day.
 */
#include "ui/detail/BpDetailCtrl.h"

#include "charts/GraphDrawer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "ui/chartrecords/ChartRecords.h"
#include "ui/detail/DataScrollViews.h"
#include "ui/localization/StringTable.h"

namespace nv {
namespace {

    std::string ValueText(const char* labelKey, const NorvaneDB::HalfHourBpData& r)
    {
        return StringTable::GetString(labelKey) + "\n" + DisplayFormat::Current().BloodPressure(r.mHighValue, r.mLowValue);
    }

    std::string TimeText(const NorvaneDB::HalfHourBpData& r)
    {
        return StringTable::GetString("measure_time") + "\n" + DisplayFormat::Current().Time(r.mDateTime);
    }

} // namespace

void BpDetailCtrl::Awake()
{
    DayDetailPage::Awake();
    BpGraphDrawer = Bind<GraphDrawer>("BpGraphDrawer");
    LowBpText = Bind<Text>("LowBpText");
    LowBpTimeText = Bind<Text>("LowBpTimeText");
    HighBpText = Bind<Text>("HighBpText");
    HighBpTimeText = Bind<Text>("HighBpTimeText");
    BpDataScrollView = Bind<nv::BpDataScrollView>("BpDataScrollView");
}

// Keeps whole records, so each extreme brings its own partner value and time. For 120/80, 130/70
// and 130/75 in that order, the highest is 130/75, because >= lets the later 130 win, and the
// lowest is 130/70.
std::optional<BpDetailCtrl::Extremes> BpDetailCtrl::FindExtremes(const std::vector<NorvaneDB::HalfHourBpData>& bpData)
{
    if (bpData.empty())
        return std::nullopt;
    Extremes e { bpData.front(), bpData.front() };
    for (const auto& r : bpData) {
        if (r.mHighValue >= e.highest.mHighValue)
            e.highest = r;
        if (r.mLowValue <= e.lowest.mLowValue)
            e.lowest = r;
    }
    return e;
}

void BpDetailCtrl::UpdateInfo()
{
    const DateTime d = mCurrentDate;
    // Cleared first, so that without a store the page shows an empty day and not the previous
    // day's readings.
    mBpData.clear();
    if (NorvaneDB* db = DB())
        mBpData = NorvaneDB::GenHalfHourBpData(db->GetOriginData(d.Year(), d.Month(), d.Day()));
    BpGraphDrawer->SetHalfHourBp(ChartRecords::Bp(mBpData), true);

    if (const auto e = FindExtremes(mBpData)) {
        LowBpText->SetText(ValueText("lowest", e->lowest));
        LowBpTimeText->SetText(TimeText(e->lowest));
        HighBpText->SetText(ValueText("highest", e->highest));
        HighBpTimeText->SetText(TimeText(e->highest));
    } else {
        const std::string time = StringTable::GetString("measure_time") + "\n--:--";
        LowBpText->SetText(StringTable::GetString("lowest") + "\n-/-");
        LowBpTimeText->SetText(time);
        HighBpText->SetText(StringTable::GetString("highest") + "\n-/-");
        HighBpTimeText->SetText(time);
    }
    BpDataScrollView->SetData(mBpData);
    ShowNoData(mBpData.empty());
}

// Runs for a newly shown day only; a refresh of the same day calls just UpdateInfo and does not
// ask for this scroll.
void BpDetailCtrl::OnDayShown() { BpDataScrollView->ScrollToTop(); }

} // namespace nv
