#pragma once

#include "stress/analysis/HR.h"
#include "stress/analysis/RingBuffer.h"
#include "stress/analysis/Stress.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace Quintrel::StressCheck {

// Turns a stream of heart beats into stress points, one per beat from the eighth beat of a
// measurement on, each judged by the beat rate's variability and its height above the resting
// rate over the last eight beats. It reads no clock: every time comes with the beats.
class StressAnalyzer {
public:
    static constexpr int32_t WINDOW_SIZE = 8;

    StressAnalyzer(int32_t age, Gender gender);

    // Statistics handed out by Stop share this analyser's list, so a copy would share it too.
    StressAnalyzer(const StressAnalyzer&) = delete;
    StressAnalyzer& operator=(const StressAnalyzer&) = delete;

    // Begins a measurement judged against the given resting heart rate.
    void Start(double restingRate);
    // Begins a measurement with the resting heart rate of the table for the age and sex.
    void Start();

    // Null while fewer than eight beats have come since Start; afterwards the new point, which is
    // also the object kept in the analyser's list.
    std::shared_ptr<const Stress> Add(const HR& hr);

    // Statistics over the points since Start, or nothing when there are none. Ends nothing:
    // later beats keep extending the same list.
    std::optional<Stress::Stats> Stop() const;

    // 0 until the first Start.
    double RHR() const { return rhr; }

private:
    static constexpr double AlarmHH = 2.5;
    static constexpr double AlarmH = 2.0;
    static constexpr double AlarmL = 0.5;

    static constexpr std::array<int32_t, 10> RHR_MALE { 83, 70, 63, 66, 67, 68, 67, 63, 61, 59 };
    static constexpr std::array<int32_t, 10> RHR_FEMALE { 86, 71, 69, 69, 69, 68, 68, 66, 65, 68 };

    double GetCVBpm() const;
    Stress::StressLevel GetNaviLevel() const;
    Stress::StressLevel GetHeartRateLevel() const;

    int32_t age;
    Gender gender;
    RingBuffer<HR> hrQueue { WINDOW_SIZE };
    std::shared_ptr<Stress::StressList> stresses = std::make_shared<Stress::StressList>();
    LocalDateTime startTime = MIN_DATE_TIME;
    double rhr = 0.0;
};

} // namespace Quintrel::StressCheck
