/*
 * Loads the sleep records of the current day and shows one of them at a time. UpdateInfo queries
 * the database, keeps the result in mSleepData and hands over to UpdateInfoIdxChange, which draws
 * the record at mCurrentIdx or the empty state. The two range buttons move only the index and
 * redraw from the records already held, without another query. Awake binds the widgets and has to
 * run before any of this, since they are used without a null check.
 */
#include "ui/detail/SleepDetailCtrl.h"

#include "charts/GraphDrawer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "ui/chartrecords/ChartRecords.h"
#include "ui/detail/SleepStars.h"
#include "ui/localization/StringTable.h"

namespace nv {
namespace {

    // "{1}\n{0}": the label above its value.
    std::string Figure(const char* labelKey, const std::string& value) { return Format("{1}\n{0}", value, StringTable::GetString(labelKey)); }

} // namespace

void SleepDetailCtrl::Awake()
{
    DayDetailPage::Awake();
    SleepQualityText = Bind<Text>("SleepQualityText");
    SleepStars = Bind<nv::SleepStars>("SleepStars");
    SleepGraphDrawer = Bind<GraphDrawer>("SleepGraphDrawer");
    SleepRangeText = Bind<Text>("SleepRangeText");
    SleepRangeLButton = Bind<Button>("SleepRangeLButton");
    SleepRangeRButton = Bind<Button>("SleepRangeRButton");
    SleepTimeText = Bind<Text>("SleepTimeText");
    WakeupCountText = Bind<Text>("WakeupCountText");
    SleepDownText = Bind<Text>("SleepDownText");
    SleepUpText = Bind<Text>("SleepUpText");
    DeepSleepTimeText = Bind<Text>("DeepSleepTimeText");
    LowSleepTimeText = Bind<Text>("LowSleepTimeText");
    SleepRangeLButton->OnClick = [this] { PushSleepRangeLButton(); };
    SleepRangeRButton->OnClick = [this] { PushSleepRangeRButton(); };
}

std::string SleepDetailCtrl::GetSleepQualityStr(int value)
{
    static const char* const KEYS[] = { "bad", "usual", "good", "very_good", "perfect" };
    // The range test guards the lookup: 1 picks KEYS[0] and 5 picks KEYS[4], while 0 or 6 does not
    // reach the array.
    return StringTable::GetString(value >= 1 && value <= 5 ? KEYS[value - 1] : "bad");
}

std::string SleepDetailCtrl::MinToHourMin(int min) { return DisplayFormat::Current().Duration(min); }

std::string SleepDetailCtrl::DateTimeToStr(DateTime dateTime)
{
    return DisplayFormat::Current().MonthDayTime(dateTime);
}

void SleepDetailCtrl::UpdateInfo()
{
    // Unset only until the first load: a day without records, or no database, leaves an empty
    // vector instead, so later days keep the index.
    if (!mSleepData)
        mCurrentIdx = 0;
    const DateTime d = mCurrentDate;
    NorvaneDB* db = DB();
    mSleepData = db ? db->GetSleepData(d.Year(), d.Month(), d.Day()) : std::vector<NorvaneDB::SleepData> {};
    // An empty day leaves the index alone: index 2 is kept through it, then shows the third record
    // of a day with three, or falls back to 0 on a day with two.
    if (!mSleepData->empty() && static_cast<size_t>(mCurrentIdx) >= mSleepData->size())
        mCurrentIdx = 0;
    UpdateInfoIdxChange();
}

void SleepDetailCtrl::UpdateInfoIdxChange()
{
    // The index survives days without records; it is never shown past the day's records.
    if (mCurrentIdx >= 0 && static_cast<size_t>(mCurrentIdx) < RecordCount())
        ShowRecord((*mSleepData)[static_cast<size_t>(mCurrentIdx)]);
    else
        ShowNoRecord();
    ShowNoData(RecordCount() == 0);
}

void SleepDetailCtrl::ShowRecord(const NorvaneDB::SleepData& r)
{
    SleepGraphDrawer->SetSleepDataSingle(ChartRecords::Sleep(r), true);
        std::string quality = GetSleepQualityStr(r.mSleepQuality);
    // For an empty or all-blank word find_first_not_of gives npos, and erase then clears the whole
    // string.
    quality.erase(0, quality.find_first_not_of(' '));
    SleepQualityText->SetText(StringTable::GetString("sleep_quality") + StringTable::GetString("label_separator") + quality);
    SleepStars->SetStartNum(r.mSleepQuality);
    SleepRangeText->SetText(DisplayFormat::Current().TimeRange(r.mSleepDown, r.mSleepUp));
    // Needed with every record, because ShowNoRecord switches both buttons off.
    UpdateRangeButtonState();
    SleepTimeText->SetText(Figure("sleep_time", MinToHourMin(r.mAllSleepTime)));
    WakeupCountText->SetText(Figure("alarm_times", DisplayFormat::Current().Integer(r.mWakeCount)));
    SleepDownText->SetText(Figure("falling_asleep_time", DateTimeToStr(r.mSleepDown)));
    SleepUpText->SetText(Figure("wake_time", DateTimeToStr(r.mSleepUp)));
    DeepSleepTimeText->SetText(Figure("deep_sleep", MinToHourMin(r.mDeepSleepTime)));
    LowSleepTimeText->SetText(Figure("light_sleep", MinToHourMin(r.mLowSleepTime)));
}

void SleepDetailCtrl::ShowNoRecord()
{
    SleepGraphDrawer->SetSleepDataSingle(std::nullopt, true);
    SleepQualityText->SetText("");
    SleepRangeText->SetText("");
    SleepStars->Hide();
    SleepRangeLButton->Owner().SetActive(false);
    SleepRangeRButton->Owner().SetActive(false);
    for (auto [text, key] : { std::pair { SleepTimeText, "sleep_time" }, std::pair { WakeupCountText, "alarm_times" },
             std::pair { SleepDownText, "falling_asleep_time" }, std::pair { SleepUpText, "wake_time" },
             std::pair { DeepSleepTimeText, "deep_sleep" }, std::pair { LowSleepTimeText, "light_sleep" } })
        text->SetText(Figure(key, "-"));
}

void SleepDetailCtrl::UpdateRangeButtonState()
{
    // One is added to the index rather than taken from the unsigned count, which would wrap at 0.
    // With three records, index 0 offers only the right button, 1 both and 2 only the left.
    SleepRangeRButton->Owner().SetActive(static_cast<size_t>(mCurrentIdx) + 1 < RecordCount());
    SleepRangeLButton->Owner().SetActive(mCurrentIdx >= 1);
}

void SleepDetailCtrl::PushSleepRangeLButton()
{
    // The bound is tested here too, so a call that does not come from a visible button cannot take
    // the index below 0.
    if (mCurrentIdx > 0) {
        --mCurrentIdx;
        UpdateInfoIdxChange();
    }
}

void SleepDetailCtrl::PushSleepRangeRButton()
{
    if (static_cast<size_t>(mCurrentIdx) + 1 < RecordCount()) {
        ++mCurrentIdx;
        UpdateInfoIdxChange();
    }
}

} // namespace nv
