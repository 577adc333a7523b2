#include "band/NVLog.h"
#include "engine/core/DrawTraversal.h"
#include "engine/render/DrawContext.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/DebugLog.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/ToastCtrl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nv {
namespace {

class ToastCtrlTest : public test::DialogFixture {
protected:
    // A binary fraction, so that 0.5 s and 1.0 s are whole numbers of frames without rounding.
    static constexpr float STEP = 0.125f;

    void SetUp() override
    {
        DialogFixture::SetUp();
        toast = &Load<ToastCtrl>("toast.json");
        mOldSink = DebugLog::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::DEBUG)
                log.emplace_back(line);
        });
        mWasEnabled = NVLog::IsEnabled;
        NVLog::IsEnabled = true;
    }
    void TearDown() override
    {
        NVLog::IsEnabled = mWasEnabled;
        DebugLog::SetSink(mOldSink);
        DialogFixture::TearDown();
    }

    ToastCtrl* toast = nullptr;
    std::vector<std::string> log;

private:
    DebugLog::Sink mOldSink;
    bool mWasEnabled = false;
};

TEST_F(ToastCtrlTest, StartsHiddenAndTransparentKeepingThePanelsOpacity)
{
    EXPECT_FALSE(toast->Owner().ActiveSelf());
    EXPECT_EQ(toast->GetState(), ToastCtrl::STATE::IDLE);
    EXPECT_FLOAT_EQ(toast->GetOpacity(), 0);
    toast->ShowToast("hello");
    for (int i = 0; i < 1 + 4 + 1; ++i)
        Frame(STEP);
    EXPECT_EQ(toast->GetState(), ToastCtrl::STATE::DISP);
    // Fully shown, the panel has the opacity its layout gives it.
    EXPECT_FLOAT_EQ(toast->Panel->GetAlpha(), static_cast<float>(0xEE) / 255);
    EXPECT_FLOAT_EQ(toast->MessageText->GetAlpha(), 1);
    EXPECT_FLOAT_EQ(toast->GetOpacity(), 1);
}

TEST_F(ToastCtrlTest, TheHistoryKeepsTheLatestMessagesAndCountsThemAll)
{
    const size_t asked = ToastCtrl::HISTORY_SIZE + 3;
    for (size_t i = 0; i < asked; ++i)
        toast->ShowToast(std::to_string(i));
    EXPECT_EQ(toast->AskedCount(), asked);
    ASSERT_EQ(toast->GetHistory().size(), ToastCtrl::HISTORY_SIZE);
    EXPECT_EQ(toast->GetHistory().front(), "3");
    EXPECT_EQ(toast->GetHistory().back(), std::to_string(asked - 1));
}

TEST_F(ToastCtrlTest, ThreeMessagesInOneFrameFollowEachOtherInOrder)
{
    toast->ShowToast("first");
    toast->ShowToast("second");
    toast->ShowToast("first"); // a duplicate is shown again
    EXPECT_EQ(toast->GetHistory(), (std::deque<std::string> { "first", "second", "first" }));
    EXPECT_TRUE(toast->Owner().ActiveSelf());

    // Per frame: the state after it and the text shown.
    std::vector<ToastCtrl::STATE> states;
    std::vector<std::string> texts;
    std::vector<float> alphas;
    for (int i = 0; i < 60 && toast->Owner().ActiveSelf(); ++i) {
        Frame(STEP);
        states.push_back(toast->GetState());
        texts.push_back(toast->MessageText->GetText());
        alphas.push_back(toast->GetOpacity());
    }
    // Each message: one frame to take it, 0.5 s in, 1.0 s shown, 0.5 s out (4 + 8 + 4 frames at
    // 0.125 s); then a last frame finds the queue empty and hides the toast.
    const int perMessage = 1 + 4 + 8 + 4;
    ASSERT_EQ(states.size(), static_cast<std::size_t>(3 * perMessage + 1));
    EXPECT_FALSE(toast->Owner().ActiveSelf());
    const std::vector<std::string> order { "first", "second", "first" };
    for (int m = 0; m < 3; ++m) {
        const int s = m * perMessage;
        EXPECT_EQ(states[s], ToastCtrl::STATE::APPEAR) << m;
        EXPECT_EQ(texts[s], order[static_cast<std::size_t>(m)]);
        EXPECT_FLOAT_EQ(alphas[s], 0);
        EXPECT_FLOAT_EQ(alphas[s + 2], 0.5f); // halfway through the fade-in
        EXPECT_EQ(states[s + 3], ToastCtrl::STATE::APPEAR);
        EXPECT_EQ(states[s + 4], ToastCtrl::STATE::DISP); // 0.5 s
        EXPECT_EQ(states[s + 11], ToastCtrl::STATE::DISP);
        EXPECT_EQ(states[s + 12], ToastCtrl::STATE::DISAPPEAR); // 1.0 s later
        EXPECT_FLOAT_EQ(alphas[s + 14], 0.5f);
        EXPECT_EQ(states[s + 15], ToastCtrl::STATE::DISAPPEAR);
        EXPECT_EQ(states[s + 16], ToastCtrl::STATE::IDLE); // 0.5 s later
        EXPECT_FLOAT_EQ(alphas[s + 16], 0);
        EXPECT_EQ(texts[s + 16], order[static_cast<std::size_t>(m)]);
    }
    EXPECT_EQ(toast->QueuedCount(), 0u);
}

TEST_F(ToastCtrlTest, AMessageQueuedWhileOneIsShownWaitsItsTurn)
{
    toast->ShowToast("first");
    for (int i = 0; i < 6; ++i)
        Frame(STEP);
    toast->ShowToast("second");
    EXPECT_EQ(toast->MessageText->GetText(), "first");
    EXPECT_EQ(toast->QueuedCount(), 1u);
    for (int i = 6; i < 17; ++i)
        Frame(STEP);
    EXPECT_EQ(toast->MessageText->GetText(), "first");
    Frame(STEP);
    EXPECT_EQ(toast->MessageText->GetText(), "second");
    EXPECT_EQ(toast->GetState(), ToastCtrl::STATE::APPEAR);
}

// The toast drawn over a white screen, with its layer or with panel and text faded each on its
// own as before.
class ToastPixels {
public:
    void Draw(GameObject& root, OffscreenRenderer& renderer)
    {
        DrawList list;
        DrawContext context { list, &text, renderer.PixelsPerUnit(), "english" };
        DrawTree(root, context);
        renderer.Draw(list, Color::White());
    }
    // Per pixel of the toast's bar (the lowest 84 rows of a 540 x 960 output), the largest
    // difference of a channel in levels of 255.
    static std::vector<int> Differences(OffscreenRenderer& a, OffscreenRenderer& b)
    {
        std::vector<int> out;
        const auto level = [](float v) { return static_cast<int>(std::lround(v * 255)); };
        for (int y = 960 - 84; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                const Color p = a.PixelAt(x, y), q = b.PixelAt(x, y);
                out.push_back(std::max({ std::abs(level(p.r) - level(q.r)), std::abs(level(p.g) - level(q.g)),
                    std::abs(level(p.b) - level(q.b)) }));
            }
        return out;
    }

private:
    TtfTextRasterizer text;
};

TEST_F(ToastCtrlTest, FadesAsOneLayerAndRestsAsDrawnDirectly)
{
    ToastPixels pixels;
    OffscreenRenderer layered(540, 960), apart(540, 960);
    CachedLayer* layer = toast->Owner().GetComponent<CachedLayer>();
    ASSERT_NE(layer, nullptr);
    const float panelAlpha = toast->Panel->GetAlpha();
    // Draws the same frame as the toast does and with panel and text faded apart.
    const auto both = [&] {
        pixels.Draw(scene.Root(), layered);
        const float opacity = toast->GetOpacity();
        layer->SetEnabled(false);
        toast->Panel->SetAlpha(panelAlpha * opacity);
        toast->MessageText->SetAlpha(opacity);
        pixels.Draw(scene.Root(), apart);
        toast->Panel->SetAlpha(panelAlpha);
        toast->MessageText->SetAlpha(1);
        layer->SetEnabled(true);
        return ToastPixels::Differences(layered, apart);
    };
    toast->ShowToast("Settings saved");
    Frame(STEP);
    Frame(STEP);
    Frame(STEP); // halfway through the fade-in
    ASSERT_FLOAT_EQ(toast->GetOpacity(), 0.5f);
    const std::vector<int> fading = both();
    // The panel alone fades alike (a level apart at most, blended once more); under the letters
    // the layer shows no panel through them.
    const int panelOff = static_cast<int>(std::count_if(fading.begin(), fading.end(), [](int d) { return d > 1; }));
    const int most = *std::max_element(fading.begin(), fading.end());
    EXPECT_GT(panelOff, 0);
    EXPECT_LT(panelOff, static_cast<int>(fading.size()) / 10) << "only where the letters are";
    // Inside a white letter the layer shows white over the white screen at half opacity; apart,
    // the letter at half lets through the panel at half: a quarter of the panel's darkening.
    const float panelDarkening = panelAlpha * (255 - 46);
    EXPECT_NEAR(most, 0.5f * 0.5f * panelDarkening, 2);
    RecordProperty("fading_differing_pixels", panelOff);
    RecordProperty("fading_max_levels", most);
    while (toast->GetState() != ToastCtrl::STATE::DISP)
        Frame(STEP);
    Frame(STEP);
    const std::vector<int> resting = both();
    EXPECT_EQ(*std::max_element(resting.begin(), resting.end()), 0) << "at rest the toast is drawn directly";
}

TEST_F(ToastCtrlTest, NothingIsLoggedWhileTheLoggerIsOff)
{
    NVLog::IsEnabled = false;
    toast->ShowToast("quiet");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(toast->QueuedCount(), 1u);
}

} // namespace
} // namespace nv
