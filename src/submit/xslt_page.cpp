/*
 * Runs a UTF-8 XML document through an XSLT stylesheet in memory with file and network access
 * forbidden, and prepares pugixml page documents so that such a run can read them. xslt_page makes
 * sure the library calls are loaded, builds security preferences, parses the stylesheet and then
 * the document, transforms through a context carrying those preferences, and serialises the
 * result. Each libxslt object is held by a unique_ptr whose deleter calls its own free function.
 * keep_xml_characters walks a node tree, dropping characters XML 1.0 forbids, renaming element,
 * instruction and attribute names a namespace-aware reader would refuse, and removing repeated
 * attribute names. Every text check here decodes UTF-8 through the same decoder.
 */
#include "submit/xslt_page.h"

#include "ebayapi/xml_text.h"
#include "platform/db/private_files.h"
#include "platform/loading/shared_library.h"
#include "submit/xslt_calls.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace gavelry::submit {

namespace {

// Deleters that let unique_ptr release each libxslt object with its matching free call when a
// throw leaves xslt_page early.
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

xmlDoc* read_memory(const QByteArray& bytes, const char* name, int options = 0)
{
    // No network, no entities from outside: the page reads nothing but itself.
    return xslt::xmlReadMemory(bytes.constData(), int(bytes.size()), name, "UTF-8", XML_PARSE_NONET | options);
}

}

QByteArray xslt_page(const QByteArray& document, const QByteArray& stylesheet)
{
    try {
        xslt_calls();
    } catch (const loading::LibraryMissing& missing) {
        // A missing library reaches callers as XsltPageError, so they catch a single type.
        throw XsltPageError(missing.what());
    }
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xslt::xsltNewSecurityPrefs());
    if (!prefs)
        throw XsltPageError("The page could not be made (out of memory).");
    // With these five forbidden, the stylesheet cannot read or write files, make folders, or read
    // or write the network during the transform.
    for (const xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                            XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xslt::xsltSetSecurityPrefs(prefs.get(), option, xslt::xsltSecurityForbid);

    xmlDoc* style_doc = read_memory(stylesheet, "stylesheet.xsl");
    if (!style_doc)
        throw XsltPageError("The page's stylesheet could not be read.");
    std::unique_ptr<xsltStylesheet, SheetFree> sheet(xslt::xsltParseStylesheetDoc(style_doc));
    if (!sheet) {
        // Only when parsing fails does this code free style_doc itself; on success it is left to
        // the stylesheet.
        xslt::xmlFreeDoc(style_doc);
        throw XsltPageError("The page's stylesheet could not be read.");
    }
    // A reply's text may pass libxml2's everyday limit of 10 MB; the page is
    // the program's own, without entities.
    std::unique_ptr<xmlDoc, DocFree> input(read_memory(document, "page.xml", XML_PARSE_HUGE));
    if (!input)
        throw XsltPageError("The page's document could not be read.");
    // A context is made by hand so the security preferences are attached before any template runs.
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
    // The serialised buffer comes from libxml2, so it goes back through xmlFree once copied into
    // the QByteArray.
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
    // For example "page.xsl" gives href='page.xsl' type='text/xsl'.
    pi.set_value((std::string("href='") + stylesheet_file + "' type='text/xsl'").c_str());
}

namespace {

bool allowed_in_xml(char32_t c)
{
    // The XML 1.0 character set: below space only tab, LF and CR; above it, anything but
    // surrogates, U+FFFE, U+FFFF and values past U+10FFFF.
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The length of the well-formed UTF-8 sequence at the start of text and its
// code point; 0 when it is not one.
size_t utf8_sequence(std::string_view text, char32_t& c)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Text must not be empty, since byte(0) is read unchecked; every caller passes a substring
    // starting before the end.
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
    // A lead byte promising more bytes than remain is not a sequence.
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // The minimum refuses overlong forms: C0 80 decodes to 0, below 0x80, so 0 is returned.
    // Surrogates and values past U+10FFFF decode here and are left to allowed_in_xml.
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

// The page declares no namespace prefix, and a reader of namespaces refuses
// a name with two colons: its names hold none.
bool name_start(char32_t c)
{
    return c != U':' && ebayapi::is_xml_name_start(c);
}

bool name_char(char32_t c)
{
    return c != U':' && ebayapi::is_xml_name_char(c);
}

// Longer names go past what readers take (Qt's 4,096 characters, libxml2's
// 50,000 bytes); eBay's are a few dozen.
constexpr size_t longest_page_name = 1000;

// A name XML and its namespaces take.
bool is_page_name(std::string_view text)
{
    // Measured in bytes before decoding: 1,000 bytes pass and 1,001 fail whatever the characters.
    if (text.size() > longest_page_name)
        return false;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t n = utf8_sequence(text.substr(i), c);
        if (n == 0 || !(i == 0 ? name_start(c) : name_char(c)))
            return false;
        i += n;
    }
    // The loop accepts empty text, so emptiness is refused here.
    return !text.empty();
}

// The name with "_" for each character a name cannot hold (a colon too),
// and "_" before a character that cannot start one; a long one cut.
std::string page_name(std::string_view name)
{
    // Mending first leaves well-formed UTF-8, so each decode below has n above 0.
    const std::string text = xml_safe_text(name);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t n = utf8_sequence(std::string_view(text).substr(i), c);
        // The +1 keeps room for a leading "_": with 999 bytes already out, a one-byte character
        // gives 1,001 and the name is cut there.
        if (out.size() + n + 1 > longest_page_name)
            break;
        if (!name_char(c)) {
            out += '_';
        } else {
            // A character that may follow a name but not start one gets "_" before it rather than
            // being replaced.
            if (out.empty() && !name_start(c))
                out += '_';
            out.append(text, i, n);
        }
        i += n;
    }
    // Empty input, or a name cut before anything was kept, still yields the valid name "_".
    return out.empty() ? std::string("_") : out;
}

void make_safe(pugi::xml_node node)
{
    // Only elements and processing instructions are renamed; names of other node types are left
    // alone.
    if ((node.type() == pugi::node_element || node.type() == pugi::node_pi) && !is_page_name(node.name()))
        node.set_name(page_name(node.name()).c_str());
    if (!is_xml_safe(node.value()))
        node.set_value(xml_safe_text(node.value()).c_str());
    const pugi::xml_attribute first = node.first_attribute();
    if (!first)
        return;
    for (pugi::xml_attribute a : node.attributes()) {
        const std::string_view name = a.name();
        // A namespace of its own would hide what it stands on from the stylesheet.
        if (name == "xmlns")
            a.set_name("_xmlns");
        else if (!is_page_name(name))
            a.set_name(page_name(name).c_str());
        if (!is_xml_safe(a.value()))
            a.set_value(xml_safe_text(a.value()).c_str());
    }
    // A single attribute cannot repeat, so the set is built only for two or more.
    if (!first.next_attribute())
        return;
    // A name twice on one element (as given, or once made safe) is no XML: the first stays.
    std::unordered_set<std::string_view> seen;
    for (pugi::xml_attribute a = first; a;) {
        // The successor is read before the current attribute may be removed.
        const pugi::xml_attribute next = a.next_attribute();
        // A name that fails to insert belongs to an earlier kept attribute, so removing this one
        // leaves every view in the set pointing at live text.
        if (!seen.insert(a.name()).second)
            node.remove_attribute(a);
        a = next;
    }
}

struct SafeWalker : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override
    {
        make_safe(node);
        // True keeps the walk going over every descendant.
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
            // Each bad byte becomes one U+FFFD and the scan resumes at the next byte: "a", 0xFF,
            // "b" becomes "a", U+FFFD, "b".
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        // Forbidden but well-formed characters are dropped, not replaced: "a", U+0001, "b" gives
        // "ab".
        if (allowed_in_xml(c))
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

void keep_xml_characters(pugi::xml_node node)
{
    // pugixml's traverse visits only descendants, so the node itself is made safe first.
    make_safe(node);
    SafeWalker walker;
    node.traverse(walker);
}

void write_page_file(const QString& path, const QByteArray& bytes)
{
    // An empty reason means the write succeeded; any other reason goes into the exception beside
    // the path.
    if (const QString why = db::write_whole_file(path, bytes, db::FileAccess::as_the_folder_gives); !why.isEmpty())
        throw XsltPageError(QStringLiteral("The file %1 could not be written (%2).").arg(path, why).toStdString());
}

}
