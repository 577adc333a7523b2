#include "tests/support/scene/LabelFit.h"

#include "engine/core/DrawTraversal.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace nv::test {

namespace {

    Rect WorldRect(const RectTransform& rt, Rect local)
    {
        const Vector2 a = rt.LocalToWorld({ local.x, local.y }), b = rt.LocalToWorld({ local.xMax(), local.yMax() });
        return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
    }

    // A single line's block holds the font's spacing above and below, which a box of the font's
    // size leaves out; the glyphs stay within the box's height.
    Rect Ink(const LabelFit::Drawn& d)
    {
        if (d.block.height > d.oneLine)
            return d.block;
        const float y = std::max(d.block.y, d.box.y), yMax = std::min(d.block.yMax(), d.box.yMax());
        return { d.block.x, y, d.block.width, std::max(0.0f, yMax - y) };
    }

} // namespace

void LabelFit::Draw(SceneManager& scenes, const std::string& language)
{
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
        if (!label->Enabled() || label->GetText().empty() || label->GetRenderedSize().x <= 0 || label->GetFit() == Text::FIT::NONE)
            continue;
        const RectTransform& rt = label->GetRectTransform();
        const Rect rect = rt.GetRect();
        const Vector2 size = label->GetRenderedSize();
        const Vector2 origin = AlignBlock(rect, size, label->GetAlignment());
        out.push_back({ label->Owner().Path(), label->GetText(), WorldRect(rt, rect),
            WorldRect(rt, { origin.x, origin.y, size.x, size.y }), WorldRect(rt, { 0, 0, 0, label->GetFontSize() * 1.6f }).height });
    }
    return out;
}

void LabelFit::Save(const std::string& file)
{
    renderer.Draw(list, Color::White(), Color::Black());
    const std::filesystem::path path = std::filesystem::path("screenshots") / file;
    std::filesystem::create_directories(path.parent_path());
    renderer.SavePng(path);
}

int LabelFit::Lines(const Text& label, const std::string& language)
{
    DrawList scratch;
    DrawContext context { scratch, &text, renderer.PixelsPerUnit(), language };
    TextRequest request = label.MakeFittedRequest(text, context, 1.0f);
    const int height = text.Measure(request).second;
    request.text = "Ag";
    request.wrapWidth = 0;
    const int line = std::max(1, text.Measure(request).second);
    return static_cast<int>(std::lround(static_cast<float>(height) / static_cast<float>(line)));
}

void LabelFit::ExpectFitAndNoOverlap(SceneManager& scenes, const std::string& language, const GameObject& under, size_t atLeast)
{
    Draw(scenes, language);
    const auto labels = Labels(under);
    EXPECT_GE(labels.size(), atLeast) << under.Path();
    constexpr float SLACK = 3; // units: rounding to whole output pixels
    for (const Drawn& d : labels) {
        EXPECT_LE(d.block.width, d.box.width + SLACK) << d.path << " \"" << d.text << "\" is too wide";
        // One line may be taller than a box of the font's size; a second line may not.
        EXPECT_LE(d.block.height, std::max(d.box.height, d.oneLine) + SLACK) << d.path << " \"" << d.text << "\" is too tall";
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
