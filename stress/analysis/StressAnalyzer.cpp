#include "stress/analysis/StressAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace Quintrel::StressCheck {

StressAnalyzer::StressAnalyzer(int32_t age_, Gender gender_)
    : age(age_)
    , gender(gender_)
{
}

void StressAnalyzer::Start(double restingRate)
{
    rhr = restingRate;
    hrQueue.Clear();
    stresses->clear();
    startTime = MIN_DATE_TIME;
}

void StressAnalyzer::Start()
{
    // One row per decade; every age from 90 on shares the last row. A negative age is not
    // expected, but it must not index before the table, so it takes the first row.
    int32_t row = std::clamp(age / 10, 0, static_cast<int32_t>(RHR_MALE.size()) - 1);
    const auto& column = gender == Gender::Male ? RHR_MALE : RHR_FEMALE;
    Start(static_cast<double>(column[static_cast<std::size_t>(row)]));
}

std::shared_ptr<const Stress> StressAnalyzer::Add(const HR& hr)
{
    if (startTime == MIN_DATE_TIME)
        startTime = hr.Time;
    hrQueue.Add(hr);
    if (!hrQueue.IsFull())
        return nullptr;

    auto point = std::make_shared<Stress>();
    point->Time = hr.Time;
    point->Bpm = hr.Bpm;
    point->ElapsedSeconds = std::chrono::duration<double>(hr.Time - startTime).count();
    point->Level = std::max(GetNaviLevel(), GetHeartRateLevel(),
        [](Stress::StressLevel a, Stress::StressLevel b) {
            return static_cast<int32_t>(a) < static_cast<int32_t>(b);
        });
    stresses->push_back(point);
    return point;
}

std::optional<Stress::Stats> StressAnalyzer::Stop() const
{
    if (stresses->empty())
        return std::nullopt;
    Stress::Stats stats;
    stats.Age = age;
    stats.Gender = gender;
    stats.RHR = rhr;
    stats.Time = stresses->front()->Time;
    stats.Span = stresses->back()->Time - stresses->front()->Time;
    stats.Stresses = stresses;
    return stats;
}

// Coefficient of variation in percent over the positive beats of the window (population
// variance). Rounding can make the variance a hair below zero; the result is then not a number,
// which exceeds no threshold and so reads as no variation at all.
double StressAnalyzer::GetCVBpm() const
{
    double sum = 0.0;
    double sumOfSquares = 0.0;
    int32_t n = 0;
    for (const HR& beat : hrQueue) {
        if (!(beat.Bpm > 0.0))
            continue;
        sum += beat.Bpm;
        sumOfSquares += beat.Bpm * beat.Bpm;
        ++n;
    }
    if (n == 0)
        return 0.0;
    double mean = sum / n;
    double variance = sumOfSquares / n - mean * mean;
    return std::sqrt(variance) * 100.0 / mean;
}

Stress::StressLevel StressAnalyzer::GetNaviLevel() const
{
    double cv = GetCVBpm();
    if (cv > AlarmHH)
        return Stress::StressLevel::Hi;
    if (cv > AlarmH)
        return Stress::StressLevel::Mid;
    if (cv > AlarmL)
        return Stress::StressLevel::Lo;
    return Stress::StressLevel::Relax;
}

// Judged on the plain mean of all eight beats, non-positive ones included.
Stress::StressLevel StressAnalyzer::GetHeartRateLevel() const
{
    double sum = 0.0;
    for (const HR& beat : hrQueue)
        sum += beat.Bpm;
    double mean = sum / hrQueue.Count();
    if (mean < 1.1 * rhr)
        return Stress::StressLevel::Relax;
    if (mean < 1.2 * rhr)
        return Stress::StressLevel::Lo;
    if (mean < 1.5 * rhr)
        return Stress::StressLevel::Mid;
    return Stress::StressLevel::Hi;
}

} // namespace Quintrel::StressCheck
