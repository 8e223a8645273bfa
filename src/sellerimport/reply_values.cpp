/*
 * Checks and trims the values a Trading reply gives for one listing or sale before the book takes
 * them. Each refusal function runs its checks in a fixed order and returns the first reason found,
 * naming the element, or an empty string when all pass. kept_text and shown_id shape text for
 * storage and for messages. transaction_number turns a TransactionID into the book's 64-bit
 * number.
 */
#include "sellerimport/reply_values.h"

#include "ebayapi/trading_item.h"
#include "ebayapi/trading_transaction.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

namespace gavelry::sellerimport {

namespace {

// This is how many characters of an id a message shows before "..." is added.
constexpr qsizetype shown_id_length = 40;

// The control characters are U+0000 to U+001F and U+007F to U+009F.
bool kept_character(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u == u'\t' || u == u'\n' || u == u'\r';
    return u < 0x7f || u > 0x9f;
}

// The first of these amounts or counts eBay gave below 0.
template <typename Value>
QString below_zero(std::initializer_list<std::pair<const char*, const std::optional<Value>*>> values)
{
    // Absent values are skipped, and each present one is compared with Value{}.
    for (const auto& [path, value] : values)
        if (*value && **value < Value{})
            return QString::fromLatin1(path) + QStringLiteral(" is below 0");
    return {};
}

// The first of these amounts eBay gave below 0 or with more places than a
// currency's two: the book would hold what no page shows.
QString impossible_amount(std::initializer_list<std::pair<const char*, const std::optional<core::Money>*>> amounts)
{
    // Signs are checked across all amounts first, so a negative last amount is named before extra
    // places in the first.
    if (QString below = below_zero<core::Money>(amounts); !below.isEmpty())
        return below;
    // An amount is refused when its units are no multiple of scale / 100, the units of one
    // hundredth; "24.505" leaves a remainder.
    for (const auto& [path, value] : amounts)
        if (*value && (*value)->units() % (core::Money::scale / 100) != 0)
            return QString::fromLatin1(path) + QStringLiteral(" has more than two decimal places");
    return {};
}

QString unreadable(const QStringList& paths)
{
    // Only the first unreadable path is named.
    return paths.isEmpty() ? QString() : paths.front() + QStringLiteral(" is no number the book can hold");
}

// A listing stored without its end would have no length and never end in the book.
QString unreadable_time(const QStringList& paths)
{
    return paths.isEmpty() ? QString() : paths.front() + QStringLiteral(" is no date and time the book can read");
}

QString first_of(std::initializer_list<QString> reasons)
{
    // The order of the list is the priority: the first non-empty reason wins.
    for (const QString& r : reasons)
        if (!r.isEmpty())
            return r;
    return {};
}

}

bool is_ebay_id(const QString& text)
{
    // No trimming, sign or blank is accepted here, but leading zeros are.
    if (text.isEmpty() || text.size() > longest_ebay_id)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<qint64> transaction_number(const std::optional<QString>& text)
{
    const QString t = text ? text->trimmed() : QString();
    // Absent, empty or all-blank text becomes 0.
    if (t.isEmpty())
        return qint64(0);
    if (!is_ebay_id(t))
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Nineteen digits can pass is_ebay_id yet exceed qint64: "9999999999999999999" fails
    // toLongLong and gives nullopt.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString kept_text(const QString& text, qsizetype limit)
{
    // Most texts are kept whole: no copy for them.
    if (text.size() <= limit && std::all_of(text.begin(), text.end(), kept_character))
        return text;
    QString kept;
    kept.reserve(std::min(text.size(), limit));
    // Control characters are dropped before counting, so the limit counts kept characters only.
    for (QChar c : text) {
        if (kept.size() >= limit)
            break;
        if (kept_character(c))
            kept += c;
    }
    // A pair cut in half leaves no lone surrogate behind.
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    // With limit 3, "ab" followed by an emoji keeps "ab" plus the high surrogate, which is
    // chopped, leaving "ab".
    return kept;
}

std::optional<QString> kept_text(const std::optional<QString>& text, qsizetype limit)
{
    return text ? std::optional<QString>(kept_text(*text, limit)) : std::nullopt;
}

QString shown_id(const QString& id)
{
    // One character past the shown length is kept so the test below can tell that an id is longer.
    // simplified turns kept line breaks into single blanks and trims the ends.
    const QString kept = kept_text(id, shown_id_length + 1).simplified();
    // A 50-digit id shows as its first 40 digits followed by "...".
    return kept.size() > shown_id_length ? kept.left(shown_id_length) + QStringLiteral("...") : kept;
}

QString item_id_refusal(const std::optional<QString>& item_id)
{
    // The id is trimmed before the digit test, and an absent one is refused too.
    if (!item_id || !is_ebay_id(item_id->trimmed()))
        return QStringLiteral("ItemID is not eBay's number of at most %1 digits").arg(longest_ebay_id);
    return {};
}

QString item_times_refusal(const ebayapi::TradingItem& t)
{
    return unreadable_time(t.unreadable_times);
}

QString item_refusal(const ebayapi::TradingItem& t)
{
    // Checks run in this order: id, unreadable numbers, unreadable times, amounts, counts. Only
    // the first failing reason is reported.
    return first_of({item_id_refusal(t.item_id), unreadable(t.unreadable), unreadable_time(t.unreadable_times),
                     impossible_amount({{"SellingStatus/CurrentPrice", &t.current_price},
                                              {"StartPrice", &t.start_price},
                                              {"BuyItNowPrice", &t.buy_it_now_price},
                                              {"ReservePrice", &t.reserve_price},
                                              {"ShippingDetails/InsuranceFee", &t.insurance_fee},
                                              {"ShippingServiceCost", &t.shipping_cost},
                                              {"ShippingServiceAdditionalCost", &t.shipping_additional_cost}}),
                     below_zero<qint64>({{"Quantity", &t.quantity},
                                         {"SellingStatus/QuantitySold", &t.quantity_sold},
                                         {"SellingStatus/BidCount", &t.bid_count}})});
}

QString transaction_refusal(const ebayapi::TradingTransaction& t)
{
    QString id;
    // transaction_number gives nullopt only for present, non-blank text, since absent text yields
    // 0, so the dereference below always has a value.
    if (!transaction_number(t.transaction_id))
        id = is_ebay_id(t.transaction_id->trimmed())
                 // eBay's form, yet past the book's 64-bit field.
                 ? QStringLiteral("TransactionID is larger than the book can hold")
                 : QStringLiteral("TransactionID is not eBay's number of at most %1 digits").arg(longest_ebay_id);
    return first_of({id, unreadable(t.unreadable),
                     impossible_amount({{"TransactionPrice", &t.transaction_price},
                                              {"ShippingDetails/InsuranceFee", &t.insurance_fee},
                                              {"ShippingServiceCost", &t.shipping_cost},
                                              {"ShippingServiceAdditionalCost", &t.shipping_additional_cost}}),
                     below_zero<qint64>({{"QuantityPurchased", &t.quantity_purchased}})});
}

}
