/*
 * Opens libcurl at run time and hands out one process-wide table of its functions. The first Get
 * runs Load through BoundOnce, which opens the library, fills each pointer and initialises
 * libcurl; later calls return the same table. When a step throws, nothing is stored and the next
 * Get starts over.
 */
#include "platform/http/CurlLibrary.h"

#include "platform/dynlib/SharedLibrary.h"

#include <memory>
#include <stdexcept>

namespace nv {

namespace {
    // The pointers outlive the local SharedLibrary because that class has no destructor that would
    // close the handle.
    std::unique_ptr<CurlLibrary> Load()
    {
        // ABI 4 of libcurl4-openssl-dev's headers (since libcurl 7.16).
        const SharedLibrary library("libcurl.so.4", "libcurl4");
        auto curl = std::make_unique<CurlLibrary>();
        library.Bind(curl->global_init, "curl_global_init");
        library.Bind(curl->easy_init, "curl_easy_init");
        library.Bind(curl->easy_cleanup, "curl_easy_cleanup");
        library.Bind(curl->easy_setopt, "curl_easy_setopt");
        library.Bind(curl->easy_getinfo, "curl_easy_getinfo");
        library.Bind(curl->easy_strerror, "curl_easy_strerror");
        library.Bind(curl->multi_init, "curl_multi_init");
        library.Bind(curl->multi_cleanup, "curl_multi_cleanup");
        library.Bind(curl->multi_add_handle, "curl_multi_add_handle");
        library.Bind(curl->multi_remove_handle, "curl_multi_remove_handle");
        library.Bind(curl->multi_perform, "curl_multi_perform");
        library.Bind(curl->multi_poll, "curl_multi_poll");
        library.Bind(curl->multi_wakeup, "curl_multi_wakeup");
        library.Bind(curl->multi_info_read, "curl_multi_info_read");
        library.Bind(curl->slist_append, "curl_slist_append");
        library.Bind(curl->slist_free_all, "curl_slist_free_all");
        // Has to succeed before the table is published, so that callers cannot reach easy_init on
        // an uninitialised libcurl.
        if (curl->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl failed to initialise");
        return curl;
    }
} // namespace

const CurlLibrary& CurlLibrary::Get() { return BoundOnce(&Load); }

} // namespace nv
