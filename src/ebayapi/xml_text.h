#pragma once

#include <QString>
#include <QStringView>

namespace gavelry::ebayapi {

// The value without the characters XML 1.0 cannot carry (control
// characters other than tab, LF and CR, a lone surrogate, U+FFFE, U+FFFF):
// left in, they would make the whole request unreadable.
QString xml_characters(QStringView value);
// Every value that goes into a request is escaped: & < > " ', and the
// characters XML cannot carry are left out.
QString xml_escape(QStringView value);
// "<name>" + escaped value + "</name>"
QString xml_element(QStringView name, QStringView value);
// A CDATA section holding the value as it is (but for the characters XML
// cannot carry): a "]]>" inside is split across two sections, so the value
// cannot end it early.
QString cdata_section(QStringView value);

// The characters of an XML 1.0 name (colon included): one that may start
// it, one that may stand in it.
bool is_xml_name_start(char32_t c);
bool is_xml_name_char(char32_t c);

}
