/*
 * Checks with googletest expectations that drawn labels fit their boxes, keep clear of each other
 * and of nearby shapes, and can be read against their background. Draw runs the scenes, Labels
 * then turns the text components under an object into world rectangles, and the layout checks
 * compare those rectangles. A label has a box, its layout rectangle, and a block, the measured
 * text aligned in that box; Ink narrows the block to what counts as drawn. Size and word checks
 * instead ask the label for its fitted text request. Since Labels relies on rendered sizes, a
 * drawing pass has to come before the checks that use it.
 */
#include "tests/support/scene/LabelFit.h"

#include "engine/core/DrawTraversal.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace nv::test {

namespace {

    Rect WorldRect(const RectTransform& rt, Rect local)
    {
        // Two opposite corners are enough for moved and scaled rectangles, not for tilted ones.
        // The minimum and the absolute difference keep the size positive when a transform flips an
        // axis.
        const Vector2 a = rt.LocalToWorld({ local.x, local.y }), b = rt.LocalToWorld({ local.xMax(), local.yMax() });
        return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
    }

} // namespace

// A single line's block holds the font's spacing above and below, which a box of the font's
// size leaves out; the glyphs stay within the box's height.
Rect LabelFit::Ink(const LabelFit::Drawn& d)
{
    // Taller than one line means wrapped text, whose whole block counts.
    if (d.block.height > d.oneLine)
        return d.block;
    // For a box from 0 to 20 and a one-line block from -3 to 23, the ink runs from 0 to 20. A
    // block wholly outside its box gets height 0 rather than a negative one. The width is not
    // clipped, so text that is too wide still shows up in the checks.
    const float y = std::max(d.block.y, d.box.y), yMax = std::min(d.block.yMax(), d.box.yMax());
    return { d.block.x, y, d.block.width, std::max(0.0f, yMax - y) };
}

// The centre and radius are in world units, like the label rectangles. A circle is convex, so when
// the four corners lie inside, the whole rectangle does.
void LabelFit::ExpectInsideCircle(const GameObject& under, Vector2 centre, float radius) const
{
    constexpr float SLACK = 3;
    for (const Drawn& d : Labels(under)) {
        const Rect ink = Ink(d);
        for (const Vector2 corner : { Vector2 { ink.x, ink.y }, Vector2 { ink.xMax(), ink.y }, Vector2 { ink.x, ink.yMax() },
                 Vector2 { ink.xMax(), ink.yMax() } }) {
            const float dist = std::hypot(corner.x - centre.x, corner.y - centre.y);
            EXPECT_LE(dist, radius + SLACK) << d.path << " \"" << d.text << "\" runs over the ring";
        }
    }
}

void LabelFit::ExpectClearOf(const GameObject& under, const std::vector<Vector2>& points) const
{
    for (const Drawn& d : Labels(under)) {
        const Rect ink = Ink(d);
        // The comparisons are strict: a point exactly on the edge of the ink does not count as
        // covered.
        for (const Vector2 p : points)
            EXPECT_FALSE(p.x > ink.x && p.x < ink.xMax() && p.y > ink.y && p.y < ink.yMax())
                << d.path << " \"" << d.text << "\" covers the chart's corner at " << p.x << ", " << p.y;
    }
}

// Compares in world space, so the card need not be a parent of the labels.
void LabelFit::ExpectInside(const GameObject& under, const GameObject& card) const
{
    constexpr float SLACK = 3;
    const RectTransform& crt = card.GetRectTransform();
    const Rect area = WorldRect(crt, crt.GetRect());
    for (const Drawn& d : Labels(under)) {
        const Rect ink = Ink(d);
        EXPECT_TRUE(ink.x >= area.x - SLACK && ink.xMax() <= area.xMax() + SLACK && ink.y >= area.y - SLACK
            && ink.yMax() <= area.yMax() + SLACK)
            << d.path << " \"" << d.text << "\" runs past " << card.Path() << " (" << ink.x << ".." << ink.xMax() << " of "
            << area.x << ".." << area.xMax() << ")";
    }
}

void LabelFit::ExpectOneSizeWithPeers(const GameObject& under, const std::string& language)
{
    // The context needs a draw list, but this one is thrown away; the list that Save renders stays
    // as it was.
    DrawList scratch;
    DrawContext context { scratch, &text, renderer.PixelsPerUnit(), language };
    std::size_t grouped = 0;
    for (Text* label : under.GetComponentsInChildren<Text>()) {
        if (!label->Enabled() || label->GetText().empty() || label->GetFitPeers().empty())
            continue;
        ++grouped;
        // Compares the pixel size after fitting, not the font size set on the label, since labels
        // with equal settings can still shrink by different amounts.
        const int size = label->MakeFittedRequest(text, context, 1.0f).pixelSize;
        for (const Text* peer : label->GetFitPeers()) {
            if (!peer->Enabled() || peer->GetText().empty())
                continue;
            EXPECT_EQ(peer->MakeFittedRequest(text, context, 1.0f).pixelSize, size)
                    << label->Owner().Path() << " \"" << label->GetText() << "\" and \"" << peer->GetText() << "\" differ in size";
        }
    }
    // Without this, a tree in which no label has peers would pass with nothing compared.
    EXPECT_GT(grouped, 0u) << under.Path() << " has no labels that shrink together";
}

void LabelFit::Draw(SceneManager& scenes, const std::string& language)
{
    // The list is cleared in each round, so it ends up holding the second pass alone, which is
    // what Save renders.
    for (int i = 0; i < 2; ++i) {
        list.Clear();
        DrawContext context { list, &text, renderer.PixelsPerUnit(), language };
        DrawScenes(scenes, context);
    }
}

std::vector<LabelFit::Drawn> LabelFit::Labels(const GameObject& under) const
{
    std::vector<Drawn> out;
    for (Text* label : under.GetComponentsInChildren<Text>()) {
        // Leaves out labels with nothing to measure, and those with no fit mode, which make no
        // promise to stay in their box.
        if (!label->Enabled() || label->GetText().empty() || label->GetRenderedSize().x <= 0 || label->GetFit() == Text::FIT::NONE)
            continue;
        const RectTransform& rt = label->GetRectTransform();
        const Rect rect = rt.GetRect();
        const Vector2 size = label->GetRenderedSize();
        // The rendered size has no position, so the alignment decides where the block lies in the
        // box. A block larger than the box therefore sticks out on the side the alignment leaves
        // open.
        const Vector2 origin = AlignBlock(rect, size, label->GetAlignment());
        // The last value is the height up to which a block counts as one line, taken as 1.6 times
        // the font size and carried into world units. Font size 20 gives 32 local units, or 16
        // under a scale of one half.
        out.push_back({ label->Owner().Path(), label->GetText(), WorldRect(rt, rect),
            WorldRect(rt, { origin.x, origin.y, size.x, size.y }), WorldRect(rt, { 0, 0, 0, label->GetFontSize() * 1.6f }).height });
    }
    return out;
}

namespace {

    // Relative luminance as WCAG defines it: each channel is made linear first and then weighted,
    // giving 0 for black and 1 for white.
    double Luminance(Color c)
    {
        const auto channel = [](float v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    }

    // Returns the object's own image when it hides what lies behind it, else null. An alpha of 0.9
    // counts as hiding, so a slightly translucent panel can serve as the ground. Images on child
    // objects are not looked at.
    const Image* Opaque(const GameObject& o)
    {
        const Image* image = o.GetComponent<Image>();
        return o.ActiveInHierarchy() && image && image->Enabled() && image->GetColor().a >= 0.9f ? image : nullptr;
    }

    // The colour of what is drawn right behind a label: an opaque image of an earlier sibling
    // (of the label or an ancestor) under the label's centre, else of the nearest ancestor.
    std::optional<Color> Ground(const GameObject& label)
    {
        const RectTransform& rt = label.GetRectTransform();
        const Rect local = rt.GetRect();
        const Vector2 centre = rt.LocalToWorld({ local.x + local.width / 2, local.y + local.height / 2 });
        // Climbs from the label to the root. At each level the earlier siblings come before the
        // parent, because they are drawn over the parent's own image.
        for (const GameObject* o = &label; o->Parent(); o = o->Parent()) {
            const auto& siblings = o->Parent()->Children();
            auto at = std::find_if(siblings.begin(), siblings.end(), [o](const auto& c) { return c.get() == o; });
            // Goes backwards from the object, so the sibling drawn last, which lies on top of the
            // others, is met first.
            while (at != siblings.begin()) {
                const GameObject& before = **--at;
                if (const Image* image = Opaque(before)) {
                    const RectTransform& brt = before.GetRectTransform();
                    const Rect b = brt.GetRect();
                    const Rect w = WorldRect(brt, b);
                    if (centre.x >= w.x && centre.x <= w.xMax() && centre.y >= w.y && centre.y <= w.yMax())
                        return image->GetColor();
                }
            }
            if (const Image* image = Opaque(*o->Parent()))
                return image->GetColor();
        }
        // No opaque image was found up to the root; ExpectContrast skips such a label, having no
        // colour to compare it with.
        return std::nullopt;
    }

} // namespace

// Pairs each localization column with both themes for parameterised tests, the light ones first.
// Three columns would give six looks.
std::vector<Look> EveryLook()
{
    std::vector<Look> looks;
    for (const Theme theme : { Theme::LIGHT, Theme::DARK })
        for (std::string_view column : LOCALIZATION_COLUMNS)
            looks.push_back({ column, theme });
    return looks;
}

// googletest wants unique names made of letters, digits and underscores. The suffix separates the
// two themes: a column en gives en and en_dark.
std::string LookName(const ::testing::TestParamInfo<Look>& info)
{
    return std::string(info.param.language) + (info.param.theme == Theme::DARK ? "_dark" : "");
}

// googletest finds this function by the namespace of its argument and uses it to describe the
// parameter when a test fails.
void PrintTo(const Look& look, std::ostream* os) { *os << look.language << (look.theme == Theme::DARK ? " in dark" : " in light"); }

void LabelFit::ExpectContrast(const GameObject& under) const
{
    // A label whose colour equals one of the three variants of a ColorSet definition is not
    // measured. The match is by value, so it does not matter how the label came by the colour.
    const auto exempt = [](Color c) {
        const auto& set = ColorSet::Definitions();
        return std::any_of(set.begin(), set.end(),
            [c](const ColorSet::ColorDef& d) { return d.NormalColor == c || d.ZEPColor == c || d.DarkColor == c; });
    };
    for (Text* label : under.GetComponentsInChildren<Text>()) {
        if (!label->Enabled() || label->GetText().empty() || label->GetRenderedSize().x <= 0 || exempt(label->GetColor()))
            continue;
        const std::optional<Color> ground = Ground(label->Owner());
        if (!ground)
            continue;
        // The limits for large text are in output pixels, so the font size is converted first: 16
        // units at 1.5 pixels per unit are 24 pixels and count as large even when not bold.
        const float pixels = label->GetFontSize() * renderer.PixelsPerUnit();
        const bool large = pixels >= (label->IsBold() ? 18.66f : 24.0f);
        const double la = Luminance(label->GetColor()), lb = Luminance(*ground);
        // The lighter colour goes on top, so the ratio is at least 1, and black on white gives
        // 1.05 / 0.05 = 21. A mid grey of 0.5 has a luminance of about 0.21 and reaches about 4.0
        // on white: enough for large text, too little for small.
        const double contrast = (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        EXPECT_GE(contrast, large ? 3.0 : 4.5) << label->Owner().Path() << " \"" << label->GetText() << "\" at " << pixels << " px";
    }
}

// Renders what the last Draw left in the list, so Draw has to come first. The path is relative to
// the working directory, and the file name may contain subfolders, which are created.
void LabelFit::Save(const std::string& file)
{
    renderer.Draw(list, Color::White(), Color::Black());
    const std::filesystem::path path = std::filesystem::path("screenshots") / file;
    std::filesystem::create_directories(path.parent_path());
    renderer.SavePng(path);
}

// Counts lines by dividing the height of the fitted text by that of a single line at the same
// size. Heights of 62 and 21 give 2.95, which rounds to 3.
int LabelFit::Lines(const Text& label, const std::string& language)
{
    DrawList scratch;
    DrawContext context { scratch, &text, renderer.PixelsPerUnit(), language };
    TextRequest request = label.MakeFittedRequest(text, context, 1.0f);
    const int height = text.Measure(request).second;
    // The request is reused so that font and fitted size stay the same; the full height must be
    // measured before its text is replaced. The sample has a tall letter and one that goes below
    // the baseline.
    request.text = "Ag";
    request.wrapWidth = 0;
    // At least 1, so that the division below cannot be by zero.
    const int line = std::max(1, text.Measure(request).second);
    return static_cast<int>(std::lround(static_cast<float>(height) / static_cast<float>(line)));
}

// Draws the scenes itself and then runs the whole set of layout checks on the labels under one
// object. Expectations do not stop the test, so one run reports the problems of all these checks
// together.
void LabelFit::ExpectFitAndNoOverlap(SceneManager& scenes, const std::string& language, const GameObject& under, size_t atLeast)
{
    Draw(scenes, language);
    const auto labels = Labels(under);
    // Guards against a pass on an empty or half-built screen, where the loops below would have
    // little or nothing to check.
    EXPECT_GE(labels.size(), atLeast) << under.Path();
    constexpr float SLACK = 3; // units: rounding to whole output pixels
    constexpr float SMALL_BUTTON = 200; // units: an icon button, not a row or a card
    for (const Drawn& d : labels) {
        EXPECT_LE(d.block.width, d.box.width + SLACK) << d.path << " \"" << d.text << "\" is too wide";
        // One line may be taller than a box of the font's size; a second line may not.
        EXPECT_LE(d.block.height, std::max(d.box.height, d.oneLine) + SLACK) << d.path << " \"" << d.text << "\" is too tall";
    }
    // A word is never cut where the language separates words: the label shrinks first.
    DrawList scratch;
    DrawContext context { scratch, &text, renderer.PixelsPerUnit(), language };
    for (Text* label : under.GetComponentsInChildren<Text>()) {
        if (!label->Enabled() || label->GetText().empty() || label->GetRenderedSize().x <= 0 || label->GetFit() == Text::FIT::NONE)
            continue;
        const TextRequest request = label->MakeFittedRequest(text, context, 1.0f);
        EXPECT_FALSE(text.SplitsWord(request)) << label->Owner().Path() << " \"" << label->GetText() << "\" is cut inside a word at "
                                               << request.pixelSize << " px";
    }
    // Nor does a label run into a small button beside it (a header's back or information
    // button): buttons that hold the label, or that the label holds, are its own.
    for (Button* button : under.GetComponentsInChildren<Button>()) {
        const GameObject& b = button->Owner();
        if (!b.ActiveInHierarchy())
            continue;
        const RectTransform& brt = b.GetRectTransform();
        const Rect area = WorldRect(brt, brt.GetRect());
        // One side over the limit is enough to skip the button, which leaves out wide rows that
        // are low.
        if (area.width > SMALL_BUTTON || area.height > SMALL_BUTTON)
            continue;
        for (Text* label : under.GetComponentsInChildren<Text>()) {
            if (!label->Enabled() || label->GetText().empty() || label->GetRenderedSize().x <= 0)
                continue;
            bool related = false;
            // Both walks start at the object itself, so a text placed directly on the button's own
            // object also counts as related.
            for (const GameObject* o = &label->Owner(); o && !related; o = o->Parent())
                related = o == &b;
            for (const GameObject* o = &b; o && !related; o = o->Parent())
                related = o == &label->Owner();
            if (related)
                continue;
            // Finds the measured rectangles by object path. Labels that Labels left out, such as
            // those with no fit mode, have none and are skipped.
            const auto drawn = std::find_if(labels.begin(), labels.end(), [&](const Drawn& d) { return d.path == label->Owner().Path(); });
            if (drawn == labels.end())
                continue;
            const Rect ink = Ink(*drawn);
            // The overlap along each axis, negative when there is a gap. Ink from 10 to 110 and a
            // button from 100 to 140 overlap by 10 across; it takes more than the slack in both
            // directions to fail, so merely touching edges pass.
            const float dx = std::min(ink.xMax(), area.xMax()) - std::max(ink.x, area.x);
            const float dy = std::min(ink.yMax(), area.yMax()) - std::max(ink.y, area.y);
            EXPECT_FALSE(dx > SLACK && dy > SLACK) << drawn->path << " \"" << drawn->text << "\" runs into the button " << b.Path();
        }
    }
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const Rect a = Ink(labels[i]);
            const Rect b = Ink(labels[j]);
            const float dx = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
            const float dy = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
            EXPECT_FALSE(dx > SLACK && dy > SLACK) << labels[i].path << " \"" << labels[i].text << "\" overlaps " << labels[j].path
                                                   << " \"" << labels[j].text << '"';
        }
}

} // namespace nv::test
