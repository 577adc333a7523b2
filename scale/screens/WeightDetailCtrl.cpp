/*
 * Shows the weight page and drives a measurement on it. Connect and Awake gather the services and
 * widgets, Start prepares the radar chart, and UpdateInfo loads the stored readings into the
 * graph, the weight text and the composition. Each frame, Update handles a graph selection, polls
 * the plug-in state and passes the measuring states to StepMeasurement, which runs the dialog and
 * hands a plausible result to StoreMeasurement. That stores it and calls UpdateInfo, so a new
 * reading reaches the page through the database. The plug-in state integer is shared with the
 * scale side: this page both reads and writes it.
 */
#include "scale/screens/WeightDetailCtrl.h"

#include "ui/widgets/PeriodView.h"

#include "charts/RadarChartPolygonUGUI.h"
#include "charts/WeightGraphDrawer.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "scale/bridge/BodyFatScalePlugins.h"
#include "scale/screens/WeightDeviceSelectCtrl.h"
#include "scale/screens/WeightPlausibility.h"
#include "scale/screens/WeightRanks.h"
#include "storage/SqliteException.h"
#include "storage/savedata/SaveData.h"
#include "ui/chartrecords/ChartRecords.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "ui/localization/StringTable.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/widgets/PeriodView.h"

#include <algorithm>

namespace nv {

namespace {

    using Scale = BodyFatScalePlugins;
    using Polygon = nv::RadarChartPolygonUGUI;

    std::string S(const char* key) { return StringTable::GetString(key); }
    // The current format is fetched on every call rather than kept, as in the helpers below.
    std::string DateLabel(DateTime d) { return DisplayFormat::Current().DateWithWeekday(d); }
    // The scale measures kilograms; they are read in the user's unit.
    std::string Kg(float weight) { return DisplayFormat::Current().Weight(weight, SaveData::GetWeightUnit()); }
    std::string Pct(float value) { return DisplayFormat::Current().Percent(value, 1); }

} // namespace

// The host and the database are required, but the band controller may stay null, so each later use
// of mNorvaneCtrl tests it first.
void WeightDetailCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    mBodyFatScaleDB = &services.Require<BodyFatScaleDB>(*this);
    // Development scenes show the page without the band.
    mNorvaneCtrl = services.Find<nv::NorvaneCtrl>();
}

// Connect must have run before this, because Main and the database come from there.
void WeightDetailCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    mBodyFatScalePlugins = &Scale::GetInstance();
    // Gives the page a valid day until SetCurrentDate supplies the chosen one.
    mCurrentDate = Clock::Now();
    DateText = Bind<Text>("DateText");
    WeightDeviceConnectButton = Bind<Button>("WeightDeviceConnectButton");
    WeightDeviceConnectButtonText = Bind<Text>("WeightDeviceConnectButtonText");
    WeightStateInfoText = Bind<Text>("WeightStateInfoText");
    WeightProcessInfoText = Bind<Text>("WeightProcessInfoText");
    ConnectInfoText = Bind<Text>("ConnectInfoText");
    WeightDeviceSelectCtrl = BindInScene<nv::WeightDeviceSelectCtrl>("WeightDeviceSelectCtrl");
    WeightGraphDrawer = Bind<nv::WeightGraphDrawer>("WeightGraphDrawer");
    WeightKgDetail = Bind<Text>("WeightKgDetail");
    // Widget names count from 1 while the arrays count from 0, hence i + 1 here and in the two
    // loops below.
    for (std::size_t i = 0; i < RadarChartPolygonUGUIBg.size(); ++i)
        RadarChartPolygonUGUIBg[i] = Bind<Polygon>(Format("RadarChartPolygonUGUIBg{0}", i + 1));
    RadarChartPolygonUGUI = Bind<Polygon>("RadarChartPolygonUGUI");
    for (std::size_t i = 0; i < RadarChartText.size(); ++i)
        RadarChartText[i] = Bind<Text>(Format("RadarChartText{0}", i + 1));
    // The 00 format pads to two digits, so index 0 binds WeightItem01Text.
    for (std::size_t i = 0; i < WeightItemText.size(); ++i)
        WeightItemText[i] = Bind<Text>(Format("WeightItem{0:00}Text", i + 1));
    // Must be read before SetWeightDataForUI first recolours the captions; ClearWeightDataForUI
    // puts this colour back.
    mAxisTextColor = RadarChartText[0]->GetColor();
    WeightDeviceConnectButton->OnClick = [this] { PushConnect(); };
    Bind<Button>("BackButton")->OnClick = [this] { PushBack(); };
    // The day is the four weeks to today; a week, month or year has a date bar of its own.
    if ((mPeriod = Owner().GetComponent<PeriodView>())) {
        Button* next = Bind<Button>("PeriodDateBar_NVC_TOP_BG0/DateRButton");
        Bind<Button>("PeriodDateBar_NVC_TOP_BG0/LDateButton")->OnClick = [this] { mPeriod->Step(-1); };
        next->OnClick = [this] { mPeriod->Step(1); };
        // The callbacks read the page's current state when called, so the period view follows
        // later changes of mCurrentDate. The showDay callback does nothing: stepping through
        // periods leaves the page's own day alone.
        mPeriod->Attach({
            .title = Bind<Text>("PeriodTitleText"),
            .next = &next->Owner(),
            .query = [this] { return TrendQuery(nullptr, mBodyFatScaleDB->GetDatabase()); },
            .shownDay = [this] { return mCurrentDate; },
            .showDay = [](DateTime) { },
            .goal = {},
        });
    }
}

void WeightDetailCtrl::Start()
{
    ConnectInfoText->SetText("");
    WeightStateInfoText->SetText("");
    WeightProcessInfoText->SetText("");
    // Replaces the default user that the bridge sends at the end of its Init with the stored
    // profile.
    SyncUserInfo();
    const Color bandColors[] = { Color_RadarChart_Bg_Rank_100, Color_RadarChart_Bg_Rank_075, Color_RadarChart_Bg_Rank_050,
        Color_RadarChart_Bg_Rank_025 };
    // Paired by index with bandColors and with the widgets Bg1 to Bg4, so the three orders must
    // change together.
    const float bandValues[] = { 1.0f, 0.75f, 0.5f, 0.25f };
    for (std::size_t i = 0; i < RadarChartPolygonUGUIBg.size(); ++i) {
        Polygon* band = RadarChartPolygonUGUIBg[i];
        band->SetShowPolygonMode(Polygon::Show_Polygon_Mode_Non_Anim);
        band->SetBgColor(bandColors[i]);
        // The same value on all five axes makes a regular pentagon, so the 0.75 band marks where
        // an axis of rank 0.75 ends.
        band->SetAllVolume(std::vector<float>(RADAR_AXES, bandValues[i]));
    }
    RadarChartPolygonUGUI->SetShowPolygonMode(Polygon::Show_Polygon_Mode_Anim);
    RadarChartPolygonUGUI->SetBgColor(Color { 0, 0.6f, 1, 0.6f });
    RadarChartPolygonUGUI->SetIsDrawFrame(true);
    // The page is shown only when opened; the top screen does not hide it at start.
    if (!mIsOpened)
        Owner().SetActive(false);
}

// The date must be stored before UpdateInfo, which queries by mCurrentDate.
void WeightDetailCtrl::SetCurrentDate(DateTime date)
{
    mCurrentDate = date;
    DateText->SetText(DateLabel(date));
    UpdateInfo();
}

// Reloads only when one of the changed dates falls on the shown calendar day; the time of day is
// ignored, and an empty list reloads nothing.
void WeightDetailCtrl::UpdateInfo(std::span<const DateTime> updateDates)
{
    const DateTime day = mCurrentDate.Date();
    if (std::any_of(updateDates.begin(), updateDates.end(), [day](DateTime d) { return d.Date() == day; }))
        UpdateInfo();
}

void WeightDetailCtrl::UpdateInfo()
{
    // Asks for 28 days with the chosen day as reference. The code below relies on the last record
    // being the newest.
    std::vector<BodyFatScaleDB::WeightDataSetResult> records
        = mBodyFatScaleDB->GetWeightDataFromDB(mCurrentDate.Year(), mCurrentDate.Month(), mCurrentDate.Day(), 28);
    WeightKgDetail->SetText(records.empty() ? std::string() : Kg(records.back().weightsum));
    // The composition beside the shown weight is the same reading's: the newest stored one, or a
    // measurement of this run that could not be stored.
    if (!records.empty())
        SetWeightDataForUI(records.back());
    else if (mWeightDataSetResult)
        SetWeightDataForUI(*mWeightDataSetResult);
    else
        ClearWeightDataForUI();
    // The goal is stored in tenths, so 655 becomes 65.5. Without a goal the graph receives nullopt
    // rather than 0, which would be a value of its own.
    const std::optional<int> goal = SaveData::GetWeightGoalTenths();
    WeightGraphDrawer->SetGoal(goal ? std::optional<float>(static_cast<float>(*goal) / 10) : std::nullopt);
    WeightGraphDrawer->SetValueUnit(SaveData::GetWeightUnit());
    WeightGraphDrawer->Set4WeekWeight(ChartRecords::Weight(records));
    // Moved last, because the lines above still read the records. The graph's selected index
    // refers to this list, so it must be replaced whenever the graph gets new data.
    mGraphRecords = std::move(records);
}

void WeightDetailCtrl::OpenScreen()
{
    // Set before the early return, so that a page opened before Start has run is not hidden by it.
    mIsOpened = true;
    // Back from the scale selection opened here: the band is still suspended.
    if (WeightDeviceSelectCtrl->GetIsOpenScreen())
        return;
    DebugLog::Log("WeightDetailCtrl : OpenScreen NORVANEを一時切断");
    if (mNorvaneCtrl)
        mNorvaneCtrl->SetTemporalyDisconnect(true);
}

void WeightDetailCtrl::CloseScreen()
{
    // Covered by the scale selection: the scale and the band stay as they are.
    if (WeightDeviceSelectCtrl->GetIsOpenScreen())
        return;
    // The state is written after the connection is closed. As -999 is below -2, the scale no
    // longer counts as busy and the next press of the connect button starts a new selection.
    mBodyFatScalePlugins->CloseBle();
    mBodyFatScalePlugins->SetNativePluginsState(State_NotPrepare);
    WeightDeviceConnectButtonText->SetText(S("connect"));
    WeightStateInfoText->SetText("");
    WeightProcessInfoText->SetText("");
    DebugLog::Log("WeightDetailCtrl : CloseScreen NORVANEを再接続");
    if (mNorvaneCtrl)
        mNorvaneCtrl->SetTemporalyDisconnect(false);
}

void WeightDetailCtrl::SyncUserInfo()
{
    const auto profile = SaveData::GetProfile();
    mBodyFatScalePlugins->SyncUserInformation(profile->isMan ? 1 : 2, profile->GetAge(), profile->height);
}

// One button has two roles, chosen by the plug-in state: when idle it opens the selection and
// scans, when busy it cancels. Update sets the caption by the same test, so the two must stay in
// step.
void WeightDetailCtrl::PushConnect()
{
    if (!Scale::IsBusyState(mBodyFatScalePlugins->GetNativePluginsState())) {
        Main->Open(WeightDeviceSelectCtrl);
        mBodyFatScalePlugins->StartScan();
    } else {
        mBodyFatScalePlugins->CloseBle();
        mBodyFatScalePlugins->SetNativePluginsState(State_NotPrepare);
    }
}

void WeightDetailCtrl::PushBack() { Main->CloseCurrentScreen(); }

Color WeightDetailCtrl::RankTextColor(float rank) const
{
    const Color colors[] = { Color_RadarChart_Text_Rank_0, Color_RadarChart_Text_Rank_025, Color_RadarChart_Text_Rank_050,
        Color_RadarChart_Text_Rank_075, Color_RadarChart_Text_Rank_100 };
    // Truncation picks the step at or below the rank: 0.5 gives index 2, and 0.7 gives 2.8 and so
    // also 2. Only a rank of 1 reaches index 4. The clamp keeps ranks outside 0 to 1 within the
    // array.
    const int index = std::clamp(static_cast<int>(rank * 4), 0, 4);
    return colors[index];
}

void WeightDetailCtrl::SetWeightDataForUI(const BodyFatScaleDB::WeightDataSetResult& w)
{
    // The ranks depend on the sex in the profile. Their order is fat, muscle, bone, moisture and
    // basal metabolism, the same as the captions below, since each rank also colours the caption
    // of its index.
    const auto ranks = WeightRanks::Evaluate(w, SaveData::GetProfile()->isMan);
    if (DebugLog::IsOn()) {
        const auto h = [](const auto& value) { return DebugLog::Health(Format("{0}", value)); };
        DebugLog::Log(Format("Result {0} {1} {2} {3} {4}", h(w.fatRate), h(w.muscle), h(w.boneMass), h(w.moisture), h(w.BMR)));
        DebugLog::Log(Format("arEval {0} {1} {2} {3} {4}", h(ranks[0]), h(ranks[1]), h(ranks[2]), h(ranks[3]), h(ranks[4])));
    }
    RadarChartPolygonUGUI->SetAllVolume(std::vector<float>(ranks.begin(), ranks.end()));
    const DisplayFormat& format = DisplayFormat::Current();
    RadarChartText[0]->SetText(S("fat_rate") + "\n" + Pct(w.fatRate));
    RadarChartText[1]->SetText(S("muscle_rate") + "\n" + Pct(w.muscle));
    RadarChartText[2]->SetText(S("bone_mass") + "\n" + Pct(w.boneMass));
    RadarChartText[3]->SetText(S("moisture") + "\n" + Pct(w.moisture));
    // The scale's basal metabolism is in kilocalories.
    RadarChartText[4]->SetText(S("bmr") + "\n" + format.Kilocalories(w.BMR));
    for (std::size_t i = 0; i < RadarChartText.size(); ++i)
        RadarChartText[i]->SetColor(RankTextColor(ranks[i]));
    WeightItemText[0]->SetText("BMI\n" + format.Number(w.BMI, 1));
    // BMI has slot 0, so these five fill slots 1 to 5. ClearWeightDataForUI lists the same keys in
    // the same order; a figure added or moved here must be changed there too.
    const std::pair<const char*, float> figures[] = { { "visceral_fat", w.visceralFat },
        { "subcutaneous_fat", w.subcutaneousFat }, { "protein_rate", w.proteinRate }, { "physical_age", w.physicalAge },
        { "adc", w.newAdc } };
    for (std::size_t i = 0; i < std::size(figures); ++i)
        WeightItemText[i + 1]->SetText(S(figures[i].first) + "\n" + format.Number(figures[i].second, 1));
}

void WeightDetailCtrl::ClearWeightDataForUI()
{
    static const std::string NONE = "\u2013";
    RadarChartPolygonUGUI->SetAllVolume(std::vector<float>(RADAR_AXES, 0.0f));
    // Same keys and order as in SetWeightDataForUI, so a caption keeps its name when its value
    // disappears.
    const char* axes[] = { "fat_rate", "muscle_rate", "bone_mass", "moisture", "bmr" };
    for (std::size_t i = 0; i < RadarChartText.size(); ++i) {
        RadarChartText[i]->SetText(S(axes[i]) + "\n" + NONE);
        RadarChartText[i]->SetColor(mAxisTextColor);
    }
    WeightItemText[0]->SetText("BMI\n" + NONE);
    const char* figures[] = { "visceral_fat", "subcutaneous_fat", "protein_rate", "physical_age", "adc" };
    for (std::size_t i = 0; i < std::size(figures); ++i)
        WeightItemText[i + 1]->SetText(S(figures[i]) + "\n" + NONE);
}

void WeightDetailCtrl::Update(float dt)
{
    (void)dt;
    if (Util::IsPushAndroidBackButton())
        Main->CloseCurrentScreen(); // the steps below still run in this frame

    // The graph raises this flag when its selection changes, and it is handled once.
    if (WeightGraphDrawer->GetIsChangeDate()) {
        // Without a selection, or with an index beyond the loaded records, the texts stay as they
        // are, but the flag is still cleared below.
        if (const auto i = WeightGraphDrawer->GetSelectedIndex(); i && *i < mGraphRecords.size()) {
            const BodyFatScaleDB::WeightDataSetResult* w = &mGraphRecords[*i];
            // A stored time that cannot be parsed leaves the old date label, while the weight and
            // composition still change. The selection does not alter mCurrentDate.
            if (const auto time = DateTime::Parse(w->strDateTime))
                DateText->SetText(DateLabel(*time));
            WeightKgDetail->SetText(Kg(w->weightsum));
            SetWeightDataForUI(*w);
        }
        WeightGraphDrawer->SetIsChangeDate(false);
    }

    // Read once, so that every test in this frame sees the same value. A state written by
    // StepMeasurement takes effect on the page in the next frame.
    const int state = mBodyFatScalePlugins->GetNativePluginsState();
    // The scale's states are polled every frame while it connects and measures.
    if (Scale::IsBusyState(state))
        KeepLoopAwake();
    if (!Scale::IsBusyState(state)) {
        WeightDeviceConnectButtonText->SetText(S("connect"));
        WeightStateInfoText->SetText("");
    } else {
        WeightDeviceConnectButtonText->SetText(S("cancel"));
    }
    // A negative index means that no scale has been selected, and the address text is left alone.
    if (const int selected = WeightDeviceSelectCtrl->GetSelectedIndex(); selected >= 0)
        ConnectInfoText->SetText(mBodyFatScalePlugins->GetDeviceAddress(selected));
    if (state == Scale::STATE_MEASURING || state == Scale::STATE_CALCULATING || state == Scale::STATE_COMPLETE)
        StepMeasurement(state);
}

// Runs once per frame while the state is measuring, calculating or complete. The first frame opens
// the dialog, each frame refreshes its text, and the complete state ends the measurement.
void WeightDetailCtrl::StepMeasurement(int state)
{
    WeightDialogCtrl& dialog = Main->WeightDialog();
    // The started flag marks the first frame of a measurement. It is cleared at the end of this
    // method, so the next measurement opens the dialog and may log a bad result again.
    if (!dialog.GetIsStartDialog()) {
        dialog.Show(S("body_composition"));
        mBadResultLogged = false;
    }
    std::string progress;
    if (state == Scale::STATE_MEASURING) {
        progress = S("weight_measuring");
    } else if (state == Scale::STATE_CALCULATING) {
        // The scale calculates with the user it holds: send the profile before it does.
        SyncUserInfo();
        progress = S("weight_calculating");
    } else {
        progress = S("weight_measurement_completed");
    }

    const std::string json = mBodyFatScalePlugins->GetWeightDataSetResult();
    const auto result = BodyFatScaleDB::WeightDataSetResult::FromJson(json);
    // Without the flag, a result that stays unreadable would log a warning on every frame.
    if (!result && !mBadResultLogged) {
        DebugLog::Warning(Format("WeightDetailCtrl : unreadable result in state {0}: {1}", state, DebugLog::Health(json)));
        mBadResultLogged = true;
    }
    // Only a readable result replaces the kept one, so an unreadable frame does not erase an
    // earlier reading. UpdateInfo falls back on it when the database has no records for the
    // period.
    if (result)
        mWeightDataSetResult = result;
    // The progress shows whether or not the scale has a weight to show yet.
    WeightStateInfoText->SetText(progress);
    dialog.UpdateText(result ? Kg(result->weightsum) : std::string(), progress);
    // What follows runs once per measurement: writing -2 leaves the three states that Update
    // passes on, so the next frame does not store the same result again. As -2 still counts as
    // busy, the button keeps offering cancel.
    if (state != Scale::STATE_COMPLETE)
        return;
    // Taken over even when unreadable, so that the scale can measure again; nothing is stored then.
    mBodyFatScalePlugins->SetNativePluginsState(Scale::STATE_TAKEN_OVER);
    if (!result) {
        Main->Toast().ShowToast(S("failed_read_scale"));
    } else if (!WeightPlausibility::IsPlausible(*result)) {
        DebugLog::Warning(Format("WeightDetailCtrl : implausible result refused: {0}", json));
        // The reading was already kept above, so it must be dropped here, or UpdateInfo could show
        // it when nothing is stored.
        mWeightDataSetResult.reset();
        Main->Toast().ShowToast(S("scale_reading_implausible"));
    } else {
        StoreMeasurement(*result);
    }
    // Whether the dialog is visible and whether it was started are separate flags: hiding depends
    // on the first, while the second is reset in either case.
    if (dialog.GetIsShowDialog())
        dialog.Hide();
    dialog.SetIsStartDialog(false);
}

void WeightDetailCtrl::StoreMeasurement(const BodyFatScaleDB::WeightDataSetResult& result)
{
    try {
        // A database error becomes a log line and a toast, and the method goes on. Other exception
        // types pass through to the caller.
        mBodyFatScaleDB->StoreToDB({ result });
    } catch (const SqliteException& e) {
        DebugLog::Error(std::string("WeightDetailCtrl : StoreToDB failed: ") + e.what());
        Main->Toast().ShowToast(S("failed_save_weight"));
    }
    // Runs after a failed store as well: stored records still take precedence on the page, and the
    // kept measurement appears only when there are none.
    UpdateInfo();
    if (mPeriod)
        mPeriod->Refresh();
}

} // namespace nv
