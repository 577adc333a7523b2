/*
 * Loads plug-in classes through the activity's class loader and constructs them with the activity
 * as argument. Make() looks up the loader and its loadClass method once and keeps what later calls
 * need as global references, which are valid on other threads too. CreateObject() then loads a
 * class by name, searches for a constructor that accepts the activity, and wraps the new object in
 * a JniPluginObject that shares ownership of the host.
 */
#include "platform/jni/JniPluginHost.h"

#include "platform/DebugLog.h"
#include "platform/jni/JniEnv.h"
#include "platform/jni/JniPluginObject.h"

#include <algorithm>
#include <string>

namespace nv {

using jni::LocalFrame;
using jni::LocalRef;
using jni::TakeException;

std::shared_ptr<JniPluginHost> JniPluginHost::Make(JavaVM* vm, jobject activity)
{
    JNIEnv* env = jni::AttachedEnv(vm);
    if (!env || !activity) {
        DebugLog::Error("Plug-in host: no Java virtual machine or no activity");
        return nullptr;
    }
    LocalFrame frame(env, 8);
    if (!frame.Ok())
        return nullptr;
    auto host = std::shared_ptr<JniPluginHost>(new JniPluginHost());
    // Set before the early return below, because the destructor uses it to get an environment.
    host->mVm = vm;
    // Every step is checked before the next JNI call: none may run with an exception pending.
    jclass activityClass = env->GetObjectClass(activity);
    jclass classClass = env->FindClass("java/lang/Class");
    // The results start as null and a step runs only if the one before it succeeded. After a
    // failure the rest is skipped, and the test of stringClass at the end catches it.
    jmethodID getLoader = nullptr;
    if (!TakeException(env, "Plug-in host set-up") && classClass)
        getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = nullptr;
    if (!TakeException(env, "Plug-in host set-up") && getLoader)
        loader = env->CallObjectMethod(activityClass, getLoader);
    jclass loaderClass = nullptr;
    if (!TakeException(env, "Plug-in host set-up") && loader)
        loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!TakeException(env, "Plug-in host set-up") && loaderClass)
        host->mLoadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jclass stringClass = nullptr;
    if (!TakeException(env, "Plug-in host set-up") && host->mLoadClass)
        stringClass = env->FindClass("java/lang/String");
    if (TakeException(env, "Plug-in host set-up") || !stringClass) {
        DebugLog::Error("Plug-in host: the activity's class loader cannot be used");
        return nullptr;
    }
    // The local references end with the frame, so the ones to keep are made global. The method ID
    // is no reference and needs no such step.
    host->mActivity = env->NewGlobalRef(activity);
    host->mActivityClass = static_cast<jclass>(env->NewGlobalRef(activityClass));
    host->mLoader = env->NewGlobalRef(loader);
    host->mStringClass = static_cast<jclass>(env->NewGlobalRef(stringClass));
    return host;
}

JniPluginHost::~JniPluginHost()
{
    JNIEnv* env = jni::AttachedEnv(mVm);
    if (!env)
        return;
    // A host given up during Make() still has null members here, which are skipped.
    for (jobject ref : { mActivity, static_cast<jobject>(mActivityClass), mLoader, static_cast<jobject>(mStringClass) })
        if (ref)
            env->DeleteGlobalRef(ref);
}

std::unique_ptr<PluginObject> JniPluginHost::CreateObject(std::string_view className)
{
    JNIEnv* env = jni::AttachedEnv(mVm);
    if (!env) {
        DebugLog::Error("Plug-in host: this thread cannot attach to the Java virtual machine");
        return nullptr;
    }
    const std::string name(className);
    const std::string what = "Creating plug-in " + name;
    LocalFrame frame(env, 16);
    if (!frame.Ok())
        return nullptr;
    jstring javaName = jni::NewString(env, name);
    if (!javaName) {
        TakeException(env, what);
        return nullptr;
    }
    // loadClass takes the name with dots, as in "com.example.Plugin", unlike FindClass, which
    // wants slashes.
    auto cls = static_cast<jclass>(env->CallObjectMethod(mLoader, mLoadClass, javaName));
    if (TakeException(env, what) || !cls)
        return nullptr;

    // The constructor may declare the activity's own class or any class it derives from
    // (android.app.Activity for an application's subclass of it).
    jmethodID constructor = nullptr;
    // A local copy of the global reference, so that the loop can delete the class it leaves behind
    // in the same way at each step without touching mActivityClass.
    jclass declared = static_cast<jclass>(env->NewLocalRef(mActivityClass));
    while (declared && !constructor) {
        // GetMethodID matches the exact parameter type and does not consider base classes, hence
        // the walk upwards. "android.app.Activity" becomes "android/app/Activity" and gives the
        // signature "(Landroid/app/Activity;)V". The walk ends at a match or when GetSuperclass
        // returns null above java.lang.Object.
        std::string binary = jni::ClassName(env, declared);
        std::replace(binary.begin(), binary.end(), '.', '/');
        constructor = env->GetMethodID(cls, "<init>", ("(L" + binary + ";)V").c_str());
        if (!constructor) {
            env->ExceptionClear(); // NoSuchMethodError: try the superclass
            jclass super = env->GetSuperclass(declared);
            env->DeleteLocalRef(declared);
            declared = super;
        }
    }
    if (!constructor) {
        DebugLog::Error(what + " failed: no constructor that takes the activity");
        return nullptr;
    }
    // The Java constructor runs on the calling thread; if it throws, the exception is logged and
    // the caller gets null.
    jobject object = env->NewObject(cls, constructor, mActivity);
    if (TakeException(env, what) || !object)
        return nullptr;
    // The new object takes over both global references and deletes them in its destructor. Its
    // share of the host keeps the virtual machine pointer and the string class available to it.
    return std::make_unique<JniPluginObject>(shared_from_this(), env->NewGlobalRef(object),
        static_cast<jclass>(env->NewGlobalRef(cls)), name);
}

} // namespace nv
