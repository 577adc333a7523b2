#pragma once

#include "band/NorvaneResultCmd.h"

#include <memory>

namespace nv {

// Writes the custom settings. The record is held, not copied: a change made after queuing is written.
class NorvaneCmdWriteCustomSettingData : public NorvaneResultCmd {
public:
    NorvaneCmdWriteCustomSettingData(std::shared_ptr<Norvane::CustomSetting> customSetting, ResultCB callback);

    bool Execute(Norvane& driver) override;

private:
    std::shared_ptr<Norvane::CustomSetting> mCustomSetting;
};

} // namespace nv
