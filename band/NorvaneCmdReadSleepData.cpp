#include "band/NorvaneCmdReadSleepData.h"

#include <utility>

namespace nv {

NorvaneCmdReadSleepData::NorvaneCmdReadSleepData(int day, ResultCB callback)
    : mDay(day)
    , mCallback(std::move(callback))
{
}

bool NorvaneCmdReadSleepData::Execute(Norvane& driver)
{
    return driver.ReadSleepDataSingleDay(mDay);
}

void NorvaneCmdReadSleepData::GetResult(Norvane& driver, Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    cb(driver.GetSleepDataList(), error);
}

} // namespace nv
