#pragma once

#include <cmath>
#include <string>

#include "platform/Format.h"

namespace nv::SqlText {

// A number as an SQL literal: plain decimal with a "." decimal point whatever the process locale,
// the shortest text that reads back as the same value, a whole number without a decimal point.
// Only finite values have a literal; callers check IsFinite first.
inline bool IsFinite(double value) { return std::isfinite(value); }
inline std::string Real(double value) { return ToText(FormatArg(value)); }
inline std::string Real(float value) { return ToText(FormatArg(value)); }

} // namespace nv::SqlText
