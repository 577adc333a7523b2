#include "band/NorvaneCmdReadStep.h"

#include <utility>

namespace nv {

NorvaneCmdReadStep::NorvaneCmdReadStep(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadStep::Execute(Norvane& driver)
{
    return driver.ReadStep();
}

void NorvaneCmdReadStep::GetResult(Norvane& driver, Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    int step = driver.GetStep();
    cb(step, error);
}

} // namespace nv
