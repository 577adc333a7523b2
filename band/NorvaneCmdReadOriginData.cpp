#include "band/NorvaneCmdReadOriginData.h"

#include <utility>

namespace nv {

NorvaneCmdReadOriginData::NorvaneCmdReadOriginData(int day, int position, ResultCB callback)
    : mDay(day)
    , mPosition(position)
    , mCallback(std::move(callback))
{
}

bool NorvaneCmdReadOriginData::Execute(Norvane& driver)
{
    return driver.ReadOriginDataSingleDay(mDay, mPosition);
}

void NorvaneCmdReadOriginData::GetResult(Norvane& driver, Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    cb(driver.GetOriginDataList(), error);
}

} // namespace nv
