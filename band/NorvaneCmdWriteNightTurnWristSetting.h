#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <memory>

namespace nv {

// Writes the turn-wrist settings. The record is held, not copied: a change made after queuing is written.
class NorvaneCmdWriteNightTurnWristSetting : public NorvaneCmd {
public:
    using ResultCB = std::function<void(Norvane::ERROR error)>;

    NorvaneCmdWriteNightTurnWristSetting(std::shared_ptr<Norvane::NightTurnWristSetting> setting, ResultCB callback);

    bool Execute() override;
    void GetResult(Norvane::ERROR error) override;

private:
    std::shared_ptr<Norvane::NightTurnWristSetting> mSetting;
    ResultCB mCallback;
};

} // namespace nv
