#pragma once

#include "core/money.h"

#include <QString>
#include <optional>
#include <pugixml.hpp>

namespace gavelry::ebayapi {

// One field of a Trading reply by element path below `node`. Absent, or a
// value that does not convert, is nullopt: the caller keeps what it had.
std::optional<QString> text_at(pugi::xml_node node, const char* path);
std::optional<qint64> integer_at(pugi::xml_node node, const char* path);
std::optional<double> number_at(pugi::xml_node node, const char* path);
std::optional<core::Money> money_at(pugi::xml_node node, const char* path);
// An eBay time as the book stores it ("YYYY-MM-DD HH:MM:SS", GMT).
std::optional<QString> time_at(pugi::xml_node node, const char* path);

}
