#include "ui/detail/SportDetailCtrl.h"

#include "charts/GraphDrawer.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "storage/savedata/SaveData.h"
#include "ui/detail/DataScrollViews.h"
#include "ui/localization/StringTable.h"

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
}

void SportDetailCtrl::UpdateInfo()
{
    const DateTime d = mCurrentDate;
    mSportData.clear();
    if (NorvaneDB* db = DB())
        mSportData = NorvaneDB::GenHalfHourSportData(db->GetOriginData(d.Year(), d.Month(), d.Day()));

    const int live = Band() ? Band()->GetLiveStep(d) : 0;
    mTotalStep = live != 0 ? live : NorvaneDB::GetTotalStep(mSportData);

    SportGraphDrawer->SetHalfHourSport(mSportData);
    StepText->SetText(Format("{1}\n{0}", mTotalStep, StringTable::GetString("target_num_steps")));
    DistText->SetText(Format("{1}\n{0:0.0}", NorvaneDB::GetTotalDis(mSportData), StringTable::GetString("distance"))
        + StringTable::GetString("distance_unit"));
    // Whole kilocalories, cut toward zero: 99.9 reads 99.
    CalText->SetText(Format("{1}\n{0}", static_cast<int>(NorvaneDB::GetTotalCal(mSportData)), StringTable::GetString("carlorie"))
        + StringTable::GetString("cal_unit"));

    const int aim = SaveData::GetProfile()->stepAim;
    const int rest = aim - mTotalStep;
    TargetStepText->SetText(rest <= 0 ? Format(StringTable::GetString("achieve_goal"), aim) : Format(StringTable::GetString("to_target"), rest));

    StepDataScrollView->SetData(mSportData, mDataType);
}

void SportDetailCtrl::PushDataType(int dataType)
{
    mDataType = dataType;
    StepDataScrollView->SetData(mSportData, mDataType);
}

void SportDetailCtrl::OnDayShown() { StepDataScrollView->ScrollToTop(); }

} // namespace nv
