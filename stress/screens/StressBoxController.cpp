/*
 * Draws the stress level over time as a row of boxes cloned from one hidden template. SetMetrics
 * must come first: until then the step and the vertical ratio are zero, so boxes have no height.
 * AddStressData then appends a box per point and finishes the width of the one before, using
 * currentObject and previousTime as its memory between calls. A change of metrics drops the boxes,
 * and the caller has to add the points again.
 */
#include "stress/screens/StressBoxController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "platform/Format.h"
#include "stress/screens/StressColours.h"

namespace nv {

int StressBoxController::StressHeight(StressLevel level)
{
    switch (level) {
    case StressLevel::Hi:
        return 100;
    case StressLevel::Mid:
        return 75;
    case StressLevel::Lo:
        return 50;
    case StressLevel::Relax:
        return 25;
    case StressLevel::NotAvailable:
        break;
    }
    // Reached for NotAvailable: one percent leaves a sliver instead of no box.
    return 1;
}

void StressBoxController::Awake()
{
    if (!stressBox)
        stressBox = Bind<GameObject>("stressBox");
    stressBox->SetActive(false);
}

void StressBoxController::RemapReferences(const CloneMap& map)
{
    stressBox = map.Map(stressBox);
    // A copy lays its own boxes.
    stressBoxList.clear();
    // Left set, it would make the next AddStressData stretch a box this list no longer holds.
    currentObject = nullptr;
}

void StressBoxController::SetMetrics(float x0, float y0, float horizontalStep, float length, float graphMaxY)
{
    if (x0 == graphX0 && y0 == graphY0 && horizontalStep == graphHorizontalStep && length == measurementLength)
        return;
    graphX0 = x0;
    graphY0 = y0;
    graphHorizontalStep = horizontalStep;
    measurementLength = length;
    // Turns percent into plot units: with graphMaxY 200 the ratio is 2, and a Mid box (75) is 150
    // high.
    boxVerticalRatio = graphMaxY / 100.0f;
    ClearStressBoxes();
}

void StressBoxController::AddStressData(const Stress* s, float currentTime)
{
    if (!s)
        return;
    // A box's width is known only when the next point arrives: with a step of 10, points at 2 and
    // 5 make the first box 30 wide. The newest box stays 1 wide until then.
    if (currentObject) {
        RectTransform& rt = currentObject->GetRectTransform();
        rt.SetSizeDelta(Vector2 { (currentTime - previousTime) * graphHorizontalStep, rt.SizeDelta().y });
    }
    GameObject& box = Instantiate(*stressBox, Owner(), Format("stressBox {0}", mBoxNumber++));
    box.SetActive(true);
    RectTransform& rt = box.GetRectTransform();
    rt.SetLocalScale(Vector3 { 1, 1, 1 });
    if (Image* image = box.GetComponent<Image>())
        image->SetColor(StressColour(s->Level).WithAlpha(BOX_ALPHA));
    rt.SetLocalPosition(Vector2 { graphHorizontalStep * currentTime + graphX0, graphY0 });
    rt.SetSizeDelta(Vector2 { 1, static_cast<float>(StressHeight(s->Level)) * boxVerticalRatio });
    stressBoxList.push_back(&box);
    currentObject = &box;
    previousTime = currentTime;
    previousStress = s->Level;
}

void StressBoxController::ClearStressBoxes()
{
    for (GameObject* box : stressBoxList)
        box->Destroy();
    stressBoxList.clear();
    currentObject = nullptr;
}

} // namespace nv
