#pragma once

#include "band/Norvane.h"

namespace nv {

// One queued band operation: Execute starts it on the driver instance, GetResult collects the
// result once the driver is no longer busy and hands it, with the error flags, to the command's
// callback (once). Commands run one at a time through NorvaneCmdQueue.
class NorvaneCmd {
public:
    virtual ~NorvaneCmd() = default;

    // What the driver's start operation returned; false also when there is no driver.
    virtual bool Execute() = 0;
    virtual void GetResult(Norvane::ERROR error) = 0;

protected:
    NorvaneCmd() = default;
    NorvaneCmd(const NorvaneCmd&) = delete;
    NorvaneCmd& operator=(const NorvaneCmd&) = delete;
};

} // namespace nv
