#pragma once

#include "band/NorvaneCmd.h"

#include <functional>

namespace nv {

// Reads today's step count.
class NorvaneCmdReadStep : public NorvaneCmd {
public:
    using ResultCB = std::function<void(int step, Norvane::ERROR error)>;

    explicit NorvaneCmdReadStep(ResultCB callback);

    bool Execute(Norvane& driver) override;
    void GetResult(Norvane& driver, Norvane::ERROR error) override;

private:
    ResultCB mCallback;
};

} // namespace nv
