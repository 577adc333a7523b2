#pragma once

#include "band/Norvane.h"
#include "platform/CallbackGuard.h"
#include "platform/DateTime.h"
#include "ui/screen/AccountMode.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace nv {

class Button;
class GraphDrawer;
class BodyFatScaleDB;
class ScreenHost;
class NorvaneCtrl;
class NorvaneDB;
class RingGraphDrawer;
class Text;
class UIStaticTextLocalizer;
class TopDaySelect;
class WeightGraphDrawer;

// The root page and daily summary: steps with the goal ring and step graph, the latest heart
// rate and blood pressure with their graphs, the weight and the night's sleep for today,
// yesterday or the day before; the band's name or a connect button; the live step count every
// STEP_UPDATE_SEC while the band is idle and today is shown. Every other page is opened from here.
class TopCtrl : public ComponentT<TopCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    static constexpr float STEP_UPDATE_SEC = 5.0f;

    // The pages that may lie above the summary at start, in the order they are stacked.
    enum class FIRST_RUN_PAGE { NONE = 0, PRIVACY_POLICY = 1, INITIAL_SETTING = 2, ACCOUNT_REGISTER = 3 };
    // The account registration page's modes (only INITIAL and EVERY_DAY are planned here).
    using ACCOUNT_MODE = nv::ACCOUNT_MODE;
    struct FirstRunPlan {
        // Added beneath with AddScreen, in order; the account page in `accountMode`.
        std::vector<FIRST_RUN_PAGE> added;
        // Opened with OpenNoAnim; NONE: the summary itself is the first page.
        FIRST_RUN_PAGE opened = FIRST_RUN_PAGE::NONE;
        ACCOUNT_MODE accountMode = ACCOUNT_MODE::INITIAL;
        bool operator==(const FirstRunPlan&) const = default;
    };
    // The start-up decision from the privacy policy accepted (p), the initial setting done (s),
    // no account yet (r) and the daily account reminder due (e). r and e are asked only where the
    // decision depends on them: asking e uses up the day's reminder.
    static FirstRunPlan PlanFirstRun(bool p, bool s, const std::function<bool()>& r, const std::function<bool()>& e);

    // The frame, handed over by the scene's root.
    ScreenHost* Main = nullptr;
    // The pages it opens, by their controllers' names; the main scene must have them all. In a
    // scene of a few pages a missing one is not opened, and at start a missing first-run page is
    // left out, the topmost present one coming to the front.
    static constexpr const char* SETTING_PAGE = "SettingCtrl";
    static constexpr const char* SPORT_PAGE = "SportDetailCtrl";
    static constexpr const char* WEIGHT_PAGE = "WeightDetailCtrl";
    static constexpr const char* RATE_PAGE = "RateDetailCtrl";
    static constexpr const char* BP_PAGE = "BpDetailCtrl";
    static constexpr const char* SLEEP_PAGE = "SleepDetailCtrl";
    static constexpr const char* DEVICE_SELECT_PAGE = "DeviceSelectCtrl";
    static constexpr const char* PRIVACY_POLICY_PAGE = "PrivacyPolicyCtrl";
    static constexpr const char* INITIAL_SETTING_PAGE = "InitialSettingCtrl";
    static constexpr const char* ACCOUNT_REGISTER_PAGE = "AccountRegisterCtrl";
    static constexpr const char* STRESS_CHECK_PAGE = "HeartBeatMeasurementCtrl";
    static constexpr const char* GUIDE_PAGE = "MovieGuideCtrl";

    // Header.
    Text* DeviceInfoText = nullptr;
    Button* DeviceConnectButton = nullptr;
    Text* DeviceConnectButtonText = nullptr;
    nv::TopDaySelect* TopDaySelect = nullptr;
    // Steps panel.
    Text* StepText = nullptr;
    nv::RingGraphDrawer* RingGraphDrawer = nullptr;
    Text* MaxStepText = nullptr;
    Text* SyncStatusText = nullptr; // under the band's name: when it last synced, or a load's progress
    GraphDrawer* StepGraphDrawer = nullptr;
    // Weight panel.
    Text* WeightKgText = nullptr;
    nv::WeightGraphDrawer* WeightGraphDrawer = nullptr;
    // Heart-rate panel.
    Text* HRLatestText = nullptr;
    Text* HRLatestBpmText = nullptr;
    GraphDrawer* RateGraphDrawer = nullptr;
    // Blood-pressure panel.
    Text* BPLatestText = nullptr;
    Text* BPLatestmmhgText = nullptr;
    GraphDrawer* BPGraphDrawer = nullptr;
    // Sleep panel.
    Text* SleepTimeText = nullptr;
    GraphDrawer* SleepGraphDrawer = nullptr;
    // The stress-check button's object, shown when the stress check is offered.
    GameObject* ShindanButtonGo = nullptr;

    // Called once by Main at start: which first-run pages lie above the summary. They are added
    // beneath in the plan's order and the last one is opened without a slide over the summary,
    // which stays active beneath them.
    void Open();
    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void DisableAll();
    void UpdateInfo(std::span<const DateTime> updateInfo);
    void UpdateTop(DateTime dateTime, bool isSleepOnly);
    // The weight card: the last weight and the graph of the four weeks up to the day.
    void UpdateWeight(DateTime dateTime);
    // Today as last seen minus the selected number of days, at 00:00.
    DateTime GetSelectedDate() const;
    // The same for a given day and selection: 0 today, 1 yesterday, anything else the day before.
    static DateTime SelectedDate(DateTime nowDate, int selectedDay);
    // "Synced 2 min ago": the time of the last whole sync as read at `now`.
    static std::string SyncedText(DateTime syncedAt, DateTime now);
    void ReadStepCB(int step, Norvane::ERROR error);
    // Drops the band's live count of today's steps (its band was forgotten).
    void ClearLiveStep() { mNowTotalStep = 0; }

    void PushConnect();
    void PushQues();
    void PushSetting();
    void PushSport();
    void PushWeight();
    void PushRate();
    void PushBp();
    void PushSleep();
    void PushStressCheck();
    void PushDay();

    // At local midnight "today" becomes the new day, on the summary and on a detail page that
    // shows today; the days shown before move one back. Called every frame.
    void CheckDayChange();

    int GetNowTotalStep() const { return mNowTotalStep; }
    DateTime GetNowDate() const { return mNowDate; }
    float GetStepUpdateTimer() const { return mStepUpdateTimer; }
    bool IsInit() const { return mIsInit; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    // The page of a plan entry; null for NONE and for a page that is not in the scene. The
    // registration page gets `accountMode` first.
    ScreenCtrl* PrepareFirstRunPage(FIRST_RUN_PAGE page, ACCOUNT_MODE accountMode);
    // The band store of the connection controller; null in scenes without the band.
    NorvaneDB* GetNorvaneDB() const;
    nv::NorvaneCtrl* Ctrl() const { return mNorvaneCtrl; }
    void UpdateHeader();
    void UpdateLiveStep(float dt);
    void UpdateSyncStatus();
    void OpenDetail(const char* page, DateTime date);
    void OpenPage(const char* page);
    // Every day page of the scene that is open (DayDetailScreen).
    template <class F> void ForOpenDayPages(F f) const;
    void ShowStep(int total, bool animate);

    // Handed over by the scene's root; development scenes of the account pages have no band.
    nv::NorvaneCtrl* mNorvaneCtrl = nullptr;
    // The cards' "No data" labels, which say "Loading…" while a load runs.
    std::vector<std::pair<Text*, UIStaticTextLocalizer*>> mCardHints;
    bool mHintsLoading = false;
    BodyFatScaleDB* mBodyFatScaleDB = nullptr;
    Text* mStepAimText = nullptr; // the goal inside the ring
    DateTime mNowDate;
    float mStepUpdateTimer = 0;
    int mNowTotalStep = 0;
    bool mIsInit = false;
    // A step read answered after the page is gone is dropped by the controller.
    CallbackGuard mCallbackGuard;
};

} // namespace nv
