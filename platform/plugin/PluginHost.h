#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nv {

// A value that crosses to a native plug-in: an argument or a result. std::monostate is "none"
// (no result, or a null text or array).
using PluginValue = std::variant<std::monostate, int32_t, bool, float, std::string, std::vector<std::string>>;

// The result type a caller asks a plug-in method for; it fixes the method's signature together
// with the argument kinds.
enum class PluginType { VOID, INT, BOOL, FLOAT, STRING, STRING_ARRAY };

// One native plug-in object (on Android a Java object). Calls go to methods by name; the
// signature is derived from the arguments and the asked result type.
class PluginObject {
public:
    virtual ~PluginObject() = default;

    // The method's result, or none when the call failed (no such method, the method threw):
    // failures are logged by the implementation and never escape as exceptions. A null text or
    // array is a successful call whose value is std::monostate.
    virtual std::optional<PluginValue> Call(std::string_view method, PluginType result, std::span<const PluginValue> args)
        = 0;

    // Typed forms: none for a failed call and for a null result.
    bool CallVoid(std::string_view method, std::initializer_list<PluginValue> args = {});
    std::optional<int32_t> CallInt(std::string_view method, std::initializer_list<PluginValue> args = {});
    std::optional<bool> CallBool(std::string_view method, std::initializer_list<PluginValue> args = {});
    std::optional<float> CallFloat(std::string_view method, std::initializer_list<PluginValue> args = {});
    std::optional<std::string> CallString(std::string_view method, std::initializer_list<PluginValue> args = {});
    std::optional<std::vector<std::string>> CallStringArray(
        std::string_view method, std::initializer_list<PluginValue> args = {});

protected:
    PluginObject() = default;
    PluginObject(const PluginObject&) = delete;
    PluginObject& operator=(const PluginObject&) = delete;
};

// Makes plug-in objects: on Android through JNI with the current activity. The bridges take the
// host the platform installed with SetCurrent; without one they run without plug-in objects.
class PluginHost {
public:
    virtual ~PluginHost() = default;

    // An object of the class `className` ("com.example.Plugin"), built with the activity as the
    // only constructor argument; none (logged) when the class or the constructor is missing or
    // the constructor threw.
    virtual std::unique_ptr<PluginObject> CreateObject(std::string_view className) = 0;

    // The platform's host; none on a desktop without a Java virtual machine.
    static std::shared_ptr<PluginHost> GetCurrent();
    static void SetCurrent(std::shared_ptr<PluginHost> host);
};

} // namespace nv
