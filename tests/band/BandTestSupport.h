#pragma once

#include "band/NorvaneEditor.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <string>

namespace nv::test {

constexpr float FRAME_DT = 1.0f / 60;

// The process state saved, with the zone and the wall clock fixed, for one test. Declared
// before a band, since a band reads the clock when it is made.
class FixedClock : public ProcessState {
public:
    FixedClock(const char* zone, DateTime local) { FixClock(zone, local); }
};

// Brings a simulated band from construction to WAITING_COMMAND, scanning again while a scan
// finds nothing. Returns the address connected to.
inline std::string ConnectBand(Norvane& band)
{
    if (band.GetState() == Norvane::STATE::PRE_INIT)
        band.Init();
    for (int attempt = 0; attempt < 50 && band.GetDevices().empty(); ++attempt) {
        band.ScanDevices();
        band.Update(FRAME_DT);
    }
    const auto devices = band.GetDevices();
    EXPECT_FALSE(devices.empty());
    if (devices.empty())
        return {};
    band.Connect(devices.front().address);
    for (int frame = 0; frame < 3; ++frame)
        band.Update(FRAME_DT);
    EXPECT_EQ(band.GetState(), Norvane::STATE::WAITING_COMMAND);
    return devices.front().address;
}

} // namespace nv::test
