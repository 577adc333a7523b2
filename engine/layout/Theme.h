#pragma once

#include "platform/ThemeChoice.h"

namespace nv {

// The colour set the screens are built in. It is chosen before a scene is built: layouts
// resolve their colour names when they load, so a change takes effect with the next scene.
enum class Theme { LIGHT, DARK };

namespace CurrentTheme {
    Theme Get();
    void Set(Theme theme);
    inline bool IsDark() { return Get() == Theme::DARK; }
} // namespace CurrentTheme

// SYSTEM becomes the platform's set.
Theme ResolveTheme(ThemeChoice choice, bool systemIsDark);

} // namespace nv
