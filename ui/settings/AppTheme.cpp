/*
 * Settles which colour set applies, a run's override before the stored choice, and makes it the
 * current one for layouts built afterwards.
 */
#include "ui/settings/AppTheme.h"

#include "engine/layout/Theme.h"
#include "storage/savedata/SaveData.h"

namespace nv::AppTheme {
namespace {
    std::optional<ThemeChoice> gOverride;
}

void SetOverride(std::optional<ThemeChoice> choice) { gOverride = choice; }

ThemeChoice Choice() { return gOverride ? *gOverride : SaveData::GetTheme(); }

void Choose(ThemeChoice choice)
{
    gOverride.reset();
    SaveData::SetTheme(choice);
}

bool Apply()
{
    const ThemeChoice choice = Choice();
    const Theme theme = ResolveTheme(choice, choice == ThemeChoice::SYSTEM && SystemPrefersDark());
    // Compared before Set, since afterwards the two would be equal.
    const bool changed = theme != CurrentTheme::Get();
    CurrentTheme::Set(theme);
    return changed;
}

} // namespace nv::AppTheme
