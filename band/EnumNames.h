/*
 * Linear lookups over fixed name tables, from enumerator to text and back; a value with no entry
 * becomes its decimal number.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Name tables of the band enumerations, shared by their ToString and TryParse functions.
namespace nv::band::detail {

template <typename E>
struct EnumName {
    E value;
    std::string_view name;
};

template <typename E, size_t N>
std::string NameOf(const EnumName<E> (&table)[N], E value)
{
    for (const auto& entry : table)
        if (entry.value == value)
            return std::string(entry.name);
    return std::to_string(static_cast<long long>(value));
}

// Matches the exact spelling, case included; on failure `out` keeps its old value, so callers must
// check the result.
template <typename E, size_t N>
bool ParseName(const EnumName<E> (&table)[N], std::string_view name, E& out)
{
    for (const auto& entry : table) {
        if (entry.name == name) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

} // namespace nv::band::detail
