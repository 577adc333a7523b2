#pragma once

#include "band/NorvaneResultCmd.h"

#include <memory>

namespace nv {

// Writes the turn-wrist settings. The record is held, not copied: a change made after queuing is written.
class NorvaneCmdWriteNightTurnWristSetting : public NorvaneResultCmd {
public:
    NorvaneCmdWriteNightTurnWristSetting(std::shared_ptr<Norvane::NightTurnWristSetting> setting, ResultCB callback);

    bool Execute(Norvane& driver) override;

private:
    std::shared_ptr<Norvane::NightTurnWristSetting> mSetting;
};

} // namespace nv
