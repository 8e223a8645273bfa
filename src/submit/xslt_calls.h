#pragma once

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace gavelry::submit {

// libxslt's and libxml2's functions as found in libxslt (which brings
// libxml2), opened when the first page is made rather than at start.
struct XsltCalls {
    decltype(&::xmlReadMemory) read_memory;
    decltype(&::xmlFreeDoc) free_doc;
    // libxml2 keeps its free function in a variable the program may change.
    xmlFreeFunc* free_bytes;
    decltype(&::xsltNewSecurityPrefs) new_security_prefs;
    decltype(&::xsltFreeSecurityPrefs) free_security_prefs;
    decltype(&::xsltSetSecurityPrefs) set_security_prefs;
    decltype(&::xsltSecurityForbid) security_forbid;
    decltype(&::xsltParseStylesheetDoc) parse_stylesheet_doc;
    decltype(&::xsltFreeStylesheet) free_stylesheet;
    decltype(&::xsltNewTransformContext) new_transform_context;
    decltype(&::xsltFreeTransformContext) free_transform_context;
    decltype(&::xsltSetCtxtSecurityPrefs) set_ctxt_security_prefs;
    decltype(&::xsltApplyStylesheetUser) apply_stylesheet_user;
    decltype(&::xsltSaveResultToString) save_result_to_string;
};

// Opens libxslt on the first call (the file GAVELRY_XSLT_LIBRARY names, else
// libxslt.so.1) and keeps it for the run. Throws loading::LibraryMissing.
const XsltCalls& xslt_calls();

// The libraries' calls through the table above, by their own names:
// xslt::xmlReadMemory for xmlReadMemory, and so on.
namespace xslt {

inline xmlDocPtr xmlReadMemory(const char* buffer, int size, const char* url, const char* encoding, int options)
{
    return xslt_calls().read_memory(buffer, size, url, encoding, options);
}
inline void xmlFreeDoc(xmlDocPtr doc) { xslt_calls().free_doc(doc); }
inline void xmlFree(void* bytes) { (*xslt_calls().free_bytes)(bytes); }
inline xsltSecurityPrefsPtr xsltNewSecurityPrefs() { return xslt_calls().new_security_prefs(); }
inline void xsltFreeSecurityPrefs(xsltSecurityPrefsPtr prefs) { xslt_calls().free_security_prefs(prefs); }
inline int xsltSetSecurityPrefs(xsltSecurityPrefsPtr prefs, xsltSecurityOption option, xsltSecurityCheck check)
{
    return xslt_calls().set_security_prefs(prefs, option, check);
}
inline int xsltSecurityForbid(xsltSecurityPrefsPtr prefs, xsltTransformContextPtr context, const char* value)
{
    return xslt_calls().security_forbid(prefs, context, value);
}
inline xsltStylesheetPtr xsltParseStylesheetDoc(xmlDocPtr doc) { return xslt_calls().parse_stylesheet_doc(doc); }
inline void xsltFreeStylesheet(xsltStylesheetPtr sheet) { xslt_calls().free_stylesheet(sheet); }
inline xsltTransformContextPtr xsltNewTransformContext(xsltStylesheetPtr sheet, xmlDocPtr doc)
{
    return xslt_calls().new_transform_context(sheet, doc);
}
inline void xsltFreeTransformContext(xsltTransformContextPtr context) { xslt_calls().free_transform_context(context); }
inline int xsltSetCtxtSecurityPrefs(xsltSecurityPrefsPtr prefs, xsltTransformContextPtr context)
{
    return xslt_calls().set_ctxt_security_prefs(prefs, context);
}
inline xmlDocPtr xsltApplyStylesheetUser(xsltStylesheetPtr sheet, xmlDocPtr doc, const char** params, const char* output,
                                         FILE* profile, xsltTransformContextPtr context)
{
    return xslt_calls().apply_stylesheet_user(sheet, doc, params, output, profile, context);
}
inline int xsltSaveResultToString(xmlChar** bytes, int* size, xmlDocPtr result, xsltStylesheetPtr sheet)
{
    return xslt_calls().save_result_to_string(bytes, size, result, sheet);
}

}

}
