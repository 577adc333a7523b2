/*
 * Compares optional text exactly, testing for presence before dereferencing it.
 */
#include "band/ios/NorvaneiOS.h"

namespace nv {

bool NorvaneiOS::StrToBool(const std::optional<std::string_view>& str) { return str && *str == "true"; }

} // namespace nv
