#include "engine/layout/Theme.h"

#include <atomic>

namespace nv {
namespace {
    // Read from the frame thread and from the workers that prepare layouts.
    std::atomic<Theme> gTheme { Theme::LIGHT };
}

Theme CurrentTheme::Get() { return gTheme.load(std::memory_order_relaxed); }

void CurrentTheme::Set(Theme theme) { gTheme.store(theme, std::memory_order_relaxed); }

Theme ResolveTheme(ThemeChoice choice, bool systemIsDark)
{
    if (choice == ThemeChoice::DARK || (choice == ThemeChoice::SYSTEM && systemIsDark))
        return Theme::DARK;
    return Theme::LIGHT;
}

} // namespace nv
