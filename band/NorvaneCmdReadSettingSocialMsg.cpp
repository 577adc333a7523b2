#include "band/NorvaneCmdReadSettingSocialMsg.h"

#include <utility>

namespace nv {

NorvaneCmdReadSettingSocialMsg::NorvaneCmdReadSettingSocialMsg(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadSettingSocialMsg::Execute(Norvane& driver)
{
    return driver.ReadSettingSocialMsg();
}

void NorvaneCmdReadSettingSocialMsg::GetResult(Norvane& driver, Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    auto data = driver.GetSettingSocialMsg();
    cb(std::move(data), error);
}

} // namespace nv
