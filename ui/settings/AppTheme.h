#pragma once

#include "platform/ThemeChoice.h"

#include <optional>

namespace nv {

// The colour set the application shows: the choice of the settings menu, kept as a
// preference, unless a run says otherwise (`norvane --theme`).
namespace AppTheme {
    // For this run only; none: the stored choice.
    void SetOverride(std::optional<ThemeChoice> choice);
    ThemeChoice Choice();
    // Stores the choice and drops the run's override.
    void Choose(ThemeChoice choice);
    // Makes the choice the current colour set (asking the platform for SYSTEM); true when the
    // set changed, so that the screens must be built again.
    bool Apply();
} // namespace AppTheme

} // namespace nv
