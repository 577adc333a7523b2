#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <memory>

namespace nv {

// Reads the band's turn-wrist settings.
class NorvaneCmdReadNightTurnWristData : public NorvaneCmd {
public:
    using ResultCB = std::function<void(std::shared_ptr<Norvane::NightTurnWristeData> data, Norvane::ERROR error)>;

    explicit NorvaneCmdReadNightTurnWristData(ResultCB callback);

    bool Execute(Norvane& driver) override;
    void GetResult(Norvane& driver, Norvane::ERROR error) override;

private:
    ResultCB mCallback;
};

} // namespace nv
