/*
 * Builds a 1080 x 1920 page that shows the UI controls on cards, with a confirmation dialog over
 * them, and registers it as a scene. Small helpers place boxes, texts, cards and buttons. The
 * Build functions for the rows take a top y and return the next one, and the last row uses up the
 * height that remains. Controls are created under fixed object names with little or no state of
 * their own, and GalleryCtrl is added to the page after all of them exist.
 */
#include "devtools/gallery/Gallery.h"

#include "devtools/gallery/GalleryCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MeshElement.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/Format.h"
#include "ui/localization/StringTable.h"
#include "ui/localization/scene/StringManager.h"

#include <array>
#include <cmath>

namespace nv {
namespace {

std::string S(std::string_view key) { return StringTable::GetString(key); }

// The page is laid out from the top-left like a phone screen: rectangles are (x, y from the top,
// width, height) inside the parent.
constexpr float PAGE_MARGIN = Style::SPACE_L;
constexpr float CARD_PADDING = Style::SPACE_M;
constexpr float CARD_GAP = Style::SPACE_S;
constexpr float HEADER_HEIGHT = 180;
constexpr float CARD_TITLE_HEIGHT = 72;
constexpr float CONTENT_WIDTH = 1080 - 2 * PAGE_MARGIN;
// Two half cards plus one gap are exactly as wide as a full card, which keeps the right edges in
// line.
constexpr float HALF_WIDTH = (CONTENT_WIDTH - CARD_GAP) / 2;
constexpr Color PAGE_BACKGROUND = Color::FromRgb(0xF3F7FC);
// The cards' shadow, already blended over the page colour: an opaque fill costs a fraction of a
// translucent one in the software renderer, and the page behind it is one colour anyway.
constexpr Color CARD_SHADOW = Color::FromRgb(0xE4E9EF);

// Anchor and pivot are both the top-left corner, so the rectangle's x is used as it is and y only
// changes its sign: a box 30 from the top gets -30.
GameObject& Place(GameObject& parent, std::string name, Rect r)
{
    GameObject& o = parent.AddChild(std::move(name));
    RectTransform& rt = o.GetRectTransform();
    rt.SetAnchors({ 0, 1 }, { 0, 1 });
    rt.SetPivot({ 0, 1 });
    rt.SetAnchoredPosition({ r.x, -r.y });
    rt.SetSizeDelta({ r.width, r.height });
    return o;
}

// Stretches over the whole parent and follows its size. The pivot stays in the middle, unlike with
// Place, and the heart chart has to shift its points for that.
GameObject& Fill(GameObject& parent, std::string name)
{
    GameObject& o = parent.AddChild(std::move(name));
    RectTransform& rt = o.GetRectTransform();
    rt.SetAnchors({ 0, 0 }, { 1, 1 });
    rt.SetSizeDelta({ 0, 0 });
    return o;
}

// Boxes do not take the pointer, so they can lie over or under a control without blocking it. A
// caller that needs a box to catch the pointer has to switch that on again, as BuildDialog does
// for its panel.
Image& AddBox(GameObject& o, Color color, float radius)
{
    Image& image = o.AddComponent<Image>();
    image.SetColor(color);
    image.SetCornerRadius(radius);
    image.SetRaycastTarget(false);
    return image;
}

// Makes its own child object for the text, so the name is that of the text object and the
// rectangle is relative to the parent. The returned Text lets a caller change the layout
// afterwards, as AddButton does.
Text& AddText(GameObject& parent, std::string name, Rect r, std::string text, float size, Color color,
    TextAlign align = TextAlign::MIDDLE_LEFT, bool bold = false)
{
    GameObject& o = Place(parent, std::move(name), r);
    Text& t = o.AddComponent<Text>();
    t.SetText(std::move(text));
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(align);
    t.SetBold(bold);
    return t;
}

// A white card with a soft shadow and a title; returns the card for its content.
GameObject& AddCard(GameObject& page, std::string name, Rect r, std::string title)
{
    // Must come before the card: both are children of the page, and the later one is drawn on top.
    // The shadow shows 2 at the sides and 10 below the card.
    GameObject& shadow = Place(page, name + "Shadow", { r.x - 2, r.y + 4, r.width + 4, r.height + 6 });
    AddBox(shadow, CARD_SHADOW, Style::RADIUS_CARD + 2);
    GameObject& card = Place(page, std::move(name), r);
    AddBox(card, Style::Colors().BACKGROUND, Style::RADIUS_CARD);
    AddText(card, "Title", { CARD_PADDING, 12, r.width - 2 * CARD_PADDING, CARD_TITLE_HEIGHT - 12 }, std::move(title),
        Style::FONT_BODY, Style::Colors().TEXT, TextAlign::MIDDLE_LEFT, true);
    return card;
}

// PRIMARY is filled with the accent colour; SECONDARY is an accent outline with an accent label on
// the card's background.
enum class BUTTON_KIND { PRIMARY, SECONDARY };

// Builds the button from an object with an Image as its target graphic and a label on top. The
// corner radius is half the height, which gives round ends at whatever height is passed.
Button& AddButton(GameObject& parent, std::string name, Rect r, std::string label, BUTTON_KIND kind)
{
    GameObject& o = Place(parent, std::move(name), r);
    const bool primary = kind == BUTTON_KIND::PRIMARY;
    if (!primary) {
        // An outlined button: the accent rim is a slightly larger rounded box under the face.
        GameObject& rim = Fill(o, "Rim");
        AddBox(rim, Style::Colors().ACCENT, r.height / 2);
        GameObject& face = Fill(o, "Face");
        // The face is 4 smaller on each side and its radius is 4 less as well, so the rim keeps an
        // even width of 4 around the curved ends too.
        face.GetRectTransform().SetOffsetMin({ 4, 4 });
        face.GetRectTransform().SetOffsetMax({ -4, -4 });
        AddBox(face, Style::Colors().BACKGROUND, r.height / 2 - 4);
    }
    // Both kinds get this image, also where it is fully transparent: the rim and face are boxes
    // that ignore the pointer, and the button needs a graphic of its own to work with.
    Image& background = o.AddComponent<Image>();
    background.SetColor(primary ? Style::Colors().ACCENT : Color::Clear());
    background.SetCornerRadius(r.height / 2);
    Button& button = o.AddComponent<Button>();
    button.SetTargetGraphic(&background);
    Text& text = AddText(o, "Label", { 0, 0, r.width, r.height }, std::move(label), Style::FONT_LABEL,
        primary ? Style::Colors().TEXT_ON_ACCENT : Style::Colors().ACCENT, TextAlign::MIDDLE_CENTER, true);
    // AddText has pinned the label to the top-left with a fixed size. Stretching the anchors makes
    // it follow the button instead, and the size delta must then go to zero, since it would now be
    // added to the button's size.
    text.GetRectTransform().SetAnchors({ 0, 0 }, { 1, 1 });
    text.GetRectTransform().SetSizeDelta({ 0, 0 });
    text.GetRectTransform().SetPivot({ 0.5f, 0.5f });
    text.GetRectTransform().SetAnchoredPosition({ 0, 0 });
    return button;
}

void BuildHeader(GameObject& page)
{
    GameObject& header = Place(page, "Header", { 0, 0, 1080, HEADER_HEIGHT });
    AddBox(header, Style::Colors().ACCENT, 0);
    AddText(header, "HeaderTitle", { PAGE_MARGIN, 30, 760, 84 }, S("dev_gallery"), Style::FONT_TITLE, Style::Colors().TEXT_ON_ACCENT,
        TextAlign::MIDDLE_LEFT, true);
    AddText(header, "HeaderSubtitle", { PAGE_MARGIN, 108, 900, 50 }, S("dev_gallery_subtitle"), Style::FONT_CAPTION,
        Style::Colors().TEXT_ON_ACCENT.WithAlpha(0.85f));
}

float BuildButtons(GameObject& page, float y)
{
    // The buttons start at 80, and after a gap of 8 comes a status text 64 high. That ends at
    // CONTROL_HEIGHT + 152, which leaves 4 of the card's height.
    const float h = CARD_TITLE_HEIGHT + Style::CONTROL_HEIGHT + 84;
    GameObject& card = AddCard(page, "ButtonCard", { PAGE_MARGIN, y, CONTENT_WIDTH, h }, S("dev_buttons"));
    // Three equal buttons share the inner width after the two gaps between them are taken off.
    const float w = (CONTENT_WIDTH - 2 * CARD_PADDING - 2 * Style::SPACE_S) / 3;
    float x = CARD_PADDING;
    const float by = CARD_TITLE_HEIGHT + 8;
    AddButton(card, "SaveButton", { x, by, w, Style::CONTROL_HEIGHT }, S("dev_save"), BUTTON_KIND::PRIMARY);
    x += w + Style::SPACE_S;
    AddButton(card, "CancelButton", { x, by, w, Style::CONTROL_HEIGHT }, S("cancel"), BUTTON_KIND::SECONDARY);
    x += w + Style::SPACE_S;
    AddButton(card, "DisabledButton", { x, by, w, Style::CONTROL_HEIGHT }, S("dev_disabled"), BUTTON_KIND::PRIMARY);
    AddText(card, "StatusText", { CARD_PADDING, by + Style::CONTROL_HEIGHT + 8, CONTENT_WIDTH - 2 * CARD_PADDING, 64 },
        S("dev_press_a_button"), Style::FONT_BODY, Style::Colors().TEXT_SECONDARY);
    return y + h + CARD_GAP;
}

// One row is a label of 56 over a note of 44, so 100 high, with the switch at the right edge. The
// texts give up the width of the switch so that they do not run under it. The Toggle's object gets
// the plain name, while the texts get that name with a suffix.
void AddToggleRow(GameObject& card, const char* name, float y, const std::string& label, const std::string& note)
{
    const float w = HALF_WIDTH - 2 * CARD_PADDING;
    AddText(card, std::string(name) + "Label", { CARD_PADDING, y, w - Style::SWITCH_WIDTH, 56 }, label, Style::FONT_BODY, Style::Colors().TEXT);
    AddText(card, std::string(name) + "Note", { CARD_PADDING, y + 56, w - Style::SWITCH_WIDTH, 44 }, note, Style::FONT_CAPTION,
        Style::Colors().TEXT_SECONDARY);
    GameObject& o = Place(card, name, { CARD_PADDING + w - Style::SWITCH_WIDTH, y + 8, Style::SWITCH_WIDTH, Style::SWITCH_HEIGHT });
    o.AddComponent<Toggle>();
}

float BuildSwitchesAndSlider(GameObject& page, float y)
{
    const float h = 340;
    GameObject& left = AddCard(page, "SwitchCard", { PAGE_MARGIN, y, HALF_WIDTH, h }, S("dev_switches"));
    // The rows start 128 apart and are 100 high, which leaves 28 between them. The second one ends
    // at 72 + 140 + 100 = 312 of the card's 340.
    AddToggleRow(left, "NotifyToggle", CARD_TITLE_HEIGHT + 12, S("dev_notifications"), S("dev_calls_and_messages"));
    AddToggleRow(left, "HeartToggle", CARD_TITLE_HEIGHT + 140, S("dev_heart_check"), S("dev_every_30_min"));

    GameObject& right = AddCard(page, "SliderCard", { PAGE_MARGIN + HALF_WIDTH + CARD_GAP, y, HALF_WIDTH, h }, S("target_steps"));
    const float w = HALF_WIDTH - 2 * CARD_PADDING;
    // Starts empty; the box is kept free above the slider for the value.
    AddText(right, "GoalValueText", { CARD_PADDING, CARD_TITLE_HEIGHT + 10, w, 110 }, "", Style::FONT_HEADLINE, Style::Colors().ACCENT,
        TextAlign::MIDDLE_LEFT, true);
    // The object is 24 higher than the knob, which gives the pointer some room above and below it.
    GameObject& slider = Place(right, "GoalSlider", { CARD_PADDING, CARD_TITLE_HEIGHT + 130, w, Style::SLIDER_KNOB + 24 });
    slider.AddComponent<Slider>();
    // The two end labels are fixed texts, not read from the slider, so they have to be edited by
    // hand if its range changes. Each takes half the width, one aligned left and the other right.
    AddText(right, "GoalMin", { CARD_PADDING, CARD_TITLE_HEIGHT + 220, w / 2, 44 }, "2,000", Style::FONT_CAPTION, Style::Colors().TEXT_SECONDARY);
    AddText(right, "GoalMax", { CARD_PADDING + w / 2, CARD_TITLE_HEIGHT + 220, w / 2, 44 }, "20,000", Style::FONT_CAPTION,
        Style::Colors().TEXT_SECONDARY, TextAlign::MIDDLE_RIGHT);
    return y + h + CARD_GAP;
}

float BuildInput(GameObject& page, float y)
{
    // The field starts 8 below the title, which leaves 24 under it.
    const float h = CARD_TITLE_HEIGHT + Style::CONTROL_HEIGHT + 32;
    GameObject& card = AddCard(page, "InputCard", { PAGE_MARGIN, y, CONTENT_WIDTH, h }, S("dev_nickname"));
    GameObject& field = Place(card, "NicknameField", { CARD_PADDING, CARD_TITLE_HEIGHT + 8, CONTENT_WIDTH - 2 * CARD_PADDING, Style::CONTROL_HEIGHT });
    field.AddComponent<InputField>();
    return y + h + CARD_GAP;
}

// Puts the goal ring and the heart-rate chart side by side, so both cards use the same y and
// height. The ring is left at zero, while the chart is drawn complete from a fixed list of rates.
float BuildRingAndChart(GameObject& page, float y)
{
    const float h = 340;
    GameObject& left = AddCard(page, "RingCard", { PAGE_MARGIN, y, HALF_WIDTH, h }, S("dev_steps_today"));
    const float size = 236;
    // Centred across the half card; the track and the fill share this rectangle so that their
    // edges coincide.
    const Rect ring { (HALF_WIDTH - size) / 2, CARD_TITLE_HEIGHT + 4, size, size };
    // A ring drawn as discs: the track, the radial fill over it, the card colour punched in the middle.
    Image& track = AddBox(Place(left, "StepRingTrack", ring), Color::FromRgb(0xD7D7D7), 0);
    track.SetShape(Image::SHAPE::ELLIPSE);
    Image& fill = AddBox(Place(left, "StepRing", ring), Style::Colors().ACCENT, 0);
    fill.SetShape(Image::SHAPE::ELLIPSE);
    fill.SetFillMethod(Image::FILL_METHOD::RADIAL_360);
    // The ring starts empty, in step with the "0" written in its middle.
    fill.SetFillAmount(0);
    const float inset = 28;
    // The hole is 236 - 2 * 28 = 180 across, so the ring is 28 thick. It has to keep the card's
    // colour to pass for an opening, and the texts are added after it so that it does not cover
    // them.
    Image& hole = AddBox(Place(left, "StepRingHole", { ring.x + inset, ring.y + inset, size - 2 * inset, size - 2 * inset }),
        Style::Colors().BACKGROUND, 0);
    hole.SetShape(Image::SHAPE::ELLIPSE);
    AddText(left, "StepRingText", { ring.x, ring.y + 58, size, 80 }, "0", Style::FONT_TITLE, Style::Colors().TEXT, TextAlign::MIDDLE_CENTER, true);
    AddText(left, "StepRingUnit", { ring.x, ring.y + 132, size, 44 }, S("step"), Style::FONT_CAPTION, Style::Colors().TEXT_SECONDARY,
        TextAlign::MIDDLE_CENTER);

    GameObject& right = AddCard(page, "ChartCard", { PAGE_MARGIN + HALF_WIDTH + CARD_GAP, y, HALF_WIDTH, h }, S("title_heart_rate"));
    const float cw = HALF_WIDTH - 2 * CARD_PADDING;
    const float ch = 180;
    GameObject& chart = Place(right, "HeartChart", { CARD_PADDING, CARD_TITLE_HEIGHT + 20, cw, ch });
    // Four lines divide the height into three parts, at 0, 60, 120 and 180. Taking off 1 centres
    // each 2 high line on its position, so the second covers 59 to 61.
    for (int i = 0; i <= 3; ++i) {
        GameObject& grid = Place(chart, Format("Grid{0}", i), { 0, i * ch / 3 - 1, cw, 2 });
        AddBox(grid, Color::FromRgb(0xE3EAF2), 0);
    }
    // Half-hour rates of a morning, as the detail screens draw them.
    static constexpr std::array<float, 13> BPM = { 62, 60, 64, 71, 88, 96, 84, 78, 92, 110, 98, 86, 80 };
    std::vector<Vector2> points;
    std::vector<UiVertex> area;
    std::vector<int> indices;
    const Color heart = Color::FromRgb(0xAF0053);
    // Each rate gives one point of the line and two vertices of the area: an even index on the
    // curve and the odd one after it straight below, on the chart's floor. The indices further
    // down rely on that order.
    for (size_t i = 0; i < BPM.size(); ++i) {
        // Divides by the 12 intervals, not the 13 values, so the first point is on the left edge
        // and the last on the right one.
        const float px = cw * static_cast<float>(i) / (BPM.size() - 1);
        // The y axis points up from the chart's top edge, so the floor is -180 and the top is 0. A
        // rate of 64 gives -180 + 180 * 14 / 70 = -144.
        const float py = -ch + ch * (BPM[i] - 50) / 70; // 50..120 bpm over the chart height
        points.push_back({ px, py });
        area.push_back({ { px, py }, heart.WithAlpha(0.28f), {} });
        // Transparent at the floor while the curve's vertex has an alpha of 0.28, so the fill
        // fades out downwards.
        area.push_back({ { px, -ch }, heart.WithAlpha(0.0f), {} });
        // The first rate has no neighbour to its left, so the strips start with the second.
        if (i > 0) {
            // Two triangles fill the strip between the previous rate and this one. For i = 1, a is
            // 0 and the triangles are 0, 2, 1 and 1, 2, 3.
            const int a = static_cast<int>(2 * i - 2);
            indices.insert(indices.end(), { a, a + 2, a + 1, a + 1, a + 2, a + 3 });
        }
    }
    GameObject& areaObject = Fill(chart, "HeartArea");
    MeshElement& mesh = areaObject.AddComponent<MeshElement>();
    mesh.SetRaycastTarget(false);
    // The mesh is in the chart's local space (pivot at its top-left); Fill keeps the pivot in the
    // middle, so shift it there.
    for (UiVertex& v : area)
        v.position = v.position + Vector2 { -cw / 2, ch / 2 };
    mesh.SetMesh(std::move(area), std::move(indices));
    // Comes after the area, so the line is drawn over the upper edge of the fill. Its points need
    // the same shift as the mesh, or the two would come apart.
    GameObject& lineObject = Fill(chart, "HeartLine");
    Polyline& line = lineObject.AddComponent<Polyline>();
    for (Vector2& p : points)
        p = p + Vector2 { -cw / 2, ch / 2 };
    line.SetPoints(std::move(points));
    line.SetThickness(6);
    line.SetColor(heart);
    // The 80 repeats the last value of BPM by hand; change it together with the list.
    AddText(right, "HeartChartNote", { CARD_PADDING, CARD_TITLE_HEIGHT + ch + 32, cw, 44 }, Format(S("dev_heart_note"), 80),
        Style::FONT_CAPTION, Style::Colors().TEXT_SECONDARY);
    return y + h + CARD_GAP;
}

float BuildListAndDialogCard(GameObject& page, float y)
{
    // The row takes all the height left down to half a margin above the bottom edge. Rows added or
    // made taller above it therefore shrink the history list and the dialog card, not the page.
    const float h = 1920 - PAGE_MARGIN / 2 - y;
    GameObject& left = AddCard(page, "HistoryCard", { PAGE_MARGIN, y, HALF_WIDTH, h }, S("dev_stress_history"));
    const float vw = HALF_WIDTH - 2 * CARD_PADDING;
    // A small gap under the title, so rows scrolled up under the edge do not seem to touch it.
    const float viewTop = CARD_TITLE_HEIGHT + Style::SPACE_XS;
    const float vh = h - viewTop - CARD_PADDING;
    GameObject& view = Place(left, "HistoryScroll", { CARD_PADDING, viewTop, vw, vh });
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    // Clips the rows to the view, since the content is higher than the view and would otherwise
    // show over the rest of the card.
    view.AddComponent<RectMask>();
    GameObject& content = view.AddChild("Content");
    constexpr int ROWS = 14;
    constexpr float ROW_HEIGHT = 88;
    RectTransform& crt = content.GetRectTransform();
    // The content is as wide as the view and hangs from its top edge. With the pivot on that edge
    // too, the height extends downwards and position 0 shows the first row.
    crt.SetAnchors({ 0, 1 }, { 1, 1 });
    crt.SetPivot({ 0.5f, 1 });
    // 14 rows of 88 make 1232. The height is set here and not derived from the children, so it has
    // to follow the number of rows.
    crt.SetSizeDelta({ 0, ROWS * ROW_HEIGHT });
    crt.SetAnchoredPosition({ 0, 0 });
    // The array has ROWS entries, so a larger ROWS without more scores would fill up with zeros.
    static constexpr int SCORES[ROWS] = { 812, 640, 455, 930, 720, 388, 505, 690, 875, 560, 610, 742, 298, 820 };
    for (int i = 0; i < ROWS; ++i) {
        GameObject& row = Place(content, Format("Row_{0}", i), { 0, i * ROW_HEIGHT, vw, ROW_HEIGHT });
        AddBox(row, i % 2 == 0 ? Color::FromRgb(0xF2F6FB) : Style::Colors().BACKGROUND, Style::RADIUS_SMALL);
        // The dates count down from 12/22 in row 0 to 12/9 in row 13, the newest on top.
        AddText(row, "Date", { Style::SPACE_S, 0, vw / 2, ROW_HEIGHT }, Format("12/{0}", 22 - i), Style::FONT_BODY, Style::Colors().TEXT);
        const int score = SCORES[i];
        // The limits belong to the higher band: 750 and up gets the first colour, 500 to 749 the
        // second, and the rest the danger colour. So 812, 640 and 455 in the first rows show all
        // three.
        const Color tone = score >= 750 ? Color::FromRgb(0x0FB7F2) : score >= 500 ? Color::FromRgb(0x57B85F) : Style::Colors().DANGER;
        AddText(row, "Score", { vw / 2, 0, vw / 2 - Style::SPACE_M, ROW_HEIGHT }, Format("{0}", score), Style::FONT_BODY, tone,
            TextAlign::MIDDLE_RIGHT, true);
    }
    // A child of the card and not of the view, so it neither scrolls with the rows nor gets
    // clipped by the mask. It is 8 shorter than the view at each end.
    GameObject& bar = Place(left, "HistoryScrollbar", { HALF_WIDTH - CARD_PADDING / 2 - 6, viewTop + 8, Style::SCROLLBAR_WIDTH, vh - 16 });
    Scrollbar& scrollbar = bar.AddComponent<Scrollbar>();
    // Connected last, when the content has its final size and the scrollbar exists. The scroll
    // view is given pointers, so both objects have to stay in place as long as it uses them.
    scroll.SetContent(&crt);
    scroll.SetVerticalScrollbar(&scrollbar);

    GameObject& right = AddCard(page, "DialogCard", { PAGE_MARGIN + HALF_WIDTH + CARD_GAP, y, HALF_WIDTH, h }, S("dev_dialog"));
    const float w = HALF_WIDTH - 2 * CARD_PADDING;
    AddText(right, "DialogNote", { CARD_PADDING, CARD_TITLE_HEIGHT, w, 100 }, S("dev_dialog_example") + "\n" + S("dev_back_key_closes"),
        Style::FONT_CAPTION, Style::Colors().TEXT_SECONDARY, TextAlign::UPPER_LEFT);
    // The note above is 100 high, so the button follows it with a gap of 4.
    AddButton(right, "OpenDialogButton", { CARD_PADDING, CARD_TITLE_HEIGHT + 104, w, Style::CONTROL_HEIGHT }, S("dev_open"), BUTTON_KIND::PRIMARY);
    // Empty at first, with its place kept under the button.
    AddText(right, "DialogResultText", { CARD_PADDING, CARD_TITLE_HEIGHT + 244, w, 56 }, "", Style::FONT_BODY, Style::Colors().TEXT);
    return y + h;
}

// A full-page layer with the panel in its middle. It is a child of the page and not of a card, so
// it covers the header and all the cards.
void BuildDialog(GameObject& page)
{
    GameObject& dialog = Fill(page, "ConfirmDialog");
    Image& dim = dialog.AddComponent<Image>();
    dim.SetColor(Style::Colors().DIM); // catches the pointer so that nothing beneath reacts
    const float w = 880, h = 560;
    // Centred on the 1080 x 1920 page, with its top-left corner at (100, 680).
    GameObject& card = Place(dialog, "DialogPanel", { (1080 - w) / 2, (1920 - h) / 2, w, h });
    // AddBox switches pointer hits off, and here they are switched on again, so a press on the
    // panel lands on the panel and not on the dimmed layer behind it.
    AddBox(card, Style::Colors().BACKGROUND, Style::RADIUS_CARD).SetRaycastTarget(true);
    AddText(card, "DialogTitle", { Style::SPACE_L, Style::SPACE_L, w - 2 * Style::SPACE_L, 80 }, S("logout"), Style::FONT_TITLE,
        Style::Colors().TEXT, TextAlign::MIDDLE_CENTER, true);
    AddText(card, "DialogMessage", { Style::SPACE_L, 150, w - 2 * Style::SPACE_L, 180 },
        S("confirm_logout") + "\n" + S("dev_band_data_stays"), Style::FONT_BODY, Style::Colors().TEXT_SECONDARY, TextAlign::MIDDLE_CENTER);
    // The two buttons share the inner width after one gap; by then puts them a margin above the
    // panel's lower edge.
    const float bw = (w - 2 * Style::SPACE_L - Style::SPACE_S) / 2;
    const float by = h - Style::SPACE_L - Style::CONTROL_HEIGHT;
    // Named by the handler they stand for, as the application's dialogs are.
    AddButton(card, "DialogCancelButton", { Style::SPACE_L, by, bw, Style::CONTROL_HEIGHT }, S("cancel"), BUTTON_KIND::SECONDARY);
    AddButton(card, "OKButton", { Style::SPACE_L + bw + Style::SPACE_S, by, bw, Style::CONTROL_HEIGHT }, S("logout"), BUTTON_KIND::PRIMARY);
}

void BuildGallery(GameObject& root)
{
    // Has to run before the Build functions, which look their texts up as they go and store the
    // results.
    StringManager::LoadForLanguage();
    GameObject& page = Fill(root, "GalleryCtrl");
    AddBox(page, PAGE_BACKGROUND, 0);
    BuildHeader(page);
    float y = HEADER_HEIGHT + Style::SPACE_M;
    y = BuildButtons(page, y);
    y = BuildSwitchesAndSlider(page, y);
    y = BuildInput(page, y);
    y = BuildRingAndChart(page, y);
    // The returned y is not needed, as this row already reaches the end of the page.
    BuildListAndDialogCard(page, y);
    // Built after the cards so that it is drawn over them and its dimmed layer gets the pointer
    // first.
    BuildDialog(page);
    // Added at the end, when the objects it may look for are all in the tree.
    page.AddComponent<GalleryCtrl>();
}

} // namespace

void RegisterGalleryScene(SceneManager& scenes) { scenes.Register(GALLERY_SCENE, BuildGallery); }

} // namespace nv
