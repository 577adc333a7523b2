#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <utility>

namespace nv {

// A band command whose only result is the error flags (the write and clear commands). It holds the
// callback and hands the flags to it once; each command supplies only its Execute.
class NorvaneResultCmd : public NorvaneCmd {
public:
    using ResultCB = std::function<void(Norvane::ERROR error)>;

    void GetResult(Norvane& driver, Norvane::ERROR error) final
    {
        (void)driver;
        // The callback runs once: it is moved out before it is called.
        ResultCB cb = std::move(mCallback);
        mCallback = nullptr;
        if (!cb)
            return;
        cb(error);
    }

protected:
    explicit NorvaneResultCmd(ResultCB callback)
        : mCallback(std::move(callback))
    {
    }

private:
    ResultCB mCallback;
};

} // namespace nv
