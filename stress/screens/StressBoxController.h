#pragma once

#include "engine/core/Component.h"
#include "stress/analysis/Stress.h"

#include <map>
#include <memory>
#include <vector>

namespace nv {

class Image;
class Text;

// A row of translucent boxes under the beat line, one per stress point: each box starts at its
// point's time, reaches to the next point, and is as tall as its level (a quarter of the plot for
// relaxed up to the whole plot for high stress). The boxes have an axis of their own at the
// plot's right end: each level's name, with a swatch of its colour, at the top of its height, so
// that they are not read against the beats' bpm axis.
class StressBoxController : public ComponentT<StressBoxController> {
public:
    using Stress = Quintrel::StressCheck::Stress;
    using StressLevel = Stress::StressLevel;

    static constexpr float BOX_ALPHA = 0.5f;

    // Configured: the box template, bound by the name "stressBox" among the controller's children.
    GameObject* stressBox = nullptr;

    // Heights in percent of the plot by level.
    static int StressHeight(StressLevel level);

    // Stores the metrics and clears the boxes when the position, step or length changed.
    void SetMetrics(float x0, float y0, float horizontalStep, float length, float graphMaxY);
    void AddStressData(const Stress* s, float currentTime);
    void ClearStressBoxes();

    const std::vector<GameObject*>& GetStressBoxes() const { return stressBoxList; }
    // The level axis's names, relaxed first; made at the first SetMetrics.
    const std::vector<Text*>& GetLevelTexts() const { return mLevelTexts; }
    float GetBoxVerticalRatio() const { return boxVerticalRatio; }

    void Awake() override;
    void RemapReferences(const CloneMap& map) override;

private:
    float graphX0 = 0;
    float graphY0 = 0;
    float graphHorizontalStep = 0;
    float boxVerticalRatio = 0;
    float measurementLength = 0;
    StressLevel previousStress = StressLevel::NotAvailable;
    GameObject* currentObject = nullptr;
    float previousTime = 0;
    std::vector<GameObject*> stressBoxList;
    std::vector<Text*> mLevelTexts;
    std::vector<Image*> mLevelSwatches;
    void LayLevelAxis();
    int mBoxNumber = 0;
};

} // namespace nv
