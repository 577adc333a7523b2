/*
 * Calls methods of one Java object by name, with arguments and results as PluginValue. Call()
 * derives the JNI signature from the argument types and the wanted result, gets the method ID from
 * FindMethod(), converts the arguments with ToJava() and leaves the call itself to Invoke(). A
 * failure on this path gives nullopt, while an engaged optional with an empty value means that the
 * method ran and returned nothing. The method cache is the state that calls change, and a mutex
 * guards it.
 */
#include "platform/jni/JniPluginObject.h"

#include "platform/DebugLog.h"
#include "platform/jni/JniEnv.h"
#include "platform/jni/JniPluginHost.h"

#include <vector>

namespace nv {

using jni::LocalFrame;
using jni::LocalRef;
using jni::TakeException;

namespace {

// Gives the JNI descriptor of a type, the form in which it appears inside a method signature.
const char* TypeCode(PluginType type)
{
    switch (type) {
    case PluginType::VOID:
        return "V";
    case PluginType::INT:
        return "I";
    case PluginType::BOOL:
        return "Z";
    case PluginType::FLOAT:
        return "F";
    case PluginType::STRING:
        return "Ljava/lang/String;";
    case PluginType::STRING_ARRAY:
        return "[Ljava/lang/String;";
    }
    return "V";
}

} // namespace

// Takes ownership of object and cls, which must be global references, since the destructor deletes
// them as such.
JniPluginObject::JniPluginObject(std::shared_ptr<const JniPluginHost> host, jobject object, jclass cls, std::string className)
    : mHost(std::move(host))
    , mObject(object)
    , mClass(cls)
    , mClassName(std::move(className))
{
}

JniPluginObject::~JniPluginObject()
{
    // The last owner may be on any thread, so that thread is attached if necessary. The host is a
    // member and is still alive here.
    if (JNIEnv* env = jni::AttachedEnv(mHost->Vm())) {
        env->DeleteGlobalRef(mObject);
        env->DeleteGlobalRef(mClass);
    }
}

// Builds the descriptor that GetMethodID needs: an int and a string with a BOOL result give
// "(ILjava/lang/String;)Z".
std::optional<std::string> JniPluginObject::Signature(PluginType result, std::span<const PluginValue> args)
{
    std::string signature = "(";
    for (const PluginValue& arg : args) {
        // The numbers are positions in the PluginValue variant, so changing the order of its
        // alternatives means changing these cases as well. Position 0 has no Java type and ends in
        // the default case.
        switch (arg.index()) {
        case 1:
            signature += TypeCode(PluginType::INT);
            break;
        case 2:
            signature += TypeCode(PluginType::BOOL);
            break;
        case 3:
            signature += TypeCode(PluginType::FLOAT);
            break;
        case 4:
            signature += TypeCode(PluginType::STRING);
            break;
        case 5:
            signature += TypeCode(PluginType::STRING_ARRAY);
            break;
        default:
            return std::nullopt;
        }
    }
    signature += ')';
    signature += TypeCode(result);
    return signature;
}

std::optional<PluginValue> JniPluginObject::Call(
    std::string_view method, PluginType result, std::span<const PluginValue> args)
{
    const std::optional<std::string> signature = Signature(result, args);
    const std::string what = mClassName + "." + std::string(method) + signature.value_or("(?)");
    if (!signature) {
        DebugLog::Error("Plug-in call " + what + " failed: an argument has no Java type");
        return std::nullopt;
    }
    JNIEnv* env = jni::AttachedEnv(mHost->Vm());
    if (!env) {
        DebugLog::Error("Plug-in call " + what + " failed: this thread cannot attach to the Java virtual machine");
        return std::nullopt;
    }
    // Room for one local reference per argument plus eight for the result and intermediate steps,
    // so three arguments ask for 11. List elements do not count, since ToJava() releases them one
    // by one.
    LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
    if (!frame.Ok())
        return std::nullopt;
    // Looked up before the arguments are converted, so that an unknown method creates no Java
    // strings.
    jmethodID id = FindMethod(env, method, *signature, what);
    if (!id)
        return std::nullopt;
    std::vector<jvalue> javaArgs(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        if (!ToJava(env, args[i], javaArgs[i])) {
            // Creating a string or an array may have left an exception pending; it has to be
            // cleared before returning.
            TakeException(env, "Plug-in call " + what);
            return std::nullopt;
        }
    return Invoke(env, id, result, javaArgs.data(), what);
}

jmethodID JniPluginObject::FindMethod(
    JNIEnv* env, std::string_view method, const std::string& signature, const std::string& what)
{
    // Name and signature together, as in "setVolume(F)V", keep overloads of one name apart.
    std::string key(method);
    key += signature;
    {
        std::lock_guard lock(mMethodsMutex);
        if (auto it = mMethods.find(key); it != mMethods.end())
            return it->second;
    }
    // The lock is not held during the JNI lookup. Two threads may then look up the same method,
    // but both get the same ID and emplace keeps the first entry. The IDs stay valid because
    // mClass keeps the class from being unloaded.
    jmethodID id = env->GetMethodID(mClass, std::string(method).c_str(), signature.c_str());
    // A failed lookup is not cached, so the next call with this signature asks Java again and logs
    // again.
    if (TakeException(env, "Plug-in call " + what) || !id)
        return nullptr;
    std::lock_guard lock(mMethodsMutex);
    mMethods.emplace(std::move(key), id);
    return id;
}

// Fills the jvalue member that matches the descriptor chosen by Signature(); the two must agree,
// as Java reads the argument by that descriptor. Strings and arrays become local references that
// live until the frame in Call() ends.
bool JniPluginObject::ToJava(JNIEnv* env, const PluginValue& arg, jvalue& out)
{
    if (const auto* number = std::get_if<int32_t>(&arg)) {
        out.i = *number;
    } else if (const auto* b = std::get_if<bool>(&arg)) {
        out.z = *b ? JNI_TRUE : JNI_FALSE;
    } else if (const auto* f = std::get_if<float>(&arg)) {
        out.f = *f;
    } else if (const auto* s = std::get_if<std::string>(&arg)) {
        out.l = jni::NewString(env, *s);
        return out.l != nullptr;
    } else if (const auto* list = std::get_if<std::vector<std::string>>(&arg)) {
        jobjectArray array = env->NewObjectArray(static_cast<jsize>(list->size()), mHost->mStringClass, nullptr);
        if (!array)
            return false;
        for (size_t i = 0; i < list->size(); ++i) {
            // The array itself keeps the string reachable, so the local reference can go after
            // each round and a long list does not outgrow the frame.
            LocalRef element(env, jni::NewString(env, (*list)[i]));
            if (!element.Get())
                return false;
            env->SetObjectArrayElement(array, static_cast<jsize>(i), element.Get());
        }
        out.l = array;
    } else {
        return false;
    }
    return true;
}

std::optional<PluginValue> JniPluginObject::Invoke(
    JNIEnv* env, jmethodID id, PluginType result, const jvalue* args, const std::string& what)
{
    // Stays empty for VOID and when Java returns a null string or array.
    PluginValue value;
    switch (result) {
    case PluginType::VOID:
        env->CallVoidMethodA(mObject, id, args);
        break;
    case PluginType::INT:
        value = static_cast<int32_t>(env->CallIntMethodA(mObject, id, args));
        break;
    case PluginType::BOOL:
        value = env->CallBooleanMethodA(mObject, id, args) == JNI_TRUE;
        break;
    case PluginType::FLOAT:
        value = static_cast<float>(env->CallFloatMethodA(mObject, id, args));
        break;
    case PluginType::STRING: {
        auto text = static_cast<jstring>(env->CallObjectMethodA(mObject, id, args));
        // The exception check comes first, because ToUtf8() makes JNI calls that must not run
        // while one is pending.
        if (!env->ExceptionCheck() && text)
            value = jni::ToUtf8(env, text);
        break;
    }
    case PluginType::STRING_ARRAY: {
        auto array = static_cast<jobjectArray>(env->CallObjectMethodA(mObject, id, args));
        if (!env->ExceptionCheck() && array) {
            auto list = ReadStringArray(env, array, what);
            // ReadStringArray() has already cleared and logged the exception, so there is nothing
            // left to take.
            if (!list)
                return std::nullopt;
            value = std::move(*list);
        }
        break;
    }
    }
    // One check serves the cases above. After an exception the returned number has no meaning, so
    // value is dropped.
    if (TakeException(env, "Plug-in call " + what))
        return std::nullopt;
    return value;
}

std::optional<std::vector<std::string>> JniPluginObject::ReadStringArray(
    JNIEnv* env, jobjectArray array, const std::string& what)
{
    const jsize length = env->GetArrayLength(array);
    std::vector<std::string> list;
    list.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        // Released at the end of each round, so the array may be longer than the frame's capacity.
        LocalRef element(env, env->GetObjectArrayElement(array, i));
        if (TakeException(env, "Plug-in call " + what))
            return std::nullopt;
        // A null element reads as an empty text.
        list.push_back(jni::ToUtf8(env, static_cast<jstring>(element.Get())));
    }
    return list;
}

} // namespace nv
