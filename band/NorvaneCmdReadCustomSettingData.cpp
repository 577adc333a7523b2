#include "band/NorvaneCmdReadCustomSettingData.h"

#include <utility>

namespace nv {

NorvaneCmdReadCustomSettingData::NorvaneCmdReadCustomSettingData(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadCustomSettingData::Execute(Norvane& driver)
{
    return driver.ReadCustomSettingData();
}

void NorvaneCmdReadCustomSettingData::GetResult(Norvane& driver, Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    auto data = driver.GetCustomSettingData();
    cb(std::move(data), error);
}

} // namespace nv
