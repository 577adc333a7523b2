/*
 * Loads one day's activity and spreads it over the chart, the totals, the goal line and the list.
 * UpdateInfo rebuilds mSportData and mTotalStep for the current day. PushDataType reads nothing
 * anew: it shows the held half hours under another measure. The choice stays in mDataType, which
 * UpdateInfo passes to the list, so it carries over to the next day loaded.
 */
#include "ui/detail/SportDetailCtrl.h"

#include "charts/GraphDrawer.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "storage/savedata/SaveData.h"
#include "ui/chartrecords/ChartRecords.h"
#include "ui/detail/DataScrollViews.h"
#include "ui/localization/StringTable.h"
#include "ui/localization/scene/UIStaticTextLocalizer.h"
#include "ui/widgets/PeriodView.h"

namespace nv {

void SportDetailCtrl::Awake()
{
    DayDetailPage::Awake();
    SportGraphDrawer = Bind<GraphDrawer>("SportGraphDrawer");
    TargetStepText = Bind<Text>("TargetStepText");
    // The selector has labels of the same names; the totals are those of the summary card.
    StepText = Bind<Text>("TotalCard_NVC_TOP_BG0/StepText");
    DistText = Bind<Text>("TotalCard_NVC_TOP_BG0/DistText");
    CalText = Bind<Text>("TotalCard_NVC_TOP_BG0/CalText");
    StepDataScrollView = Bind<SportDataScrollView>("StepDataScrollView");
    GraphTitleText = Bind<Text>("GraphCard_NVC_TOP_BG0/CardTitleText");
}

void SportDetailCtrl::UpdateInfo()
{
    const DateTime d = mCurrentDate;
    // Cleared first, so that without a database the page shows an empty day and not the rows of
    // the day before.
    mSportData.clear();
    if (NorvaneDB* db = DB())
        mSportData = NorvaneDB::GenHalfHourSportData(db->GetOriginData(d.Year(), d.Month(), d.Day()));

    // A live count of 0, also the value without a band, falls back to the sum of the half hours.
    // Only the step total and the goal line use the live count; distance, calories and the chart
    // come from the records.
    const int live = Band() ? Band()->GetLiveStep(d) : 0;
    mTotalStep = live != 0 ? live : NorvaneDB::GetTotalStep(mSportData);

    const int aim = SaveData::GetProfile()->stepAim;
    SportGraphDrawer->SetStepGoal(aim);
    SportGraphDrawer->SetHalfHourSport(ChartRecords::Sport(mSportData));
    const DisplayFormat& format = DisplayFormat::Current();
    StepText->SetText(StringTable::GetString("target_num_steps") + "\n" + format.Integer(mTotalStep));
    DistText->SetText(StringTable::GetString("distance") + "\n" + format.Kilometres(NorvaneDB::GetTotalDis(mSportData), 1));
    // Whole kilocalories, cut toward zero: 99.9 reads 99.
    CalText->SetText(StringTable::GetString("carlorie") + "\n" + format.Kilocalories(static_cast<int>(NorvaneDB::GetTotalCal(mSportData))));

    // With a goal of 8000, a total of 5200 leaves 2800 to go; from 8000 steps on, the text names
    // the goal itself.
    const int rest = aim - mTotalStep;
    TargetStepText->SetText(rest <= 0 ? Format(StringTable::GetString("achieve_goal"), format.Integer(aim))
                                      : Format(StringTable::GetString("to_target"), format.Integer(rest)));

    StepDataScrollView->SetData(mSportData, mDataType);
    // Decided by the stored half hours alone, so a live step total can stand beside the no-data
    // state.
    ShowNoData(mSportData.empty());
}

void SportDetailCtrl::PushDataType(int dataType)
{
    mDataType = dataType;
    StepDataScrollView->SetData(mSportData, mDataType);
    if (Period())
        Period()->SetActivityFigure(dataType);
    // The chart and its title follow the tab, as the list does.
    using KIND = GraphGeometry::SPORT_VALUE;
    const KIND kind = dataType == 1 ? KIND::DISTANCE : dataType == 2 ? KIND::CALORIE : KIND::STEP;
    SportGraphDrawer->SetSportValue(kind);
    const char* key = kind == KIND::DISTANCE ? "tab_distance" : kind == KIND::CALORIE ? "tab_calories" : "tab_steps";
    GraphTitleText->SetText(StringTable::GetString(key));
    if (auto* localizer = GraphTitleText->GetComponent<UIStaticTextLocalizer>())
        localizer->string_key = key; // kept when the page is shown again
}

// UpdateInfo makes no such call itself, so reloading the day through it alone does not ask the
// list to jump.
void SportDetailCtrl::OnDayShown() { StepDataScrollView->ScrollToTop(); }

} // namespace nv
