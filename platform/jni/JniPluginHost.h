#pragma once

#include "platform/plugin/PluginHost.h"

#include <jni.h>

#include <memory>
#include <string_view>

namespace nv {

// Plug-in objects through JNI: classes are loaded by the activity's class loader (a thread
// attached from native code would otherwise see only the system classes) and built with the
// activity as the only constructor argument. Any thread may use the host and its objects.
class JniPluginHost : public PluginHost, public std::enable_shared_from_this<JniPluginHost> {
public:
    // Keeps global references to the activity and its class loader. Call from a thread that can
    // see the activity's local reference (or pass a global one).
    static std::shared_ptr<JniPluginHost> Make(JavaVM* vm, jobject activity);
    ~JniPluginHost() override;

    std::unique_ptr<PluginObject> CreateObject(std::string_view className) override;

    JavaVM* Vm() const { return mVm; }

private:
    JniPluginHost() = default;

    JavaVM* mVm = nullptr;
    jobject mActivity = nullptr;
    jclass mActivityClass = nullptr;
    jobject mLoader = nullptr;
    jmethodID mLoadClass = nullptr;
    jclass mStringClass = nullptr;

    friend class JniPluginObject;
};

} // namespace nv
