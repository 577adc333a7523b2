#pragma once

#include "band/Norvane.h"
#include "platform/CallbackGuard.h"

#include <utility>

namespace nv {

// One queued band operation: Execute starts it on the driver the queue runs on, GetResult
// collects the result from that driver once it is no longer busy and hands it, with the error
// flags, to the command's callback (once). Commands run one at a time through NorvaneCmdQueue.
class NorvaneCmd {
public:
    virtual ~NorvaneCmd() = default;

    // What the driver's start operation returned.
    virtual bool Execute(Norvane& driver) = 0;
    virtual void GetResult(Norvane& driver, Norvane::ERROR error) = 0;

    // Ties the command to what asked for it: once the token has expired the queue drops it
    // before it starts, without a callback. Without one a command is always wanted.
    void WantedWhile(CallbackGuard::Token token)
    {
        mWanted = std::move(token);
        mHasWanted = true;
    }
    virtual bool IsWanted() const { return !mHasWanted || !mWanted.expired(); }

protected:
    NorvaneCmd() = default;
    NorvaneCmd(const NorvaneCmd&) = delete;
    NorvaneCmd& operator=(const NorvaneCmd&) = delete;

private:
    CallbackGuard::Token mWanted;
    bool mHasWanted = false;
};

} // namespace nv
