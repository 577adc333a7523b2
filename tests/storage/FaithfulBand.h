#pragma once

#include "band/NorvaneEditor.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "tests/storage/NorvaneDBTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace nv::test {

// A slot's identity, written into its values, so that a row holding another slot's values shows.
inline int SlotStep(DateTime t) { return t.Hour() * 100 + t.Minute() + 1; }
inline int SlotRate(DateTime t) { return 30 + t.Day(); }

inline std::vector<Norvane::OriginData> BandDay(DateTime day, int fromSlot = 0)
{
    std::vector<Norvane::OriginData> records;
    for (int k = fromSlot; k < 288; ++k) {
        const DateTime t = day.AddMinutes(5.0 * k);
        records.push_back(Origin(t, SlotRate(t), SlotStep(t)));
    }
    return records;
}

// Scans for the simulated band until one is found and connects to the first one.
inline void ConnectBand(Norvane& band, float dt)
{
    band.Init();
    for (int i = 0; i < 100 && band.GetDevices().empty(); ++i) {
        band.ScanDevices();
        band.Update(dt);
        band.Update(dt);
    }
    ASSERT_FALSE(band.GetDevices().empty());
    band.Connect(band.GetDevices().front().address);
    for (int i = 0; i < 3; ++i)
        band.Update(dt);
    ASSERT_EQ(band.GetState(), Norvane::STATE::WAITING_COMMAND);
}

// A band that answers faithfully: a read from position p returns slots p … 288 of the day
// (counted from 1), and the same sleep record for the same night whenever asked.
class FaithfulBand : public NorvaneEditor {
public:
    FaithfulBand()
        : NorvaneEditor(77)
    {
    }
    bool ReadOriginDataSingleDay(int day, int position) override
    {
        if (!NorvaneEditor::ReadOriginDataSingleDay(day, position))
            return false;
        mOrigin = BandDay(Clock::Today().AddDays(-day), std::max(position, 1) - 1);
        return true;
    }
    std::vector<OriginData> GetOriginDataList() override { return mOrigin; }
    bool ReadSleepDataSingleDay(int day) override
    {
        if (!NorvaneEditor::ReadSleepDataSingleDay(day))
            return false;
        const DateTime date = Clock::Today().AddDays(-day);
        mSleep = { Sleep(Format("{0}-{1}-{2}", date.Year(), date.Month(), date.Day()), date.AddDays(-1).AddHours(23),
            120, 240, "012") };
        return true;
    }
    std::vector<SleepData> GetSleepDataList() override { return mSleep; }

private:
    std::vector<OriginData> mOrigin;
    std::vector<SleepData> mSleep;
};

} // namespace nv::test
