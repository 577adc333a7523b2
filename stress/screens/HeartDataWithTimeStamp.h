#pragma once

#include "band/Norvane.h"

#include <string>

namespace nv {

// One beat received during a measurement, with the seconds since the measurement's first beat.
struct HeartDataWithTimeStamp {
    using HeartStatus = Norvane::HeartData::HeartStatus;

    HeartDataWithTimeStamp() = default;
    HeartDataWithTimeStamp(HeartStatus status_, int data_, float time_) : data(data_), time(time_), status(status_) { }

    int data = 0;
    float time = 0;
    HeartStatus status = HeartStatus::STATE_INIT;

    // "time ,bpm ,STATUS_NAME", the time with up to seven significant digits.
    std::string ToCSV() const;
};

} // namespace nv
