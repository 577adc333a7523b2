/*
 * Gives the two enumerations printable names and derives a measurement's counts and percentages
 * from its list of stress points. Every percentage goes through CountOf and Count, so each read
 * walks the list afresh and follows whatever the analyser has added since.
 */
#include "stress/analysis/Stress.h"

namespace Quintrel::StressCheck {

const char* ToString(Gender gender)
{
    switch (gender) {
    case Gender::Male:
        return "Male";
    case Gender::Female:
        return "Female";
    }
    // Reached by a number cast to Gender that matches no enumerator; the switch has no default, so
    // a compiler can warn when a new one is left out.
    return "Unknown";
}

const char* ToString(Stress::StressLevel level)
{
    switch (level) {
    case Stress::StressLevel::Relax:
        return "Relax";
    case Stress::StressLevel::Lo:
        return "Lo";
    case Stress::StressLevel::Mid:
        return "Mid";
    case Stress::StressLevel::Hi:
        return "Hi";
    case Stress::StressLevel::NotAvailable:
        return "NotAvailable";
    }
    return "Unknown";
}

// Default-made statistics hold no list and count as empty.
int32_t Stress::Stats::Count() const { return Stresses ? static_cast<int32_t>(Stresses->size()) : 0; }

int32_t Stress::Stats::CountOf(StressLevel level) const
{
    if (!Stresses)
        return 0;
    int32_t n = 0;
    for (const auto& point : *Stresses) {
        if (point->Level == level)
            ++n;
    }
    return n;
}

// Not rounded; with no points this is 0 / 0, which the callers avoid by reading in time.
double Stress::Stats::PercentOf(StressLevel level) const
{
    // Three Relax points among eight give 3 * 100.0 / 8 = 37.5.
    return CountOf(level) * 100.0 / static_cast<double>(Count());
}

int32_t Stress::Stats::RelaxCount() const { return CountOf(StressLevel::Relax); }
int32_t Stress::Stats::LoCount() const { return CountOf(StressLevel::Lo); }
int32_t Stress::Stats::MidCount() const { return CountOf(StressLevel::Mid); }
int32_t Stress::Stats::HiCount() const { return CountOf(StressLevel::Hi); }
double Stress::Stats::RelaxPercent() const { return PercentOf(StressLevel::Relax); }
double Stress::Stats::LoPercent() const { return PercentOf(StressLevel::Lo); }
double Stress::Stats::MidPercent() const { return PercentOf(StressLevel::Mid); }
double Stress::Stats::HiPercent() const { return PercentOf(StressLevel::Hi); }

} // namespace Quintrel::StressCheck
