#include "charts/ChartComponentTypes.h"

#include "charts/GraphDrawer.h"
#include "charts/GridLinesController.h"
#include "charts/PeriodChart.h"
#include "charts/RadarChartLineUGUI.h"
#include "charts/RadarChartPolygonUGUI.h"
#include "charts/RingGraphDrawer.h"
#include "charts/RingOverlay.h"
#include "charts/UICustomRender.h"
#include "charts/WeightGraphDrawer.h"
#include "engine/core/GameObject.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"

#include <stdexcept>
#include <string>

namespace nv {

namespace {

    // "@soft_circle" names the generated dot picture; anything else is an image below the assets.
    constexpr const char* SOFT_CIRCLE = "@soft_circle";

    // The builder is taken by value and handed back, so the caller can go on chaining Property and
    // Field after the optional base has been added.
    template <class T> ComponentTypes::Builder<T> WithGraphic(ComponentTypes::Builder<T> builder)
    {
        // Looked up once, at registration. If "Graphic" is registered later, the chart types stay
        // without its properties and nothing reports it, so the order at start-up matters.
        if (ComponentTypes::Find("Graphic"))
            builder.Extends("Graphic");
        return builder;
    }

    // A reference to a component on another object of the layout, given by path.
    template <class Owner, class Target>
    void SetReference(Owner& owner, Target* Owner::*member, const LayoutValue& value, const char* property)
    {
        // The callback keeps its own copy of the path for the error message. The owner is held by
        // reference and the property name as a bare pointer, so the owner must still exist when
        // the callback runs, and callers pass string literals.
        std::string path = value.AsString();
        value.AsObject([&owner, member, path, property](GameObject& object) {
            Target* target = nullptr;
            // The declared type of the member picks the branch at compile time. An object or its
            // RectTransform is always there to point at, so only the component lookup can come
            // back empty.
            if constexpr (std::is_same_v<Target, GameObject>)
                target = &object;
            else if constexpr (std::is_same_v<Target, RectTransform>)
                target = &object.GetRectTransform();
            else
                target = object.GetComponent<Target>();
            // Thrown before the assignment, so a failed lookup leaves the member as it was. The
            // text names both the property and the path, for instance "BarRender: a/b has no
            // matching component".
            if (!target)
                throw std::runtime_error(std::string(property) + ": " + path + " has no matching component");
            owner.*member = target;
        });
    }

} // namespace

void RegisterChartComponentTypes()
{
    WithGraphic(ComponentTypes::Register<UICustomRender>("UICustomRender"))
        .Property("SourceImage", [](UICustomRender& r, const LayoutValue& v) {
            if (v.AsString() == SOFT_CIRCLE)
                r.SourceImage = UICustomRender::SoftCircleTexture();
            else
                r.SourceImage = Texture::Load(v.AsAssetPath());
        });

    WithGraphic(ComponentTypes::Register<GraphDrawer>("GraphDrawer"))
        .Property("BarRender", [](GraphDrawer& g, const LayoutValue& v) { SetReference(g, &GraphDrawer::BarRender, v, "BarRender"); })
        .Property("CircleRender",
            [](GraphDrawer& g, const LayoutValue& v) { SetReference(g, &GraphDrawer::CircleRender, v, "CircleRender"); })
        .Property("TimeBaseText",
            [](GraphDrawer& g, const LayoutValue& v) { SetReference(g, &GraphDrawer::TimeBaseText, v, "TimeBaseText"); })
        .Property("ReadoutText",
            [](GraphDrawer& g, const LayoutValue& v) { SetReference(g, &GraphDrawer::ReadoutText, v, "ReadoutText"); })
        .Field("DetailChart", &GraphDrawer::DetailChart);

    WithGraphic(ComponentTypes::Register<PeriodChart>("PeriodChart"))
        .Property("BarRender", [](PeriodChart& g, const LayoutValue& v) { SetReference(g, &PeriodChart::BarRender, v, "BarRender"); })
        .Property("LabelText", [](PeriodChart& g, const LayoutValue& v) { SetReference(g, &PeriodChart::LabelText, v, "LabelText"); })
        .Property("ReadoutText", [](PeriodChart& g, const LayoutValue& v) { SetReference(g, &PeriodChart::ReadoutText, v, "ReadoutText"); })
        .Field("BarColor", &PeriodChart::BarColor)
        .Field("GoalColor", &PeriodChart::GoalColor)
        .Field("GridColor", &PeriodChart::GridColor)
        .Field("SelectColor", &PeriodChart::SelectColor)
        .Field("PartColor", &PeriodChart::PartColor);

    WithGraphic(ComponentTypes::Register<WeightGraphDrawer>("WeightGraphDrawer"))
        .Property("BarRender",
            [](WeightGraphDrawer& g, const LayoutValue& v) { SetReference(g, &WeightGraphDrawer::BarRender, v, "BarRender"); })
        .Property("CircleRender",
            [](WeightGraphDrawer& g, const LayoutValue& v) { SetReference(g, &WeightGraphDrawer::CircleRender, v, "CircleRender"); })
        .Property("DayText",
            [](WeightGraphDrawer& g, const LayoutValue& v) { SetReference(g, &WeightGraphDrawer::DayText, v, "DayText"); });

    WithGraphic(ComponentTypes::Register<RadarChartLineUGUI>("RadarChartLineUGUI"))
        .Field("VerticesCount", &RadarChartLineUGUI::VerticesCount)
        .Field("MaxVolume", &RadarChartLineUGUI::MaxVolume)
        .Field("LineWidth", &RadarChartLineUGUI::LineWidth)
        .Field("DrawMajorGrid", &RadarChartLineUGUI::DrawMajorGrid)
        .Field("MajorGridInterval", &RadarChartLineUGUI::MajorGridInterval);

    WithGraphic(ComponentTypes::Register<RadarChartPolygonUGUI>("RadarChartPolygonUGUI"))
        .Field("VerticesCount", &RadarChartPolygonUGUI::VerticesCount)
        .Field("MaxVolume", &RadarChartPolygonUGUI::MaxVolume)
        .Field("Volumes", &RadarChartPolygonUGUI::Volumes);

    WithGraphic(ComponentTypes::Register<RingGraphDrawer>("RingGraphDrawer"))
        .Property("Render", [](RingGraphDrawer& g, const LayoutValue& v) { SetReference(g, &RingGraphDrawer::Render, v, "Render"); });

    WithGraphic(ComponentTypes::Register<RingOverlay>("RingOverlay"))
        .Field("innerRadius", &RingOverlay::innerRadius)
        .Field("outerRadius", &RingOverlay::outerRadius);

    ComponentTypes::Register<GridLinesController>("GridLinesController")
        .Property("graphRect",
            [](GridLinesController& g, const LayoutValue& v) { SetReference(g, &GridLinesController::graphRect, v, "graphRect"); })
        .Property("GridLineTemplate", [](GridLinesController& g, const LayoutValue& v) {
            SetReference(g, &GridLinesController::GridLineTemplate, v, "GridLineTemplate");
        })
        .Field("GridLineTemplateName", &GridLinesController::GridLineTemplateName);
}

} // namespace nv
