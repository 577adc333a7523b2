#include "band/NorvaneCmdReadBatteryLevel.h"

#include <utility>

namespace nv {

NorvaneCmdReadBatteryLevel::NorvaneCmdReadBatteryLevel(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadBatteryLevel::Execute(Norvane& driver)
{
    return driver.ReadBatteryLevel();
}

void NorvaneCmdReadBatteryLevel::GetResult(Norvane& driver, Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    int batteryLevel = driver.GetBatteryLevel();
    cb(batteryLevel, error);
}

} // namespace nv
