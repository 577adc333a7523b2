#include "band/NorvaneCmdReadCustomSettingData.h"

#include <utility>

namespace nv {

NorvaneCmdReadCustomSettingData::NorvaneCmdReadCustomSettingData(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadCustomSettingData::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && driver->ReadCustomSettingData();
}

void NorvaneCmdReadCustomSettingData::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    auto driver = Norvane::GetInstance();
    auto data = driver ? driver->GetCustomSettingData() : nullptr;
    cb(std::move(data), error);
}

} // namespace nv
