#pragma once

#include "platform/DateTime.h"
#include "storage/NorvaneDB.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

namespace nv {

class Button;
class HistoryScrollView;
class NorvaneDB;
class PeriodView;
class Polyline;
class ScreenHost;
class Text;

// The stored stress checks, one month at a time, from the month of the oldest check up to the
// current month; opened on the current month.
class StressCheckHistory : public ComponentT<StressCheckHistory, ScreenCtrl>, public ConnectsToServices {
public:
    ScreenHost* Main = nullptr;
    Text* DateText = nullptr;
    GameObject* DateButtonL = nullptr;
    GameObject* DateButtonR = nullptr;
    HistoryScrollView* ScrollView = nullptr;
    GameObject* NoDataText = nullptr;
    // The detail of one check over the list: its beat line, score and heart-rate-variability
    // figures.
    GameObject* StressCheckDetail = nullptr;
    Text* DetailTitleText = nullptr;
    Polyline* BeatLine = nullptr;
    GameObject* NoBeatsText = nullptr;
    Text* DetailScoreText = nullptr;
    Text* RmssdText = nullptr;
    Text* SdnnText = nullptr;
    Text* MeanHrText = nullptr;

    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void PushDateLeft();
    void PushDateRight();
    void PushBack();
    // Opens the detail of the shown month's check at `index`; closed by its back button or key.
    void ShowDetail(size_t index);
    void CloseDetail();
    bool IsDetailShown() const;

    int GetCurrentYear() const { return mCurrentYear; }
    int GetCurrentMonth() const { return mCurrentMonth; }
    DateTime GetOldest() const { return mOldest; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;

private:
    void UpdateDateInfo();
    void DrawBeatLine(const std::vector<NorvaneDB::StressCheckBeat>& beats);

    NorvaneDB* mNorvaneDB = nullptr;
    int mCurrentYear = 2000;
    int mCurrentMonth = 1;
    DateTime mOldest;
    std::vector<NorvaneDB::StressCheckHistoryData> mHistory; // of the shown month
    PeriodView* mPeriod = nullptr;
};

} // namespace nv
