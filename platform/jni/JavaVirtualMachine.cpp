/*
 * Creates the process's Java virtual machine at most once and hands out the same pointer
 * afterwards, with one mutex guarding both the creation and the stored pointer.
 */
#include "platform/jni/JavaVirtualMachine.h"

#include "platform/DebugLog.h"

#include <mutex>

namespace nv {
namespace {

std::mutex& VmMutex()
{
    static std::mutex mutex;
    return mutex;
}

JavaVM*& Vm()
{
    static JavaVM* vm = nullptr;
    return vm;
}

} // namespace

JavaVM* JavaVirtualMachine::Start(const std::string& classPath, const std::vector<std::string>& options)
{
    // Held during the whole creation, so that two threads making the first call cannot both try to
    // create a machine.
    std::lock_guard lock(VmMutex());
    if (Vm())
        return Vm();
    std::vector<std::string> texts { "-Djava.class.path=" + classPath,
        // The process keeps its own signals (a test runner's interrupt, a sanitizer's reports).
        "-Xrs" };
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    // The options point into the strings of texts, which must therefore not change or grow until
    // the machine is created.
    for (size_t i = 0; i < texts.size(); ++i)
        vmOptions[i].optionString = texts[i].data();
    JavaVMInitArgs args {};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    // Nothing is stored on failure, so Get() still returns null and a later Start() tries again.
    if (result != JNI_OK) {
        DebugLog::Error("The Java virtual machine did not start (JNI error " + std::to_string(result) + ")");
        return nullptr;
    }
    Vm() = vm;
    return vm;
}

JavaVM* JavaVirtualMachine::Get()
{
    std::lock_guard lock(VmMutex());
    return Vm();
}

} // namespace nv
