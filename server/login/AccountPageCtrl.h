#pragma once

#include "server/net/NetworkMng.h"
#include "server/login/AccountPage.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <cstdint>
#include <functional>
#include <string>

namespace nv {

class Button;
class InputField;
class ScreenHost;
class ScrollRect;

// What the sign-in and registration pages share: the fields both lay out, the mode's buttons,
// and the request flow. A request is checked, sent with a progress message, and its outcome
// shown in one OK message once the server answers; the password is forgotten as soon as the
// answer is in and whenever the page leaves the front.
class AccountPageCtrl : public ScreenCtrl, public ConnectsToServices, public TakesAccountMode {
public:
    using MODE = AccountPage::MODE;

    // What tells the two pages apart in the flow.
    struct Page {
        // For log lines.
        const char* name;
        // What is sent: "sign-in" or "registration" (for the log line when nothing can be sent).
        const char* request;
        // The message key of the progress message and of the success message.
        const char* progressKey;
        const char* successKey;
        std::string (*errorMessage)(NetworkMng::RESULT result, int serverError, int64_t responseCode);
        // What the page leaves in AccountPage::IsFromLogin when the user has read the success.
        bool isLogin;
    };

    // The frame, handed over by the scene's root.
    ScreenHost* Main = nullptr;
    Button* BackButton = nullptr;
    Button* LaterButton = nullptr;
    nv::ScrollRect* ScrollRect = nullptr;
    InputField* MailInput = nullptr;
    InputField* PasswordInput = nullptr;

    MODE GetMode() const { return mMode; }

    using ScreenCtrl::CloseScreen;
    void CloseScreen() override;

    void PushLaterButton();
    void PushBackButton();

    // Takes the frame; each page takes its account client as well.
    void Connect(const ScreenServices& services) override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

protected:
    // The steps of a request; each page's STATE has the same values under its own names.
    enum class PHASE { IDLE = 0, SENT = 1, WAIT_DIALOG = 2, SUCCESS = 3, FAILURE = 4, END_TO_NEXT = 5 };

    // Whether a page's STATE values are the phases in order, so that GetState can be the phase.
    template <class STATE>
    static constexpr bool IsPhaseOrder(STATE idle, STATE sent, STATE waitDialog, STATE success, STATE failure, STATE endToNext)
    {
        const STATE order[] = { idle, sent, waitDialog, success, failure, endToNext };
        for (int i = 0; i < 6; ++i) {
            if (static_cast<int>(order[i]) != i)
                return false;
        }
        return true;
    }

    explicit AccountPageCtrl(const Page& page) : mPage(page) { }
    AccountPageCtrl(const AccountPageCtrl&) = default;

    // The account server client of the page.
    virtual nv::NetworkMng* Server() const = 0;

    // Binds the shared fields and makes the back and later buttons answer; the password field is
    // masked and limited to passwordMax characters whatever the layout says.
    void BindPage(int passwordMax);
    // Shows the back and later buttons the mode asks for.
    void ShowModeButtons();
    // Empties the mail and password fields, forgets the password and sets the password hint.
    void ClearInputs();
    // Scrolls to the top and waits for input.
    void ResetPage();

    // The page takes no request while one is under way or a message is up.
    bool IsIdle() const { return mPhase == PHASE::IDLE; }
    // With a problem, shows it and waits for OK. Else keeps mail and password, calls send and
    // shows the progress message until the server answers; without a message dialog nothing is
    // sent.
    void SendRequest(const std::string& problem, const std::function<void()>& send);

    void ShowOKOnly(const std::string& message);
    void ForgetSecrets();

    PHASE mPhase = PHASE::IDLE;
    std::string mMailAddr;
    std::string mPassword;
    MODE mMode = MODE::INITIAL;

private:
    Page mPage;
    nv::NetworkMng::RESULT mRequestResult = nv::NetworkMng::RESULT::NONE;
    int mServerError = 0;
    int64_t mResponseCode = 0;
};

} // namespace nv
