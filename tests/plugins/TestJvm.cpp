/*
 * Gives the plug-in tests a Java virtual machine, an environment for the calling thread and a
 * plug-in host around a newly made Java activity. MakeTestHost draws on the other two, so asking
 * for a host also gets the machine running.
 */
#include "tests/plugins/TestJvm.h"

#include "platform/jni/JavaVirtualMachine.h"
#include "platform/jni/JniEnv.h"

#include <cstdlib>
#include <stdexcept>

// The virtual machine handles its own SIGSEGV (null checks, safepoints); a sanitizer must let it.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }

namespace nv::test {

JavaVM* TestJvm()
{
    JavaVM* vm = JavaVirtualMachine::Start(NV_TEST_PLUGINS_JAR, { "-Xcheck:jni" });
    if (!vm)
        throw std::runtime_error("the test Java virtual machine did not start");
    return vm;
}

JNIEnv* TestEnv() { return jni::AttachedEnv(TestJvm()); }

std::shared_ptr<JniPluginHost> MakeTestHost()
{
    JNIEnv* env = TestEnv();
    jclass cls = env->FindClass("com/norvane/test/TestActivity");
    if (!cls)
        throw std::runtime_error("com.norvane.test.TestActivity is not on the class path");
    jmethodID constructor = env->GetMethodID(cls, "<init>", "()V");
    jobject activity = env->NewObject(cls, constructor);
    auto host = JniPluginHost::Make(TestJvm(), activity);
    // Deleted only after Make has received the activity. A thread attached from native code has no
    // Java caller to return to, so its local references would otherwise pile up until it detaches.
    env->DeleteLocalRef(activity);
    env->DeleteLocalRef(cls);
    return host;
}

} // namespace nv::test
