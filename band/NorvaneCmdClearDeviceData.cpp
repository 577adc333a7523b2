#include "band/NorvaneCmdClearDeviceData.h"

#include <utility>

namespace nv {

NorvaneCmdClearDeviceData::NorvaneCmdClearDeviceData(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdClearDeviceData::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && driver->ClearDeviceData();
}

void NorvaneCmdClearDeviceData::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    cb(error);
}

} // namespace nv
