#pragma once

#include <atomic>
#include <memory>
#include <mutex>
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

// The calls of a library, bound by `load` the first time they are asked for and kept for the life
// of the process (a transfer or a context may still be released while it exits); a load that
// throws is tried again by the next caller.
template <class Calls> const Calls& BoundOnce(std::unique_ptr<Calls> (*load)())
{
    static std::atomic<const Calls*> bound { nullptr };
    if (const Calls* calls = bound.load(std::memory_order_acquire))
        return *calls;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (!bound.load(std::memory_order_relaxed))
        bound.store(load().release(), std::memory_order_release);
    return *bound.load(std::memory_order_relaxed);
}

} // namespace nv
