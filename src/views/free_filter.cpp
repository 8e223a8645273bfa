#include "views/free_filter.h"

#include "core/typed_numbers.h"
#include "platform/db/language_order.h"

namespace gavelry::views {

namespace {

using K = FilterKind;

constexpr FilterField fields[] = {
    {"Title", "Title", K::text},
    {"Item", "Item", K::text},
    {"High Bidder ID", "id", K::text},
    {"High Bidder Email", "email", K::text},
    {"High Bidder Name", "Name", K::text},
    {"Full Description", "Description1", K::text},
    {"Seller Id (Bidder Auction)", "Seller_id", K::text, core::ViewTable::Bidder},
    {"Seller Email (Bidder Auction)", "Seller_email", K::text, core::ViewTable::Bidder},
    {"Auction Comments", "Comments", K::text},
    {"Status Log", "status_log", K::text},
    {"Shipping Tracking Number", "tracking_no", K::text},
    {"Payment Method", "Pay_method", K::text},
    {"Feedback Sent", "Feedback", K::yes_no},
    {"Item Taxable", "Taxable", K::yes_no, core::ViewTable::seller},
    {"Reserve Met", "Reserve_met", K::yes_no},
    {"Auction End Contact Made", "Contact", K::yes_no},
    {"Response Received", "Response", K::yes_no},
    {"Payment Received/Sent", "Payment", K::yes_no},
    {"Item Shipped/Received", "Trans_comp", K::yes_no},
    {"High Bidder Address", "Address", K::text},
    {"Cost Price", "Cost", K::money},
    {"Sale Price", "Price", K::money},
    {"Picture Name", "pic_name", K::text},
};

std::optional<int> yes_no_value(const QString& value)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("true"))
        return 1;
    if (v == QLatin1String("no") || v == QLatin1String("false"))
        return 0;
    return std::nullopt;
}

// The value as a folded_like pattern. With `wildcards` * stands for any text
// and ? for any one character, as the user types them; % and _ are always
// plain characters, and without wildcards every character is.
QString pattern_of(const QString& value, bool wildcards)
{
    QString escaped;
    for (const QChar c : value) {
        if (wildcards && c == QLatin1Char('*')) {
            escaped += QLatin1Char('%');
            continue;
        }
        if (wildcards && c == QLatin1Char('?')) {
            escaped += QLatin1Char('_');
            continue;
        }
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// "like" matches the value anywhere.
QString like_pattern(const QString& value)
{
    return QLatin1Char('%') + pattern_of(value, true) + QLatin1Char('%');
}

}

std::span<const FilterField> filter_fields()
{
    return fields;
}

FreeFilter::FreeFilter() : field_(&fields[0]) {}

void FreeFilter::field_lst_select(const QString& display_name)
{
    for (const FilterField& f : fields)
        if (display_name == QLatin1String(f.display_name))
            field_ = &f;
}

std::optional<db::SqlCondition> FreeFilter::condition(const QString& compare, const QString& value,
                                                      const QLocale& locale) const
{
    const bool like = compare == QLatin1String("like");
    const bool unequal = compare == QLatin1String("<>");
    if (!like && !unequal && compare != QLatin1String("=") && compare != QLatin1String(">") && compare != QLatin1String("<"))
        return std::nullopt;
    const QString field = QLatin1Char('"') + QLatin1String(field_->field) + QLatin1Char('"');
    switch (field_->kind) {
    case FilterKind::text:
        // Case folded for every letter, as the text orders follow the language ("über" finds "Über").
        if (like)
            return db::SqlCondition{QStringLiteral("folded_like(?, ") + field + QLatin1Char(')'), {like_pattern(value)}};
        // "=" and "<>" fold as "like" does: the whole text, every character as typed.
        // The length, which folding keeps, turns most rows away before any folding.
        if (compare == QLatin1String("=") || unequal)
            return db::SqlCondition{QStringLiteral("(length(%1) = ? AND folded_like(?, %1))").arg(field).prepend(unequal ? QStringLiteral("NOT ") : QString()),
                                    {qint64(value.toUcs4().size()), pattern_of(value, false)}};
        // Before and after as the grid's order of words has them, so "<" keeps the rows above the value.
        return db::SqlCondition{db::in_language_order(field) + QLatin1Char(' ') + compare + QStringLiteral(" ?"), {value}};
    case FilterKind::yes_no: {
        const auto v = yes_no_value(value);
        if (like || !v)
            return std::nullopt;
        // The old book stored True as -1, below False: keep the order its users compared by.
        QString op = compare;
        if (op == QLatin1String(">"))
            op = QStringLiteral("<");
        else if (op == QLatin1String("<"))
            op = QStringLiteral(">");
        return db::SqlCondition{field + QLatin1Char(' ') + op + QStringLiteral(" ?"), {*v}};
    }
    case FilterKind::money: {
        const auto amount = core::typed_amount(value, locale);
        if (like || !amount)
            return std::nullopt;
        return db::SqlCondition{field + QLatin1Char(' ') + compare + QStringLiteral(" ?"), {amount->to_db()}};
    }
    }
    return std::nullopt;
}

}
