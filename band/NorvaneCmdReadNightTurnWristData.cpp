#include "band/NorvaneCmdReadNightTurnWristData.h"

#include <utility>

namespace nv {

NorvaneCmdReadNightTurnWristData::NorvaneCmdReadNightTurnWristData(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadNightTurnWristData::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && driver->ReadNightTurnWristData();
}

void NorvaneCmdReadNightTurnWristData::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    auto driver = Norvane::GetInstance();
    auto data = driver ? driver->GetNightTurnWristData() : nullptr;
    cb(std::move(data), error);
}

} // namespace nv
