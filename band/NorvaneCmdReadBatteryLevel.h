#pragma once

#include "band/NorvaneCmd.h"

#include <functional>

namespace nv {

// Reads the battery level (a small index, 0 lowest).
class NorvaneCmdReadBatteryLevel : public NorvaneCmd {
public:
    using ResultCB = std::function<void(int batteryLevel, Norvane::ERROR error)>;

    explicit NorvaneCmdReadBatteryLevel(ResultCB callback);

    bool Execute(Norvane& driver) override;
    void GetResult(Norvane& driver, Norvane::ERROR error) override;

private:
    ResultCB mCallback;
};

} // namespace nv
