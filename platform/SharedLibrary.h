#pragma once

#include <string>

namespace nv {

// A system library opened at run time (dlopen) instead of linked, for one that only some runs
// need: it and what it brings are then not loaded and relocated before main.
class SharedLibrary {
public:
    // Opens `file` (a soname) for good; throws std::runtime_error naming the file, the Debian
    // `package` that provides it and the loader's reason.
    SharedLibrary(const char* file, const char* package);

    // Binds `slot` to the call `name`; throws std::runtime_error when the library lacks it.
    template <class F> void Bind(F& slot, const char* name) const { slot = reinterpret_cast<F>(Symbol(name)); }

private:
    void* Symbol(const char* name) const;

    std::string mFile;
    void* mHandle = nullptr;
};

} // namespace nv
