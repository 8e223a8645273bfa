/*
 * Sets what one imported listing shows by its type code: a no-sale or sales-count text in buyer_id
 * and buyer_email, a reset or multiplied price, quantity_left and the sold-out flag.
 * apply_listing_type_rules is the entry point, and quantity_rule serves the store and fixed-price
 * types. The other functions are single tests the import applies alongside: the count a type
 * decides by, seller-entered charges, reserve, end and length.
 */
#include "sellerimport/listing_rules.h"

#include "core/legacy_numbers.h"

namespace gavelry::sellerimport {

namespace {

// counted(3, " Store Sales") gives "3 Store Sales".
QString counted(qint64 n, const char* text)
{
    return QString::number(n) + QLatin1String(text);
}

void set_buyer(ListingValues& v, const QString& text)
{
    v.buyer_id = text;
    v.buyer_email = text;
    v.buyer_set = true;
}

// "7", "9", "8" and "6": sold by quantity.
void quantity_rule(ListingValues& v, const QString& nothing_sold, const char* sold_text)
{
    // Nothing sold gives the no-sale text and a known price of Money(), even where the price could
    // not be read.
    if (v.quantity_sold == 0) {
        set_buyer(v, nothing_sold);
        v.price = core::Money();
    } else if (v.quantity_sold > 0) {
        // When a buyer is already known, the price becomes the total: 4.00 times 3 sold gives
        // 12.00, and quantity_left stays the listed quantity.
        if (!v.buyer_id.isEmpty()) {
            // A total beyond the range could not be read: the stored price stays.
            if (v.price) {
                v.price = v.price->times(v.quantity_sold);
                v.out_of_range = v.out_of_range || !v.price;
            }
        } else {
            // With no buyer yet, the count text goes in and the rest is computed: 5 listed and 2
            // sold leaves 3. An overflowing difference keeps the listed quantity and flags
            // out_of_range.
            set_buyer(v, counted(v.quantity_sold, sold_text));
            qint64 left = 0;
            if (!__builtin_sub_overflow(v.quantity, v.quantity_sold, &left))
                v.quantity_left = left;
            else
                v.out_of_range = true;
        }
    }
    // A negative quantity_sold skips both branches, so then only a listed quantity of 0 completes
    // the listing.
    if (v.quantity_left == 0)
        v.completed = true;
}

}

bool says_nothing_sold(const QString& id)
{
    // Only exact matches count: "3 Store Sales" is a sale.
    return id == QLatin1String(no_sale::no_bids) || id == QLatin1String("0 Dutch Bids") ||
           id == QLatin1String("0 Fixed Price Sales") || id == QLatin1String("0 Store Sales") ||
           id == QLatin1String("0 Store Fixed Price");
}

void apply_listing_type_rules(ListingValues& v)
{
    v.quantity_left = v.quantity;
    const QString& type = v.listing_type;
    if (type == QLatin1String("1")) {
        if (v.bid_count == 0) {
            v.price = core::Money();
            set_buyer(v, QString::fromLatin1(no_sale::no_bids));
        }
    } else if (type == QLatin1String("7")) {
        quantity_rule(v, QStringLiteral("0 Store Sales"), no_sale::store_sales);
    } else if (type == QLatin1String("9") || type == QLatin1String("8")) {
        quantity_rule(v, QStringLiteral("0 Fixed Price Sales"), no_sale::fixed_price_sales);
    } else if (type == QLatin1String("2")) {
        if (v.bid_count == 0) {
            set_buyer(v, QStringLiteral("0 Dutch Bids"));
            v.price = core::Money();
        } else if (v.bid_count > 0) {
            set_buyer(v, counted(v.bid_count, no_sale::dutch_bids));
        }
        if (v.quantity == 0)
            v.completed = true;
    } else if (type == QLatin1String("6")) {
        // Nothing sold reads "0 Store Fixed Price", yet a count uses the fixed-price suffix, as in
        // "2 Fixed Price Sales".
        quantity_rule(v, QStringLiteral("0 Store Fixed Price"), no_sale::fixed_price_sales);
    }
}

RuleCount rule_count(const QString& type)
{
    if (type == QLatin1String("1") || type == QLatin1String("2"))
        return RuleCount::Bids;
    for (const char* code : {"7", "9", "8", "6"})
        if (type == QLatin1String(code))
            return RuleCount::QuantitySold;
    return RuleCount::None;
}

bool charges_entered_by_seller(core::Money charges, core::Money ship_cost, core::Money insure_cost)
{
    if (charges.is_zero())
        return false;
    const std::optional<core::Money> written = ship_cost.plus(insure_cost);
    // A sum beyond the range cannot be the import's, so any nonzero charges then count as the
    // seller's. Charges of 6.00 against 5.00 + 1.00 are the import's; 7.00 are the seller's.
    return !written || charges != *written;
}

bool reserve_met(core::Money price, core::Money reserve)
{
    return price >= reserve;
}

EndTest end_test(const QDateTime& now, const QDateTime& end, qint64 offset_minutes, const QString& buyer_id,
                 bool reserve_was_met, const QString& comments)
{
    EndTest t;
    // minutes_between(now, end) of 10 with an offset of 15 gives -5, so the listing has ended. A
    // result of 0 or more returns all false.
    if (core::minutes_between(now, end) - offset_minutes >= 0)
        return t;
    t.ended = true;
    if (says_nothing_sold(buyer_id))
        t.trans_comp = true;
    if (!reserve_was_met) {
        // If the note is already there, comments stays nullopt and the caller keeps its own text.
        if (!comments.contains(QLatin1String("Reserve not met")))
            t.comments = QStringLiteral("Reserve not met\r\n\r\n") + comments;
        t.trans_comp = true;
    }
    return t;
}

qint64 listing_length(const QDateTime& start, const QDateTime& end)
{
    return core::days_between(start, end);
}

}
