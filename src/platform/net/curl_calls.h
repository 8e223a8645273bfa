#pragma once

#include <curl/curl.h>

namespace gavelry::net {

// libcurl's functions as found in the library, which is opened when the first
// transfer needs it: libcurl pulls in some twenty-five libraries (TLS,
// Kerberos, LDAP, SSH, HTTP/2 ...) that a start without a transfer never maps.
struct CurlCalls {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// Opens libcurl on the first call (the file GAVELRY_CURL_LIBRARY names, else
// libcurl.so.4) and keeps it for the run. Throws loading::LibraryMissing, again
// at every call while the library cannot be opened.
const CurlCalls& curl_calls();

// libcurl's calls through the table above: curl::easy_setopt for
// curl_easy_setopt, and so on.
namespace curl {

inline CURL* easy_init() { return curl_calls().easy_init(); }
inline void easy_cleanup(CURL* handle) { curl_calls().easy_cleanup(handle); }
template <class Value>
CURLcode easy_setopt(CURL* handle, CURLoption option, Value value)
{
    return curl_calls().easy_setopt(handle, option, value);
}
template <class Target>
CURLcode easy_getinfo(CURL* handle, CURLINFO info, Target* target)
{
    return curl_calls().easy_getinfo(handle, info, target);
}
inline CURLcode easy_perform(CURL* handle) { return curl_calls().easy_perform(handle); }
inline const char* easy_strerror(CURLcode code) { return curl_calls().easy_strerror(code); }
inline CURLM* multi_init() { return curl_calls().multi_init(); }
inline CURLMcode multi_cleanup(CURLM* multi) { return curl_calls().multi_cleanup(multi); }
inline CURLMcode multi_add_handle(CURLM* multi, CURL* easy) { return curl_calls().multi_add_handle(multi, easy); }
inline CURLMcode multi_remove_handle(CURLM* multi, CURL* easy) { return curl_calls().multi_remove_handle(multi, easy); }
inline CURLMcode multi_perform(CURLM* multi, int* running) { return curl_calls().multi_perform(multi, running); }
inline CURLMcode multi_poll(CURLM* multi, curl_waitfd* extra, unsigned count, int timeout_ms, int* ready)
{
    return curl_calls().multi_poll(multi, extra, count, timeout_ms, ready);
}
inline CURLMsg* multi_info_read(CURLM* multi, int* queued) { return curl_calls().multi_info_read(multi, queued); }
inline curl_slist* slist_append(curl_slist* list, const char* text) { return curl_calls().slist_append(list, text); }
inline void slist_free_all(curl_slist* list) { curl_calls().slist_free_all(list); }

}

}
