#pragma once

#include "engine/core/Component.h"
#include "platform/DateTime.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/ScreenServices.h"

#include <memory>
#include <thread>
#include <span>
#include <string>
#include <vector>

namespace nv {

class AccountCredential;
class BodyFatScaleDB;
class LocalAccountData;
class DataUploader;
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
struct StoreFault;

// The root of the main scene: owns the weight store, holds the shared controllers, dialogs and
// the toast, forwards navigation to the screen stack on the same object, and sets the scene up.
// Pages reach it only as their ScreenHost, handed over by ConnectScene.
class Main : public ComponentT<Main>, public ScreenHost, public ConnectsToServices {
public:
    // Store fault texts waiting for the message dialog (the oldest first).
    const std::vector<std::string>& GetPendingFaultTexts() const { return mPendingFaultTexts; }

    // Objects hidden when Main is created (paths in the scene, set by the layout).
    std::vector<std::string> DebugDiableObjects;

    Main();
    Main(const Main& other);
    ~Main() override;

    // The band connection controller and the uploader; null in scenes without the band.
    NorvaneCtrl* GetNorvaneCtrl() const { return mNorvaneCtrl; }
    BodyFatScaleDB* GetBodyFatScaleDB() const { return mBodyFatScaleDB.get(); }
    // The account's data on the phone, wired to the stores by the scene's root.
    LocalAccountData* GetLocalAccountData() const { return mLocalAccountData.get(); }
    // The signed-in account's credential, handed by the scene's root to those that need it.
    AccountCredential* GetAccountCredential() const { return mAccountCredential.get(); }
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

    // ScreenHost: navigation, to the screen stack, and the shared dialogs (bound in Awake).
    void Open(ScreenCtrl* sc) override;
    void OpenNoAnim(ScreenCtrl* sc) override;
    void OpenNext(ScreenCtrl* sc) override;
    void CloseCurrentScreen() override;
    void AddScreen(ScreenCtrl* sc) override;
    void Rebuild(std::string_view reopenPage) override;
    const PageRegistry& Pages() const override { return mPages; }
    // The pages beside Main (see ConnectScene); `complete` for the main scene.
    void CollectPages(bool complete);
    MessageDialogCtrl& MessageDialog() const override { return *mMessageDialogCtrl; }
    TimeDialogCtrl& TimeDialog() const override { return *mTimeDialogCtrl; }
    DayDialogCtrl& DayDialog() const override { return *mDayDialogCtrl; }
    ValueDialogCtrl& ValueDialog() const override { return *mValueDialogCtrl; }
    TextEditDialogCtrl& TextEditDialog() const override { return *mTextEditDialogCtrl; }
    WeightDialogCtrl& WeightDialog() const override { return *mWeightDialogCtrl; }
    ToastCtrl& Toast() const override { return *mToastCtrl; }

    void Connect(const ScreenServices& services) override;

    // From the band connection controller: the dates whose stored data changed, and a change of
    // the band's information.
    void UpdateInfo(std::span<const DateTime> updateTimes);
    // Refreshes every page as if every day had changed: after the stores were emptied.
    void UpdateAllDays();
    static constexpr int ALL_DAYS = 11 * 366;
    void UpdateDeviceInfo();

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    // Gives the connection controller and the uploader Main's side: refreshes and the toast.
    void HookNorvaneCtrl();
    void ShowToastText(const std::string& text);
    // A fault of a store's file, told to the user in the message dialog once it is free.
    void ReportStoreFault(const StoreFault& fault);
    void ShowPendingStoreFault();

    NorvaneCtrl* mNorvaneCtrl = nullptr;
    DataUploader* mDataUploader = nullptr;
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
    std::unique_ptr<LocalAccountData> mLocalAccountData;
    std::unique_ptr<AccountCredential> mAccountCredential;

    ScreenStack* mScreenStack = nullptr;
    ScreenCtrl* mRootScreen = nullptr;
    PageRegistry mPages;
    // Texts of store faults not yet shown, in order, each once.
    std::vector<std::string> mPendingFaultTexts;
    int mUpdates = 0;
    bool mNetworkPrepared = false;
    // Loads libcurl off the frame thread; joined when Main goes, so that no loader is still
    // running (and registering exit handlers) while the process exits.
    std::jthread mNetworkLoader;
};

} // namespace nv
