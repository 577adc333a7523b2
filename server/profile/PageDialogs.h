#pragma once

#include "engine/core/GameObject.h"
#include "platform/Format.h"
#include "storage/savedata/SaveData.h"
#include "server/profile/ProfileTexts.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/screen/ScreenHost.h"
#include "ui/localization/StringTable.h"

namespace nv::PageDialogs {

// The frame's shared dialogs, as pointers for Answered.
inline MessageDialogCtrl* Message(const ScreenHost& main) { return &main.MessageDialog(); }
inline DayDialogCtrl* Day(const ScreenHost& main) { return &main.DayDialog(); }
inline ValueDialogCtrl* Value(const ScreenHost& main) { return &main.ValueDialog(); }
inline TextEditDialogCtrl* TextEdit(const ScreenHost& main) { return &main.TextEditDialog(); }
inline ToastCtrl* Toast(const ScreenHost& main) { return &main.Toast(); }

// One frame of waiting for a dialog's answer: false while it has none; else runs onOK for an OK and
// gives true. A missing dialog counts as answered.
template <class Dialog, class OnOK>
bool Answered(Dialog* dialog, OnOK&& onOK)
{
    if (!dialog)
        return true;
    switch (dialog->GetResult()) {
    case Dialog::RESULT::NONE:
        return false;
    case Dialog::RESULT::OK:
        onOK(*dialog);
        break;
    case Dialog::RESULT::CANCEL:
        break;
    }
    return true;
}

// The profile edits both pages offer; each dialog opens on the stored value.
inline void ShowBirthday(DayDialogCtrl& dialog)
{
    const auto profile = SaveData::GetProfile();
    dialog.Show(StringTable::GetString("birthday"), profile->birthDayYear, profile->birthDayMonth,
        profile->birthDayDay);
}
inline void ShowRange(ValueDialogCtrl& dialog, const char* captionKey, const ProfileTexts::DialogRange& range)
{
    const auto wheel = [](const ProfileTexts::Wheel& w) { return ValueDialogCtrl::Wheel { w.value, w.max, w.min, w.unit, w.loop, w.prefix }; };
    if (range.sub)
        dialog.Show(StringTable::GetString(captionKey), wheel(range.main), wheel(*range.sub));
    else
        dialog.Show(StringTable::GetString(captionKey), range.main.value, range.main.max, range.main.min, range.main.unit);
}
inline void ShowHeight(ValueDialogCtrl& dialog)
{
    ShowRange(dialog, "height", ProfileTexts::HeightDialog(SaveData::GetProfile()->height, SaveData::GetHeightUnit()));
}
inline void ShowWeight(ValueDialogCtrl& dialog)
{
    ShowRange(dialog, "body_weight",
        ProfileTexts::WeightDialog(SaveData::GetProfile()->weightTenths, SaveData::GetWeightUnit()));
}
// The height / weight the dialog was left at, in the profile's units.
inline int HeightOf(const ValueDialogCtrl& dialog)
{
    return ProfileTexts::HeightFromDialog(dialog.GetValue(), dialog.GetSubValue(), SaveData::GetHeightUnit(),
        SaveData::GetProfile()->height);
}
inline int WeightTenthsOf(const ValueDialogCtrl& dialog)
{
    return ProfileTexts::WeightFromDialog(dialog.GetValue(), dialog.GetSubValue(), SaveData::GetWeightUnit(),
        SaveData::GetProfile()->weightTenths);
}
// Stores the birthday dialog's date.
inline void SaveBirthday(DayDialogCtrl& dialog)
{
    auto profile = SaveData::GetProfile();
    profile->birthDayYear = dialog.GetYear();
    profile->birthDayMonth = dialog.GetMonth();
    profile->birthDayDay = dialog.GetDay();
    SaveData::SaveProfile();
}
// The caption key of the first profile value outside what the dialogs offer, or null when every
// one is within. `withStepAim` for the page that edits the step goal.
inline const char* FirstInvalidValue(const SaveData::Profile& profile, bool withStepAim)
{
    using P = SaveData::Profile;
    if (!P::IsBirthdayValid(profile.birthDayYear, profile.birthDayMonth, profile.birthDayDay))
        return "birthday";
    if (!P::IsHeightValid(profile.height))
        return "height";
    if (!P::IsWeightTenthsValid(profile.weightTenths))
        return "body_weight";
    if (withStepAim && !P::IsStepAimValid(profile.stepAim))
        return "target_steps";
    return nullptr;
}
// Refuses to leave a page while a profile value is invalid: says which one in an OK-only
// message and gives true.
inline bool RefuseInvalidProfile(const ScreenHost& main, bool withStepAim)
{
    const char* caption = FirstInvalidValue(*SaveData::GetProfile(), withStepAim);
    if (!caption)
        return false;
    if (MessageDialogCtrl* message = Message(main))
        message->ShowOKOnly(Format(StringTable::GetString("profile_value_missing"), StringTable::GetString(caption)));
    return true;
}

// Stores the other sex.
inline void ToggleSex()
{
    auto profile = SaveData::GetProfile();
    profile->isMan = !profile->isMan;
    SaveData::SaveProfile();
}

} // namespace nv::PageDialogs
