#pragma once

#include "band/NorvaneEditor.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nv::test {

constexpr float FRAME_DT = 1.0f / 60;

// Fixes the zone and the wall clock for one test and gives both back afterwards.
class FixedClock {
public:
    FixedClock(const char* zone, DateTime local)
    {
        if (const char* tz = std::getenv("TZ"))
            mOldZone = tz;
        setenv("TZ", zone, 1);
        TimeZone::Reload();
        Clock::SetLocal(local);
    }
    ~FixedClock()
    {
        Clock::UseSystem();
        if (mOldZone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", mOldZone.c_str(), 1);
        TimeZone::Reload();
    }

private:
    std::string mOldZone;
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
