#pragma once

#include "band/NorvaneResultCmd.h"

namespace nv {

// Erases the data stored on the band.
class NorvaneCmdClearDeviceData : public NorvaneResultCmd {
public:
    explicit NorvaneCmdClearDeviceData(ResultCB callback);

    bool Execute(Norvane& driver) override;
};

} // namespace nv
