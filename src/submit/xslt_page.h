#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gavelry::submit {

class XsltPageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document through the stylesheet (both UTF-8 XML), as the stylesheet's
// output. The transform reads and writes no file and no network address.
// Throws XsltPageError.
QByteArray xslt_page(const QByteArray& document, const QByteArray& stylesheet);

// Starts a page document: the XML declaration and the instruction naming
// its stylesheet (a file beside it).
void start_styled_document(pugi::xml_document& doc, const char* stylesheet_file);

// The text with every character XML 1.0 forbids left out (control
// characters, U+FFFE, U+FFFF) and every broken UTF-8 sequence replaced by
// U+FFFD, so a page holding it can always be read.
std::string xml_safe_text(std::string_view text);
// The same for every value and attribute below the node (the node
// included); every name there made one XML takes ("_" for each character it
// cannot hold, a colon too; cut at 1,000 bytes), and an attribute named twice
// on an element kept once.
void keep_xml_characters(pugi::xml_node node);

// Replaces the file whole. Throws XsltPageError naming the file.
void write_page_file(const QString& path, const QByteArray& bytes);

}
