#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "storage/NorvaneDB.h"

#include <span>
#include <vector>

namespace nv {

class HistoryDataPanel;

// The list of the history screen: one row per stored check, copied from a hidden base row, in
// alternating colours, with the scrolled content as tall as the rows.
class HistoryScrollView : public ComponentT<HistoryScrollView> {
public:
    // Configured: the row template (a HistoryDataPanel, named "HistoryDataPanel") and the
    // scrolled content ("Content").
    GameObject* BaseRow = nullptr;
    RectTransform* Content = nullptr;

    void SetData(std::span<const NorvaneDB::StressCheckHistoryData> history);
    // Called with the row's index when a row is tapped.
    std::function<void(size_t)> OnRowClicked;
    const std::vector<HistoryDataPanel*>& GetPanels() const { return mPanels; }

    void Awake() override;
    void RemapReferences(const CloneMap& map) override;

private:
    std::vector<HistoryDataPanel*> mPanels;
};

} // namespace nv
