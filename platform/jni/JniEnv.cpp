/*
 * Helpers that the JNI code builds on: getting an environment for the current thread, bounding the
 * life of local references, turning pending exceptions into log lines, and converting text. Native
 * code first calls AttachedEnv(), then usually opens a LocalFrame, and calls TakeException() after
 * steps that may throw. Text goes through ICU in both directions, as UTF-16 units on the Java side
 * and UTF-8 on the native side.
 */
#include "platform/jni/JniEnv.h"

#include "platform/DebugLog.h"

#include <unicode/ustring.h>

#include <vector>

namespace nv::jni {
namespace {

// Detaches a thread that AttachedEnv attached, when the thread ends.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment()
    {
        if (vm)
            vm->DetachCurrentThread();
    }
};

// Stays empty for threads that were attached elsewhere, so their end does not detach them here.
thread_local ThreadAttachment tAttachment;

} // namespace

JNIEnv* AttachedEnv(JavaVM* vm)
{
    if (!vm)
        return nullptr;
    void* env = nullptr;
    // A thread that is already attached, such as one that came from Java, gets its existing
    // environment and is left as it is.
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED)
        return nullptr;
    JNIEnv* attached = nullptr;
    // Android's jni.h takes JNIEnv**, the desktop's void**.
#if defined(__ANDROID__)
    const jint result = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (result != JNI_OK)
        return nullptr;
    tAttachment.vm = vm;
    return attached;
}

// PushLocalFrame returns a negative value and leaves an exception pending when memory runs out.
// That exception is taken here, so callers need only test Ok() and return.
LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : mEnv(env), mPushed(env->PushLocalFrame(capacity) == 0)
{
    if (!mPushed)
        TakeException(env, "Making room for local references");
}

LocalFrame::~LocalFrame()
{
    // Null means that no reference is carried over to the outer frame; a result that must survive
    // needs a global reference before this point.
    if (mPushed)
        mEnv->PopLocalFrame(nullptr);
}

bool TakeException(JNIEnv* env, std::string_view what)
{
    if (!env->ExceptionCheck())
        return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the description is built, since FindClass, GetMethodID and CallObjectMethod
    // must not run with an exception pending. If one of them fails, the general text above is
    // kept.
    env->ExceptionClear();
    std::string description = "a Java exception";
    if (thrown) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        jobject text = toString ? env->CallObjectMethod(thrown, toString) : nullptr;
        // Describing the exception may throw in turn (out of memory); that one is dropped.
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (text)
            description = ToUtf8(env, static_cast<jstring>(text));
        if (text)
            env->DeleteLocalRef(text);
        if (throwable)
            env->DeleteLocalRef(throwable);
        env->DeleteLocalRef(thrown);
    }
    std::string line(what);
    line += " failed: ";
    line += description;
    DebugLog::Error(line);
    return true;
}

std::string ToUtf8(JNIEnv* env, jstring text)
{
    if (!text)
        return {};
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    // Copies the units out, so there is no pinned buffer to release on the way out.
    env->GetStringRegion(text, 0, length, units.data());
    // A UTF-16 unit never takes more than three UTF-8 bytes (a pair takes four for two units).
    std::string out(static_cast<size_t>(length) * 3, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written,
        reinterpret_cast<const UChar*>(units.data()), length, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    // Cuts the buffer to what was written: "é" is one unit, gets three bytes of room and keeps
    // two.
    out.resize(static_cast<size_t>(written));
    return out;
}

jstring NewString(JNIEnv* env, std::string_view utf8)
{
    // A UTF-8 byte never gives more than one UTF-16 unit.
    std::vector<UChar> units(utf8.size() + 1);
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &written, utf8.data(),
        static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    // A failed conversion gives an empty Java string rather than null, so null from here means
    // that Java could not create the string.
    if (U_FAILURE(status))
        written = 0;
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), written);
}

std::string ClassName(JNIEnv* env, jclass cls)
{
    // The class of a class object is java.lang.Class, which is where getName is looked up.
    LocalRef classClass(env, env->GetObjectClass(cls));
    jmethodID getName = env->GetMethodID(static_cast<jclass>(classClass.Get()), "getName", "()Ljava/lang/String;");
    if (!getName) {
        TakeException(env, "Class.getName");
        return {};
    }
    LocalRef name(env, env->CallObjectMethod(cls, getName));
    if (TakeException(env, "Class.getName"))
        return {};
    return ToUtf8(env, static_cast<jstring>(name.Get()));
}

} // namespace nv::jni
