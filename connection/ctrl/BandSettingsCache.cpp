/*
 * Holds the records last read from the band through shared pointers and edits them in place for a
 * new band's defaults, so whoever took a pointer earlier sees those edits until a later read
 * replaces the record.
 */
#include "connection/ctrl/BandSettingsCache.h"

#include <utility>

namespace nv {

void BandSettingsCache::Keep(std::shared_ptr<Norvane::CustomSettingData> data)
{
    if (data)
        mCustomSettingData = std::move(data);
}

void BandSettingsCache::Keep(std::shared_ptr<Norvane::NightTurnWristeData> data)
{
    if (data)
        mNightTurnWristeData = std::move(data);
}

void BandSettingsCache::Keep(std::shared_ptr<Norvane::FunctionSocailMsgData> data)
{
    if (data)
        mSettingSocailMsgData = std::move(data);
}

BandSettingsCache::Defaults BandSettingsCache::ApplyNewBandDefaults()
{
    // Both flags start false, so a record that is not held is reported as such and the caller
    // queues no write for it.
    Defaults written;
    if (mCustomSettingData) {
        mCustomSettingData->autoBpDetect = Norvane::EFunctionStatus::SUPPORT_OPEN;
        written.customSetting = true;
    }
    if (mNightTurnWristeData) {
        mNightTurnWristeData->nightTureWirsteStatusOpen = true;
        mNightTurnWristeData->startTime->hour = 8;
        mNightTurnWristeData->startTime->minute = 0;
        mNightTurnWristeData->endTime->hour = 22;
        mNightTurnWristeData->endTime->minute = 0;
        mNightTurnWristeData->level = 5;
        written.nightTurnWrist = true;
    }
    return written;
}

} // namespace nv
