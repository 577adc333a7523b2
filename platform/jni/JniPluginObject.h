#pragma once

#include "platform/plugin/PluginHost.h"

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nv {

class JniPluginHost;

// One Java plug-in object. Method IDs are looked up once per name and signature.
class JniPluginObject : public PluginObject {
public:
    // Takes over the global references `object` and `cls`.
    JniPluginObject(std::shared_ptr<const JniPluginHost> host, jobject object, jclass cls, std::string className);
    ~JniPluginObject() override;

    std::optional<PluginValue> Call(std::string_view method, PluginType result, std::span<const PluginValue> args) override;

    // "(ILjava/lang/String;)Z" for the arguments and the result type; none for an argument that
    // has no Java type (std::monostate).
    static std::optional<std::string> Signature(PluginType result, std::span<const PluginValue> args);

private:
    jmethodID FindMethod(JNIEnv* env, std::string_view method, const std::string& signature, const std::string& what);
    bool ToJava(JNIEnv* env, const PluginValue& arg, jvalue& out);
    std::optional<PluginValue> Invoke(JNIEnv* env, jmethodID id, PluginType result, const jvalue* args,
        const std::string& what);
    std::optional<std::vector<std::string>> ReadStringArray(JNIEnv* env, jobjectArray array, const std::string& what);

    std::shared_ptr<const JniPluginHost> mHost;
    jobject mObject;
    jclass mClass;
    std::string mClassName;
    std::mutex mMethodsMutex;
    std::unordered_map<std::string, jmethodID> mMethods;
};

} // namespace nv
