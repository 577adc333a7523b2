#pragma once

#include "storage/NorvaneDB.h"
#include "ui/detail/DayDetailPage.h"

#include <optional>
#include <utility>
#include <vector>

namespace nv {

class BpDataScrollView;
class GraphDrawer;

// The blood-pressure page: one day's half-hour blood-pressure graph, the lowest and highest
// readings with their times, and the list of half-hour readings.
class BpDetailCtrl : public ComponentT<BpDetailCtrl, DayDetailPage> {
public:
    GraphDrawer* BpGraphDrawer = nullptr;
    Text* LowBpText = nullptr;
    Text* LowBpTimeText = nullptr;
    Text* HighBpText = nullptr;
    Text* HighBpTimeText = nullptr;
    nv::BpDataScrollView* BpDataScrollView = nullptr;

    // The lowest reading (by its lower value) and the highest (by its upper value); among equal
    // values the later one. None for no readings.
    struct Extremes {
        NorvaneDB::HalfHourBpData lowest, highest;
    };
    static std::optional<Extremes> FindExtremes(const std::vector<NorvaneDB::HalfHourBpData>& bpData);

    using DayDetailPage::UpdateInfo;
    void UpdateInfo() override;

    const std::vector<NorvaneDB::HalfHourBpData>& GetBpData() const { return mBpData; }

    void Awake() override;

protected:
    void OnDayShown() override;

private:
    std::vector<NorvaneDB::HalfHourBpData> mBpData;
};

} // namespace nv
