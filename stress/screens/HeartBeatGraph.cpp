/*
 * Maps seconds and bpm to plot coordinates and keeps the bpm range fitted to the stored beats. The
 * range is updated first, its drawable form goes into Compute, and Position then places each beat.
 */
#include "stress/screens/HeartBeatGraph.h"

#include <algorithm>

namespace nv {

namespace {
    struct Extremes {
        int max = 0;
        // The start values are crossed, so without non-zero beats (max 0, min 300) neither rule in
        // Update fires.
        int min = 300;
    };
    Extremes ExtremesOf(std::span<const HeartDataWithTimeStamp> beats)
    {
        Extremes e;
        for (const HeartDataWithTimeStamp& beat : beats) {
            if (beat.data == 0)
                continue;
            e.max = std::max(e.max, beat.data);
            e.min = std::min(e.min, beat.data);
        }
        return e;
    }
} // namespace

HeartBeatGraphMetrics HeartBeatGraphMetrics::Compute(float w, float h, int measurementLength, int bpmMin, int bpmMax)
{
    HeartBeatGraphMetrics m;
    m.graphWidth = w;
    m.graphHeight = h;
    m.graphHorizontalMargin = w / 12;
    m.graphVerticalMargin = h / 10;
    m.graphHorizontalStep = measurementLength > 0 ? (w - 2 * (w / 12)) / static_cast<float>(measurementLength) : 0;
    // For height 200 and range 50 to 70 this is 160 / 20 = 8 per bpm; graphY0 is -80, so 60 bpm
    // lands at 0, the middle.
    m.graphVerticalStep = bpmMax > bpmMin ? 0.8f * h / static_cast<float>(bpmMax - bpmMin) : 0;
    m.graphX0 = w / 12 - w / 2;
    m.graphY0 = h / 10 - h / 2;
    m.bpmMin = bpmMin;
    return m;
}

Vector2 HeartBeatGraphMetrics::Position(float time, int bpm) const
{
    return { time * graphHorizontalStep + graphX0, graphY0 + graphVerticalStep * static_cast<float>(bpm - bpmMin) };
}

bool BpmRange::Update(std::span<const HeartDataWithTimeStamp> beats)
{
    const Extremes e = ExtremesOf(beats);
    bool changed = false;
    // A first beat of 95 turns 50..70 into 90..80, which DisplayRange shows as 90..100.
    if (e.max > max) {
        max += 10;
        min = e.min / 10 * 10;
        changed = true;
    }
    if (e.min < min) {
        min -= 10;
        max = e.max - e.max % 10 + 10;
        changed = true;
    }
    return changed;
}

BpmRange BpmRange::DisplayRange(std::span<const HeartDataWithTimeStamp> beats) const
{
    if (max > min)
        return *this;
    const Extremes e = ExtremesOf(beats);
    BpmRange shown { min, min + 10 };
    // A beat exactly on the top also raises it: 100 on 90..100 gives 110.
    if (e.max >= shown.max)
        shown.max = e.max - e.max % 10 + 10;
    return shown;
}

} // namespace nv
