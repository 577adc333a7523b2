#include "band/NorvaneCmdWriteCustomSettingData.h"

#include <utility>

namespace nv {

NorvaneCmdWriteCustomSettingData::NorvaneCmdWriteCustomSettingData(std::shared_ptr<Norvane::CustomSetting> customSetting, ResultCB callback)
    : mCustomSetting(std::move(customSetting))
    , mCallback(std::move(callback))
{
}

bool NorvaneCmdWriteCustomSettingData::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && mCustomSetting && driver->WriteCustomSetting(*mCustomSetting);
}

void NorvaneCmdWriteCustomSettingData::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    cb(error);
}

} // namespace nv
