/*
 * Binds the guide buttons to a page number, turns that number into an address and hands it to a
 * browser opener. A failure to start shows the toast at once; one found later is picked up by the
 * frame update, which also handles the back key.
 */
#include "ui/settings/MovieGuideCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/services/UrlOpener.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/localization/scene/StringManager.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/settings/GuideLinks.h"

namespace nv {

void MovieGuideCtrl::Connect(const ScreenServices& services) { Main = &services.Host(); }

void MovieGuideCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    // The number is captured by value, so each button keeps its own after the loop has moved on.
    for (int number = 1; number <= LINK_COUNT; ++number)
        Bind<Button>(Format("Link{0}Button", number))->OnClick = [this, number] { ClickLink(number); };
    Bind<Button>("BackButton")->OnClick = [this] { PushBackButton(); };
}

void MovieGuideCtrl::ClickLink(int number)
{
    if (number < 1 || number > LINK_COUNT)
        return;
    const std::string url = GuideLinks::Resolve(number);
    if (url.empty()) {
        DebugLog::Warning(Format("guide {0}: no address in the deployment settings", number));
        return;
    }
    const bool started = OpenUrl ? OpenUrl(url) : UrlOpener::Open(url);
    if (!started)
        ShowBrowserFailure();
}

void MovieGuideCtrl::ShowBrowserFailure() { Main->Toast().ShowToast(StringManager::GetString(BROWSER_FAILED_KEY)); }

void MovieGuideCtrl::PushBackButton() { Main->CloseCurrentScreen(); }

void MovieGuideCtrl::Update(float dt)
{
    (void)dt;
    // An opener that started but found no browser tells so only when it exits.
    if (!UrlOpener::TakeFailures().empty())
        ShowBrowserFailure();
    // A dialog in front, or one just closed, keeps the key press from closing this page too.
    if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen())
        PushBackButton();
}

} // namespace nv
