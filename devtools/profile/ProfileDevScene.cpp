/*
 * Builds a development scene out of the app's own frame, pages and dialogs, and registers it under
 * its scene name. RegisterProfileDevScene registers the component types and then hands Build to
 * the scene manager. Build assembles the canvas, the network object, the frame's main object, the
 * pages and the dialogs in that order, and connects the scene once the whole tree stands.
 * AddLauncher hangs a card on the top screen, stacks a status line and the page buttons downwards
 * from a running offset, and ends with the controller that drives them.
 */
#include "devtools/profile/ProfileDevScene.h"

#include "devtools/panel/DevPanelButton.h"
#include "devtools/profile/ProfileDevCtrl.h"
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
#include "server/profile/ProfileComponentTypes.h"
#include "ui/dialogs/DialogComponentTypes.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/SceneRoot.h"

#include <string>

namespace nv {
namespace {

    constexpr float PANEL_WIDTH = 984;
    constexpr float ROW_GAP = Style::SPACE_S;
    constexpr float STATUS_LINE = 72;
    // Sizes both the button table and the card's height. A row beyond this count does not compile,
    // but a missing row would leave null pointers that cannot become the std::string arguments of
    // AddButton, so change the count and the table together.
    constexpr int BUTTON_COUNT = 6;

    // Ties the shared helper to this card's width, which makes each button 984 wide less SPACE_M
    // on either side.
    void AddButton(GameObject& panel, const std::string& name, const std::string& label, float y)
    {
        DevPanel::AddButton(panel, name, label, y, PANEL_WIDTH);
    }

    void AddLauncher(GameObject& rootPage)
    {
        GameObject& panel = rootPage.AddChild("ProfileDevPanel");
        RectTransform& rect = panel.GetRectTransform();
        // Anchor and pivot both sit at the bottom centre, so a further button makes the card grow
        // upwards while its lower edge stays put.
        rect.SetAnchors({ 0.5f, 0 }, { 0.5f, 0 });
        rect.SetPivot({ 0.5f, 0 });
        // Six gaps for six buttons: one lies under the status line and five between the buttons,
        // none below the last. With SPACE_M above the status line, exactly SPACE_M is left at the
        // bottom.
        rect.SetSizeDelta({ PANEL_WIDTH,
            STATUS_LINE + BUTTON_COUNT * (Style::CONTROL_HEIGHT + ROW_GAP) + 2 * Style::SPACE_M });
        rect.SetAnchoredPosition({ 0, Style::SPACE_S });
        auto& card = panel.AddComponent<Image>();
        card.SetColor(Style::Colors().BACKGROUND);
        card.SetCornerRadius(Style::RADIUS_CARD);

        // Offsets run from the card's top edge, so they start negative and fall with each row.
        float y = -Style::SPACE_M;
        GameObject& status = panel.AddChild("ProfileDevStatusText");
        status.GetRectTransform().SetAnchors({ 0.5f, 1 }, { 0.5f, 1 });
        status.GetRectTransform().SetPivot({ 0.5f, 1 });
        status.GetRectTransform().SetSizeDelta({ PANEL_WIDTH - 2 * Style::SPACE_M, STATUS_LINE });
        status.GetRectTransform().SetAnchoredPosition({ 0, y });
        auto& t = status.AddComponent<Text>();
        t.SetFontSize(Style::FONT_CAPTION);
        t.SetColor(Style::Colors().TEXT_SECONDARY);
        t.SetAlignment(TextAlign::MIDDLE_CENTER);
        y -= STATUS_LINE + ROW_GAP;
        const std::pair<const char*, const char*> buttons[BUTTON_COUNT] = {
            { "OpenInitialFromLoginButton", "Initial setting (after sign-in)" },
            { "OpenInitialFromRegisterButton", "Initial setting (after sign-up)" },
            { "OpenProfileButton", "Profile" },
            { "OpenPrivacyButton", "Privacy policy" },
            { "OpenInformationButton", "Information" },
            { "OpenLicenseButton", "Licences" },
        };
        for (const auto& [name, label] : buttons) {
            AddButton(panel, name, label, y);
            y -= Style::CONTROL_HEIGHT + ROW_GAP;
        }
        // Last, so that every button exists when it binds them.
        panel.AddComponent<ProfileDevCtrl>();
    }

    void Build(GameObject& root)
    {
        GameObject& canvas = AddFrameCanvas(root);
        canvas.AddChild("NetworkMng").AddComponent<NetworkMng>();
        AddFrameMain(canvas);
        // Pages first, the top screen as the root page (it leads a fresh data folder through the
        // first-run pages, as at a first start) with the launcher on it; dialogs and the toast
        // last, above them.
        AddLauncher(LayoutLoader::Load("layouts/top_screen.json", canvas));
        for (const char* page : { "layouts/initial_setting.json", "layouts/profile_setting.json",
                 "layouts/account_password.json",
                 "layouts/privacy_policy.json", "layouts/information_page.json", "layouts/license_page.json",
                 "layouts/login.json", "layouts/account_register.json" })
            LayoutLoader::Load(page, canvas);
        LoadFrameDialogs(canvas);
        ConnectScene(root);
    }

} // namespace

void RegisterProfileDevScene(SceneManager& scenes)
{
    // Every type of the main scene's layouts, the top screen's included.
    RegisterFrameScenes(scenes);
    // Registered before the scene itself, so that the types are known by the time Build loads the
    // layouts.
    RegisterDialogComponentTypes();
    RegisterLoginComponentTypes();
    RegisterProfileComponentTypes();
    scenes.Register(PROFILE_DEV_SCENE, Build);
}

} // namespace nv
