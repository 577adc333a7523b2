#include "devtools/stress/StressDevScene.h"

#include "devtools/panel/DevPanelButton.h"
#include "devtools/stress/StressDevCtrl.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/SceneRoot.h"

#include <string>

namespace nv {
namespace {

    constexpr float PANEL_WIDTH = 984;
    constexpr float ROW_GAP = Style::SPACE_S;
    constexpr float STATUS_LINE = 80;
    constexpr float SIDE_BUTTON_WIDTH = 300;
    constexpr int ROW_COUNT = 4;

    // A pill of the launcher: full width, or the right-hand part of a row beside a field.
    void AddButton(GameObject& panel, const std::string& name, const std::string& label, float y, float width = 0)
    {
        DevPanel::AddButton(panel, name, label, y, PANEL_WIDTH);
        if (width <= 0)
            return;
        RectTransform& rect = panel.FindChild(name)->GetRectTransform();
        rect.SetSizeDelta({ width, Style::CONTROL_HEIGHT });
        rect.SetAnchoredPosition({ PANEL_WIDTH / 2 - Style::SPACE_M - width / 2, y });
    }

    void AddField(GameObject& panel, const std::string& name, float y)
    {
        const float width = PANEL_WIDTH - 2 * Style::SPACE_M - SIDE_BUTTON_WIDTH - ROW_GAP;
        GameObject& field = panel.AddChild(name);
        RectTransform& rect = field.GetRectTransform();
        rect.SetAnchors({ 0.5f, 1 }, { 0.5f, 1 });
        rect.SetPivot({ 0.5f, 1 });
        rect.SetSizeDelta({ width, Style::CONTROL_HEIGHT });
        rect.SetAnchoredPosition({ -PANEL_WIDTH / 2 + Style::SPACE_M + width / 2, y });
        field.AddComponent<InputField>().SetCharacterLimit(400);
    }

    // The launcher card at the bottom of the top screen, hidden with it under the pages.
    void AddLauncher(GameObject& topScreen)
    {
        GameObject& panel = DevPanel::AddCard(topScreen, "StressDevPanel",
            { PANEL_WIDTH, STATUS_LINE + ROW_COUNT * (Style::CONTROL_HEIGHT + ROW_GAP) + 2 * Style::SPACE_M });
        float y = -Style::SPACE_M;
        DevPanel::AddStatusLine(panel, "StressDevStatusText", y, STATUS_LINE, PANEL_WIDTH);
        y -= STATUS_LINE + ROW_GAP;
        AddField(panel, "SharesInput", y);
        AddButton(panel, "ShowPieButton", "Pie", y, SIDE_BUTTON_WIDTH);
        y -= Style::CONTROL_HEIGHT + ROW_GAP;
        AddField(panel, "LevelsInput", y);
        AddButton(panel, "LayBoxesButton", "Boxes", y, SIDE_BUTTON_WIDTH);
        y -= Style::CONTROL_HEIGHT + ROW_GAP;
        AddButton(panel, "FillHistoryButton", "History of generated checks", y);
        y -= Style::CONTROL_HEIGHT + ROW_GAP;
        AddButton(panel, "OpenMeasurementButton", "Measurement screen", y);
    }

    void Build(GameObject& root)
    {
        GameObject& canvas = AddFrameCanvas(root);
        AddFrameMain(canvas);
        // The band as in the application: the simulated one, found through the top screen's
        // connect button, and the controller the measurement holds it through.
        LayoutLoader::LoadFromString(R"({ "root": { "name": "NorvaneGenerator",
            "components": [ { "type": "NorvaneGenerator" } ] } })", "stress scene", canvas);
        LayoutLoader::LoadFromString(R"({ "root": { "name": "NorvaneCtrl",
            "components": [ { "type": "NorvaneCtrl" } ] } })", "stress scene", canvas);
        // Pages first, the top screen as the root page with the launcher on it; the dialogs and
        // the toast last, above them. The launcher's controller sits outside the pages so that
        // it keeps stepping while a page covers the top screen.
        canvas.AddChild("StressDev").AddComponent<StressDevCtrl>();
        AddLauncher(LayoutLoader::Load("layouts/top_screen.json", canvas));
        for (const char* page : { "layouts/device_select.json", "layouts/heart_beat_measurement.json",
                 "layouts/stress_check_history.json", "layouts/information_page.json" })
            LayoutLoader::Load(page, canvas);
        LoadFrameDialogs(canvas);
        ConnectScene(root);
    }

} // namespace

void RegisterStressDevScene(SceneManager& scenes)
{
    // Every type of the main scene's layouts, the stress pages' included.
    RegisterFrameScenes(scenes);
    ComponentTypes::Register<StressDevCtrl>("StressDevCtrl");
    scenes.Register(STRESS_DEV_SCENE, Build);
}

} // namespace nv
