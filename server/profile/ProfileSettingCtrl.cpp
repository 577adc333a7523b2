/*
 * Shows the stored profile, lets the user edit it, and leads to login, logout, password change and
 * account deletion. The push handlers open a shared dialog and set mState; Update then polls that
 * dialog once a frame through the matching Step method, which goes back to IDLE or on to the next
 * question. Handlers act only in IDLE, so one dialog is in use at a time. Edits go into the
 * SaveData profile first, then to the band where it needs them, and UpdateTexts redraws from the
 * profile. Logout is the longest path: upload, offer of a copy, export, last question, removal.
 */
#include "server/profile/ProfileSettingCtrl.h"

#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "server/net/DataUploader.h"
#include "server/net/NetworkMng.h"
#include "server/profile/AccountPasswordCtrl.h"
#include "server/profile/LocalAccountData.h"
#include "storage/savedata/SaveData.h"
#include "server/profile/PageDialogs.h"
#include "server/profile/ProfileTexts.h"
#include "ui/screen/AccountMode.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/localization/StringTable.h"

#include <chrono>

namespace nv {

void ProfileSettingCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    // The network service is required and used without a null check; the three found below it may
    // be missing, and each use of them tests for that.
    NetworkMng = &services.Require<nv::NetworkMng>(*this);
    NorvaneCtrl = services.Find<nv::NorvaneCtrl>();
    DataUploader = services.Find<nv::DataUploader>();
    LocalAccountData = services.Find<nv::LocalAccountData>();
}

void ProfileSettingCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    LoginLogoutButtonText = Bind<Text>("LoginLogoutButtonText");
    MailAddrText = Bind<Text>("MailAddrText");
    NameText = Bind<Text>("NameText");
    CompanyText = Bind<Text>("CompanyText");
    SexText = Bind<Text>("SexText");
    BirthDayText = Bind<Text>("BirthDayText");
    HeightText = Bind<Text>("HeightText");
    WeightText = Bind<Text>("WeightText");

    // The button found is used at once, so a layout for this page must hold every name wired
    // below.
    const auto wire = [this](const char* name, void (ProfileSettingCtrl::*handler)()) {
        Bind<Button>(name)->OnClick = [this, handler] { (this->*handler)(); };
    };
    wire("NameEditButton", &ProfileSettingCtrl::PushNameEdit);
    wire("SexChangeButton", &ProfileSettingCtrl::PushSexChangeButton);
    wire("BirthdayEditButton", &ProfileSettingCtrl::PushBirthdayEdit);
    wire("HeightEditButton", &ProfileSettingCtrl::PushHeightEdit);
    wire("WeightEditButton", &ProfileSettingCtrl::PushWeightEdit);
    wire("LoginLogoutButton", &ProfileSettingCtrl::PushLoginLogoutButton);
    wire("BackButton", &ProfileSettingCtrl::PushBack);
    wire("ChangePasswordButton", &ProfileSettingCtrl::PushChangePasswordButton);
    wire("DeleteAccountButton", &ProfileSettingCtrl::PushDeleteAccountButton);
    AccountActionsRow = Bind<GameObject>("AccountActionsRow");
}

// The page opens on the stored values at once; the server's answer is picked up later by
// StepProfLoading.
void ProfileSettingCtrl::OpenScreen()
{
    mState = STATE::IDLE;
    // Refused (false) while another request runs: the page then shows what is stored.
    if (!SaveData::GetProfile()->mailAddr.empty())
        mIsProfLoading = NetworkMng->StartLoadProfile();
    UpdateTexts();
}

void ProfileSettingCtrl::Update(float dt)
{
    (void)dt;
    switch (mState) {
    case STATE::IDLE:
        // The back key belongs to an open dialog first. After PushBack the step ends, since the
        // page may just have been closed or a message may have changed mState.
        if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen()) {
            PushBack();
            return;
        }
        // The answer is looked at only in IDLE, so its toast and new texts do not come up while a
        // dialog of this page waits.
        if (mIsProfLoading)
            StepProfLoading();
        break;
    case STATE::WAIT_NAME_SET_DIALOG:
        StepNameDialog();
        break;
    case STATE::WAIT_BIRTHDAY_SET_DIALOG:
        StepBirthdayDialog();
        break;
    case STATE::WAIT_HEIGHT_SET_DIALOG:
    case STATE::WAIT_WEIGHT_SET_DIALOG:
        StepValueDialog();
        break;
    case STATE::WAIT_LOGOUT_CHECK_DIALOG:
        StepLogoutDialog();
        break;
    case STATE::WAIT_NONAME_MESSAGE_DIALOG:
        StepNoNameMessage();
        break;
    case STATE::WAIT_LOGOUT_UPLOAD:
        StepLogoutUpload();
        break;
    case STATE::WAIT_LOGOUT_PROGRESS_HIDDEN:
        StepLogoutProgressHidden();
        break;
    case STATE::WAIT_INVALID_VALUE_MESSAGE:
        if (PageDialogs::Answered(PageDialogs::Message(*Main), [](MessageDialogCtrl&) { }))
            mState = STATE::IDLE;
        break;
    case STATE::WAIT_DELETE_CHECK_DIALOG:
        StepDeleteDialog();
        break;
    case STATE::WAIT_EXPORT_OFFER_DIALOG:
        StepExportOffer();
        break;
    case STATE::EXPORTING:
        StepExporting();
        break;
    }
}

// Polled until the request ends. NONE keeps mIsProfLoading set for the next frame; every other
// result clears it, so an answer is handled once. A network failure is passed over in silence, and
// the page goes on showing the stored values.
void ProfileSettingCtrl::StepProfLoading()
{
    switch (NetworkMng->GetResult()) {
    case NetworkMng::RESULT::NONE:
        return;
    case NetworkMng::RESULT::SUCCESS: {
        // Only what the server alone knows; the user's own edits on the phone stay.
        auto profile = SaveData::GetProfile();
        profile->company = NetworkMng->GetProfileInfo().company;
        profile->department = NetworkMng->GetProfileInfo().department;
        SaveData::SaveProfile();
        UpdateTexts();
        break;
    }
    case NetworkMng::RESULT::ERROR_SERVER: {
        const int rejected = NetworkMng::PASSWORD_INVALID | NetworkMng::MAIL_ADDRESS_INVALID
            | NetworkMng::CREDENTIAL_INVALID;
        // The server error is a set of bits: any one of the three means the sign-in no longer
        // holds, and the user is asked to log in again. Other server errors show nothing.
        if ((NetworkMng->GetServerError() & rejected) != 0) {
            if (ToastCtrl* toast = PageDialogs::Toast(*Main))
                toast->ShowToast(StringTable::GetString("err_info_relogin"));
        }
        break;
    }
    case NetworkMng::RESULT::ERROR_NETWORK:
    case NetworkMng::RESULT::ERROR_HTTP:
    case NetworkMng::RESULT::ERROR_UNEXPECTED:
        break;
    }
    mIsProfLoading = false;
}

// An empty name is never stored: the input_full_name message comes up and StepNoNameMessage
// reopens the edit. Without a message dialog the old name simply stays. Unlike the other edits, a
// new name is not written to the band.
void ProfileSettingCtrl::StepNameDialog()
{
    TextEditDialogCtrl* dialog = PageDialogs::TextEdit(*Main);
    if (!dialog) {
        mState = STATE::IDLE;
        return;
    }
    switch (dialog->GetResult()) {
    case TextEditDialogCtrl::RESULT::NONE:
        return;
    case TextEditDialogCtrl::RESULT::OK:
        if (dialog->GetValue().empty()) {
            if (MessageDialogCtrl* message = PageDialogs::Message(*Main)) {
                message->ShowOKOnly(StringTable::GetString("input_full_name"));
                mState = STATE::WAIT_NONAME_MESSAGE_DIALOG;
                return;
            }
            break;
        }
        SaveData::GetProfile()->name = dialog->GetValue();
        SaveData::SaveProfile();
        UpdateTexts();
        break;
    case TextEditDialogCtrl::RESULT::CANCEL:
        break;
    }
    mState = STATE::IDLE;
}

void ProfileSettingCtrl::StepNoNameMessage()
{
    MessageDialogCtrl* message = PageDialogs::Message(*Main);
    if (message && message->GetResult() == MessageDialogCtrl::RESULT::NONE)
        return;
    // IDLE has to be set before the call, because PushNameEdit does nothing in any other state.
    mState = STATE::IDLE;
    PushNameEdit();
}

void ProfileSettingCtrl::StepBirthdayDialog()
{
    // The date is saved before the band is written, as the write itself is given no values.
    // Cancel, or a missing dialog, skips all three calls and only ends the wait.
    if (PageDialogs::Answered(PageDialogs::Day(*Main), [this](DayDialogCtrl& dialog) {
            PageDialogs::SaveBirthday(dialog);
            WriteProfileToBand();
            UpdateTexts();
        }))
        mState = STATE::IDLE;
}

void ProfileSettingCtrl::StepValueDialog()
{
    if (PageDialogs::Answered(PageDialogs::Value(*Main), [this](ValueDialogCtrl& dialog) {
            auto profile = SaveData::GetProfile();
            // Height and weight share one dialog, so mState alone tells whose value this is. It is
            // still the waiting state here, since IDLE is set only after Answered returns.
            if (mState == STATE::WAIT_HEIGHT_SET_DIALOG)
                profile->height = PageDialogs::HeightOf(dialog);
            else
                profile->weightTenths = PageDialogs::WeightTenthsOf(dialog);
            SaveData::SaveProfile();
            WriteProfileToBand();
            UpdateTexts();
        }))
        mState = STATE::IDLE;
}

// A missing uploader counts as finished. The upload's outcome does not matter here:
// ShowLogoutConfirm reads it, and a failed upload does not stop the logout.
void ProfileSettingCtrl::StepLogoutUpload()
{
    if (DataUploader && !DataUploader->IsUploadingEnd())
        return;
    if (MessageDialogCtrl* message = PageDialogs::Message(*Main))
        message->Hide();
    mState = STATE::WAIT_LOGOUT_PROGRESS_HIDDEN;
}

void ProfileSettingCtrl::StepLogoutProgressHidden()
{
    // The same message dialog shows the progress, the offer and the last question, so the next
    // text waits until the previous one has slid out.
    MessageDialogCtrl* message = PageDialogs::Message(*Main);
    if (message && !message->IsAnimEnd())
        return;
    ShowLogoutConfirm();
}

// Reached directly when there is no upload, and again after the upload, the offer and the export.
// With 10 origin records, 2 sleep records and 1 stress check not on the server, BandRecords() is
// 12 and Total() 13: both warnings are added and a copy is offered. On the next pass
// mExportOffered is set, so the same counts lead to the last question instead.
void ProfileSettingCtrl::ShowLogoutConfirm()
{
    MessageDialogCtrl* message = PageDialogs::Message(*Main);
    if (!message) {
        mState = STATE::IDLE;
        return;
    }
    std::string text = StringTable::GetString("confirm_logout_remove");
    if (LocalAccountData) {
        // Everything was sent only when the upload just made ended complete.
        const bool allUploaded = SaveData::IsSendServer() && DataUploader && DataUploader->IsLastUploadComplete()
            && DataUploader->GetResult() == NetworkMng::RESULT::SUCCESS;
        // When all was uploaded, origin and sleep count as 0 and only stress checks and weights
        // can raise the total. Without an uploader the server's newest date is unknown, and every
        // band record counts as not sent.
        const auto counts = LocalAccountData->NotOnServer(
            allUploaded, DataUploader ? DataUploader->GetRetRecentDate() : std::nullopt);
        if (counts.BandRecords() > 0)
            text += "\n\n" + Format(StringTable::GetString("logout_not_uploaded"), counts.BandRecords());
        if (counts.stressChecks + counts.weights > 0)
            text += "\n\n" + Format(StringTable::GetString("logout_phone_only"), counts.stressChecks, counts.weights);
        // Something would be lost: a copy is offered once, before the last question.
        if (counts.Total() > 0 && !mExportOffered) {
            mExportOffered = true;
            message->Show(text + "\n\n" + StringTable::GetString("logout_offer_export"));
            mState = STATE::WAIT_EXPORT_OFFER_DIALOG;
            return;
        }
    }
    // The note is empty unless an export has run during this logout; it then heads the question,
    // so the user knows how the copy went before answering.
    if (!mExportNote.empty())
        text = mExportNote + "\n\n" + text;
    message->Show(text);
    mState = STATE::WAIT_LOGOUT_CHECK_DIALOG;
}

// Cancel here declines the copy, not the logout: it leads to the last question, where the user can
// still stop.
void ProfileSettingCtrl::StepExportOffer()
{
    MessageDialogCtrl* message = PageDialogs::Message(*Main);
    if (!message) {
        mState = STATE::IDLE;
        return;
    }
    if (message->GetResult() == MessageDialogCtrl::RESULT::NONE)
        return;
    mExportStarted = message->GetResult() == MessageDialogCtrl::RESULT::OK;
    // Either way the last question follows once this one has slid out; a copy is written first.
    mState = mExportStarted ? STATE::EXPORTING : STATE::WAIT_LOGOUT_PROGRESS_HIDDEN;
    if (mExportStarted) {
        // The target is kept in a member because StepExporting names it in the note once the copy
        // is written.
        mExportTo = ExportTarget.empty() ? DataExport::DefaultTarget() : ExportTarget;
        DataExport::Options options { mExportTo, std::nullopt, std::nullopt, std::nullopt };
        // The profile is the frame thread's; the export takes a copy of it.
        options.profile = *SaveData::GetProfile();
        // The worker holds its own copy of the options and touches nothing of the page. The async
        // policy matters: a deferred task would never report ready to the zero wait in
        // StepExporting, and the page would stay in EXPORTING.
        mExport = std::async(std::launch::async, [options] { return DataExport::Run(options); });
    }
}

void ProfileSettingCtrl::StepExporting()
{
    MessageDialogCtrl* message = PageDialogs::Message(*Main);
    // mExportStarted now means that the progress text is still to be shown. It waits for the offer
    // to slide out and is shown once; an export that ends sooner is never announced.
    if (mExportStarted && message && message->IsAnimEnd()) {
        message->ShowMessageOnly(StringTable::GetString("logout_exporting"));
        mExportStarted = false;
    }
    // A wait of zero only asks whether the export is done, so the frame is not held up.
    if (mExport.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // get() uses up the future, so the state has to leave EXPORTING in this same step. A failed
    // export also goes on to the last question, with the error in the note.
    const DataExport::Result result = mExport.get();
    if (result.ok) {
        mExportNote = Format(StringTable::GetString("msg_export_done"), mExportTo.string());
    } else {
        DebugLog::Error("ProfileSettingCtrl: export failed: " + result.error);
        mExportNote = Format(StringTable::GetString("msg_export_failed"), result.error);
    }
    if (message)
        message->Hide();
    mState = STATE::WAIT_LOGOUT_PROGRESS_HIDDEN;
}

void ProfileSettingCtrl::StepLogoutDialog()
{
    MessageDialogCtrl* message = PageDialogs::Message(*Main);
    if (!message) {
        mState = STATE::IDLE;
        return;
    }
    switch (message->GetResult()) {
    case MessageDialogCtrl::RESULT::NONE:
        return;
    case MessageDialogCtrl::RESULT::OK:
        LogOut();
        break;
    case MessageDialogCtrl::RESULT::CANCEL:
        break;
    }
    mState = STATE::IDLE;
}

void ProfileSettingCtrl::LogOut()
{
    // The server is told in the background; an unreachable server does not keep the phone's
    // copy of the credential.
    NetworkMng->SignOut();
    if (LocalAccountData) {
        LocalAccountData->RemoveAll();
    } else {
        SaveData::ForgetAccount();
    }
    // A status request still on its way belongs to the account that has just gone.
    mIsProfLoading = false;
    UpdateTexts();
}

// As in the other edit handlers, a press while another step waits, or without the dialog, is
// dropped and mState stays as it was.
void ProfileSettingCtrl::PushNameEdit()
{
    TextEditDialogCtrl* dialog = PageDialogs::TextEdit(*Main);
    if (mState != STATE::IDLE || !dialog)
        return;
    dialog->Show(StringTable::GetString("name"), SaveData::GetProfile()->name);
    mState = STATE::WAIT_NAME_SET_DIALOG;
}

void ProfileSettingCtrl::PushBirthdayEdit()
{
    DayDialogCtrl* dialog = PageDialogs::Day(*Main);
    if (mState != STATE::IDLE || !dialog)
        return;
    PageDialogs::ShowBirthday(*dialog);
    mState = STATE::WAIT_BIRTHDAY_SET_DIALOG;
}

void ProfileSettingCtrl::PushHeightEdit()
{
    ValueDialogCtrl* dialog = PageDialogs::Value(*Main);
    if (mState != STATE::IDLE || !dialog)
        return;
    PageDialogs::ShowHeight(*dialog);
    mState = STATE::WAIT_HEIGHT_SET_DIALOG;
}

void ProfileSettingCtrl::PushWeightEdit()
{
    ValueDialogCtrl* dialog = PageDialogs::Value(*Main);
    if (mState != STATE::IDLE || !dialog)
        return;
    PageDialogs::ShowWeight(*dialog);
    mState = STATE::WAIT_WEIGHT_SET_DIALOG;
}

void ProfileSettingCtrl::PushSexChangeButton()
{
    if (mState != STATE::IDLE)
        return;
    PageDialogs::ToggleSex();
    WriteProfileToBand();
    UpdateTexts();
}

// An empty mail address means signed out, the same test by which UpdateTexts labels this button.
void ProfileSettingCtrl::PushLoginLogoutButton()
{
    if (mState != STATE::IDLE)
        return;
    if (SaveData::GetProfile()->mailAddr.empty()) {
        if (ScreenCtrl* login = Main->Pages().Link(*this, LOGIN_PAGE)) {
            // The mode is set before the page opens. A linked page that takes no account mode is
            // opened as it is.
            if (auto* account = dynamic_cast<TakesAccountMode*>(login))
                account->SetMode(ACCOUNT_MODE::BY_PROFILE);
            Main->Open(login);
        }
        return;
    }
    MessageDialogCtrl* message = PageDialogs::Message(*Main);
    if (!message)
        return;
    // Both belong to one logout attempt: after a cancelled one, the next press offers a copy again
    // and shows no old note.
    mExportOffered = false;
    mExportNote.clear();
    // What the server lacks goes first when sending is allowed, so that less is lost.
    if (SaveData::IsSendServer() && DataUploader) {
        // An upload already running is not started again; its end is awaited instead.
        if (DataUploader->IsUploadingEnd())
            DataUploader->StartUpload();
        message->ShowMessageOnly(StringTable::GetString("logout_uploading"));
        mState = STATE::WAIT_LOGOUT_UPLOAD;
        return;
    }
    ShowLogoutConfirm();
}

// Null when no page is linked under PASSWORD_PAGE or the linked one is of another type; the
// callers then do nothing.
nv::AccountPasswordCtrl* ProfileSettingCtrl::PasswordPage()
{
    return dynamic_cast<nv::AccountPasswordCtrl*>(Main->Pages().Link(*this, PASSWORD_PAGE));
}

void ProfileSettingCtrl::PushChangePasswordButton()
{
    nv::AccountPasswordCtrl* page = PasswordPage();
    if (mState != STATE::IDLE || !page || SaveData::GetProfile()->mailAddr.empty())
        return;
    page->SetMode(nv::AccountPasswordCtrl::MODE::CHANGE_PASSWORD);
    Main->Open(page);
}

void ProfileSettingCtrl::PushDeleteAccountButton()
{
    MessageDialogCtrl* message = PageDialogs::Message(*Main);
    // The password page is looked up before asking, so the user is not made to confirm something
    // that cannot go on.
    if (mState != STATE::IDLE || !message || !PasswordPage() || SaveData::GetProfile()->mailAddr.empty())
        return;
    message->Show(StringTable::GetString("confirm_delete_account"));
    mState = STATE::WAIT_DELETE_CHECK_DIALOG;
}

// Nothing is deleted here: OK only opens the password page in its DELETE_ACCOUNT mode, and this
// page returns to IDLE beneath it.
void ProfileSettingCtrl::StepDeleteDialog()
{
    if (PageDialogs::Answered(PageDialogs::Message(*Main), [this](MessageDialogCtrl&) {
            if (nv::AccountPasswordCtrl* page = PasswordPage()) {
                page->SetMode(nv::AccountPasswordCtrl::MODE::DELETE_ACCOUNT);
                Main->Open(page);
            }
        }))
        mState = STATE::IDLE;
}

void ProfileSettingCtrl::PushBack()
{
    if (mState != STATE::IDLE)
        return;
    // Signed out, the profile is a new user's and always valid; signed in, a value the dialogs
    // would never give is sent to the band and the server only once it is set.
    if (PageDialogs::RefuseInvalidProfile(*Main, false)) {
        mState = STATE::WAIT_INVALID_VALUE_MESSAGE;
        return;
    }
    Main->CloseCurrentScreen();
}

void ProfileSettingCtrl::WriteProfileToBand()
{
    nv::NorvaneCtrl* band = NorvaneCtrl;
    if (band)
        band->WriteProfileToNorvane();
}

// Redraws every text from the stored profile, so it has to follow each change to it. The row with
// the account actions shows only while a mail address is stored.
void ProfileSettingCtrl::UpdateTexts()
{
    const auto profile = SaveData::GetProfile();
    LoginLogoutButtonText->SetText(StringTable::GetString(profile->mailAddr.empty() ? "login" : "logout"));
    AccountActionsRow->SetActive(!profile->mailAddr.empty());
    MailAddrText->SetText(profile->mailAddr);
    NameText->SetText(profile->name);
    CompanyText->SetText(ProfileTexts::Company(*profile));
    SexText->SetText(ProfileTexts::Sex(*profile));
    BirthDayText->SetText(ProfileTexts::Birthday(*profile));
    HeightText->SetText(ProfileTexts::Height(*profile));
    WeightText->SetText(ProfileTexts::Weight(*profile));
}

void ProfileSettingCtrl::RemapReferences(const CloneMap& map)
{
    LoginLogoutButtonText = map.Map(LoginLogoutButtonText);
    MailAddrText = map.Map(MailAddrText);
    NameText = map.Map(NameText);
    CompanyText = map.Map(CompanyText);
    SexText = map.Map(SexText);
    BirthDayText = map.Map(BirthDayText);
    HeightText = map.Map(HeightText);
    WeightText = map.Map(WeightText);
}

} // namespace nv
