#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace nv {

// The Java virtual machine of a desktop process (tests, benchmarks), started on first use. JNI
// allows one per process and none after it was destroyed, so it lives until the process ends.
class JavaVirtualMachine {
public:
    // Starts the machine with the class path and options on the first call; later calls return
    // the same machine whatever they pass. None (logged) when it cannot start.
    static JavaVM* Start(const std::string& classPath, const std::vector<std::string>& options = {});
    // The running machine; none before Start.
    static JavaVM* Get();
};

} // namespace nv
