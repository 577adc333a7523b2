#pragma once

#include "band/Norvane.h"
#include "connection/ctrl/PermissionChecker.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <array>
#include <memory>
#include <vector>

namespace nv {

class NorvaneCtrl;
class ScreenHost;
class ScrollRect;
class Toggle;

// Which notifications the band shows: calls, SMS and seven app sources, each written to the band
// at once through the connection controller. Switching a source on first makes sure the phone
// grants what forwarding needs (the permission checker); a switch whose permissions are refused
// falls back to the band's value.
class NotificationSettingCtrl : public ComponentT<NotificationSettingCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    enum class STATE { IDLE = 0, WAIT_PERMISSION_CHECK = 1 };
    using KIND = PermissionChecker::KIND;
    using EFunctionStatus = Norvane::EFunctionStatus;
    using Record = Norvane::FunctionSocailMsgData;

    // Handed over by the scene's root.
    ScreenHost* Main = nullptr;
    nv::NorvaneCtrl* NorvaneCtrl = nullptr;
    // Bound by name.
    ScrollRect* ScrollView = nullptr;
    Toggle* TogglePhone = nullptr;
    Toggle* ToggleSMS = nullptr;
    Toggle* ToggleLine = nullptr;
    Toggle* ToggleInstagram = nullptr;
    Toggle* ToggleTwitter = nullptr;
    Toggle* ToggleFacebook = nullptr;
    Toggle* ToggleSkype = nullptr;
    Toggle* ToggleGmail = nullptr;
    Toggle* ToggleOther = nullptr;

    // The permission kinds a switch needs, in the order they are asked for.
    static const std::vector<KIND>& PhoneKinds();
    static const std::vector<KIND>& SmsKinds();
    static EFunctionStatus BoolToEFunctionStatus(bool isOn)
    {
        return isOn ? EFunctionStatus::SUPPORT_OPEN : EFunctionStatus::SUPPORT_CLOSE;
    }

    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void OnOpenAnimEnd() override;
    void CloseScreen() override;
    void PushBack();
    void ToggleChanged();
    bool ShowError(Norvane::ERROR error);
    // The toggles from the controller's record, unless a permission check is under way.
    void RefreshFromBand();

    // The kinds missing for the switches that are on in the record (the check after opening).
    std::vector<KIND> CollectMissingKinds() const;

    STATE GetState() const { return mState; }
    PermissionChecker& GetPermissionChecker() { return *mPemissionChecker; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    // A toggle and the field of the record it stands for.
    struct Row {
        Toggle* toggle;
        EFunctionStatus Record::*field;
    };
    std::array<Row, 9> Rows() const;
    std::array<Row, 7> AppRows() const;

    void UpdateNotifcationSettingData();
    void WriteToggleState();
    void InitialAuthorizedCheck();
    void StartCheck(std::vector<KIND> kinds);

    STATE mState = STATE::IDLE;
    bool mIsToggleChangeCBEnabled = true;
    std::unique_ptr<PermissionChecker> mPemissionChecker;
};

} // namespace nv
