#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <memory>

namespace nv {

// Reads the band's custom settings.
class NorvaneCmdReadCustomSettingData : public NorvaneCmd {
public:
    using ResultCB = std::function<void(std::shared_ptr<Norvane::CustomSettingData> customSettingData, Norvane::ERROR error)>;

    explicit NorvaneCmdReadCustomSettingData(ResultCB callback);

    bool Execute(Norvane& driver) override;
    void GetResult(Norvane& driver, Norvane::ERROR error) override;

private:
    ResultCB mCallback;
};

} // namespace nv
