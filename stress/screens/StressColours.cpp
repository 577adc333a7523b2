/*
 * Maps a stress level to its display colour through a table that is filled from the colour set on
 * the first call and not refreshed later.
 */
#include "stress/screens/StressColours.h"

#include "ui/localization/ColorSet.h"

#include <map>

namespace nv {

using Quintrel::StressCheck::Stress;

Color StressColour(Stress::StressLevel level)
{
    static const std::map<Stress::StressLevel, Color> stressColours = {
        { Stress::StressLevel::Hi, ColorSet::GetColor("STRESS_GRAPH_STRONG") },
        { Stress::StressLevel::Mid, ColorSet::GetColor("STRESS_GRAPH_MID") },
        { Stress::StressLevel::Lo, ColorSet::GetColor("STRESS_GRAPH_WEAK") },
        { Stress::StressLevel::Relax, ColorSet::GetColor("STRESS_GRAPH_REL") },
        { Stress::StressLevel::NotAvailable, Color { 0.5f, 0.5f, 0.5f, 1 } },
    };
    // A value outside the enum gets the grey entry; at() cannot throw here because that key is in
    // the table.
    auto it = stressColours.find(level);
    return it == stressColours.end() ? stressColours.at(Stress::StressLevel::NotAvailable) : it->second;
}

} // namespace nv
