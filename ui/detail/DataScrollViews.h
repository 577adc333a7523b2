#pragma once

#include "storage/NorvaneDB.h"
#include "ui/detail/BpDataPanel.h"
#include "ui/detail/DataScrollView.h"
#include "ui/detail/RateDataPanel.h"
#include "ui/detail/SportDataPanel.h"

#include <vector>

namespace nv {

// The activity list: steps (0), distance (1) or calories (any other kind) per half hour.
class SportDataScrollView : public ComponentT<SportDataScrollView, DataScrollView<SportDataPanel>> {
public:
    void SetData(const std::vector<NorvaneDB::HalfHourSportData>& sportData, int dataType);
};

// The heart-rate list with the activity class of each half hour.
class RateDataScrollView : public ComponentT<RateDataScrollView, DataScrollView<RateDataPanel>> {
public:
    void SetData(const std::vector<NorvaneDB::HalfHourRateData>& rateData);
};

// The blood-pressure list.
class BpDataScrollView : public ComponentT<BpDataScrollView, DataScrollView<BpDataPanel>> {
public:
    void SetData(const std::vector<NorvaneDB::HalfHourBpData>& bpData);
};

} // namespace nv
