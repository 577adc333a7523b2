#pragma once

#include "band/NorvaneResultCmd.h"

#include <memory>

namespace nv {

// Writes the notification switches. The record is held, not copied: a change made after queuing is written.
class NorvaneCmdWriteSettingSocialMsg : public NorvaneResultCmd {
public:
    NorvaneCmdWriteSettingSocialMsg(std::shared_ptr<Norvane::FunctionSocailMsgData> setting, ResultCB callback);

    bool Execute(Norvane& driver) override;

private:
    std::shared_ptr<Norvane::FunctionSocailMsgData> mSetting;
};

} // namespace nv
