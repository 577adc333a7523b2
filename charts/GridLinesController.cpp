/*
 * Builds the beat graph's grid as scene objects. DrawGlidLines takes the geometry from
 * GridLineLayout, copies it into the public fields, removes the old lines and creates one object
 * per layout line through GetALine. MakeLineObject supplies each copy, either from a template
 * object or from a layout file.
 */
#include "charts/GridLinesController.h"

#include "engine/core/GameObject.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"

namespace nv {

void GridLinesController::Awake()
{
    if (!graphRect)
        graphRect = BindInScene<RectTransform>("graphRect");
    // A configured template name suppresses the scene lookup, because MakeLineObject prefers an
    // object whenever one is set.
    if (!GridLineTemplate && GridLineTemplateName.empty())
        GridLineTemplate = BindInScene<GameObject>("GridLineTemplate");
}

// Redirects the references through the clone map, including those to lines already drawn, so that
// a copy does not go on using the original's objects.
void GridLinesController::RemapReferences(const CloneMap& map)
{
    graphRect = map.Map(graphRect);
    GridLineTemplate = map.Map(GridLineTemplate);
    for (AGridLine& line : lineList) {
        line.theObject = map.Map(line.theObject);
        map.Remap(line.theLineRenderer);
    }
}

void GridLinesController::DrawGlidLines(int bpmMin, int bpmMax)
{
    BPM_MIN = bpmMin;
    BPM_MAX = bpmMax;
    // `graphRect` is used unchecked, so it must be set or bound by Awake before the first draw.
    Vector2 size = graphRect->Size();
    GridLineLayout layout = GridLineLayout::Compute(size.x, size.y, bpmMin, bpmMax);
    graphWidth = layout.graphWidth;
    graphHeight = layout.graphHeight;
    graphHorizontalMargin = layout.graphHorizontalMargin;
    graphVerticalMargin = layout.graphVerticalMargin;
    graphX0 = layout.graphX0;
    graphXmax = layout.graphXmax;
    graphY0 = layout.graphY0;
    graphYmax = layout.graphYmax;

    ResetUiLineRenderer();
    for (const GridLineLayout::Line& line : layout.lines)
        lineList.push_back(GetALine(line.p1, line.p2, line.label));
}

void GridLinesController::ResetUiLineRenderer()
{
    for (AGridLine& line : lineList)
        if (line.theObject)
            line.theObject->Destroy();
    // Drops the pointers along with the objects, so no later reset destroys them twice.
    lineList.clear();
}

GameObject& GridLinesController::MakeLineObject(const std::string& name)
{
    if (GridLineTemplate)
        return Instantiate(*GridLineTemplate, Owner(), name);
    std::string file = Owner().LayoutSource();
    std::string templ = GridLineTemplateName;
    // "layouts/other.json#Name" splits into that file and "Name"; without a '#', the owner's own
    // layout file is searched.
    if (auto hash = templ.find('#'); hash != std::string::npos) {
        file = templ.substr(0, hash);
        templ = templ.substr(hash + 1);
    }
    return LayoutLoader::Instantiate(file, templ, Owner(), name);
}

// Does not register the line: a caller must put the result in `lineList`, or ResetUiLineRenderer
// will not remove it.
GridLinesController::AGridLine GridLinesController::GetALine(Vector2 p1, Vector2 p2, const std::string& label)
{
    GameObject& object = MakeLineObject(Format("grid {0}", lineIndex++));
    // The template usually waits hidden in the layout; its copies are shown.
    object.SetActive(true);
    RectTransform& rt = object.GetRectTransform();
    // Clears any placement taken over from the template, since the endpoints are relative to the
    // plot's centre.
    rt.SetLocalPosition(Vector3 { 0, 0, 0 });
    rt.SetLocalRotation(0);
    rt.SetLocalScale(Vector3 { 1, 1, 1 });

    AGridLine line;
    line.theObject = &object;
    line.theLineRenderer = object.GetComponent<Polyline>();
    if (line.theLineRenderer)
        line.theLineRenderer->SetPoints({ p1, p2 });

    // The label sits level with the line's start.
    if (GameObject* textObject = object.FindChild("Text")) {
        if (Text* text = textObject->GetComponent<Text>())
            text->SetText(label);
        RectTransform& trt = textObject->GetRectTransform();
        Vector3 pos = trt.LocalPosition();
        // Only the height changes; x and z stay as the template placed them.
        trt.SetLocalPosition(Vector3 { pos.x, p1.y, pos.z });
    }
    if (line.theLineRenderer)
        line.theLineRenderer->SetVerticesDirty();
    return line;
}

} // namespace nv
