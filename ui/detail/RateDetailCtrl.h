#pragma once

#include "storage/NorvaneDB.h"
#include "ui/detail/DayDetailPage.h"

#include <vector>

namespace nv {

class GraphDrawer;
class RateDataScrollView;

// The heart-rate page: one day's half-hour heart-rate graph, how many half hours fell into each
// activity class, and the list of half-hour rates with their activity pictures.
class RateDetailCtrl : public ComponentT<RateDetailCtrl, DayDetailPage> {
public:
    GraphDrawer* RateGraphDrawer = nullptr;
    GraphDrawer* RateSportGraphDrawer = nullptr;
    nv::RateDataScrollView* RateDataScrollView = nullptr;

    using DayDetailPage::UpdateInfo;
    void UpdateInfo() override;

    const std::vector<NorvaneDB::HalfHourRateData>& GetRateData() const { return mRateData; }

    void Awake() override;

protected:
    void OnDayShown() override;

private:
    std::vector<NorvaneDB::HalfHourRateData> mRateData;
};

} // namespace nv
