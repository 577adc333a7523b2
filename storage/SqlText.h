#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace nv::SqlText {

// Numbers as SQL literals: plain decimal with a "." decimal point whatever the process locale,
// the shortest text that reads back as the same value, a whole number without a decimal point.
// Only finite values have a literal; callers check IsFinite first.
inline bool IsFinite(double value) { return std::isfinite(value); }

inline void AppendInt(std::string& out, int64_t value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

template <typename Real>
    requires std::is_floating_point_v<Real>
inline void AppendReal(std::string& out, Real value)
{
    // to_chars never looks at the locale; the shortest form of a float is that of the float.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

} // namespace nv::SqlText
