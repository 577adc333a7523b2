#pragma once

#include "storage/transfer/DataExport.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <filesystem>
#include <future>
#include <string>

namespace nv {

class AccountPasswordCtrl;
class DataUploader;
class GameObject;
class LocalAccountData;
class ScreenHost;
class NetworkMng;
class NorvaneCtrl;
class Text;

// The profile page of the settings menu: the account and the profile, edits of name, sex,
// birthday, height and weight (each saved at once and sent to the band), sign-in or logout, and
// company and department refreshed from the server whenever the page comes to the front.
//
// Layout: "LoginLogoutButtonText", "MailAddrText", "NameText", "CompanyText", "SexText",
// "BirthDayText", "HeightText", "WeightText"; the buttons "NameEditButton", "SexChangeButton",
// "BirthdayEditButton", "HeightEditButton", "WeightEditButton", "LoginLogoutButton" and
// "BackButton"; "LoginCtrl" in the scene. The frame, the account client and the band connection
// controller (none in scenes without the band) come from the scene's root.
class ProfileSettingCtrl : public ComponentT<ProfileSettingCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    using ScreenCtrl::OpenScreen;

    enum class STATE {
        IDLE = 0,
        WAIT_NAME_SET_DIALOG = 1,
        WAIT_BIRTHDAY_SET_DIALOG = 2,
        WAIT_HEIGHT_SET_DIALOG = 3,
        WAIT_WEIGHT_SET_DIALOG = 4,
        WAIT_LOGOUT_CHECK_DIALOG = 5,
        WAIT_NONAME_MESSAGE_DIALOG = 6,
        // Logout: an upload of what the server lacks runs under a progress message first.
        WAIT_LOGOUT_UPLOAD = 7,
        WAIT_LOGOUT_PROGRESS_HIDDEN = 8,
        WAIT_INVALID_VALUE_MESSAGE = 9,
        WAIT_DELETE_CHECK_DIALOG = 10,
        // Before a logout that would lose data: a copy offered, then written.
        WAIT_EXPORT_OFFER_DIALOG = 11,
        EXPORTING = 12,
    };

    // Where the logout's copy goes; empty: the export's own default (the documents folder).
    std::filesystem::path ExportTarget;

    // The frame, handed over by the scene's root.
    ScreenHost* Main = nullptr;
    nv::NetworkMng* NetworkMng = nullptr;
    // The band connection controller; null in scenes without the band.
    nv::NorvaneCtrl* NorvaneCtrl = nullptr;
    // The uploader (null in scenes without the band) and the account's data on the phone.
    nv::DataUploader* DataUploader = nullptr;
    nv::LocalAccountData* LocalAccountData = nullptr;
    // The sign-in page it opens, by name.
    static constexpr const char* LOGIN_PAGE = "LoginCtrl";
    // The password page of the password change and the deletion, by name.
    static constexpr const char* PASSWORD_PAGE = "AccountPasswordCtrl";
    // The row of the password change and the deletion, shown only with an account.
    GameObject* AccountActionsRow = nullptr;
    Text* LoginLogoutButtonText = nullptr;
    Text* MailAddrText = nullptr;
    Text* NameText = nullptr;
    Text* CompanyText = nullptr;
    Text* SexText = nullptr;
    Text* BirthDayText = nullptr;
    Text* HeightText = nullptr;
    Text* WeightText = nullptr;

    void PushNameEdit();
    void PushBirthdayEdit();
    void PushHeightEdit();
    void PushWeightEdit();
    void PushSexChangeButton();
    void PushLoginLogoutButton();
    void PushChangePasswordButton();
    // Asks first, naming what goes; then the password page in its deletion mode.
    void PushDeleteAccountButton();
    void PushBack();

    STATE GetState() const { return mState; }
    bool IsProfLoading() const { return mIsProfLoading; }

    void OpenScreen() override;
    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void UpdateTexts();
    void WriteProfileToBand();
    void StepProfLoading();
    void StepNameDialog();
    void StepBirthdayDialog();
    void StepValueDialog();
    void StepLogoutDialog();
    void StepLogoutUpload();
    void StepDeleteDialog();
    void StepExportOffer();
    void StepExporting();
    nv::AccountPasswordCtrl* PasswordPage();
    void StepLogoutProgressHidden();
    // The confirmation, naming what would be lost with the phone's data.
    void ShowLogoutConfirm();
    void LogOut();
    void StepNoNameMessage();

    STATE mState = STATE::IDLE;
    bool mIsProfLoading = false;
    // Within one logout: the copy was offered; what became of it, for the confirmation.
    bool mExportOffered = false;
    bool mExportStarted = false;
    std::string mExportNote;
    std::future<DataExport::Result> mExport;
    std::filesystem::path mExportTo;
};

} // namespace nv
