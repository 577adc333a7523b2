#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <memory>

namespace nv {

// Writes the custom settings. The record is held, not copied: a change made after queuing is written.
class NorvaneCmdWriteCustomSettingData : public NorvaneCmd {
public:
    using ResultCB = std::function<void(Norvane::ERROR error)>;

    NorvaneCmdWriteCustomSettingData(std::shared_ptr<Norvane::CustomSetting> customSetting, ResultCB callback);

    bool Execute() override;
    void GetResult(Norvane::ERROR error) override;

private:
    std::shared_ptr<Norvane::CustomSetting> mCustomSetting;
    ResultCB mCallback;
};

} // namespace nv
