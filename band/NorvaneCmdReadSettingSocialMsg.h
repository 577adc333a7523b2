#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <memory>

namespace nv {

// Reads which notification sources the band forwards.
class NorvaneCmdReadSettingSocialMsg : public NorvaneCmd {
public:
    using ResultCB = std::function<void(std::shared_ptr<Norvane::FunctionSocailMsgData> data, Norvane::ERROR error)>;

    explicit NorvaneCmdReadSettingSocialMsg(ResultCB callback);

    bool Execute(Norvane& driver) override;
    void GetResult(Norvane& driver, Norvane::ERROR error) override;

private:
    ResultCB mCallback;
};

} // namespace nv
