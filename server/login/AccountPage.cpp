#include "server/login/AccountPage.h"

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/localization/StringTable.h"

namespace nv::AccountPage {

namespace {
    std::string Text(const char* key) { return StringTable::GetString(key); }

    // The rows shared by both pages after the server's own flags.
    std::string CommonErrorMessage(NetworkMng::RESULT result, int serverError, int64_t responseCode)
    {
        switch (result) {
        case NetworkMng::RESULT::ERROR_SERVER:
            return Format(Text("err_other"), NetworkMng::ConvertToServerErrorString(serverError));
        case NetworkMng::RESULT::ERROR_HTTP:
            return Format(Text("err_http"), responseCode);
        case NetworkMng::RESULT::ERROR_NETWORK:
            return Text("err_network");
        case NetworkMng::RESULT::ERROR_UNEXPECTED:
        case NetworkMng::RESULT::NONE:
        case NetworkMng::RESULT::SUCCESS:
            break;
        }
        // Not an error outcome at all: reaching here is a fault of the caller, shown as the
        // unexpected error rather than as nothing.
        return Text("err_unexpected");
    }
} // namespace

bool IsBackButtonShown(MODE mode) { return mode != MODE::INITIAL; }
bool IsLaterButtonShown(MODE mode) { return mode == MODE::EVERY_DAY; }

std::string LoginErrorMessage(NetworkMng::RESULT result, int serverError, int64_t responseCode)
{
    if (result == NetworkMng::RESULT::ERROR_SERVER) {
        if (serverError & NetworkMng::MAIL_ADDRESS_INVALID)
            return Text("err_not_registered");
        if (serverError & NetworkMng::PASSWORD_INVALID)
            return Text("pwd_incorrect");
    }
    return CommonErrorMessage(result, serverError, responseCode);
}

std::string RegisterErrorMessage(NetworkMng::RESULT result, int serverError, int64_t responseCode)
{
    if (result == NetworkMng::RESULT::ERROR_SERVER) {
        if (serverError & NetworkMng::MAIL_ADDRESS_INVALID_FORMAT)
            return Text("err_mail_format");
        if (serverError & NetworkMng::MAIL_ADDRESS_INVALID_LENGTH)
            return Text("err_mail_length");
        if (serverError & NetworkMng::MAIL_ADDRESS_ALREADY_EXIST)
            return Text("err_mail_exist");
    }
    return CommonErrorMessage(result, serverError, responseCode);
}

void BringAbove(GameObject& target, const GameObject& page)
{
    GameObject* parent = page.Parent();
    if (!parent || target.Parent() != parent || target.SiblingIndex() > page.SiblingIndex())
        return;
    // The end of the pages, not of all children: in the main scene the dialogs and the toast are
    // siblings of the pages and must keep drawing above them.
    std::size_t lastPage = page.SiblingIndex();
    const auto& siblings = parent->Children();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i]->GetComponent<ScreenCtrl>())
            lastPage = i;
    }
    target.SetSiblingIndex(lastPage);
}

void Clear(InputField* field)
{
    if (!field)
        return;
    field->Unfocus();
    field->SetTextWithoutNotify("");
}

} // namespace nv::AccountPage
