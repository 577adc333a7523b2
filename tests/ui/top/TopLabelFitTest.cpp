#include "engine/core/DrawTraversal.h"
#include "engine/render/DrawContext.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/Text.h"
#include "platform/services/AppLanguage.h"
#include "tests/ui/top/TopTestSupport.h"
#include "ui/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <string>

namespace nv {
namespace {

// Every label of the top screen and the band list, after a load, drawn in the real fonts in each
// of the fourteen languages: each stays inside its box and no two labels overlap.
class TopLabelFitTest : public test::TopScreenFixture, public ::testing::WithParamInterface<std::string_view> {
protected:
    void TearDown() override
    {
        AppLanguage::SetOverride("");
        test::TopScreenFixture::TearDown();
    }
    void Draw()
    {
        list.Clear();
        DrawContext context { list, &text, renderer.PixelsPerUnit(), std::string(GetParam()) };
        DrawScenes(loop.Scenes(), context);
    }

    struct Drawn {
        std::string path;
        std::string text;
        Rect box;   // the label's rectangle, world
        Rect block; // the drawn text, world
        float oneLine; // the height of one line, world
    };
    static Rect WorldRect(const RectTransform& rt, Rect local)
    {
        const Vector2 a = rt.LocalToWorld({ local.x, local.y }), b = rt.LocalToWorld({ local.xMax(), local.yMax() });
        return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
    }
    std::vector<Drawn> DrawnLabels(const char* under)
    {
        std::vector<Drawn> out;
        for (Text* label : Find(under)->GetComponentsInChildren<Text>()) {
            if (label->GetText().empty() || label->GetRenderedSize().x <= 0 || label->GetFit() == Text::FIT::NONE)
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
    // A single line's block holds the font's spacing above and below, which a box of the font's
    // size leaves out; the glyphs stay within the box's height.
    static Rect Ink(const Drawn& d)
    {
        if (d.block.height > d.oneLine)
            return d.block;
        const float y = std::max(d.block.y, d.box.y), yMax = std::min(d.block.yMax(), d.box.yMax());
        return { d.block.x, y, d.block.width, std::max(0.0f, yMax - y) };
    }
    void ExpectFitAndNoOverlap(const char* under)
    {
        const auto labels = DrawnLabels(under);
        EXPECT_GT(labels.size(), 5u) << under;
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
                EXPECT_FALSE(dx > SLACK && dy > SLACK) << labels[i].path << " \"" << labels[i].text << "\" overlaps "
                                                       << labels[j].path << " \"" << labels[j].text << '"';
            }
    }

    OffscreenRenderer renderer { 540, 960 };
    TtfTextRasterizer text;
    DrawList list;
};

TEST_P(TopLabelFitTest, EveryLabelOfTheSummaryAndTheBandListFits)
{
    AppLanguage::SetOverride(std::string(GetParam()));
    Start();
    SaveData::GetProfile()->stepAim = 12000;
    PickFirstBand();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000));
    Frames(60);
    Draw();
    Draw(); // sizes settle after one drawn frame
    ExpectFitAndNoOverlap("TopCtrl");

    ctrl->Disconnect();
    ctrl->SetAutoConnect(false);
    main->Open(top->DeviceSelectCtrl);
    ASSERT_TRUE(FramesUntil([this] { return Find("BaseBandButtonPanel_0") != nullptr; }, 600));
    Frames(30);
    Draw();
    Draw();
    ExpectFitAndNoOverlap("DeviceSelectCtrl");
}

INSTANTIATE_TEST_SUITE_P(Languages, TopLabelFitTest, ::testing::ValuesIn(LOCALIZATION_COLUMNS),
    [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace nv
