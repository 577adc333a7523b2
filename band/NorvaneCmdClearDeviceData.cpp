/*
 * Execute looks the driver up when the command starts, not when it is queued; without a driver it
 * returns false.
 */
#include "band/NorvaneCmdClearDeviceData.h"

#include <utility>

namespace nv {

NorvaneCmdClearDeviceData::NorvaneCmdClearDeviceData(ResultCB callback)
    : NorvaneResultCmd(std::move(callback))
{
}

bool NorvaneCmdClearDeviceData::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && driver->ClearDeviceData();
}

} // namespace nv
