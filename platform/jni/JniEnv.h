#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace nv::jni {

// The calling thread's environment, attaching the thread to the virtual machine first when it is
// not attached yet; a thread attached here is detached when it ends. None when attaching failed.
JNIEnv* AttachedEnv(JavaVM* vm);

// Releases every local reference made between construction and destruction. Threads attached
// from native code never return to Java, so their local references would otherwise pile up.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool Ok() const { return mPushed; }

private:
    JNIEnv* mEnv;
    bool mPushed;
};

// A local reference released at the end of its scope, for loops that would outgrow a frame.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : mEnv(env), mRef(ref) { }
    ~LocalRef()
    {
        if (mRef)
            mEnv->DeleteLocalRef(mRef);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject Get() const { return mRef; }

private:
    JNIEnv* mEnv;
    jobject mRef;
};

// When a Java exception is pending: clears it, writes "<what> failed: <exception>" to the debug
// log and returns true. Nothing is ever left pending for the next JNI call.
bool TakeException(JNIEnv* env, std::string_view what);

// The text of a Java string as UTF-8. Java hands out modified UTF-8 (a NUL as two bytes,
// characters outside the basic plane as two three-byte surrogates), so the conversion goes
// through the UTF-16 units; unpaired surrogates become U+FFFD.
std::string ToUtf8(JNIEnv* env, jstring text);
// A new local Java string from UTF-8 text; invalid UTF-8 becomes U+FFFD. None when the virtual
// machine is out of memory (an exception is then pending).
jstring NewString(JNIEnv* env, std::string_view utf8);

// "java.lang.String" for a class object.
std::string ClassName(JNIEnv* env, jclass cls);

} // namespace nv::jni
