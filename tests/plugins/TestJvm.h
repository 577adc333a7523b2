#pragma once

#include "platform/jni/JniPluginHost.h"

#include <jni.h>

#include <memory>

namespace nv::test {

// The test program's one Java virtual machine, started on first use with the test plug-ins on
// its class path and JNI's extra checks on.
JavaVM* TestJvm();
// The calling thread's environment.
JNIEnv* TestEnv();
// A plug-in host over a fresh com.norvane.test.TestActivity (a subclass of android.app.Activity).
std::shared_ptr<JniPluginHost> MakeTestHost();

} // namespace nv::test
