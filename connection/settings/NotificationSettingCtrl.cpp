/*
 * Keeps nine notification switches in step with the controller's record of the band's settings. A
 * flipped switch reaches ToggleChanged, which compares the switches with the record and either
 * writes them at once or starts a permission check. Update polls that check, then writes the
 * switches or reloads them from the record. The record stays untouched while a check runs, so a
 * switch that is on but not open in the record marks the pending choice. Connect has to run before
 * Awake, and Awake before the other steps, which use the bound toggles and the checker.
 */
#include "connection/settings/NotificationSettingCtrl.h"

#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"

#include <algorithm>

namespace nv {

const std::vector<NotificationSettingCtrl::KIND>& NotificationSettingCtrl::PhoneKinds()
{
    static const std::vector<KIND> kinds { KIND::READ_PHONE_STATE, KIND::READ_CALL_LOG, KIND::READ_CONTACTS };
    return kinds;
}

const std::vector<NotificationSettingCtrl::KIND>& NotificationSettingCtrl::SmsKinds()
{
    static const std::vector<KIND> kinds { KIND::RECEIVE_SMS, KIND::READ_CONTACTS };
    return kinds;
}

void NotificationSettingCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    // The qualifier is needed because inside this class the plain name means the pointer member,
    // not the controller's type.
    NorvaneCtrl = &services.Require<nv::NorvaneCtrl>(*this);
}

void NotificationSettingCtrl::Awake()
{
    // Main is dereferenced below for the message dialog, so a screen that was not connected has to
    // stop here.
    RequireConnected(*this, Main, "screen host");
    ScrollView = Bind<ScrollRect>("ScrollView");
    TogglePhone = Bind<Toggle>("TogglePhone");
    ToggleSMS = Bind<Toggle>("ToggleSMS");
    ToggleLine = Bind<Toggle>("ToggleLine");
    ToggleInstagram = Bind<Toggle>("ToggleInstagram");
    ToggleTwitter = Bind<Toggle>("ToggleTwitter");
    ToggleFacebook = Bind<Toggle>("ToggleFacebook");
    ToggleSkype = Bind<Toggle>("ToggleSkype");
    ToggleGmail = Bind<Toggle>("ToggleGmail");
    ToggleOther = Bind<Toggle>("ToggleOther");
    // Rows reads the toggle pointers as they are now, so the callbacks can be attached only after
    // the nine binds above.
    for (const Row& row : Rows())
        row.toggle->OnValueChanged = [this](bool) { ToggleChanged(); };
    Bind<Button>("BackButton")->OnClick = [this] { PushBack(); };
    mPemissionChecker = std::make_unique<PermissionChecker>(&Main->MessageDialog(), NorvaneCtrl);
}

void NotificationSettingCtrl::RemapReferences(const CloneMap& map)
{
    (void)map; // bound again by Awake, which makes the copy its own checker
    // Update uses the checker in both states without a null test, so Awake has to run on the copy
    // before its first Update.
    mPemissionChecker.reset();
    mState = STATE::IDLE;
}

// The order is fixed: ToggleChanged takes index 0 as phone and index 1 as SMS, and AppRows takes
// the rest as app sources. A new app row goes at the end, with both array sizes raised.
std::array<NotificationSettingCtrl::Row, 9> NotificationSettingCtrl::Rows() const
{
    return { { { TogglePhone, &Record::phone }, { ToggleSMS, &Record::msg }, { ToggleLine, &Record::line },
        { ToggleInstagram, &Record::instagram }, { ToggleTwitter, &Record::twitter }, { ToggleFacebook, &Record::facebook },
        { ToggleSkype, &Record::skype }, { ToggleGmail, &Record::gmail }, { ToggleOther, &Record::other } } };
}

std::array<NotificationSettingCtrl::Row, 7> NotificationSettingCtrl::AppRows() const
{
    const std::array<Row, 9> all = Rows();
    std::array<Row, 7> apps {};
    // Skips phone and SMS: indices 2 to 8 are seven rows, which fill the array exactly.
    std::copy(all.begin() + 2, all.end(), apps.begin());
    return apps;
}

void NotificationSettingCtrl::OpenScreen()
{
    UpdateNotifcationSettingData();
    Util::ScrollReset(ScrollView);
    mState = STATE::IDLE;
}

void NotificationSettingCtrl::OnOpenAnimEnd() { InitialAuthorizedCheck(); }

// Leaving the waiting state drops a pending result: Update then neither writes nor reloads, and
// the next OpenScreen sets the switches from the record again.
void NotificationSettingCtrl::CloseScreen() { mState = STATE::IDLE; }

void NotificationSettingCtrl::PushBack() { Main->CloseCurrentScreen(); }

bool NotificationSettingCtrl::ShowError(Norvane::ERROR error) { return NorvaneCtrl->ShowError(error); }

void NotificationSettingCtrl::RefreshFromBand()
{
    // During a check the new choice exists only in the switches. Reloading them then would undo
    // it, and a granted check would write the old values back.
    if (mState == STATE::IDLE)
        UpdateNotifcationSettingData();
}

void NotificationSettingCtrl::UpdateNotifcationSettingData()
{
    const auto& record = NorvaneCtrl->GetSettingSocialMsgData();
    if (!record)
        return;
    // While the flag is down ToggleChanged returns at once, so a callback raised by SetIsOn cannot
    // start a check or write switches that are only half loaded.
    mIsToggleChangeCBEnabled = false;
    for (const Row& row : Rows())
        row.toggle->SetIsOn((*record).*row.field == EFunctionStatus::SUPPORT_OPEN);
    mIsToggleChangeCBEnabled = true;
}

void NotificationSettingCtrl::WriteToggleState()
{
    const auto& record = NorvaneCtrl->GetSettingSocialMsgData();
    if (!record)
        return;
    // All nine fields are replaced, not just the one flipped: on becomes SUPPORT_OPEN and off
    // becomes SUPPORT_CLOSE.
    for (const Row& row : Rows())
        (*record).*row.field = BoolToEFunctionStatus(row.toggle->IsOn());
    NorvaneCtrl->WriteSettingSocialMsgData();
}

void NotificationSettingCtrl::StartCheck(std::vector<KIND> kinds)
{
    mPemissionChecker->StartCheck(std::move(kinds));
    mState = STATE::WAIT_PERMISSION_CHECK;
}

void NotificationSettingCtrl::ToggleChanged()
{
    if (!mIsToggleChangeCBEnabled)
        return;
    const auto& record = NorvaneCtrl->GetSettingSocialMsgData();
    if (!record)
        return; // the band's switches were never read: nothing to write
    // True only for a switch going from off to on. With phone at SUPPORT_CLOSE in the record and
    // its toggle on, a check is needed; turning a source off matches nothing here and falls
    // through to the direct write.
    const auto turnedOn = [](const Row& row, const Record& r) {
        return row.toggle->IsOn() && r.*row.field != EFunctionStatus::SUPPORT_OPEN;
    };
    const std::array<Row, 9> rows = Rows();
    if (turnedOn(rows[0], *record)) {
        StartCheck(PhoneKinds());
        return;
    }
    if (turnedOn(rows[1], *record)) {
        StartCheck(SmsKinds());
        return;
    }
    const std::array<Row, 7> apps = AppRows();
    // The seven app sources need the same single kind, so one test for the group is enough.
    if (std::any_of(apps.begin(), apps.end(), [&](const Row& row) { return turnedOn(row, *record); })) {
        StartCheck({ KIND::NOTIFICATION_LISTENER });
        return;
    }
    WriteToggleState();
}

std::vector<NotificationSettingCtrl::KIND> NotificationSettingCtrl::CollectMissingKinds() const
{
    std::vector<KIND> kinds;
    const auto& record = NorvaneCtrl->GetSettingSocialMsgData();
    if (!record)
        return kinds;
    // Skips kinds already granted or already listed. READ_CONTACTS is in both lists: with phone
    // and SMS on and nothing granted, the result is READ_PHONE_STATE, READ_CALL_LOG,
    // READ_CONTACTS, RECEIVE_SMS.
    const auto add = [&](KIND kind) {
        if (!mPemissionChecker->HasUserAuthorized(kind) && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    };
    if (record->phone == EFunctionStatus::SUPPORT_OPEN)
        for (KIND kind : PhoneKinds())
            add(kind);
    if (record->msg == EFunctionStatus::SUPPORT_OPEN)
        for (KIND kind : SmsKinds())
            add(kind);
    const std::array<Row, 7> apps = AppRows();
    if (std::any_of(apps.begin(), apps.end(), [&](const Row& row) { return (*record).*row.field == EFunctionStatus::SUPPORT_OPEN; }))
        add(KIND::NOTIFICATION_LISTENER);
    return kinds;
}

// Covers sources that were on before the page opened. A refusal reloads the switches from the
// unchanged record, so such a source stays on.
void NotificationSettingCtrl::InitialAuthorizedCheck()
{
    std::vector<KIND> kinds = CollectMissingKinds();
    if (!kinds.empty())
        StartCheck(std::move(kinds));
}

void NotificationSettingCtrl::Update(float dt)
{
    // The checker moves first, so a check that ends in this frame is also settled in this frame.
    mPemissionChecker->Update(dt);
    switch (mState) {
    case STATE::WAIT_PERMISSION_CHECK:
        if (!mPemissionChecker->IsEnd())
            break;
        if (mPemissionChecker->IsAllAuthroized())
            WriteToggleState();
        else
            UpdateNotifcationSettingData(); // a switch just turned on goes back off
        mState = STATE::IDLE;
        break;
    case STATE::IDLE:
        // The back button counts only in IDLE and with no dialog open, so it cannot close the page
        // in the middle of a check.
        if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen())
            PushBack();
        break;
    }
}

} // namespace nv
