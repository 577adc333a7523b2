#pragma once

#include "server/net/NetworkMng.h"
#include "ui/screen/AccountMode.h"

#include <cstdint>
#include <string>

namespace nv {

class GameObject;
class InputField;

// What the sign-in and registration pages share: the reason a page was opened, the flag that
// tells the initial setting page whether to fetch the server's profile, and a few helpers.
namespace AccountPage {

    // Why the page was opened; both pages use it (AccountRegisterCtrl::MODE is this type).
    using MODE = ACCOUNT_MODE;

    // Where the pages leave the outcome for the initial setting page: true after a sign-in,
    // false after a registration. Starts true. InitialSettingCtrl reads it (see IsFromLogin there).
    inline bool IsFromLogin() { return AccountFlow::IsFromLogin(); }
    inline void SetIsFromLogin(bool tf) { AccountFlow::SetIsFromLogin(tf); }

    // Back button shown in every mode but INITIAL; later button only in EVERY_DAY.
    bool IsBackButtonShown(MODE mode);
    bool IsLaterButtonShown(MODE mode);

    // The message key (already formatted) for a failed request. The flags are tested in the
    // order each page gives.
    std::string LoginErrorMessage(NetworkMng::RESULT result, int serverError, int64_t responseCode);
    std::string RegisterErrorMessage(NetworkMng::RESULT result, int serverError, int64_t responseCode);

    // Puts `target` above `page` in drawing order when it is beneath it: to the end of the run of
    // pages among their parent's children, so that dialogs and the toast stay above both.
    void BringAbove(GameObject& target, const GameObject& page);

    // Empties a text input and forgets anything it was still editing.
    void Clear(InputField* field);

} // namespace AccountPage
} // namespace nv
