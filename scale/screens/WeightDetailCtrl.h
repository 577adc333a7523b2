#pragma once

#include "engine/ui/Style.h"

#include "platform/DateTime.h"
#include "scale/store/BodyFatScaleDB.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"
#include "ui/screen/DayDetailScreen.h"

#include <array>
#include <optional>
#include <span>

namespace nv {

class BodyFatScalePlugins;
class Button;
class NorvaneCtrl;
class PeriodView;
class RadarChartPolygonUGUI;
class ScreenHost;
class Text;
class WeightDeviceSelectCtrl;
class WeightGraphDrawer;

// The weight page: the stored weights of the four weeks up to the chosen day, the latest weight,
// and one measurement's body composition as a ranked radar chart with six further figures. Its
// connect button opens the scale selection and starts a scan; while the scale measures it shows
// the weight dialog, and the completed measurement is stored and shown. The band connection is
// suspended while the page (or the selection page opened from it) is open.
class WeightDetailCtrl : public ComponentT<WeightDetailCtrl, ScreenCtrl>, public ConnectsToServices, public DayDetailScreen {
public:
    static constexpr int State_NotPrepare = -999;
    static constexpr int State_UpdateMeasureUserInfo = 10;
    static constexpr int Status_UnstableWeight = 4;
    static constexpr int Status_StableWeight = 5;
    static constexpr int Status_MeasureComplete = 6;
    static constexpr int RADAR_AXES = 5;
    static constexpr int FIGURES = 6;

    ScreenHost* Main = nullptr;
    Text* DateText = nullptr;
    Button* WeightDeviceConnectButton = nullptr;
    Text* WeightDeviceConnectButtonText = nullptr;
    Text* WeightStateInfoText = nullptr;
    Text* WeightProcessInfoText = nullptr;
    Text* ConnectInfoText = nullptr;
    nv::WeightDeviceSelectCtrl* WeightDeviceSelectCtrl = nullptr;
    nv::WeightGraphDrawer* WeightGraphDrawer = nullptr;
    Text* WeightKgDetail = nullptr;
    // RadarChartPolygonUGUIBg1 … Bg4, the background bands of ranks 1.0, 0.75, 0.5 and 0.25.
    std::array<nv::RadarChartPolygonUGUI*, 4> RadarChartPolygonUGUIBg {};
    nv::RadarChartPolygonUGUI* RadarChartPolygonUGUI = nullptr;
    // RadarChartText1 … 5 and WeightItem01Text … 06.
    std::array<Text*, RADAR_AXES> RadarChartText {};
    std::array<Text*, FIGURES> WeightItemText {};

    // The dark colour set's are the same hues: deep bands, and texts light enough for 4.5:1 on
    // the dark card.
    Color Color_RadarChart_Bg_Rank_100 = Style::Themed(Color::FromRgb(0xD0E4C2), Color::FromRgb(0x34503A));
    Color Color_RadarChart_Bg_Rank_075 = Style::Themed(Color::FromRgb(0xFEE8AD), Color::FromRgb(0x57502F));
    Color Color_RadarChart_Bg_Rank_050 = Style::Themed(Color::FromRgb(0xF9D5BD), Color::FromRgb(0x5A4536));
    Color Color_RadarChart_Bg_Rank_025 = Style::Themed(Color::FromRgb(0xF7BF98), Color::FromRgb(0x633F2C));
    Color Color_RadarChart_Text_Rank_100 = Style::Themed(Color::FromRgb(0x46785A), Color::FromRgb(0x7FC597));
    // Darkened in their own hue to at least 4.5:1 on the white card (they were #FFD214, #FFB47F
    // and #FF7F0A, 1.45 to 2.53:1).
    Color Color_RadarChart_Text_Rank_075 = Style::Themed(Color::FromRgb(0x8C7100), Color::FromRgb(0xE0C040));
    Color Color_RadarChart_Text_Rank_050 = Style::Themed(Color::FromRgb(0xC45100), Color::FromRgb(0xFF9466));
    Color Color_RadarChart_Text_Rank_025 = Style::Themed(Color::FromRgb(0xBA5900), Color::FromRgb(0xF5A54A));
    Color Color_RadarChart_Text_Rank_0 = Style::Themed(Color::FromRgb(0xEB0000), Color::FromRgb(0xFF6B6B)); // red, 4.6:1

    void SetCurrentDate(DateTime date) override;
    void UpdateInfo(std::span<const DateTime> updateDates) override;
    void UpdateInfo();
    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void CloseScreen() override;
    void SetWeightDataForUI(const BodyFatScaleDB::WeightDataSetResult& weightDataSetResult);
    // The radar and figures without a measurement: empty chart, captions with "–".
    void ClearWeightDataForUI();
    void SyncUserInfo();
    void PushConnect();
    void PushBack();

    DateTime GetCurrentDate() const { return mCurrentDate; }
    const std::optional<BodyFatScaleDB::WeightDataSetResult>& GetWeightDataSetResult() const { return mWeightDataSetResult; }
    // The colour of an axis text for a rank (0 red, then the four rank colours).
    Color RankTextColor(float rank) const;

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;

private:
    void StepMeasurement(int state);
    void StoreMeasurement(const BodyFatScaleDB::WeightDataSetResult& result);

    nv::NorvaneCtrl* mNorvaneCtrl = nullptr;
    BodyFatScalePlugins* mBodyFatScalePlugins = nullptr;
    BodyFatScaleDB* mBodyFatScaleDB = nullptr;
    std::optional<BodyFatScaleDB::WeightDataSetResult> mWeightDataSetResult;
    // The readings the graph shows, by the graph's index.
    std::vector<BodyFatScaleDB::WeightDataSetResult> mGraphRecords;
    DateTime mCurrentDate;
    // An unreadable result is reported once per measurement.
    bool mBadResultLogged = false;
    Color mAxisTextColor { 0, 0, 0, 1 }; // the layout's, for captions without a rank
    bool mIsOpened = false;
    PeriodView* mPeriod = nullptr;
};

} // namespace nv
