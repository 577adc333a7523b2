#include "platform/http/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace nv {

namespace {
    // The library of libcurl4-openssl-dev's headers (ABI 4 since libcurl 7.16).
    constexpr const char* LIBRARY = "libcurl.so.4";

    template <class F> void Bind(void* handle, F& slot, const char* name)
    {
        void* symbol = dlsym(handle, name);
        if (!symbol)
            throw std::runtime_error(std::string(LIBRARY) + " lacks " + name);
        slot = reinterpret_cast<F>(symbol);
    }

    std::unique_ptr<CurlLibrary> Load()
    {
        void* handle = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            throw std::runtime_error(std::string("cannot load ") + LIBRARY + " (package libcurl4): " + (why ? why : "unknown error"));
        }
        // Never closed: libcurl keeps global state until the process ends.
        auto curl = std::make_unique<CurlLibrary>();
        Bind(handle, curl->global_init, "curl_global_init");
        Bind(handle, curl->easy_init, "curl_easy_init");
        Bind(handle, curl->easy_cleanup, "curl_easy_cleanup");
        Bind(handle, curl->easy_setopt, "curl_easy_setopt");
        Bind(handle, curl->easy_getinfo, "curl_easy_getinfo");
        Bind(handle, curl->easy_strerror, "curl_easy_strerror");
        Bind(handle, curl->multi_init, "curl_multi_init");
        Bind(handle, curl->multi_cleanup, "curl_multi_cleanup");
        Bind(handle, curl->multi_add_handle, "curl_multi_add_handle");
        Bind(handle, curl->multi_remove_handle, "curl_multi_remove_handle");
        Bind(handle, curl->multi_perform, "curl_multi_perform");
        Bind(handle, curl->multi_poll, "curl_multi_poll");
        Bind(handle, curl->multi_info_read, "curl_multi_info_read");
        Bind(handle, curl->slist_append, "curl_slist_append");
        Bind(handle, curl->slist_free_all, "curl_slist_free_all");
        if (curl->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl failed to initialise");
        return curl;
    }
} // namespace

const CurlLibrary& CurlLibrary::Get()
{
    // Never freed: a client may still end its transfers while the process exits.
    static std::atomic<const CurlLibrary*> loaded { nullptr };
    if (const CurlLibrary* curl = loaded.load(std::memory_order_acquire))
        return *curl;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!loaded.load(std::memory_order_relaxed))
        loaded.store(Load().release(), std::memory_order_release); // a failure is tried again next time
    return *loaded.load(std::memory_order_relaxed);
}

} // namespace nv
