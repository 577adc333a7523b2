/*
 * Turns a record count into a column of cloned rows and sizes the content to fit, with row colour
 * and scroll position worked out separately.
 */
#include "ui/detail/DataScrollView.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/localization/ColorSet.h"

#include <string>

namespace nv {

Color DataRows::RowColor(std::size_t i, std::size_t n)
{
    return ColorSet::GetColor(i % 2 == n % 2 ? "GRID_COLOR1" : "GRID_COLOR0");
}

void DataRows::Rebuild(GameObject& basePanel, RectTransform& content, std::vector<GameObject*>& rows, std::size_t n)
{
    for (GameObject* row : rows)
        row->Destroy();
    rows.clear();
    rows.reserve(n);

    GameObject& parent = *basePanel.Parent();
    const float h = basePanel.GetRectTransform().Size().y;
    const float x = basePanel.GetRectTransform().LocalPosition().x;
    const float count = static_cast<float>(n);
    // The template is switched on only while it is being copied, so the clones start out active
    // and it stays hidden itself.
    basePanel.SetActive(true);
    for (std::size_t i = 0; i < n; ++i) {
        GameObject& row = Instantiate(basePanel, parent, "BasePanel_" + std::to_string(i));
        // With h = 40 and n = 3 the rows land at -80, -40 and 0, so the last record sits at the
        // top.
        row.GetRectTransform().SetLocalPosition(Vector2 { x, h * static_cast<float>(i + 1) - h * count });
        rows.push_back(&row);
    }
    basePanel.SetActive(false);
    content.SetSizeWithCurrentAnchors(RectTransform::AXIS::VERTICAL, h * count);
}

void DataRows::ScrollToTop(ScrollRect* scroll, RectTransform& content)
{
    // A fling still running would carry the content away again from the position set below.
    if (scroll)
        scroll->StopMovement();
    content.SetAnchoredPosition(Vector2 { content.AnchoredPosition().x, 0 });
}

} // namespace nv
