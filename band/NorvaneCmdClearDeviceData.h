#pragma once

#include "band/NorvaneCmd.h"

#include <functional>

namespace nv {

// Erases the data stored on the band.
class NorvaneCmdClearDeviceData : public NorvaneCmd {
public:
    using ResultCB = std::function<void(Norvane::ERROR error)>;

    explicit NorvaneCmdClearDeviceData(ResultCB callback);

    bool Execute() override;
    void GetResult(Norvane::ERROR error) override;

private:
    ResultCB mCallback;
};

} // namespace nv
