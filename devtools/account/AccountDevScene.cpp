/*
 * Assembles a development scene for trying the account pages without the rest of the main scene's
 * pages. Registration makes the component types known and files Build under the scene's name.
 * Build then lays out the canvas in drawing order, adds a launcher card made in code rather than
 * from a layout file, and connects the components at the end.
 */
#include "devtools/account/AccountDevScene.h"

#include "devtools/account/AccountDevCtrl.h"
#include "devtools/panel/DevPanelButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "server/net/NetworkMng.h"
#include "server/login/LoginComponentTypes.h"
#include "ui/dialogs/DialogComponentTypes.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/SceneRoot.h"

#include <string>

namespace nv {
namespace {

    constexpr float PANEL_WIDTH = 984;
    constexpr float ROW_GAP = Style::SPACE_S;
    constexpr float ACCOUNT_LINE = 72;

    void AddButton(GameObject& panel, const std::string& name, const std::string& label, float y)
    {
        // Fixes the width, so every button spans the full card.
        DevPanel::AddButton(panel, name, label, y, PANEL_WIDTH);
    }

    // The launcher card at the bottom, above the pages and below the dialog.
    void AddLauncher(GameObject& canvas)
    {
        GameObject& host = canvas.AddChild("AccountDev");
        // The host stretches over the whole canvas, which lets the card inside it anchor to the
        // bottom centre of the screen.
        host.GetRectTransform().SetAnchors({ 0, 0 }, { 1, 1 });
        host.GetRectTransform().SetSizeDelta({ 0, 0 });
        host.AddComponent<AccountDevCtrl>();
        GameObject& panel = host.AddChild("AccountDevPanel");
        RectTransform& rect = panel.GetRectTransform();
        rect.SetAnchors({ 0.5f, 0 }, { 0.5f, 0 });
        rect.SetPivot({ 0.5f, 0 });
        // Account line, three buttons each with the gap above it, and padding at top and bottom.
        // This must match the steps of y below: a fourth button needs a 4 here.
        rect.SetSizeDelta({ PANEL_WIDTH, ACCOUNT_LINE + 3 * (Style::CONTROL_HEIGHT + ROW_GAP) + 2 * Style::SPACE_M });
        rect.SetAnchoredPosition({ 0, Style::SPACE_S });
        auto& card = panel.AddComponent<Image>();
        card.SetColor(Style::Colors().SURFACE);
        card.SetCornerRadius(Style::RADIUS_CARD);

        // Offsets run down from the card's top edge, hence negative. The account line starts at
        // -SPACE_M and the first button 72 plus ROW_GAP below that.
        float y = -Style::SPACE_M;
        GameObject& account = panel.AddChild("AccountText");
        account.GetRectTransform().SetAnchors({ 0.5f, 1 }, { 0.5f, 1 });
        account.GetRectTransform().SetPivot({ 0.5f, 1 });
        account.GetRectTransform().SetSizeDelta({ PANEL_WIDTH - 2 * Style::SPACE_M, ACCOUNT_LINE });
        account.GetRectTransform().SetAnchoredPosition({ 0, y });
        auto& t = account.AddComponent<Text>();
        t.SetFontSize(Style::FONT_BODY);
        t.SetColor(Style::Colors().TEXT_SECONDARY);
        t.SetAlignment(TextAlign::MIDDLE_CENTER);
        y -= ACCOUNT_LINE + ROW_GAP;
        // The button names are the ones AccountDevCtrl goes by, so renaming one here means
        // changing it there too; the labels are free.
        AddButton(panel, "OpenInitialButton", "Register (INITIAL)", y);
        y -= Style::CONTROL_HEIGHT + ROW_GAP;
        AddButton(panel, "OpenEveryDayButton", "Register (EVERY_DAY)", y);
        y -= Style::CONTROL_HEIGHT + ROW_GAP;
        AddButton(panel, "OpenByProfileButton", "Log in (BY_PROFILE)", y);
    }

    void Build(GameObject& root)
    {
        GameObject& canvas = AddFrameCanvas(root);
        canvas.AddChild("NetworkMng").AddComponent<NetworkMng>();
        AddFrameMain(canvas);
        // Pages first, the top screen as the root page; the dialogs last, so that they draw above
        // them. The top screen opens the registration page at start while no account exists,
        // as at a first start.
        LayoutLoader::Load("layouts/top_screen.json", canvas);
        LayoutLoader::Load("layouts/login.json", canvas);
        LayoutLoader::Load("layouts/account_register.json", canvas);
        AddLauncher(canvas);
        LoadFrameDialogs(canvas);
        // Comes last because it connects what is already in the tree: pages, launcher and dialogs
        // must all have been added.
        ConnectScene(root);
    }

} // namespace

void RegisterAccountDevScene(SceneManager& scenes)
{
    // Every type of the main scene's layouts, the top screen's included.
    RegisterFrameScenes(scenes);
    // Layout files name their components by type, so these registrations have to be done before
    // Build loads the first layout.
    RegisterDialogComponentTypes();
    RegisterLoginComponentTypes();
    ComponentTypes::Register<AccountDevCtrl>("AccountDevCtrl");
    // Build is only handed over here; the scene's objects are created when it is called.
    scenes.Register(ACCOUNT_DEV_SCENE, Build);
}

} // namespace nv
