/*
 * Runs the daily summary: fills its cards from the band's and the scale's stores for the selected
 * day and opens the other pages from its buttons. Connect has to come before Awake, which binds
 * the elements the later calls write to. UpdateTop redraws the cards for a day, while Update polls
 * the controller for the header, the sync status and the live step count. mNowDate is the day the
 * page takes for today, and the day selector counts back from it. mNowTotalStep, when not 0,
 * replaces the stored step total of today.
 */
#include "ui/top/TopCtrl.h"

#include "band/NorvaneCmdReadStep.h"
#include "charts/GraphDrawer.h"
#include "charts/RingGraphDrawer.h"
#include "charts/WeightGraphDrawer.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
#include "ui/chartrecords/ChartRecords.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/localization/StringTable.h"
#include "ui/localization/scene/UIStaticTextLocalizer.h"
#include "ui/screen/DayDetailScreen.h"
#include "ui/top/TopDaySelect.h"

#include <algorithm>

namespace nv {
namespace {

    // Compares whole DateTime values, so a date matches only if its time of day is equal too;
    // callers pass a day at 00:00.
    bool Contains(std::span<const DateTime> dates, DateTime d) { return std::find(dates.begin(), dates.end(), d) != dates.end(); }

    // "12345 歩" style texts and the time of an entry: "最新 12:30".
    std::string LatestText(DateTime at)
    {
        return StringTable::GetString("latest") + " " + DisplayFormat::Current().Time(at);
    }

    // Every page the top screen opens, checked when the scene is connected.
    constexpr const char* OPENED_PAGES[] = { TopCtrl::SETTING_PAGE, TopCtrl::SPORT_PAGE, TopCtrl::WEIGHT_PAGE,
        TopCtrl::RATE_PAGE, TopCtrl::BP_PAGE, TopCtrl::SLEEP_PAGE, TopCtrl::DEVICE_SELECT_PAGE,
        TopCtrl::PRIVACY_POLICY_PAGE, TopCtrl::INITIAL_SETTING_PAGE, TopCtrl::ACCOUNT_REGISTER_PAGE,
        TopCtrl::STRESS_CHECK_PAGE, TopCtrl::GUIDE_PAGE };

} // namespace

// Works out the page stack without touching the screen. r is asked only while the initial setting
// is not done, e only once it is. With neither p nor s and r true, the stack from bottom to top is
// initial setting, account registration, privacy policy.
TopCtrl::FirstRunPlan TopCtrl::PlanFirstRun(bool p, bool s, const std::function<bool()>& r, const std::function<bool()>& e)
{
    using PAGE = FIRST_RUN_PAGE;
    FirstRunPlan plan;
    if (p && s) {
        if (e()) {
            plan.opened = PAGE::ACCOUNT_REGISTER;
            plan.accountMode = ACCOUNT_MODE::EVERY_DAY;
        }
    } else if (p) {
        if (r()) {
            plan.added = { PAGE::INITIAL_SETTING };
            plan.opened = PAGE::ACCOUNT_REGISTER;
            plan.accountMode = ACCOUNT_MODE::INITIAL;
        } else {
            plan.opened = PAGE::INITIAL_SETTING;
        }
    } else if (s) {
        if (e()) {
            plan.added = { PAGE::ACCOUNT_REGISTER };
            plan.accountMode = ACCOUNT_MODE::EVERY_DAY;
        }
        plan.opened = PAGE::PRIVACY_POLICY;
    } else {
        plan.added = { PAGE::INITIAL_SETTING };
        if (r()) {
            plan.added.push_back(PAGE::ACCOUNT_REGISTER);
            plan.accountMode = ACCOUNT_MODE::INITIAL;
        }
        plan.opened = PAGE::PRIVACY_POLICY;
    }
    return plan;
}

void TopCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    for (const char* page : OPENED_PAGES)
        Main->Pages().Link(*this, page);
    // This may be null, so users of the controller check it first; the scale's store below is
    // demanded instead.
    mNorvaneCtrl = services.Find<nv::NorvaneCtrl>();
    mBodyFatScaleDB = &services.Require<BodyFatScaleDB>(*this);
}

void TopCtrl::Awake()
{
    // DisableAll below and the button handlers use Main without a check, so a missing host has to
    // show up here.
    RequireConnected(*this, Main, "screen host");

    DeviceInfoText = Bind<Text>("DeviceInfoText");
    DeviceConnectButton = Bind<Button>("DeviceConnectButton");
    DeviceConnectButtonText = Bind<Text>("DeviceConnectButtonText");
    TopDaySelect = Bind<nv::TopDaySelect>("TopDaySelect");
    StepText = Bind<Text>("StepText");
    RingGraphDrawer = Bind<nv::RingGraphDrawer>("RingGraphDrawer");
    MaxStepText = Bind<Text>("MaxStepText");
    SyncStatusText = Bind<Text>("SyncStatusText");
    // These labels are optional: a layout may leave some out. Each is kept with its localizer,
    // which may be null, for UpdateSyncStatus to switch between "loading" and "no data".
    for (const char* hint : { "HRLatestBpmNoDataText", "BPLatestmmhgNoDataText", "SleepTimeNoDataText", "WeightKgNoDataText" })
        if (Text* label = TryBind<Text>(hint))
            mCardHints.emplace_back(label, label->GetComponent<UIStaticTextLocalizer>());
    StepGraphDrawer = Bind<GraphDrawer>("StepGraphDrawer");
    WeightKgText = Bind<Text>("WeightKgText");
    WeightGraphDrawer = Bind<nv::WeightGraphDrawer>("WeightGraphDrawer");
    HRLatestText = Bind<Text>("HRLatestText");
    HRLatestBpmText = Bind<Text>("HRLatestBpmText");
    RateGraphDrawer = Bind<GraphDrawer>("RateGraphDrawer");
    BPLatestText = Bind<Text>("BPLatestText");
    BPLatestmmhgText = Bind<Text>("BPLatestmmhgText");
    BPGraphDrawer = Bind<GraphDrawer>("BPGraphDrawer");
    SleepTimeText = Bind<Text>("SleepTimeText");
    SleepGraphDrawer = Bind<GraphDrawer>("SleepGraphDrawer");
    ShindanButtonGo = Bind<GameObject>("ShindanButtonGo");
    mStepAimText = Bind<Text>("StepAimText");

    DeviceConnectButton->OnClick = [this] { PushConnect(); };
    Bind<Button>("QuesButton")->OnClick = [this] { PushQues(); };
    Bind<Button>("SettingButton")->OnClick = [this] { PushSetting(); };
    Bind<Button>("SportButton")->OnClick = [this] { PushSport(); };
    Bind<Button>("WeightButton")->OnClick = [this] { PushWeight(); };
    Bind<Button>("RateButton")->OnClick = [this] { PushRate(); };
    Bind<Button>("BpButton")->OnClick = [this] { PushBp(); };
    Bind<Button>("SleepButton")->OnClick = [this] { PushSleep(); };
    Bind<Button>("StressCheckButton")->OnClick = [this] { PushStressCheck(); };

    // Start draws from this date, so it has to be set by now. It still carries the time of day,
    // which SelectedDate takes off.
    mNowDate = Clock::Now();
    DisableAll();
}

void TopCtrl::RemapReferences(const CloneMap& map)
{
    (void)map; // the copy shares the scene's services, and binds its own elements in Awake
}

NorvaneDB* TopCtrl::GetNorvaneDB() const { return mNorvaneCtrl ? mNorvaneCtrl->GetNorvaneDB() : nullptr; }

void TopCtrl::Start() { UpdateTop(GetSelectedDate(), false); }

ScreenCtrl* TopCtrl::PrepareFirstRunPage(FIRST_RUN_PAGE page, ACCOUNT_MODE accountMode)
{
    switch (page) {
    case FIRST_RUN_PAGE::PRIVACY_POLICY:
        return Main->Pages().Find(PRIVACY_POLICY_PAGE);
    case FIRST_RUN_PAGE::INITIAL_SETTING:
        return Main->Pages().Find(INITIAL_SETTING_PAGE);
    case FIRST_RUN_PAGE::ACCOUNT_REGISTER: {
        // Before the page is stacked, so that it comes to the front with its buttons already right.
        ScreenCtrl* registerPage = Main->Pages().Find(ACCOUNT_REGISTER_PAGE);
        // A dynamic_cast of null gives null, so a scene without the page skips this and returns
        // null, and Open leaves the page out.
        if (auto* account = dynamic_cast<TakesAccountMode*>(registerPage))
            account->SetMode(accountMode);
        return registerPage;
    }
    case FIRST_RUN_PAGE::NONE:
        break;
    }
    return nullptr;
}

void TopCtrl::Open()
{
    // Asking for the daily reminder uses it up, so it is asked only when its page can be shown.
    const bool hasAccountPage = Main->Pages().Find(ACCOUNT_REGISTER_PAGE) != nullptr;
    const FirstRunPlan plan = PlanFirstRun(SaveData::IsPrivacyPolicyEnd(), SaveData::IsInitialSetupEnd(),
        [] { return SaveData::IsNeedRegisterAccount(); },
        [hasAccountPage] { return hasAccountPage && SaveData::IsNeedEveryDayRegisterAccount(); });

    // Bottom to top, without the pages the scene lacks. The plan's opened page goes last, so if it
    // is missing the highest remaining one takes its place.
    std::vector<ScreenCtrl*> pages;
    for (FIRST_RUN_PAGE added : plan.added)
        if (ScreenCtrl* sc = PrepareFirstRunPage(added, plan.accountMode))
            pages.push_back(sc);
    if (ScreenCtrl* sc = PrepareFirstRunPage(plan.opened, plan.accountMode))
        pages.push_back(sc);
    // Either the plan is empty or none of its pages is in the scene; both start straight on the
    // summary.
    if (pages.empty()) {
        OpenScreen();
        return;
    }
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        Main->AddScreen(pages[i]);
    // The summary stays active beneath the first-run pages and is found as it was when they close.
    mNowDate = Clock::Today();
    // mIsInit stays false on this path, so CheckDayChange does nothing until OpenScreen has run
    // for the first time.
    Owner().SetActive(true);
    Main->OpenNoAnim(pages.back());
}

// The first call does the one-time set-up; later calls are returns from another page. The day
// change is checked before the weight is read, so that the weight card already uses the new day.
void TopCtrl::OpenScreen()
{
    DebugLog::Log("TopCtrl:InitialSetupEnd");
    const DateTime today = Clock::Today();
    if (!mIsInit) {
        mNowDate = today;
        mStepUpdateTimer = STEP_UPDATE_SEC - 0.01f; // the first live read starts one moment later
        Owner().SetActive(true);
        mIsInit = true;
    } else {
        CheckDayChange();
        // Back from the weight page, which may have stored a measurement.
        UpdateWeight(GetSelectedDate());
    }
    ShindanButtonGo->SetActive(SaveData::IsStressCheck());
}

// Pages that are hidden, or that do not show a single day, are passed over.
template <class F> void TopCtrl::ForOpenDayPages(F f) const
{
    for (ScreenCtrl* page : Main->Pages().All())
        if (page->Owner().ActiveInHierarchy())
            if (auto* day = dynamic_cast<DayDetailScreen*>(page))
                f(*day);
}

// Cheap enough to call often, as it stops at once while the day is the same. When today goes from
// the 10th to the 11th, the selection "yesterday" moves from the 9th to the 10th.
void TopCtrl::CheckDayChange()
{
    const DateTime today = Clock::Today();
    if (!mIsInit || today == mNowDate.Date())
        return;
    // Kept before mNowDate is replaced, because the open pages need the old day to tell whether
    // they were showing today.
    const DateTime oldToday = mNowDate.Date();
    mNowDate = today;
    // The count belongs to the day that ended. It has to be cleared before UpdateTop, which would
    // otherwise show it as the new day's total.
    mNowTotalStep = 0;
    UpdateTop(GetSelectedDate(), false);
    ForOpenDayPages([oldToday](DayDetailScreen& page) { page.RollOver(oldToday); });
}

void TopCtrl::UpdateWeight(DateTime dateTime)
{
    // Stays empty without a store or measurements; the text is then blank and the graph gets an
    // empty series.
    std::vector<BodyFatScaleDB::WeightDataSetResult> weights;
    if (BodyFatScaleDB* scale = mBodyFatScaleDB)
        weights = scale->GetWeightDataFromDB(dateTime.Year(), dateTime.Month(), dateTime.Day(), 28);
    // The scale reports kilograms; the card shows them in the unit the user reads.
    WeightKgText->SetText(
        weights.empty() ? std::string() : DisplayFormat::Current().Weight(weights.back().weightsum, SaveData::GetWeightUnit()));
    // The goal is stored in tenths, so 655 becomes 65.5. No goal is passed on as nullopt, which is
    // different from a goal of 0.
    const std::optional<int> goal = SaveData::GetWeightGoalTenths();
    WeightGraphDrawer->SetGoal(goal ? std::optional<float>(static_cast<float>(*goal) / 10) : std::nullopt);
    WeightGraphDrawer->Set4WeekWeight(ChartRecords::Weight(weights));
}

void TopCtrl::DisableAll()
{
    // Every other page waits hidden until it is opened.
    for (ScreenCtrl* page : Main->Pages().All())
        if (page != this)
            page->Owner().SetActive(false);
}

// The time is dropped before counting back: the 10th at 14:30 with selection 2 gives the 8th at
// 00:00. Comparisons with other dates rely on that midnight.
DateTime TopCtrl::SelectedDate(DateTime nowDate, int selectedDay)
{
    const int back = selectedDay == 0 ? 0 : selectedDay == 1 ? 1 : 2;
    return nowDate.Date().AddDays(-back);
}

// Before Awake has bound the selector, the selection counts as today.
DateTime TopCtrl::GetSelectedDate() const { return SelectedDate(mNowDate, TopDaySelect ? TopDaySelect->GetSelectedDay() : 0); }

// Redraws only what the changed days touch. New data for the selected day redraws all cards; data
// for the day before affects just the sleep card, since that is the date UpdateTop reads the night
// from. Open day pages get the whole list and decide for themselves.
void TopCtrl::UpdateInfo(std::span<const DateTime> updateInfo)
{
    const DateTime d = GetSelectedDate();
    if (Contains(updateInfo, d))
        UpdateTop(d, false);
    else if (Contains(updateInfo, d.AddDays(-1)))
        UpdateTop(d, true);

    ForOpenDayPages([updateInfo](DayDetailScreen& page) { page.UpdateInfo(updateInfo); });
}

// The goal is read again on each call, so a changed one shows at the next update. 4000 steps of
// 8000 give a ring value of 0.5, and 12000 give 1.5, as nothing is capped here. UpdateTop animates
// the ring; the frequent live reads set it directly.
void TopCtrl::ShowStep(int total, bool animate)
{
    const DisplayFormat& format = DisplayFormat::Current();
    StepText->SetText(format.Integer(total));
    const int aim = SaveData::GetProfile()->stepAim;
    mStepAimText->SetText(format.Integer(aim));
    // A goal of 0 would divide by zero; the ring then shows "reached" as soon as there is a step.
    const float value = aim > 0 ? static_cast<float>(total) / static_cast<float>(aim) : (total > 0 ? 1.0f : 0.0f);
    if (animate)
        RingGraphDrawer->SetValue(value);
    else
        RingGraphDrawer->SetValueNoAnim(value);
}

// Fills the cards from one read of the day's records, from which the heart rate, blood pressure
// and step series are all derived. With isSleepOnly just the sleep card is redrawn. Without a
// store the series stay empty, and the cards are cleared by the same path as for a day without
// data.
void TopCtrl::UpdateTop(DateTime dateTime, bool isSleepOnly)
{
    NorvaneDB* db = GetNorvaneDB();
    const int year = dateTime.Year(), month = dateTime.Month(), day = dateTime.Day();
    if (!isSleepOnly) {
        std::vector<NorvaneDB::OriginData> origin;
        std::vector<NorvaneDB::HalfHourRateData> rate;
        if (db) {
            origin = db->GetOriginData(year, month, day);
            rate = db->GenHalfHourRateData(origin);
        }
        std::vector<NorvaneDB::HalfHourBpData> bp = NorvaneDB::GenHalfHourBpData(origin);
        std::vector<NorvaneDB::HalfHourSportData> sport = NorvaneDB::GenHalfHourSportData(origin);
        const int maxStep = NorvaneDB::GetMaxStep(sport);
        const int storedTotal = NorvaneDB::GetTotalStep(sport);

        RateGraphDrawer->SetHalfHourRate(ChartRecords::Rate(rate));
        BPGraphDrawer->SetHalfHourBp(ChartRecords::Bp(bp), false);

        // The live count wins for today only, and 0 means there is none. With 4900 stored and 5200
        // live, today shows 5200, while yesterday shows its stored total.
        const int total = dateTime.Date() == mNowDate.Date() && mNowTotalStep != 0 ? mNowTotalStep : storedTotal;
        ShowStep(total, true);
        // A day without steps has no busiest half hour.
        MaxStepText->SetText(maxStep > 0 ? DisplayFormat::Current().Integer(maxStep) + " " + StringTable::GetString("step")
                                         : std::string("\u2013"));
        StepGraphDrawer->SetHalfHourSport(ChartRecords::Sport(sport));

        // The series has a 0 for every slot whose records carry no heart rate; the card shows the
        // newest slot that was measured.
        const auto measured = std::find_if(rate.rbegin(), rate.rend(), [](const auto& r) { return r.mRateValue > 0; });
        if (measured != rate.rend()) {
            HRLatestText->SetText(LatestText(measured->mDateTime));
            HRLatestBpmText->SetText(DisplayFormat::Current().BeatsPerMinute(measured->mRateValue));
        } else {
            // Blanked explicitly, or the values of the day shown before would remain.
            HRLatestText->SetText("");
            HRLatestBpmText->SetText("");
        }
        if (!bp.empty()) {
            const auto& last = bp.back();
            BPLatestText->SetText(LatestText(last.mDateTime));
            BPLatestmmhgText->SetText(DisplayFormat::Current().BloodPressure(last.mHighValue, last.mLowValue));
        } else {
            BPLatestText->SetText("");
            BPLatestmmhgText->SetText("");
        }

        UpdateWeight(dateTime);
    }

    // The night belonging to a day is stored under the date before it: for the 10th, the records
    // of the 9th are read.
    const DateTime night = dateTime.AddDays(-1);
    std::vector<NorvaneDB::SleepData> sleep;
    if (db)
        sleep = db->GetSleepData(night.Year(), night.Month(), night.Day());
    if (!sleep.empty()) {
        // Spans the first record's start to the last one's end, gaps included: 23:00 to 02:00 and
        // 02:30 to 06:30 show as 23:00 to 06:30.
        const DateTime down = sleep.front().mSleepDown, up = sleep.back().mSleepUp;
        SleepTimeText->SetText(DisplayFormat::Current().TimeRange(down, up));
    } else {
        SleepTimeText->SetText("");
    }
    SleepGraphDrawer->SetSleepData(ChartRecords::Sleep(sleep));
}

// Ends the read that UpdateLiveStep queued. A failed read leaves the last good count in place.
void TopCtrl::ReadStepCB(int step, Norvane::ERROR error)
{
    if (error == Norvane::ERROR::NONE) {
        mNowTotalStep = step;
        if (nv::NorvaneCtrl* ctrl = Ctrl())
            ctrl->SetLiveStep(mNowDate, step);
        // The user may have picked another day while the read was under way; the count is then
        // stored but not drawn.
        if (TopDaySelect->GetSelectedDay() == 0)
            ShowStep(step, false);
    }
    // Reset after a failure as well, because UpdateLiveStep queues nothing while the timer stands
    // at the limit.
    mStepUpdateTimer = 0;
}

void TopCtrl::Update(float dt)
{
    // Back on this root page leaves the app, except while a dialog is open.
    if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen()) {
        Util::AndroidAppExit();
        return;
    }
    UpdateHeader();
    UpdateLiveStep(dt);
}

// Writes the band's name and address, then the sync status, then the connect button. Band states
// that are neither connected nor below WAITING_COMMAND leave the device text as it was.
void TopCtrl::UpdateHeader()
{
    nv::NorvaneCtrl* ctrl = Ctrl();
    const std::shared_ptr<Norvane> nv = ctrl ? ctrl->GetDriver() : nullptr;
    // The connected branch below uses nv without a null check, so it counts on PRE_INIT not being
    // a connected state.
    const Norvane::STATE bandState = nv ? nv->GetState() : Norvane::STATE::PRE_INIT;
    if (Norvane::IsConnectedState(bandState)) {
        DeviceConnectButton->Owner().SetActive(false);
        std::string name;
        if (ctrl)
            if (const auto& info = ctrl->GetConncetedDeviceInfo())
                name = info->name;
        DeviceInfoText->SetText(name + StringTable::GetString("label_separator") + nv->GetMacAddr());
    } else if (bandState < Norvane::STATE::WAITING_COMMAND) {
        DeviceInfoText->SetText("");
    }
    if (!ctrl)
        return;
    UpdateSyncStatus();

    using S = NorvaneCtrl::STATE;
    const auto show = [this](bool interactable, const char* key) {
        DeviceConnectButton->Owner().SetActive(true);
        DeviceConnectButton->SetInteractable(interactable);
        DeviceConnectButtonText->SetText(StringTable::GetString(key));
    };
    // Runs after the hiding above and so has the last word on the button, by the controller's
    // state and not the driver's.
    switch (ctrl->GetState()) {
    case S::INIT:
    case S::WAIT_LOCK:
    case S::PRE_CONNECT:
        show(true, "connect");
        break;
    case S::CONNECTING:
        // The same button now cancels: PushConnect looks at the state again when it is tapped.
        show(true, "cancel");
        break;
    case S::CANCEL_CONNECTING:
        show(false, "canceling");
        break;
    case S::START_READ_STATUS:
    case S::READ_STATUS:
    case S::WRITE_DEFAULT_VALUE:
    case S::LOADING:
    case S::UPDATED:
    case S::UPLOADING:
    case S::TEMPORALY_DISCONNECT:
        DeviceConnectButton->Owner().SetActive(false);
        break;
    }
}

// Minutes are cut, not rounded: 90 s reads as 1 minute and 59.9 minutes as 59. The minutes form
// also holds across midnight, so 23:30 seen at 00:15 is 45 minutes ago. From an hour on, the time
// is given, with the month and day if the sync was on another date.
std::string TopCtrl::SyncedText(DateTime syncedAt, DateTime now)
{
    const DisplayFormat& format = DisplayFormat::Current();
    const double minutes = (now - syncedAt).TotalSeconds() / 60.0;
    if (minutes < 1.0)
        return StringTable::GetString("synced_just_now"); // also a clock set back since
    if (minutes < 60.0)
        return Format(StringTable::GetString("synced_minutes_ago"), format.Integer(static_cast<int>(minutes)));
    const std::string at = syncedAt.Date() == now.Date() ? format.Time(syncedAt) : format.MonthDayTime(syncedAt);
    return Format(StringTable::GetString("synced_at"), at);
}

// Uses the controller without a null check, so it may be called only after UpdateHeader has made
// sure there is one.
void TopCtrl::UpdateSyncStatus()
{
    nv::NorvaneCtrl* ctrl = Ctrl();
    const bool loading = ctrl->GetState() == NorvaneCtrl::STATE::LOADING;
    // Stays empty when nothing is loading and no sync has been recorded, which clears the line.
    std::string text;
    if (loading) {
        const NorvaneDB* db = ctrl->GetNorvaneDB();
        // A fraction, scaled for display: 0.42 is shown as 42 percent.
        const float progress = db ? db->GetLoadProgress() : 0.0f;
        text = Format(StringTable::GetString("syncing_progress"), DisplayFormat::Current().Percent(progress * 100.0, 0));
    } else if (const auto at = ctrl->GetLastSyncTime()) {
        text = SyncedText(*at, Clock::Now());
    }
    // This runs each frame, so the label is written only when its text differs.
    if (text != SyncStatusText->GetText())
        SyncStatusText->SetText(text);
    // The hint labels are touched only when loading starts or ends.
    if (loading != mHintsLoading) {
        mHintsLoading = loading;
        const char* key = loading ? "loading_data" : "no_data";
        for (auto [label, localizer] : mCardHints) {
            label->SetText(StringTable::GetString(key));
            if (localizer)
                localizer->string_key = key; // kept when the page is shown again
        }
    }
}

// The timer doubles as the state of the read. Below STEP_UPDATE_SEC it counts up; once it reaches
// the limit one read is queued, and it stays there until ReadStepCB sets it to 0. Thus a second
// read is never queued here while one is pending. While the band is busy or another day is
// selected the timer pauses, and it goes on from the same value later.
void TopCtrl::UpdateLiveStep(float dt)
{
    nv::NorvaneCtrl* ctrl = Ctrl();
    const std::shared_ptr<Norvane> nv = ctrl ? ctrl->GetDriver() : nullptr;
    if (!nv || !ctrl || nv->GetState() != Norvane::STATE::WAITING_COMMAND || TopDaySelect->GetSelectedDay() != 0)
        return;
    if (mStepUpdateTimer >= STEP_UPDATE_SEC)
        return; // a read is on its way
    mStepUpdateTimer += dt;
    if (mStepUpdateTimer < STEP_UPDATE_SEC)
        return;
    ctrl->EnequeueCmd(std::make_unique<NorvaneCmdReadStep>([this](int step, Norvane::ERROR error) { ReadStepCB(step, error); }),
        mCallbackGuard.GetToken());
}

void TopCtrl::OpenPage(const char* page) { Main->OpenPage(page); }

void TopCtrl::OpenDetail(const char* name, DateTime date)
{
    ScreenCtrl* page = Main->Pages().Find(name);
    if (!page)
        return;
    Main->Open(page);
    // Set whether or not the stack took the open, as the stack drops requests during a slide.
    if (auto* detail = dynamic_cast<DayDetailScreen*>(page))
        detail->SetCurrentDate(date);
}

void TopCtrl::PushConnect()
{
    nv::NorvaneCtrl* ctrl = Ctrl();
    // Without a controller the state counts as INIT, which leads to the device page and keeps ctrl
    // from being used while null.
    const NorvaneCtrl::STATE state = ctrl ? ctrl->GetState() : NorvaneCtrl::STATE::INIT;
    if (state == NorvaneCtrl::STATE::CONNECTING) {
        ctrl->CancelConnect();
        return;
    }
    // Drops a tap that arrives before UpdateHeader has disabled the button.
    if (state == NorvaneCtrl::STATE::CANCEL_CONNECTING)
        return;
    OpenPage(DEVICE_SELECT_PAGE);
}

void TopCtrl::PushQues()
{
    OpenPage(GUIDE_PAGE);
}

void TopCtrl::PushSetting()
{
    OpenPage(SETTING_PAGE);
}

void TopCtrl::PushSport() { OpenDetail(SPORT_PAGE, GetSelectedDate()); }
void TopCtrl::PushWeight() { OpenDetail(WEIGHT_PAGE, GetSelectedDate()); }
void TopCtrl::PushRate() { OpenDetail(RATE_PAGE, GetSelectedDate()); }
void TopCtrl::PushBp() { OpenDetail(BP_PAGE, GetSelectedDate()); }
// One day back, to match the date under which UpdateTop finds the night it shows.
void TopCtrl::PushSleep() { OpenDetail(SLEEP_PAGE, GetSelectedDate().AddDays(-1)); }

void TopCtrl::PushStressCheck()
{
    DebugLog::Log("PushStressCheck");
    OpenPage(STRESS_CHECK_PAGE);
}

// Redraws for the day the selector holds now, so the selector has to take over the new choice
// before this is called.
void TopCtrl::PushDay() { UpdateTop(GetSelectedDate(), false); }

} // namespace nv
