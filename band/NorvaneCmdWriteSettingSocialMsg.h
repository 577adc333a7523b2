#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <memory>

namespace nv {

// Writes the notification switches. The record is held, not copied: a change made after queuing is written.
class NorvaneCmdWriteSettingSocialMsg : public NorvaneCmd {
public:
    using ResultCB = std::function<void(Norvane::ERROR error)>;

    NorvaneCmdWriteSettingSocialMsg(std::shared_ptr<Norvane::FunctionSocailMsgData> setting, ResultCB callback);

    bool Execute() override;
    void GetResult(Norvane::ERROR error) override;

private:
    std::shared_ptr<Norvane::FunctionSocailMsgData> mSetting;
    ResultCB mCallback;
};

} // namespace nv
