/*
 * Fills the table of libxslt and libxml2 entry points the xslt wrappers call through. It opens the
 * shared library named by GAVELRY_XSLT_LIBRARY, else libxslt.so.1, and looks up each function by
 * its exported name. This happens within the first xslt_calls call rather than at start, so a
 * missing library only fails the first page that needs it.
 */
#include "submit/xslt_calls.h"

#include "platform/loading/shared_library.h"

namespace gavelry::submit {

const XsltCalls& xslt_calls()
{
    static loading::CallsOnce<XsltCalls> calls;
    return calls.get([] {
        const loading::SharedLibrary library(loading::library_file("GAVELRY_XSLT_LIBRARY", "libxslt.so.1"),
                                             QStringLiteral("The page library"));
        XsltCalls c{};
        c.read_memory = library.function<decltype(c.read_memory)>("xmlReadMemory");
        c.free_doc = library.function<decltype(c.free_doc)>("xmlFreeDoc");
        // xmlFree is a variable holding the free function, so its address is kept: each
        // xslt::xmlFree call then reads the current value.
        c.free_bytes = static_cast<xmlFreeFunc*>(library.symbol("xmlFree"));
        c.new_security_prefs = library.function<decltype(c.new_security_prefs)>("xsltNewSecurityPrefs");
        c.free_security_prefs = library.function<decltype(c.free_security_prefs)>("xsltFreeSecurityPrefs");
        c.set_security_prefs = library.function<decltype(c.set_security_prefs)>("xsltSetSecurityPrefs");
        c.security_forbid = library.function<decltype(c.security_forbid)>("xsltSecurityForbid");
        c.parse_stylesheet_doc = library.function<decltype(c.parse_stylesheet_doc)>("xsltParseStylesheetDoc");
        c.free_stylesheet = library.function<decltype(c.free_stylesheet)>("xsltFreeStylesheet");
        c.new_transform_context = library.function<decltype(c.new_transform_context)>("xsltNewTransformContext");
        c.free_transform_context = library.function<decltype(c.free_transform_context)>("xsltFreeTransformContext");
        c.set_ctxt_security_prefs = library.function<decltype(c.set_ctxt_security_prefs)>("xsltSetCtxtSecurityPrefs");
        c.apply_stylesheet_user = library.function<decltype(c.apply_stylesheet_user)>("xsltApplyStylesheetUser");
        c.save_result_to_string = library.function<decltype(c.save_result_to_string)>("xsltSaveResultToString");
        return c;
    });
}

}
