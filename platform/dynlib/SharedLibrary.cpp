#include "platform/dynlib/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace nv {

SharedLibrary::SharedLibrary(const char* file, const char* package)
    : mFile(file)
    // Never closed: what the library keeps (global state, threads) lives until the process ends.
    , mHandle(dlopen(file, RTLD_NOW | RTLD_LOCAL))
{
    if (!mHandle) {
        const char* why = dlerror();
        throw std::runtime_error("cannot load " + mFile + " (package " + package + "): " + (why ? why : "unknown error"));
    }
}

void* SharedLibrary::Symbol(const char* name) const
{
    void* symbol = dlsym(mHandle, name);
    if (!symbol)
        throw std::runtime_error(mFile + " lacks " + name);
    return symbol;
}

} // namespace nv
