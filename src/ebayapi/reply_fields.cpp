/*
 * Reads typed values out of a reply by element path. text_at joins the element's text pieces. The
 * integer, number, money and time readers trim that text and convert it, giving nullopt when the
 * element is absent or the text does not convert. The overloads that take `unreadable` go through
 * noted, which records the path only when a conversion fails on text that is not blank.
 */
#include "ebayapi/reply_fields.h"

#include "ebayapi/trading_call.h"

#include <cmath>

namespace gavelry::ebayapi {

std::optional<QString> text_at(pugi::xml_node node, const char* path)
{
    const pugi::xml_node found = node.first_element_by_path(path);
    // A missing element is nullopt. A present but empty element gives an empty string.
    if (!found)
        return std::nullopt;
    // A text may come in pieces: plain text and CDATA sections, read as one.
    std::string whole;
    // Only direct text children are read. Text inside child elements is not included.
    for (const pugi::xml_node piece : found.children())
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata)
            whole += piece.value();
    return QString::fromStdString(whole);
}

std::optional<qint64> integer_at(pugi::xml_node node, const char* path)
{
    const auto text = text_at(node, path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Base-10 digits only: "12.0" or "1,000" does not convert.
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> number_at(pugi::xml_node node, const char* path)
{
    const auto text = text_at(node, path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    // "inf", "nan" and numbers past a double's range are no reading.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<core::Money> money_at(pugi::xml_node node, const char* path)
{
    const auto text = text_at(node, path);
    if (!text)
        return std::nullopt;
    return core::Money::parse_plain(text->trimmed());
}

namespace {

template <typename Read>
auto noted(pugi::xml_node node, const char* path, QStringList& unreadable, Read read)
{
    auto value = read(node, path);
    // An absent or blank field is not reported. Only text that is there but fails to convert is
    // noted.
    if (!value) {
        const auto text = text_at(node, path);
        if (text && !text->trimmed().isEmpty())
            unreadable << QString::fromLatin1(path);
    }
    return value;
}

}

std::optional<qint64> integer_at(pugi::xml_node node, const char* path, QStringList& unreadable)
{
    return noted(node, path, unreadable, [](pugi::xml_node n, const char* p) { return integer_at(n, p); });
}

std::optional<core::Money> money_at(pugi::xml_node node, const char* path, QStringList& unreadable)
{
    return noted(node, path, unreadable, [](pugi::xml_node n, const char* p) { return money_at(n, p); });
}

std::optional<QString> time_at(pugi::xml_node node, const char* path)
{
    const auto text = text_at(node, path);
    if (!text)
        return std::nullopt;
    // stored_ebay_time gives an empty string for text that is no time; that becomes nullopt here.
    const QString stored = stored_ebay_time(*text);
    return stored.isEmpty() ? std::nullopt : std::optional<QString>(stored);
}

std::optional<QString> time_at(pugi::xml_node node, const char* path, QStringList& unreadable)
{
    return noted(node, path, unreadable, [](pugi::xml_node n, const char* p) { return time_at(n, p); });
}

}
