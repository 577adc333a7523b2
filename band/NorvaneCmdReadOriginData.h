#pragma once

#include "band/NorvaneCmd.h"

#include <functional>
#include <vector>

namespace nv {

// Reads one day's five-minute records from a slot on (`day` days before today; slots counted
// from 1, the day's first at 00:00).
class NorvaneCmdReadOriginData : public NorvaneCmd {
public:
    using ResultCB = std::function<void(std::vector<Norvane::OriginData> records, Norvane::ERROR error)>;

    NorvaneCmdReadOriginData(int day, int position, ResultCB callback);

    bool Execute(Norvane& driver) override;
    void GetResult(Norvane& driver, Norvane::ERROR error) override;

private:
    int mDay;
    int mPosition;
    ResultCB mCallback;
};

} // namespace nv
