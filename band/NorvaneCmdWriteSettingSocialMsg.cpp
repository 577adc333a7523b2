#include "band/NorvaneCmdWriteSettingSocialMsg.h"

#include <utility>

namespace nv {

NorvaneCmdWriteSettingSocialMsg::NorvaneCmdWriteSettingSocialMsg(std::shared_ptr<Norvane::FunctionSocailMsgData> setting, ResultCB callback)
    : mSetting(std::move(setting))
    , mCallback(std::move(callback))
{
}

bool NorvaneCmdWriteSettingSocialMsg::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && mSetting && driver->WriteSettingSocialMsg(*mSetting);
}

void NorvaneCmdWriteSettingSocialMsg::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    cb(error);
}

} // namespace nv
