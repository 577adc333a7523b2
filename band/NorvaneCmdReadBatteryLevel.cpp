#include "band/NorvaneCmdReadBatteryLevel.h"

#include <utility>

namespace nv {

NorvaneCmdReadBatteryLevel::NorvaneCmdReadBatteryLevel(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadBatteryLevel::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && driver->ReadBatteryLevel();
}

void NorvaneCmdReadBatteryLevel::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    auto driver = Norvane::GetInstance();
    int batteryLevel = driver ? driver->GetBatteryLevel() : 0;
    cb(batteryLevel, error);
}

} // namespace nv
