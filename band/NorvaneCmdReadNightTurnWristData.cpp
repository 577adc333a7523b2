#include "band/NorvaneCmdReadNightTurnWristData.h"

#include <utility>

namespace nv {

NorvaneCmdReadNightTurnWristData::NorvaneCmdReadNightTurnWristData(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadNightTurnWristData::Execute(Norvane& driver)
{
    return driver.ReadNightTurnWristData();
}

void NorvaneCmdReadNightTurnWristData::GetResult(Norvane& driver, Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    auto data = driver.GetNightTurnWristData();
    cb(std::move(data), error);
}

} // namespace nv
