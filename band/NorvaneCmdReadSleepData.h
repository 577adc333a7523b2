#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <vector>

namespace nv {

// Reads one day's sleep records (`day` days before today).
class NorvaneCmdReadSleepData : public NorvaneCmd {
public:
    using ResultCB = std::function<void(std::vector<Norvane::SleepData> records, Norvane::ERROR error)>;

    NorvaneCmdReadSleepData(int day, ResultCB callback);

    bool Execute(Norvane& driver) override;
    void GetResult(Norvane& driver, Norvane::ERROR error) override;

private:
    int mDay;
    ResultCB mCallback;
};

} // namespace nv
