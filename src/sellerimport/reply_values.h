#pragma once

#include <QString>
#include <optional>

namespace gavelry::ebayapi {
struct TradingItem;
struct TradingTransaction;
}

namespace gavelry::sellerimport {

// eBay's ItemID and TransactionID are decimal digits: at most 19, eBay's
// documented maximum (today's ids have 9 to 12).
inline constexpr qsizetype longest_ebay_id = 19;

// The longest text kept of a field eBay sends: ten times eBay's own limit, so
// nothing eBay allows is ever cut, while a runaway reply cannot swell the book.
namespace text_limit {
inline constexpr qsizetype title = 800;             // eBay: 80
inline constexpr qsizetype subtitle = 550;          // eBay: 55
inline constexpr qsizetype short_text = 1800;       // user ids, e-mail, names, address lines, categories: eBay at most 180
inline constexpr qsizetype description = 5000000;   // eBay: 500,000
}

// 1 to 19 digits 0-9, nothing else.
bool is_ebay_id(const QString& text);
// A TransactionID as the book keeps it: absent or empty is 0; nullopt when
// it is no id eBay sends or does not fit the book's 64-bit field.
std::optional<qint64> transaction_number(const std::optional<QString>& text);

// The text as the book keeps it: control characters other than tab and line
// breaks removed, cut at `limit` characters.
QString kept_text(const QString& text, qsizetype limit);
std::optional<QString> kept_text(const std::optional<QString>& text, qsizetype limit);

// Why eBay's values for one listing or sale cannot be taken, naming the
// element; empty when they can. Impossible are: an id that is not eBay's
// digits, an amount or count below 0 (eBay never sends one), an amount with
// more than two decimal places ("24.505"), and an amount or
// count that is not a number in the book's range (NaN, inf, 1e308, 26 digits).
QString item_refusal(const ebayapi::TradingItem& item);
// The transaction's own values; its item's number is checked by item_id_refusal.
QString transaction_refusal(const ebayapi::TradingTransaction& transaction);
QString item_id_refusal(const std::optional<QString>& item_id);
// A listing's start or end that is no time: its sale would be stored without
// its dates and fall out of every report by date.
QString item_times_refusal(const ebayapi::TradingItem& item);

// An id as named in a message: cut short and without control characters.
QString shown_id(const QString& id);

}
