/*
 * Turns the one untyped Call of a plug-in object into typed calls: each asks for a single result
 * type and unwraps the matching alternative of the returned variant. It also keeps the
 * process-wide current host, which is read and replaced under one mutex.
 */
#include "platform/plugin/PluginHost.h"

#include <mutex>

namespace nv {
namespace {

// Folds two cases into none: a failed call, and a value of another kind, including std::monostate.
// A caller that must tell them apart has to use Call itself.
template <class T>
std::optional<T> As(std::optional<PluginValue> value)
{
    if (!value)
        return std::nullopt;
    if (T* typed = std::get_if<T>(&*value))
        return std::move(*typed);
    return std::nullopt;
}

std::mutex& CurrentMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hold CurrentMutex while using the returned reference.
std::shared_ptr<PluginHost>& Current()
{
    static std::shared_ptr<PluginHost> host;
    return host;
}

} // namespace

bool PluginObject::CallVoid(std::string_view method, std::initializer_list<PluginValue> args)
{
    // A std::monostate result still counts as success, since only the outer optional is tested.
    return Call(method, PluginType::VOID, args).has_value();
}

std::optional<int32_t> PluginObject::CallInt(std::string_view method, std::initializer_list<PluginValue> args)
{
    return As<int32_t>(Call(method, PluginType::INT, args));
}

std::optional<bool> PluginObject::CallBool(std::string_view method, std::initializer_list<PluginValue> args)
{
    return As<bool>(Call(method, PluginType::BOOL, args));
}

std::optional<float> PluginObject::CallFloat(std::string_view method, std::initializer_list<PluginValue> args)
{
    return As<float>(Call(method, PluginType::FLOAT, args));
}

std::optional<std::string> PluginObject::CallString(std::string_view method, std::initializer_list<PluginValue> args)
{
    return As<std::string>(Call(method, PluginType::STRING, args));
}

std::optional<std::vector<std::string>> PluginObject::CallStringArray(
    std::string_view method, std::initializer_list<PluginValue> args)
{
    return As<std::vector<std::string>>(Call(method, PluginType::STRING_ARRAY, args));
}

std::shared_ptr<PluginHost> PluginHost::GetCurrent()
{
    // The pointer is copied under the lock, so the caller's host stays alive even if SetCurrent
    // replaces it afterwards.
    std::lock_guard lock(CurrentMutex());
    return Current();
}

void PluginHost::SetCurrent(std::shared_ptr<PluginHost> host)
{
    std::lock_guard lock(CurrentMutex());
    Current() = std::move(host);
}

} // namespace nv
