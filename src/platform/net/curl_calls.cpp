/*
 * Fills a table of libcurl entry points from the shared library, once per run. curl_calls keeps
 * the table in a CallsOnce whose get runs the lambda to open the library and look each symbol up.
 * The inline wrappers in namespace curl reach every libcurl function through this table.
 */
#include "platform/net/curl_calls.h"

#include "platform/loading/shared_library.h"


namespace gavelry::net {

namespace {

// Looks up each of the fifteen entry points by its exported name, typed by the matching field so
// each pointer carries that function's exact signature.
CurlCalls look_up(const loading::SharedLibrary& library)
{
    CurlCalls c{};
    c.easy_init = library.function<decltype(c.easy_init)>("curl_easy_init");
    c.easy_cleanup = library.function<decltype(c.easy_cleanup)>("curl_easy_cleanup");
    c.easy_setopt = library.function<decltype(c.easy_setopt)>("curl_easy_setopt");
    c.easy_getinfo = library.function<decltype(c.easy_getinfo)>("curl_easy_getinfo");
    c.easy_perform = library.function<decltype(c.easy_perform)>("curl_easy_perform");
    c.easy_strerror = library.function<decltype(c.easy_strerror)>("curl_easy_strerror");
    c.multi_init = library.function<decltype(c.multi_init)>("curl_multi_init");
    c.multi_cleanup = library.function<decltype(c.multi_cleanup)>("curl_multi_cleanup");
    c.multi_add_handle = library.function<decltype(c.multi_add_handle)>("curl_multi_add_handle");
    c.multi_remove_handle = library.function<decltype(c.multi_remove_handle)>("curl_multi_remove_handle");
    c.multi_perform = library.function<decltype(c.multi_perform)>("curl_multi_perform");
    c.multi_poll = library.function<decltype(c.multi_poll)>("curl_multi_poll");
    c.multi_info_read = library.function<decltype(c.multi_info_read)>("curl_multi_info_read");
    c.slist_append = library.function<decltype(c.slist_append)>("curl_slist_append");
    c.slist_free_all = library.function<decltype(c.slist_free_all)>("curl_slist_free_all");
    return c;
}

}

const CurlCalls& curl_calls()
{
    static loading::CallsOnce<CurlCalls> calls;
    return calls.get([] {
        // Runs only while CallsOnce holds no table; a throw from here leaves it empty, so the next
        // call tries the open again.
        const loading::SharedLibrary library(loading::library_file("GAVELRY_CURL_LIBRARY", "libcurl.so.4"),
                                             QStringLiteral("The network library"));
        return look_up(library);
    });
}

}
