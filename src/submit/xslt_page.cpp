#include "submit/xslt_page.h"

#include <QSaveFile>
#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <memory>
#include <string>

namespace gavelry::submit {

namespace {

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct SheetFree {
    void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};
struct ContextFree {
    void operator()(xsltTransformContext* c) const { xsltFreeTransformContext(c); }
};
struct PrefsFree {
    void operator()(xsltSecurityPrefs* p) const { xsltFreeSecurityPrefs(p); }
};

xmlDoc* read_memory(const QByteArray& bytes, const char* name)
{
    // No network, no entities from outside: the page reads nothing but itself.
    return xmlReadMemory(bytes.constData(), int(bytes.size()), name, "UTF-8", XML_PARSE_NONET);
}

}

QByteArray xslt_page(const QByteArray& document, const QByteArray& stylesheet)
{
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
    if (!prefs)
        throw XsltPageError("The page could not be made (out of memory).");
    for (const xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                            XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);

    xmlDoc* style_doc = read_memory(stylesheet, "stylesheet.xsl");
    if (!style_doc)
        throw XsltPageError("The page's stylesheet could not be read.");
    std::unique_ptr<xsltStylesheet, SheetFree> sheet(xsltParseStylesheetDoc(style_doc));
    if (!sheet) {
        xmlFreeDoc(style_doc);
        throw XsltPageError("The page's stylesheet could not be read.");
    }
    std::unique_ptr<xmlDoc, DocFree> input(read_memory(document, "page.xml"));
    if (!input)
        throw XsltPageError("The page's document could not be read.");
    std::unique_ptr<xsltTransformContext, ContextFree> context(xsltNewTransformContext(sheet.get(), input.get()));
    if (!context || xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0)
        throw XsltPageError("The page could not be made.");
    std::unique_ptr<xmlDoc, DocFree> result(
        xsltApplyStylesheetUser(sheet.get(), input.get(), nullptr, nullptr, nullptr, context.get()));
    if (!result)
        throw XsltPageError("The page could not be made.");
    xmlChar* bytes = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&bytes, &size, result.get(), sheet.get()) != 0)
        throw XsltPageError("The page could not be made.");
    QByteArray page(reinterpret_cast<const char*>(bytes), size);
    xmlFree(bytes);
    return page;
}

void start_styled_document(pugi::xml_document& doc, const char* stylesheet_file)
{
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node pi = doc.append_child(pugi::node_pi);
    pi.set_name("xml-stylesheet");
    pi.set_value((std::string("href='") + stylesheet_file + "' type='text/xsl'").c_str());
}

void write_page_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw XsltPageError(QStringLiteral("The file %1 could not be written (%2).").arg(path, file.errorString()).toStdString());
}

}
