#pragma once

#include <QString>
#include <optional>

namespace gavelry::lister {

// The title or location as the bulk listing request takes it: "&" first,
// then "<", ">" and the double quote; nothing else.
QString escape_listing_text(const QString& text);

// sellitem.htm: the description, and the footer straight after it, inside
// the page's fixed lines; CR LF line ends, the last line ended too.
QString sell_page_text(const QString& description, const QString& footer);

// Writes the page whole as UTF-8, or leaves the old file as it was: the
// reason when it could not be written.
std::optional<QString> write_sell_page(const QString& path, const QString& text);

}
