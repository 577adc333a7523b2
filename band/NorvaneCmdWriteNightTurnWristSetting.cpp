#include "band/NorvaneCmdWriteNightTurnWristSetting.h"

#include <utility>

namespace nv {

NorvaneCmdWriteNightTurnWristSetting::NorvaneCmdWriteNightTurnWristSetting(std::shared_ptr<Norvane::NightTurnWristSetting> setting, ResultCB callback)
    : mSetting(std::move(setting))
    , mCallback(std::move(callback))
{
}

bool NorvaneCmdWriteNightTurnWristSetting::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && mSetting && driver->WriteNightTurnWrist(*mSetting);
}

void NorvaneCmdWriteNightTurnWristSetting::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    cb(error);
}

} // namespace nv
