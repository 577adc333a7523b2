/*
 * Shows one day of heart rate. UpdateInfo loads the day's half-hour records, converts them once
 * for both graphs and hands the records themselves to the list. The base page calls it on a change
 * of day or when data for that day arrives.
 */
#include "ui/detail/RateDetailCtrl.h"

#include "charts/GraphDrawer.h"
#include "engine/core/GameObject.h"
#include "ui/chartrecords/ChartRecords.h"
#include "ui/detail/DataScrollViews.h"

#include <algorithm>

namespace nv {

void RateDetailCtrl::Awake()
{
    DayDetailPage::Awake();
    RateGraphDrawer = Bind<GraphDrawer>("RateGraphDrawer");
    RateSportGraphDrawer = Bind<GraphDrawer>("RateSportGraphDrawer");
    RateDataScrollView = Bind<nv::RateDataScrollView>("RateDataScrollView");
}

void RateDetailCtrl::UpdateInfo()
{
    const DateTime d = mCurrentDate;
    // Emptied first, so a missing store leads to empty graphs, an empty list and the "No data"
    // labels.
    mRateData.clear();
    if (NorvaneDB* db = DB())
        mRateData = db->GenHalfHourRateData(db->GetOriginData(d.Year(), d.Month(), d.Day()));
    const std::vector<ChartInput::RateSlot> slots = ChartRecords::Rate(mRateData);
    RateGraphDrawer->SetHalfHourRate(slots);
    RateSportGraphDrawer->SetRateSportCount(slots);
    RateDataScrollView->SetData(mRateData);
    // Slots without a reading hold 0.
    ShowNoData(std::none_of(mRateData.begin(), mRateData.end(), [](const auto& r) { return r.mRateValue > 0; }));
}

void RateDetailCtrl::OnDayShown() { RateDataScrollView->ScrollToTop(); }

} // namespace nv
