#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

// JSON records: a record declares its fields once, in order, and that one list drives both
// writing (declared order, compact) and reading (missing keys keep their defaults, unknown keys
// are ignored, a value of the wrong type makes the whole record unreadable).
//
//     struct LoginInfo {
//         std::string client_key;
//         std::string mail_addr;
//         static constexpr auto JsonFields()
//         {
//             return std::tuple { nv::JsonField("client_key", &LoginInfo::client_key),
//                 nv::JsonField("mail_addr", &LoginInfo::mail_addr) };
//         }
//     };
//
// Supported member types: bool, 32- and 64-bit integers, float, double, std::string,
// std::optional<std::string> (an absent text is written as ""), nested records and std::vector
// of any of these.
namespace nv {

template <class Record, class Member>
struct JsonField {
    const char* key;
    Member Record::*member;
    constexpr JsonField(const char* k, Member Record::*m) : key(k), member(m) { }
};

template <class T>
concept JsonRecordType = requires { T::JsonFields(); };

namespace json_detail {

template <class T>
struct IsVector : std::false_type { };
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type { };

template <class T>
nlohmann::ordered_json ToValue(const T& value);

template <JsonRecordType R>
nlohmann::ordered_json RecordToValue(const R& record)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // Keys are declared once and distinct, so they are appended without a lookup each.
    auto& members = object.get_ref<nlohmann::ordered_json::object_t&>();
    members.reserve(std::tuple_size_v<decltype(R::JsonFields())>);
    std::apply([&](const auto&... field) { (members.emplace_back(field.key, ToValue(record.*(field.member))), ...); },
        R::JsonFields());
    return object;
}

template <class T>
nlohmann::ordered_json ToValue(const T& value)
{
    if constexpr (JsonRecordType<T>) {
        return RecordToValue(value);
    } else if constexpr (IsVector<T>::value) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const auto& element : value)
            array.push_back(ToValue(element));
        return array;
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json("");
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
        return nlohmann::ordered_json(value);
    } else {
        static_assert(sizeof(T) == 0, "unsupported JSON field type");
    }
}

template <class T>
bool FromValue(const nlohmann::ordered_json& json, T& out);

template <JsonRecordType R>
bool RecordFromValue(const nlohmann::ordered_json& json, R& record)
{
    if (!json.is_object())
        return false;
    bool ok = true;
    std::apply(
        [&](const auto&... field) {
            // JSON null counts as a missing key: the field keeps its default.
            (([&] {
                if (!ok)
                    return;
                auto it = json.find(field.key);
                if (it != json.end() && !it->is_null())
                    ok = FromValue(*it, record.*(field.member));
            }()),
                ...);
        },
        R::JsonFields());
    return ok;
}

template <class T>
bool FromValue(const nlohmann::ordered_json& json, T& out)
{
    if constexpr (JsonRecordType<T>) {
        return RecordFromValue(json, out);
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array())
            return false;
        T values;
        values.reserve(json.size());
        for (const auto& element : json) {
            typename T::value_type value {};
            if (!FromValue(element, value))
                return false;
            values.push_back(std::move(value));
        }
        out = std::move(values);
        return true;
    } else if constexpr (std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::string>) {
        if (!json.is_string())
            return false;
        out = json.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean())
            return false;
        out = json.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // A fraction or a value outside the member's range is a wrong type, not a silent cut.
        if (json.is_number_unsigned()) {
            const uint64_t v = json.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(v);
            return true;
        }
        if (json.is_number_integer()) {
            const int64_t v = json.get<int64_t>();
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min())
                || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(v);
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number())
            return false;
        // A value the member cannot hold would turn into infinity and be written back as null.
        const double v = json.get<double>();
        if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<T>::max())))
            return false;
        out = static_cast<T>(v);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "unsupported JSON field type");
    }
}

// Streaming writer: the same text as dumping ToValue(), without building the value first.
void AppendString(std::string& out, std::string_view text);
void AppendInteger(std::string& out, int64_t value);
void AppendUnsigned(std::string& out, uint64_t value);
void AppendFloat(std::string& out, double value);

template <class T>
void WriteValue(std::string& out, const T& value);

template <JsonRecordType R>
void WriteRecord(std::string& out, const R& record)
{
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... field) {
            (([&] {
                if (!first)
                    out += ',';
                first = false;
                AppendString(out, field.key);
                out += ':';
                WriteValue(out, record.*(field.member));
            }()),
                ...);
        },
        R::JsonFields());
    out += '}';
}

template <class T>
void WriteValue(std::string& out, const T& value)
{
    if constexpr (JsonRecordType<T>) {
        WriteRecord(out, value);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i > 0)
                out += ',';
            WriteValue(out, value[i]);
        }
        out += ']';
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        AppendString(out, value ? std::string_view(*value) : std::string_view());
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendInteger(out, static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        AppendUnsigned(out, static_cast<uint64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendFloat(out, static_cast<double>(value));
    } else {
        static_assert(sizeof(T) == 0, "unsupported JSON field type");
    }
}

} // namespace json_detail

class Json {
public:
    template <JsonRecordType R>
    static nlohmann::ordered_json ToValue(const R& record)
    {
        return json_detail::RecordToValue(record);
    }

    // Compact text, keys in declared order; the same text as ToValue(record).dump() (invalid
    // UTF-8 replaced by U+FFFD).
    template <JsonRecordType R>
    static std::string Write(const R& record)
    {
        std::string out;
        out.reserve(256);
        json_detail::WriteRecord(out, record);
        return out;
    }

    // The record in `json`, or none when it is not an object or a field has the wrong type.
    template <JsonRecordType R>
    static std::optional<R> FromValue(const nlohmann::ordered_json& json)
    {
        R record {};
        if (!json_detail::RecordFromValue(json, record))
            return std::nullopt;
        return record;
    }

    // The record in a body of JSON text; none for an empty body, text that is not JSON, a
    // value that is not an object, or a field of the wrong type.
    template <JsonRecordType R>
    static std::optional<R> Read(std::string_view text)
    {
        nlohmann::ordered_json json = Parse(text);
        if (json.is_discarded())
            return std::nullopt;
        return FromValue<R>(json);
    }

    // Parses without throwing; a discarded value on any error (depth-limited, so a hostile
    // body cannot exhaust the stack).
    static nlohmann::ordered_json Parse(std::string_view text);
};

} // namespace nv
