#include "submit/xslt_page.h"

#include "platform/loading/shared_library.h"
#include "submit/xslt_calls.h"

#include <QSaveFile>
#include <memory>
#include <string>

namespace gavelry::submit {

namespace {

struct DocFree {
    void operator()(xmlDoc* d) const { xslt::xmlFreeDoc(d); }
};
struct SheetFree {
    void operator()(xsltStylesheet* s) const { xslt::xsltFreeStylesheet(s); }
};
struct ContextFree {
    void operator()(xsltTransformContext* c) const { xslt::xsltFreeTransformContext(c); }
};
struct PrefsFree {
    void operator()(xsltSecurityPrefs* p) const { xslt::xsltFreeSecurityPrefs(p); }
};

xmlDoc* read_memory(const QByteArray& bytes, const char* name)
{
    // No network, no entities from outside: the page reads nothing but itself.
    return xslt::xmlReadMemory(bytes.constData(), int(bytes.size()), name, "UTF-8", XML_PARSE_NONET);
}

}

QByteArray xslt_page(const QByteArray& document, const QByteArray& stylesheet)
{
    try {
        xslt_calls();
    } catch (const loading::LibraryMissing& missing) {
        throw XsltPageError(missing.what());
    }
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xslt::xsltNewSecurityPrefs());
    if (!prefs)
        throw XsltPageError("The page could not be made (out of memory).");
    for (const xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                            XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xslt::xsltSetSecurityPrefs(prefs.get(), option, xslt::xsltSecurityForbid);

    xmlDoc* style_doc = read_memory(stylesheet, "stylesheet.xsl");
    if (!style_doc)
        throw XsltPageError("The page's stylesheet could not be read.");
    std::unique_ptr<xsltStylesheet, SheetFree> sheet(xslt::xsltParseStylesheetDoc(style_doc));
    if (!sheet) {
        xslt::xmlFreeDoc(style_doc);
        throw XsltPageError("The page's stylesheet could not be read.");
    }
    std::unique_ptr<xmlDoc, DocFree> input(read_memory(document, "page.xml"));
    if (!input)
        throw XsltPageError("The page's document could not be read.");
    std::unique_ptr<xsltTransformContext, ContextFree> context(xslt::xsltNewTransformContext(sheet.get(), input.get()));
    if (!context || xslt::xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0)
        throw XsltPageError("The page could not be made.");
    std::unique_ptr<xmlDoc, DocFree> result(
        xslt::xsltApplyStylesheetUser(sheet.get(), input.get(), nullptr, nullptr, nullptr, context.get()));
    if (!result)
        throw XsltPageError("The page could not be made.");
    xmlChar* bytes = nullptr;
    int size = 0;
    if (xslt::xsltSaveResultToString(&bytes, &size, result.get(), sheet.get()) != 0)
        throw XsltPageError("The page could not be made.");
    QByteArray page(reinterpret_cast<const char*>(bytes), size);
    xslt::xmlFree(bytes);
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

namespace {

bool allowed_in_xml(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The length of the well-formed UTF-8 sequence at the start of text and its
// code point; 0 when it is not one.
size_t utf8_sequence(std::string_view text, char32_t& c)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(0);
    size_t length = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    return c < min ? 0 : length;
}

bool is_xml_safe(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t n = utf8_sequence(text.substr(i), c);
        if (n == 0 || !allowed_in_xml(c))
            return false;
        i += n;
    }
    return true;
}

void make_safe(pugi::xml_node node)
{
    if (node.type() == pugi::node_element || node.type() == pugi::node_pi) {
        if (!is_xml_safe(node.name())) {
            std::string name = xml_safe_text(node.name());
            node.set_name(name.empty() ? "_" : name.c_str());
        }
    }
    if (!is_xml_safe(node.value()))
        node.set_value(xml_safe_text(node.value()).c_str());
    for (pugi::xml_attribute a : node.attributes()) {
        if (!is_xml_safe(a.name())) {
            std::string name = xml_safe_text(a.name());
            a.set_name(name.empty() ? "_" : name.c_str());
        }
        if (!is_xml_safe(a.value()))
            a.set_value(xml_safe_text(a.value()).c_str());
    }
}

struct SafeWalker : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override
    {
        make_safe(node);
        return true;
    }
};

}

std::string xml_safe_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t n = utf8_sequence(text.substr(i), c);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (allowed_in_xml(c))
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

void keep_xml_characters(pugi::xml_node node)
{
    make_safe(node);
    SafeWalker walker;
    node.traverse(walker);
}

void write_page_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw XsltPageError(QStringLiteral("The file %1 could not be written (%2).").arg(path, file.errorString()).toStdString());
}

}
