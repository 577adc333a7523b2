/*
 * Builds and registers a development scene that puts a launcher card over the weight pages.
 * RegisterWeightDevScene hands Build to the scene manager; Build then loads the pages onto a frame
 * canvas, lays the launcher over them and finishes with the dialogs and ConnectScene. The launcher
 * is assembled in code, and its WeightDevCtrl sits on the card itself.
 */
#include "devtools/weight/WeightDevScene.h"

#include "devtools/panel/DevPanelButton.h"
#include "devtools/weight/WeightDevCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Style.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/SceneRoot.h"

namespace nv {
namespace {

    constexpr float PANEL_WIDTH = 1032;
    // A third of PANEL_WIDTH (3 * 344 = 1032), so the three buttons fill the row exactly; change
    // the two together.
    constexpr float BUTTON_WIDTH = 344;
    constexpr float STATUS_LINE = 56;

    void AddLauncher(GameObject& canvas)
    {
        GameObject& panel = canvas.AddChild("WeightDevPanel");
        RectTransform& rect = panel.GetRectTransform();
        // Over the pages' headers, so that the charts and figures stay in view.
        rect.SetAnchors({ 0.5f, 1 }, { 0.5f, 1 });
        rect.SetPivot({ 0.5f, 1 });
        // The status line starts SPACE_S below the top edge and the button row directly under it,
        // which leaves SPACE_S free at the bottom.
        rect.SetSizeDelta({ PANEL_WIDTH, STATUS_LINE + Style::CONTROL_HEIGHT + 2 * Style::SPACE_S });
        rect.SetAnchoredPosition({ 0, 0 });
        auto& card = panel.AddComponent<Image>();
        card.SetColor(Style::Colors().BACKGROUND.WithAlpha(0.9f));
        card.SetCornerRadius(Style::RADIUS_CARD);

        GameObject& status = panel.AddChild("WeightDevStatusText");
        status.GetRectTransform().SetAnchors({ 0.5f, 1 }, { 0.5f, 1 });
        status.GetRectTransform().SetPivot({ 0.5f, 1 });
        status.GetRectTransform().SetSizeDelta({ PANEL_WIDTH - 2 * Style::SPACE_M, STATUS_LINE });
        status.GetRectTransform().SetAnchoredPosition({ 0, -Style::SPACE_S });
        auto& t = status.AddComponent<Text>();
        t.SetFontSize(Style::FONT_CAPTION);
        t.SetColor(Style::Colors().TEXT_SECONDARY);
        t.SetAlignment(TextAlign::MIDDLE_CENTER);

        const std::pair<const char*, const char*> buttons[] = {
            { "FillWeeksButton", "4 weeks" }, { "NextPresetButton", "Values" }, { "ScaleStepButton", "Scale step" } };
        // Positions are offsets from the panel's centre line: the buttons land at x = -344, 0 and
        // 344.
        float x = -BUTTON_WIDTH;
        for (const auto& [name, label] : buttons) {
            DevPanel::AddButton(panel, name, label, -STATUS_LINE - Style::SPACE_S, BUTTON_WIDTH);
            GameObject* button = panel.Find(name);
            // DevPanel::AddButton takes a y but no x, so each button is moved to its column
            // afterwards.
            button->GetRectTransform().SetAnchoredPosition({ x, -STATUS_LINE - Style::SPACE_S });
            x += BUTTON_WIDTH;
        }
        // Added last, so that the status text and the buttons already exist when its Awake runs.
        panel.AddComponent<WeightDevCtrl>();
    }

    void Build(GameObject& root)
    {
        GameObject& canvas = AddFrameCanvas(root);
        AddFrameMain(canvas);
        for (const char* page : { "layouts/top_screen.json", "layouts/weight_detail.json", "layouts/weight_device_select.json" })
            LayoutLoader::Load(page, canvas);
        // After the pages, so that the card lies above them, and before the dialogs, which must
        // cover it.
        AddLauncher(canvas);
        LoadFrameDialogs(canvas);
        ConnectScene(root);
    }

} // namespace

void RegisterWeightDevScene(SceneManager& scenes)
{
    RegisterFrameScenes(scenes);
    scenes.Register(WEIGHT_DEV_SCENE, Build);
}

} // namespace nv
