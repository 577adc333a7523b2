#pragma once

#include "charts/GridLineLayout.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace nv {

class GameObject;
class Polyline;
class RectTransform;

// The axis, five horizontal grid lines and their bpm labels of the beat graph, for a bpm range.
// Each line is a copy of a template object: a two-point polyline with a child label "Text".
class GridLinesController : public ComponentT<GridLinesController> {
public:
    struct AGridLine {
        GameObject* theObject = nullptr;
        Polyline* theLineRenderer = nullptr;
    };

    // Configured; found by these names in the scene when a layout does not set them. Instead of
    // an object, the template may be a layout template: "Name" of the layout file the controller
    // was built from, or "layouts/other.json#Name".
    RectTransform* graphRect = nullptr;
    GameObject* GridLineTemplate = nullptr;
    std::string GridLineTemplateName;

    float graphWidth = 0;
    float graphHeight = 0;
    int BPM_MIN = 0;
    int BPM_MAX = 0;
    float graphHorizontalMargin = 0;
    float graphVerticalMargin = 0;
    float graphX0 = 0;
    float graphXmax = 0;
    float graphY0 = 0;
    float graphYmax = 0;
    int lineIndex = 0; // numbers the lines "grid {0}"; never reset
    std::vector<AGridLine> lineList;

    void Awake() override;
    void RemapReferences(const CloneMap& map) override;

    // Replaces every line with the six of this range.
    void DrawGlidLines(int bpmMin, int bpmMax);
    void ResetUiLineRenderer();
    AGridLine GetALine(Vector2 p1, Vector2 p2, const std::string& label = {});

private:
    GameObject& MakeLineObject(const std::string& name);
};

} // namespace nv
