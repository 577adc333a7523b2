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

// The double that the shortest text of `value` reads as: a float bound as a parameter then holds
// the same value as one written into the statement as a literal ("0.1", not 0.100000001490116).
inline double AsDecimal(float value)
{
    if (!std::isfinite(value))
        return value;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    double out = value;
    std::from_chars(buf, r.ptr, out);
    return out;
}

} // namespace nv::SqlText
