/*
 * Turns timed stress points into a row of boxes and keeps a small level axis beside them.
 * SetMetrics has to come first, since AddStressData places and sizes boxes with the values it
 * keeps. Each new point ends the box before it and opens another, so the points must arrive in
 * time order. When the metrics change, the laid boxes are dropped and the points have to be added
 * again.
 */
#include "stress/screens/StressBoxController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "stress/screens/StressColours.h"
#include "ui/localization/StringTable.h"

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
    // A level without a reading still gets a sliver of a box, one percent high.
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
    // The lists are emptied without destroying anything, because the boxes in them belong to the
    // original.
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
    // Plot units for one percent of height: a graphMaxY of 400 gives 4, so a Mid box of 75 percent
    // is 300 high.
    boxVerticalRatio = graphMaxY / 100.0f;
    ClearStressBoxes();
    LayLevelAxis();
}

void StressBoxController::LayLevelAxis()
{
    static constexpr StressLevel LEVELS[] = { StressLevel::Relax, StressLevel::Lo, StressLevel::Mid, StressLevel::Hi };
    static constexpr const char* KEYS[] = { "relax", "weak", "during", "strength" };
    constexpr float LABEL_WIDTH = 420, LABEL_HEIGHT = 36, SWATCH = 18, GAP = 10;
    // The swatches and names are made once; later calls only move them to the new metrics.
    if (mLevelTexts.empty())
        for (std::size_t i = 0; i < std::size(LEVELS); ++i) {
            GameObject& swatch = Owner().AddChild(Format("levelSwatch {0}", i));
            Image& image = swatch.AddComponent<Image>();
            image.SetColor(StressColour(LEVELS[i]));
            image.SetRaycastTarget(false);
            swatch.GetRectTransform().SetSizeDelta({ SWATCH, SWATCH });
            mLevelSwatches.push_back(&image);
            GameObject& label = Owner().AddChild(Format("levelText {0}", i));
            Text& text = label.AddComponent<Text>();
            text.SetFontSize(Style::FONT_CAPTION * 0.8f);
            text.SetAlignment(TextAlign::MIDDLE_RIGHT);
            text.SetColor(Style::Colors().TEXT_SECONDARY);
            text.SetRaycastTarget(false);
            text.SetText(StringTable::GetString(KEYS[i]));
            label.GetRectTransform().SetSizeDelta({ LABEL_WIDTH, LABEL_HEIGHT });
            mLevelTexts.push_back(&text);
        }
    // Just inside the plot's right end, each under the top of its level's boxes.
    const float right = graphX0 + graphHorizontalStep * measurementLength;
    // Measured from the right end, the swatch's centre lies 10 + 9 = 19 units in and the text's
    // centre 20 + 18 + 210 = 248.
    for (std::size_t i = 0; i < mLevelTexts.size(); ++i) {
        const float top = graphY0 + static_cast<float>(StressHeight(LEVELS[i])) * boxVerticalRatio - LABEL_HEIGHT * 0.5f;
        mLevelSwatches[i]->GetRectTransform().SetLocalPosition(Vector2 { right - GAP - SWATCH * 0.5f, top });
        mLevelTexts[i]->GetRectTransform().SetLocalPosition(Vector2 { right - 2 * GAP - SWATCH - LABEL_WIDTH * 0.5f, top });
    }
}

void StressBoxController::AddStressData(const Stress* s, float currentTime)
{
    if (!s)
        return;
    // The end of a box is known only when the next point comes: with a step of 4, points at 10 and
    // 25 make the first box 60 wide. The newest box stays 1 wide until then.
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
    // Otherwise the next point would resize a box that has been destroyed.
    currentObject = nullptr;
}

} // namespace nv
