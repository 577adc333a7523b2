#pragma once

#include "stress/analysis/HR.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quintrel::StressCheck {

// One stress point, judged over the window of beats that ends with the beat that made it.
struct Stress {
    enum class StressLevel : int32_t {
        Relax = 0,
        Lo = 1,
        Mid = 2,
        Hi = 3,
        // Never produced by the analyser; displays use it for a missing level.
        NotAvailable = -99999,
    };

    // The analyser hands out its points by shared reference: a point returned by Add is the very
    // object in the list, and statistics refer to the analyser's list rather than a copy.
    using StressList = std::vector<std::shared_ptr<const Stress>>;

    // Statistics of one measurement. The counts and percentages are recomputed from Stresses on
    // every read, so statistics taken before a restart of the analyser see the emptied list
    // (Count 0, percentages not a number).
    struct Stats {
        int32_t Age = 0;
        StressCheck::Gender Gender = StressCheck::Gender::Male;
        double RHR = 0.0;
        LocalDateTime Time {};
        Ticks Span {};
        std::shared_ptr<const StressList> Stresses;

        int32_t Count() const;
        int32_t RelaxCount() const;
        int32_t LoCount() const;
        int32_t MidCount() const;
        int32_t HiCount() const;
        double RelaxPercent() const;
        double LoPercent() const;
        double MidPercent() const;
        double HiPercent() const;

    private:
        int32_t CountOf(StressLevel level) const;
        double PercentOf(StressLevel level) const;
    };

    LocalDateTime Time {};
    double Bpm = 0.0;
    double ElapsedSeconds = 0.0;
    StressLevel Level = StressLevel::Relax;
};

// "Relax", "Lo", "Mid", "Hi", "NotAvailable".
const char* ToString(Stress::StressLevel level);

} // namespace Quintrel::StressCheck
