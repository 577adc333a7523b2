#include "band/NorvaneCmdReadStep.h"

#include <utility>

namespace nv {

NorvaneCmdReadStep::NorvaneCmdReadStep(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadStep::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && driver->ReadStep();
}

void NorvaneCmdReadStep::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    auto driver = Norvane::GetInstance();
    int step = driver ? driver->GetStep() : 0;
    cb(step, error);
}

} // namespace nv
