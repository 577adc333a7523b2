#include "charts/ChartReadout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace nv {

void ChartReadout::SetPoints(std::vector<ReadoutPoint> points)
{
    mPoints = std::move(points);
    mSelected.reset();
}

std::optional<std::size_t> ChartReadout::PointAt(float x, float maxGap) const
{
    if (!(x >= 0 && x <= 1))
        return std::nullopt;
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        if (mPoints[i].halfWidth > 0 && std::fabs(mPoints[i].x - x) <= mPoints[i].halfWidth)
            return i;
    std::optional<std::size_t> nearest;
    float best = maxGap;
    for (std::size_t i = 0; i < mPoints.size(); ++i) {
        const float gap = std::fabs(mPoints[i].x - x);
        if (gap < best || (!nearest && gap <= best)) {
            best = gap;
            nearest = i;
        }
    }
    return nearest;
}

bool ChartReadout::SelectAt(Vector2 local, Vector2 size, float maxGap)
{
    if (!(size.x > 0) || !(size.y > 0))
        return false;
    const std::optional<std::size_t> at = PointAt(local.x / size.x + 0.5f, maxGap);
    if (at == mSelected)
        return false;
    mSelected = at;
    return true;
}

bool ChartReadout::Toggle(Vector2 local, Vector2 size, float maxGap)
{
    const std::optional<std::size_t> before = mSelected;
    SelectAt(local, size, maxGap);
    if (before && mSelected == before)
        mSelected.reset();
    return mSelected != before;
}

void ChartReadout::Select(std::optional<std::size_t> index)
{
    mSelected = index && *index < mPoints.size() ? index : std::nullopt;
}

const ReadoutPoint* ChartReadout::Current() const { return mSelected ? &mPoints[*mSelected] : nullptr; }

void ChartReadout::AddCursor(CustomMeshBuffer& lines, CustomMeshBuffer* marks, Color color) const
{
    const ReadoutPoint* p = Current();
    if (!p)
        return;
    lines.AddLine({ p->x, 0 }, { p->x, 1 }, color, LINE_WIDTH);
    if (marks)
        marks->AddQuad({ p->x, p->y }, { MARK_SIZE, MARK_SIZE }, color);
}

void ChartReadout::ShowIn(Text* label) const
{
    if (!label)
        return;
    const ReadoutPoint* p = Current();
    label->Owner().SetActive(p != nullptr);
    if (p)
        label->SetText(p->text);
}

} // namespace nv
