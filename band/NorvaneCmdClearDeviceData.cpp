#include "band/NorvaneCmdClearDeviceData.h"

#include <utility>

namespace nv {

NorvaneCmdClearDeviceData::NorvaneCmdClearDeviceData(ResultCB callback)
    : NorvaneResultCmd(std::move(callback))
{
}

bool NorvaneCmdClearDeviceData::Execute(Norvane& driver)
{
    return driver.ClearDeviceData();
}

} // namespace nv
