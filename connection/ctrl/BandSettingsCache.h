#pragma once

#include "band/Norvane.h"
#include "platform/DateTime.h"

#include <memory>

namespace nv {

// The band's settings and status as last read after a connection: the records the settings
// screens edit in place before asking for a write, the battery level and the live step count.
// None of the records is held until it was read.
class BandSettingsCache {
public:
    int GetBatteryLevel() const { return mBatteryLevel; }
    void SetBatteryLevel(int level) { mBatteryLevel = level; }

    // The step count the band reports for `day` (0 for any other day and before a read).
    void SetLiveStep(DateTime day, int steps)
    {
        mLiveStepDay = day.Date();
        mLiveStep = steps;
    }
    int GetLiveStep(DateTime day) const { return day.Date() == mLiveStepDay ? mLiveStep : 0; }

    const std::shared_ptr<Norvane::CustomSettingData>& GetCustomSettingData() const { return mCustomSettingData; }
    const std::shared_ptr<Norvane::NightTurnWristeData>& GetNightTurnWristeData() const { return mNightTurnWristeData; }
    const std::shared_ptr<Norvane::FunctionSocailMsgData>& GetSettingSocialMsgData() const { return mSettingSocailMsgData; }
    // A record read from the band replaces the held one; a read that brought none keeps it.
    void Keep(std::shared_ptr<Norvane::CustomSettingData> data);
    void Keep(std::shared_ptr<Norvane::NightTurnWristeData> data);
    void Keep(std::shared_ptr<Norvane::FunctionSocailMsgData> data);

    // The defaults a band other than the remembered one receives, set in the held records:
    // automatic blood-pressure measurement on; turn-wrist detection on, 08:00 to 22:00, level 5.
    // Returns which of the two records are held (and so are to be written).
    struct Defaults {
        bool customSetting = false;
        bool nightTurnWrist = false;
    };
    Defaults ApplyNewBandDefaults();

private:
    int mBatteryLevel = 0;
    DateTime mLiveStepDay;
    int mLiveStep = 0;
    std::shared_ptr<Norvane::CustomSettingData> mCustomSettingData;
    std::shared_ptr<Norvane::NightTurnWristeData> mNightTurnWristeData;
    std::shared_ptr<Norvane::FunctionSocailMsgData> mSettingSocailMsgData;
};

} // namespace nv
