/*
 * Builds the list of past checks by cloning a hidden template row for each entry, then filling,
 * colouring and stacking the clones. Each SetData call replaces all earlier rows, and a tap is
 * passed on through OnRowClicked as the row's index.
 */
#include "stress/screens/HistoryScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "stress/screens/HistoryDataPanel.h"
#include "ui/localization/ColorSet.h"

#include <stdexcept>
#include <string>

namespace nv {

void HistoryScrollView::Awake()
{
    BaseRow = Bind<GameObject>("HistoryDataPanel");
    Content = Bind<RectTransform>("Content");
    if (!BaseRow->GetComponent<HistoryDataPanel>())
        throw std::runtime_error(BaseRow->LayoutSource() + ": " + BaseRow->Path() + ": the row template has no HistoryDataPanel");
    BaseRow->SetActive(false);
}

void HistoryScrollView::RemapReferences(const CloneMap& map)
{
    (void)map;
    // The pointers belong to the original's rows; kept, they would let a copy's SetData destroy
    // them.
    mPanels.clear();
}

void HistoryScrollView::SetData(std::span<const NorvaneDB::StressCheckHistoryData> history)
{
    for (HistoryDataPanel* panel : mPanels)
        panel->Owner().Destroy();
    mPanels.clear();

    BaseRow->SetActive(true);
    const RectTransform& base = BaseRow->GetRectTransform();
    const float h = base.Size().y;
    const Vector3 origin = base.LocalPosition();
    GameObject& parent = *BaseRow->Parent();
    for (size_t i = 0; i < history.size(); ++i) {
        GameObject& row = Instantiate(*BaseRow, parent, "HistoryDataPanel_" + std::to_string(i));
        // Rows run downwards from zero: with a height of 80, row 3 lies at -240.
        row.GetRectTransform().SetLocalPosition(Vector3 { origin.x, -h * static_cast<float>(i), origin.z });
        mPanels.push_back(row.GetComponent<HistoryDataPanel>());
        if (Button* button = row.GetComponent<Button>())
            button->OnClick = [this, i] {
                if (OnRowClicked)
                    OnRowClicked(i);
            };
    }
    BaseRow->SetActive(false);
    for (size_t i = 0; i < history.size(); ++i) {
        mPanels[i]->SetDateTimeAndValue(history[i].mDateTime, history[i].mStressValue);
        mPanels[i]->SetColor(ColorSet::GetColor(i % 2 == 0 ? "GRID_COLOR1" : "GRID_COLOR0"));
    }
    // Makes the scroll range fit the rows; an empty history gives height 0.
    Content->SetSizeWithCurrentAnchors(RectTransform::AXIS::VERTICAL, h * static_cast<float>(history.size()));
}

} // namespace nv
