#pragma once

#include "storage/NorvaneDB.h"
#include "ui/detail/DayDetailPage.h"

#include <optional>
#include <string>
#include <vector>

namespace nv {

class GraphDrawer;
class SleepStars;

// The sleep page: the sleep records of one day, one period at a time, with its quality as a word
// and stars, its sleep line, time range and six figures; buttons step through the day's periods.
// The period index stays across days as long as the new day has that many periods.
class SleepDetailCtrl : public ComponentT<SleepDetailCtrl, DayDetailPage> {
public:
    Text* SleepQualityText = nullptr;
    nv::SleepStars* SleepStars = nullptr;
    GraphDrawer* SleepGraphDrawer = nullptr;
    Text* SleepRangeText = nullptr;
    Button* SleepRangeLButton = nullptr; // previous period
    Button* SleepRangeRButton = nullptr; // next period
    Text* SleepTimeText = nullptr;
    Text* WakeupCountText = nullptr;
    Text* SleepDownText = nullptr;
    Text* SleepUpText = nullptr;
    Text* DeepSleepTimeText = nullptr;
    Text* LowSleepTimeText = nullptr;

    using DayDetailPage::UpdateInfo;
    void UpdateInfo() override;
    void UpdateInfoIdxChange();
    void PushSleepRangeLButton();
    void PushSleepRangeRButton();
    void UpdateRangeButtonState();

    // "bad" … "perfect" for 1 … 5; "bad" for anything else.
    static std::string GetSleepQualityStr(int value);
    // "7H05m" for 425.
    static std::string MinToHourMin(int min);
    // "MM-dd HH:mm".
    static std::string DateTimeToStr(DateTime dateTime);

    int GetCurrentIdx() const { return mCurrentIdx; }
    const std::optional<std::vector<NorvaneDB::SleepData>>& GetSleepData() const { return mSleepData; }

    void Awake() override;

protected:
    int TodayOffsetDays() const override { return 1; }

private:
    void ShowRecord(const NorvaneDB::SleepData& r);
    void ShowNoRecord();
    size_t RecordCount() const { return mSleepData ? mSleepData->size() : 0; }

    std::optional<std::vector<NorvaneDB::SleepData>> mSleepData;
    int mCurrentIdx = 0;
};

} // namespace nv
