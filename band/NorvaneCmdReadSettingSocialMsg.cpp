#include "band/NorvaneCmdReadSettingSocialMsg.h"

#include <utility>

namespace nv {

NorvaneCmdReadSettingSocialMsg::NorvaneCmdReadSettingSocialMsg(ResultCB callback)
    : mCallback(std::move(callback))
{
}

bool NorvaneCmdReadSettingSocialMsg::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && driver->ReadSettingSocialMsg();
}

void NorvaneCmdReadSettingSocialMsg::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    auto driver = Norvane::GetInstance();
    auto data = driver ? driver->GetSettingSocialMsg() : nullptr;
    cb(std::move(data), error);
}

} // namespace nv
