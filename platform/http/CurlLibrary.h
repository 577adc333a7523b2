#pragma once

#include <curl/curl.h>

namespace nv {

// The libcurl calls of the HTTP client, bound when the first client is made rather than when the
// process starts: libcurl and the two dozen libraries it needs (TLS, Kerberos, LDAP, ...) would
// otherwise be loaded and relocated before main on every start, which reaches its first page
// without the network.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // Loads the library once (curl_global_init included); throws std::runtime_error naming the
    // file and the cause when it cannot be loaded or lacks a call.
    static const CurlLibrary& Get();
};

} // namespace nv
