#include "band/NorvaneCmdWriteSettingSocialMsg.h"

#include <utility>

namespace nv {

NorvaneCmdWriteSettingSocialMsg::NorvaneCmdWriteSettingSocialMsg(std::shared_ptr<Norvane::FunctionSocailMsgData> setting, ResultCB callback)
    : NorvaneResultCmd(std::move(callback))
    , mSetting(std::move(setting))
{
}

bool NorvaneCmdWriteSettingSocialMsg::Execute(Norvane& driver)
{
    return mSetting && driver.WriteSettingSocialMsg(*mSetting);
}

} // namespace nv
