#include "band/NorvaneCmdWriteNightTurnWristSetting.h"

#include <utility>

namespace nv {

NorvaneCmdWriteNightTurnWristSetting::NorvaneCmdWriteNightTurnWristSetting(std::shared_ptr<Norvane::NightTurnWristSetting> setting, ResultCB callback)
    : NorvaneResultCmd(std::move(callback))
    , mSetting(std::move(setting))
{
}

bool NorvaneCmdWriteNightTurnWristSetting::Execute(Norvane& driver)
{
    return mSetting && driver.WriteNightTurnWrist(*mSetting);
}

} // namespace nv
