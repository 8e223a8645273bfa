#pragma once

#include "core/money.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>

namespace gavelry::ebayapi {

// One field of a Trading reply by element path below `node`. Absent, or a
// value that does not convert, is nullopt: the caller keeps what it had.
std::optional<QString> text_at(pugi::xml_node node, const char* path);
std::optional<qint64> integer_at(pugi::xml_node node, const char* path);
std::optional<double> number_at(pugi::xml_node node, const char* path);
std::optional<core::Money> money_at(pugi::xml_node node, const char* path);
// The same, adding `path` to `unreadable` when the element holds text that
// is no value of the kind: a reply that gives one is not to be trusted.
std::optional<qint64> integer_at(pugi::xml_node node, const char* path, QStringList& unreadable);
std::optional<core::Money> money_at(pugi::xml_node node, const char* path, QStringList& unreadable);
// An eBay time as the book stores it ("YYYY-MM-DD HH:MM:SS", GMT); the
// second form notes a text that is no time, as above.
std::optional<QString> time_at(pugi::xml_node node, const char* path);
std::optional<QString> time_at(pugi::xml_node node, const char* path, QStringList& unreadable);

}
