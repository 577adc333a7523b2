#pragma once

#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <functional>
#include <string>

namespace nv {

class ScreenHost;

// The guide page: four buttons, each opening one guide in the system browser.
class MovieGuideCtrl : public ComponentT<MovieGuideCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    static constexpr int LINK_COUNT = 4;
    static constexpr const char* BROWSER_FAILED_KEY = "error_browser";

    // Handed over by the scene's root.
    ScreenHost* Main = nullptr;

    // How a guide's address is opened: the application's URL opener unless a test replaces it.
    // False when no browser could be started, which a toast tells.
    std::function<bool(const std::string& url)> OpenUrl;

    // Opens guide 1 to 4; any other number does nothing.
    void ClickLink(int number);
    void PushBackButton();

    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;
    void OpenScreen() override { }
    void CloseScreen() override { }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override { (void)map; }

private:
    void ShowBrowserFailure();
};

} // namespace nv
