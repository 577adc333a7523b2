#pragma once

#include "storage/NorvaneDB.h"
#include "ui/detail/DayDetailPage.h"

#include <vector>

namespace nv {

class GraphDrawer;
class SportDataScrollView;

// The activity page: one day's half-hour step graph, the totals of steps, distance and calories,
// the distance to the step goal and a list of steps, distances or calories per half hour.
class SportDetailCtrl : public ComponentT<SportDetailCtrl, DayDetailPage> {
public:
    GraphDrawer* SportGraphDrawer = nullptr;
    Text* TargetStepText = nullptr;
    Text* StepText = nullptr;
    Text* DistText = nullptr;
    Text* CalText = nullptr;
    Text* GraphTitleText = nullptr; // the chart card's title, naming the chosen measure
    SportDataScrollView* StepDataScrollView = nullptr;

    using DayDetailPage::UpdateInfo;
    void UpdateInfo() override;
    // 0 steps, 1 distance, anything else calories; kept while the page is closed.
    void PushDataType(int dataType);

    int GetDataType() const { return mDataType; }
    int GetTotalStep() const { return mTotalStep; }
    const std::vector<NorvaneDB::HalfHourSportData>& GetSportData() const { return mSportData; }

    void Awake() override;

protected:
    void OnDayShown() override;

private:
    std::vector<NorvaneDB::HalfHourSportData> mSportData;
    int mTotalStep = 0;
    int mDataType = 0;
};

} // namespace nv
