#pragma once

#include "engine/core/Component.h"
#include "platform/DateTime.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nv {

class BodyFatScaleDB;
class DayDialogCtrl;
class LoginCtrl;
class MessageDialogCtrl;
class NetworkMng;
class NorvaneCtrl;
class NorvaneDB;
class PrivacyPolicyCtrl;
class ProfileSettingCtrl;
class ScreenCtrl;
class ScreenStack;
class SettingCtrl;
class TextEditDialogCtrl;
class TimeDialogCtrl;
class ToastCtrl;
class TopCtrl;
class ValueDialogCtrl;
class WeightDialogCtrl;

// The root of the main scene: owns the shared controllers, stores, dialogs and the toast for the
// pages, forwards navigation to the screen stack on the same object, and sets the scene up.
// Accessors of parts that are not in the scene yet give nullptr.
class Main : public ComponentT<Main> {
public:
    // Objects hidden when Main is created (paths in the scene, set by the layout).
    std::vector<std::string> DebugDiableObjects;

    Main();
    Main(const Main& other);
    ~Main() override;

    NorvaneCtrl* GetNorvaneCtrl() const { return mNorvaneCtrl; }
    BodyFatScaleDB* GetBodyFatScaleDB() const { return mBodyFatScaleDB.get(); }
    TopCtrl* GetTopCtrl() const { return mTopCtrl; }
    SettingCtrl* GetSettingCtrl() const { return mSettingCtrl; }
    MessageDialogCtrl* GetMessageDialogCtrl() const { return mMessageDialogCtrl; }
    TimeDialogCtrl* GetTimeDialogCtrl() const { return mTimeDialogCtrl; }
    DayDialogCtrl* GetDayDialogCtrl() const { return mDayDialogCtrl; }
    ValueDialogCtrl* GetValueDialogCtrl() const { return mValueDialogCtrl; }
    TextEditDialogCtrl* GetTextEditDialogCtrl() const { return mTextEditDialogCtrl; }
    WeightDialogCtrl* GetWeightDialogCtrl() const { return mWeightDialogCtrl; }
    ToastCtrl* GetToastCtrl() const { return mToastCtrl; }
    // The account server client of the account and profile pages.
    NetworkMng* GetNetworkMng() const { return mNetworkMng; }
    // Pages opened from menus rather than from the top screen: the profile page, the sign-in
    // page, and the information and licence text pages.
    ProfileSettingCtrl* GetProfileSettingCtrl() const { return mProfileSettingCtrl; }
    nv::LoginCtrl* GetLoginCtrl() const { return mLoginCtrl; }
    PrivacyPolicyCtrl* GetInfoTextCtrl() const { return mInfoTextCtrl; }
    PrivacyPolicyCtrl* GetLicenseTextCtrl() const { return mLicenseTextCtrl; }
    // The band data store of the connection controller.
    NorvaneDB* GetNorvaneDB() const;

    ScreenStack* GetScreenStack() const { return mScreenStack; }
    // The page at the bottom of the stack.
    ScreenCtrl* GetRootScreen() const { return mRootScreen; }

    // Navigation, to the screen stack; requests during a slide are dropped.
    void Open(ScreenCtrl* sc);
    void OpenNoAnim(ScreenCtrl* sc);
    void OpenNext(ScreenCtrl* sc);
    void CloseCurrentScreen();
    void AddScreen(ScreenCtrl* sc);

    // From the band connection controller: the dates whose stored data changed, and a change of
    // the band's information.
    void UpdateInfo(std::span<const DateTime> updateTimes);
    void UpdateDeviceInfo();

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    // Takes the connection controller and gives it Main's side: refreshes and the toast.
    void BindNorvaneCtrl();
    void ShowToastText(const std::string& text);

    NorvaneCtrl* mNorvaneCtrl = nullptr;
    TopCtrl* mTopCtrl = nullptr;
    SettingCtrl* mSettingCtrl = nullptr;
    MessageDialogCtrl* mMessageDialogCtrl = nullptr;
    TimeDialogCtrl* mTimeDialogCtrl = nullptr;
    DayDialogCtrl* mDayDialogCtrl = nullptr;
    ValueDialogCtrl* mValueDialogCtrl = nullptr;
    TextEditDialogCtrl* mTextEditDialogCtrl = nullptr;
    WeightDialogCtrl* mWeightDialogCtrl = nullptr;
    ToastCtrl* mToastCtrl = nullptr;
    NetworkMng* mNetworkMng = nullptr;
    ProfileSettingCtrl* mProfileSettingCtrl = nullptr;
    nv::LoginCtrl* mLoginCtrl = nullptr;
    PrivacyPolicyCtrl* mInfoTextCtrl = nullptr;
    PrivacyPolicyCtrl* mLicenseTextCtrl = nullptr;
    std::unique_ptr<BodyFatScaleDB> mBodyFatScaleDB;

    ScreenStack* mScreenStack = nullptr;
    ScreenCtrl* mRootScreen = nullptr;
};

} // namespace nv
