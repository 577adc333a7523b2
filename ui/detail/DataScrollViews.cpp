/*
 * Feeds the three day lists: each SetData hands its records to Build, which makes a row per record
 * and calls the lambda to write that record's values into the row's panel. The lambdas run inside
 * Build and set just the time and values; Build adds the colour.
 */
#include "ui/detail/DataScrollViews.h"

namespace nv {

void SportDataScrollView::SetData(const std::vector<NorvaneDB::HalfHourSportData>& sportData, int dataType)
{
    Build(sportData, [dataType](SportDataPanel& panel, const NorvaneDB::HalfHourSportData& d) {
        if (dataType == 0)
            panel.SetTimeAndStep(d.mDateTime, d.mStepValue);
        else if (dataType == 1)
            panel.SetTimeAndDis(d.mDateTime, d.mDisValue);
        else
            panel.SetTimeAndCal(d.mDateTime, d.mCalValue);
    });
}

void RateDataScrollView::SetData(const std::vector<NorvaneDB::HalfHourRateData>& rateData)
{
    Build(rateData, [](RateDataPanel& panel, const NorvaneDB::HalfHourRateData& d) {
        panel.SetTimeAndRate(d.mDateTime, d.GetSportValueType(), d.mRateValue);
    });
}

void BpDataScrollView::SetData(const std::vector<NorvaneDB::HalfHourBpData>& bpData)
{
    Build(bpData, [](BpDataPanel& panel, const NorvaneDB::HalfHourBpData& d) { panel.SetTimeAndBp(d.mDateTime, d.mHighValue, d.mLowValue); });
}

} // namespace nv
