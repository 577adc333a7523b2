/*
 * Builders of band records for the storage tests, taking local times and filling the rest with
 * given or fixed values.
 */
#pragma once

#include "band/Norvane.h"
#include "platform/DateTime.h"

#include <string>

namespace nv::test {

inline Norvane::OriginData Origin(DateTime t, int rate = 0, int step = 0, int sport = 0, int high = 0, int low = 0,
    double cal = 0, double dis = 0)
{
    Norvane::OriginData r;
    r.mTime = Norvane::TimeData(t);
    r.rateValue = rate;
    r.stepValue = step;
    r.sportValue = sport;
    r.highValue = high;
    r.lowValue = low;
    r.calValue = cal;
    r.disValue = dis;
    return r;
}

// The total and the end of the night are derived from the two lengths: a start at 23:00 with 60
// deep and 300 light minutes gives 360 in all and an end at 05:00.
inline Norvane::SleepData Sleep(std::string date, DateTime down, int deep, int low, std::string line)
{
    Norvane::SleepData s;
    s.Date = std::move(date);
    s.sleepQulity = 3;
    s.wakeCount = 2;
    s.deepSleepTime = deep;
    s.lowSleepTime = low;
    s.allSleepTime = deep + low;
    s.sleepLine = std::move(line);
    s.sleepDown = Norvane::TimeData(down);
    s.sleepUp = Norvane::TimeData(down.AddMinutes(deep + low));
    return s;
}

} // namespace nv::test
