/*
 * Builds a 1080-wide chart page out of scene objects and hands that builder to the scene manager.
 * The Build functions each add one row of cards at the y they are given and return the y for the
 * next row, so the order of the calls is the order on the screen. The chart objects are created
 * without data. ChartGalleryCtrl, added to the page at the end, finds them by object name and
 * fills them, so a name changed here has to change there too.
 */
#include "devtools/charts/ChartGallery.h"

#include "charts/GraphDrawer.h"
#include "charts/GridLinesController.h"
#include "charts/RingGraphDrawer.h"
#include "charts/RingOverlay.h"
#include "charts/UICustomRender.h"
#include "devtools/charts/ChartGalleryCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/StringTable.h"
#include "ui/localization/scene/StringManager.h"

#include <cmath>
#include <string>
#include <vector>

namespace nv {
namespace {

std::string S(std::string_view key) { return StringTable::GetString(key); }

// Rectangles are (x, y from the top, width, height) inside the parent, like a phone screen.
constexpr float PAGE_MARGIN = Style::SPACE_L;
constexpr float CARD_PADDING = Style::SPACE_M;
constexpr float CARD_GAP = 20;
constexpr float HEADER_HEIGHT = 140;
constexpr float CARD_TITLE_HEIGHT = 72;
constexpr float CONTENT_WIDTH = 1080 - 2 * PAGE_MARGIN;
// Two half-width cards and the gap between them add up to CONTENT_WIDTH, so a pair lines up with
// the full-width cards above and below.
constexpr float HALF_WIDTH = (CONTENT_WIDTH - CARD_GAP) / 2;
constexpr float LABEL_ROOM = 64; // under a chart, for its time labels
constexpr Color PAGE_BACKGROUND = Color::FromRgb(0xF3F7FC);
constexpr Color CARD_SHADOW = { 0.10f, 0.16f, 0.22f, 0.07f };

// Pins the object to the parent's top-left corner and turns the downward y of the rectangle into
// the upward y of the transform. The pivot changes only the point the object is positioned by, not
// the area it covers.
GameObject& Place(GameObject& parent, std::string name, Rect r, Vector2 pivot = { 0, 1 })
{
    GameObject& o = parent.AddChild(std::move(name));
    RectTransform& rt = o.GetRectTransform();
    rt.SetAnchors({ 0, 1 }, { 0, 1 });
    rt.SetPivot(pivot);
    // The anchored position is that of the pivot, so the pivot's share of the size is added. A 100
    // x 40 box at (0, 0) goes to (50, -20) with a centred pivot and to (0, 0) with the default
    // top-left one.
    rt.SetAnchoredPosition({ r.x + r.width * pivot.x, -r.y - r.height * (1 - pivot.y) });
    rt.SetSizeDelta({ r.width, r.height });
    return o;
}

// With the anchors on the parent's corners and a size delta of zero, the child has the parent's
// size and follows it. The pivot is left as AddChild gives it.
GameObject& Fill(GameObject& parent, std::string name)
{
    GameObject& o = parent.AddChild(std::move(name));
    o.GetRectTransform().SetAnchors({ 0, 0 }, { 1, 1 });
    o.GetRectTransform().SetSizeDelta({ 0, 0 });
    return o;
}

// Boxes are decoration here, so they are taken out of pointer hits and cannot cover a chart's own
// surface.
Image& AddBox(GameObject& o, Color color, float radius)
{
    Image& image = o.AddComponent<Image>();
    image.SetColor(color);
    image.SetCornerRadius(radius);
    image.SetRaycastTarget(false);
    return image;
}

Text& AddText(GameObject& o, std::string text, float size, Color color, TextAlign align, bool bold = false)
{
    Text& t = o.AddComponent<Text>();
    t.SetText(std::move(text));
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(align);
    t.SetBold(bold);
    return t;
}

// The shadow is a sibling placed before the card, so the card is drawn over it. It starts 4 below
// the card's top and ends 10 below its bottom, with 2 more on either side. Content positions are
// relative to the returned card, with the title taking the first CARD_TITLE_HEIGHT.
GameObject& AddCard(GameObject& page, std::string name, Rect r, std::string title)
{
    GameObject& shadow = Place(page, name + "Shadow", { r.x - 2, r.y + 4, r.width + 4, r.height + 6 });
    AddBox(shadow, CARD_SHADOW, Style::RADIUS_CARD + 2);
    GameObject& card = Place(page, std::move(name), r);
    AddBox(card, Style::Colors().BACKGROUND, Style::RADIUS_CARD);
    GameObject& t = Place(card, "Title", { CARD_PADDING, 10, r.width - 2 * CARD_PADDING, CARD_TITLE_HEIGHT - 10 });
    AddText(t, std::move(title), Style::FONT_BODY, Style::Colors().TEXT, TextAlign::MIDDLE_LEFT, true);
    return card;
}

// A graph drawer as the screens lay it out: centred pivot, a transparent surface that catches the
// pointer, the bar and dot renderers filling it and the label the time labels are copied from.
GraphDrawer& AddGraph(GameObject& card, std::string name, Rect r, float labelWidth = 130)
{
    GameObject& o = Place(card, std::move(name), r, { 0.5f, 0.5f });
    GraphDrawer& drawer = o.AddComponent<GraphDrawer>();
    drawer.SetColor(Color::Clear());
    // A faint floor under the chart.
    GameObject& floor = Place(o, "Floor", { 0, r.height - 2, r.width, 2 });
    AddBox(floor, Color::FromRgb(0xE3E8EE), 0);
    // The order of the two layers matters: the circles come after the bars and so are drawn on top
    // of them.
    Fill(o, "BarRender").AddComponent<UICustomRender>();
    Fill(o, "CircleRender").AddComponent<UICustomRender>().SourceImage = UICustomRender::SoftCircleTexture();
    // labelWidth sets the box of this label only. The text starts empty and may run past the box,
    // so a longer label is not wrapped.
    GameObject& label = Place(o, "TimeBaseText", { 0, 0, labelWidth, 40 }, { 0.5f, 0.5f });
    AddText(label, "", Style::FONT_CAPTION, Style::Colors().TEXT_SECONDARY, TextAlign::MIDDLE_CENTER)
        .SetHorizontalOverflow(Text::HORIZONTAL_OVERFLOW::OVERFLOW);
    return drawer;
}

void BuildHeader(GameObject& page)
{
    GameObject& header = Place(page, "Header", { 0, 0, 1080, HEADER_HEIGHT });
    AddBox(header, Style::Colors().ACCENT, 0);
    AddText(Place(header, "HeaderTitle", { PAGE_MARGIN, 22, 700, 64 }), S("dev_charts"), Style::FONT_TITLE, Style::Colors().TEXT_ON_ACCENT,
        TextAlign::MIDDLE_LEFT, true);
    // The date is a literal equal to the default Day of ChartGalleryCtrl; the two have to be
    // changed together.
    AddText(Place(header, "HeaderSubtitle", { PAGE_MARGIN, 86, 900, 40 }), Format(S("dev_charts_subtitle"), "2024-05-10"),
        Style::FONT_CAPTION, Style::Colors().TEXT_ON_ACCENT.WithAlpha(0.85f), TextAlign::MIDDLE_LEFT);
}

float BuildSteps(GameObject& page, float y)
{
    const float h = 320;
    GameObject& card = AddCard(page, "StepCard", { PAGE_MARGIN, y, CONTENT_WIDTH, h }, S("dev_step_count"));
    const float ring = 236;
    // The ring box ends at 72 + 4 + 236 = 312, which leaves 8 of the card's 320 below it.
    GameObject& ringObject = Place(card, "StepRingGraphDrawer", { CARD_PADDING, CARD_TITLE_HEIGHT + 4, ring, ring }, { 0.5f, 0.5f });
    ringObject.AddComponent<RingGraphDrawer>().SetColor(Color::Clear());
    Fill(ringObject, "Render").AddComponent<UICustomRender>();
    // Uses the card's background colour, so it has to follow when the card is given another one.
    // The two texts are added after it to be drawn on top.
    Fill(ringObject, "Overlay").AddComponent<RingOverlay>().SetColor(Style::Colors().BACKGROUND);
    GameObject& value = Place(ringObject, "StepText", { 40, 70, ring - 80, 56 });
    // Fixed text, not a sum of the generated slots, so changing the sample data leaves it as it
    // is.
    AddText(value, "7,245", Style::FONT_LABEL, Style::Colors().ACCENT, TextAlign::MIDDLE_CENTER, true);
    GameObject& unit = Place(ringObject, "StepUnitText", { 40, 126, ring - 80, 36 });
    AddText(unit, S("step"), Style::FONT_CAPTION, Style::Colors().TEXT_SECONDARY, TextAlign::MIDDLE_CENTER);

    const float x = CARD_PADDING + ring + Style::SPACE_L;
    // The chart takes what is left to the right of the ring. Its height is 320 - 72 - 10 - 64 =
    // 174, and the 64 stay free under it for the time labels.
    AddGraph(card, "StepGraphDrawer", { x, CARD_TITLE_HEIGHT + 10, CONTENT_WIDTH - x - CARD_PADDING, h - CARD_TITLE_HEIGHT - 10 - LABEL_ROOM });
    return y + h + CARD_GAP;
}

float BuildRate(GameObject& page, float y)
{
    const float h = 260;
    GameObject& card = AddCard(page, "RateCard", { PAGE_MARGIN, y, CONTENT_WIDTH, h }, S("title_heart_rate"));
    AddGraph(card, "RateGraphDrawer",
        { CARD_PADDING, CARD_TITLE_HEIGHT, CONTENT_WIDTH - 2 * CARD_PADDING, h - CARD_TITLE_HEIGHT - LABEL_ROOM });
    return y + h + CARD_GAP;
}

float BuildBp(GameObject& page, float y)
{
    const float h = 290;
    GameObject& card = AddCard(page, "BPCard", { PAGE_MARGIN, y, CONTENT_WIDTH, h }, S("title_blood_pressure"));
    const float left = CARD_PADDING + 70; // room for the mmHg labels
    // Narrower labels than the default 130, passed as 76. The height works out as 290 - 72 - 14 -
    // 64 = 140.
    AddGraph(card, "BPGraphDrawer",
        { left, CARD_TITLE_HEIGHT + 14, CONTENT_WIDTH - left - CARD_PADDING, h - CARD_TITLE_HEIGHT - 14 - LABEL_ROOM }, 76);
    return y + h + CARD_GAP;
}

// Two cards share one row, so both use the same y and height and y advances only once. Neither
// chart reserves LABEL_ROOM.
float BuildSleepAndShares(GameObject& page, float y)
{
    const float h = 250;
    GameObject& sleep = AddCard(page, "SleepCard", { PAGE_MARGIN, y, HALF_WIDTH, h }, S("title_sleep"));
    AddGraph(sleep, "SleepGraphDrawer", { CARD_PADDING, CARD_TITLE_HEIGHT, HALF_WIDTH - 2 * CARD_PADDING, h - CARD_TITLE_HEIGHT - CARD_PADDING });
    GameObject& shares = AddCard(page, "ShareCard", { PAGE_MARGIN + HALF_WIDTH + CARD_GAP, y, HALF_WIDTH, h }, S("dev_intensity"));
    AddGraph(shares, "RateSportGraphDrawer", { CARD_PADDING, CARD_TITLE_HEIGHT + 40, HALF_WIDTH - 2 * CARD_PADDING, 70 });
    return y + h + CARD_GAP;
}

float BuildSleepSingle(GameObject& page, float y)
{
    const float h = 250;
    GameObject& card = AddCard(page, "SleepSingleCard", { PAGE_MARGIN, y, CONTENT_WIDTH, h }, S("dev_sleep_detail"));
    AddGraph(card, "SleepSingleGraphDrawer",
        { CARD_PADDING, CARD_TITLE_HEIGHT, CONTENT_WIDTH - 2 * CARD_PADDING, h - CARD_TITLE_HEIGHT - CARD_PADDING });
    return y + h + CARD_GAP;
}

// The grid and the trace share one coordinate space, measured from the centre of graphRect because
// of its centred pivot. The drawing area is inset by a twelfth of the width and a tenth of the
// height on each side.
float BuildBeatGraph(GameObject& page, float y)
{
    const float h = 260;
    GameObject& card = AddCard(page, "BeatCard", { PAGE_MARGIN, y, CONTENT_WIDTH, h }, S("dev_beat_wave"));
    const float w = CONTENT_WIDTH - 2 * CARD_PADDING, gh = h - CARD_TITLE_HEIGHT - 10;
    GameObject& graph = Place(card, "graphRect", { CARD_PADDING, CARD_TITLE_HEIGHT, w, gh }, { 0.5f, 0.5f });

    GameObject& templ = graph.AddChild("GridLineTemplate");
    // Switched off before it gets its components, so that the template itself never appears on the
    // page.
    templ.SetActive(false);
    Polyline& line = templ.AddComponent<Polyline>();
    line.SetThickness(3);
    line.SetColor(Color::FromRgb(0xC9D2DA));
    GameObject& text = Place(templ, "Text", { 0, 0, 80, 36 }, { 0.5f, 0.5f });
    AddText(text, "", Style::FONT_CAPTION, Style::Colors().TEXT_SECONDARY, TextAlign::MIDDLE_RIGHT);
    // Replaces the position set by Place. The 80 wide, centred box lands 50 left of the inner
    // area's left edge, so the right-aligned text ends 10 before that edge.
    text.GetRectTransform().SetLocalPosition(Vector2 { w / 12 - w / 2 - 50, 0 });

    graph.AddChild("GridLines").AddComponent<GridLinesController>();

    // A made-up beat trace over the grid, mapped like the measurement screen maps its range.
    std::vector<Vector2> points;
    // With a height of 178, y0 is 17.8 - 89 = -71.2 and y1 is 71.2.
    const float x0 = w / 12 - w / 2, x1 = w / 2 - w / 12, y0 = gh / 10 - gh / 2, y1 = gh / 2 - gh / 10;
    for (int i = 0; i <= 60; ++i) {
        float t = i / 60.0f;
        // The two sines add at most 13 either way, which keeps the trace between 59 and 85 and so
        // inside the mapped range.
        float bpm = 72 + 9 * std::sin(t * 17) + 4 * std::sin(t * 41 + 1);
        // Maps 55..95 to y0..y1, the same range ChartGalleryCtrl passes to the grid lines; change
        // both or the trace no longer fits the grid. A value of 75 gives 20 / 40 = 0.5, the
        // middle.
        points.push_back({ x0 + (x1 - x0) * t, y0 + (y1 - y0) * (bpm - 55) / 40 });
    }
    GameObject& trace = graph.AddChild("BeatLine");
    Polyline& beat = trace.AddComponent<Polyline>();
    beat.SetThickness(5);
    beat.SetColor(ColorSet::GetColor("STRESS_GRAPH_LINE"));
    beat.SetPoints(std::move(points));
    return y + h + CARD_GAP;
}

void BuildChartGallery(GameObject& root)
{
    // Comes first because the card titles are looked up while the page is being built.
    StringManager::LoadForLanguage();
    GameObject& page = Fill(root, "ChartGalleryCtrl");
    AddBox(page, PAGE_BACKGROUND, 0);
    BuildHeader(page);
    // From 164 the rows start at 504, 784, 1094, 1364 and 1634, and the last card ends at 1894.
    // Making a row taller pushes the later ones towards the bottom of the screen.
    float y = HEADER_HEIGHT + 24;
    y = BuildSteps(page, y);
    y = BuildRate(page, y);
    y = BuildBp(page, y);
    y = BuildSleepAndShares(page, y);
    y = BuildSleepSingle(page, y);
    BuildBeatGraph(page, y);
    // Added once the charts exist, because its Awake looks them up by object name.
    page.AddComponent<ChartGalleryCtrl>();
}

} // namespace

void RegisterChartGalleryScene(SceneManager& scenes) { scenes.Register(CHART_GALLERY_SCENE, BuildChartGallery); }

} // namespace nv
