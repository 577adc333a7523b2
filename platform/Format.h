#pragma once

#include "platform/DateTime.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace nv {

// One argument of a composite format string. Enumerations format by name through an
// ADL-visible `ToString(E)`; booleans as True/False.
class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, double, float, bool, std::string, DateTime>;

    FormatArg(bool v)
        : mValue(v)
    {
    }
    template <std::signed_integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T v)
        : mValue(static_cast<int64_t>(v))
    {
    }
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T v)
        : mValue(static_cast<uint64_t>(v))
    {
    }
    FormatArg(double v)
        : mValue(v)
    {
    }
    FormatArg(float v)
        : mValue(v)
    {
    }
    FormatArg(const char* v)
        : mValue(std::string(v))
    {
    }
    FormatArg(std::string_view v)
        : mValue(std::string(v))
    {
    }
    FormatArg(const std::string& v)
        : mValue(v)
    {
    }
    FormatArg(DateTime v)
        : mValue(v)
    {
    }
    explicit FormatArg(Value v)
        : mValue(std::move(v))
    {
    }
    template <typename E>
        requires std::is_enum_v<E> && requires(E e) {
            { ToString(e) } -> std::convertible_to<std::string_view>;
        }
    FormatArg(E v)
        : mValue(std::string(ToString(v)))
    {
    }

    const Value& Get() const { return mValue; }

private:
    Value mValue;
};

// Composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces. Supports
// the standard F, D, N, X and G formats and custom patterns of 0, #, "." and ",". The decimal
// point is always "." whatever the process locale. Throws std::invalid_argument for a malformed
// format string or an index without an argument.
std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args)
{
    return FormatList(format, { FormatArg(args)... });
}

// Plain "{0}" of one value.
std::string ToText(const FormatArg& value);

} // namespace nv
