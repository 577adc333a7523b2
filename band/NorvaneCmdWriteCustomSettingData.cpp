#include "band/NorvaneCmdWriteCustomSettingData.h"

#include <utility>

namespace nv {

NorvaneCmdWriteCustomSettingData::NorvaneCmdWriteCustomSettingData(std::shared_ptr<Norvane::CustomSetting> customSetting, ResultCB callback)
    : NorvaneResultCmd(std::move(callback))
    , mCustomSetting(std::move(customSetting))
{
}

bool NorvaneCmdWriteCustomSettingData::Execute(Norvane& driver)
{
    return mCustomSetting && driver.WriteCustomSetting(*mCustomSetting);
}

} // namespace nv
