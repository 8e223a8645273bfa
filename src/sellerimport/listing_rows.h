#pragma once

#include "core/money.h"
#include "platform/db/database.h"
#include "sellerimport/listing_rules.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>


namespace gavelry::ebayapi {
struct TradingItem;
}

namespace gavelry::sellerimport {

// One listing in the book's forms, the listing-type rules applied. A member
// that is nullopt could not be read: a new row keeps its default there and an
// updated row keeps what it holds.
struct ListedItem {
    QString item;
    // The UUID eBay holds with the listing; empty without one.
    QString uuid;
    std::optional<QDateTime> start;  // eBay's times as eBay gives them (GMT, no zone)
    std::optional<QDateTime> end;
    std::optional<QString> title;
    std::optional<QString> description;
    QString subtitle;                // written only when not empty
    std::optional<qint64> siteid;
    // The buyer's id and e-mail as the rules left them, and whether the reply
    // (or a rule) gave each: one not given is left as the row holds it.
    bool buyer_id_given = false;
    bool buyer_email_given = false;
    bool listing_type_given = false;
    bool quantity_sold_given = false;
    bool bid_count_given = false;
    std::optional<double> rating;    // the high bidder's feedback score; 0 when a rule says nothing was sold
    std::optional<QString> category;     // "name-second name", at most 100 characters
    std::optional<QString> category_no;
    std::optional<QString> category_no2; // "0" without a second category
    // Without SecondaryCategory an updated row that has a second category
    // keeps it, and the category text naming it.
    bool has_second_category = false;
    std::optional<core::Money> minbid;
    core::Money buyitnow;            // 0 without a buy-it-now price
    core::Money reserve;
    core::Money shipping;            // first option's cost plus additional cost; 0: not written
    core::Money insurance;           // 0: not written
    ListingValues values;            // type, quantities, price and buyer after the rules
    QString refused;                 // why eBay's values cannot be taken; empty: they can
};

// Reads a Trading item into the book's forms and applies the listing-type rules.
ListedItem listed_item(const ebayapi::TradingItem& item);

// An update whose reply names no second category, of a row that has one:
// category and category_no2 stay as they are.
bool keeps_second_category(const ListedItem& item, const QVariant& stored_category_no2);

// Which of a listing's fields an import owns. The listing import writes all it
// reads; the events import writes the sale's state only and leaves what the
// user keeps (reserve, shipping, insurance, category, minimum bid, description)
// as stored, testing the reserve against the stored one.
enum class ListingFields { All, SaleState };

// Writes listings into `seller`: each item's listing row of the account (not
// a sale row, not a duplicate) is added or brought up to date; the item's sale
// rows are never taken for it, so an item whose sales came in first gets its
// listing row. An item no row holds yet whose UUID is that of a row still
// waiting for eBay's answer to its listing is filed on that row, not added.
// A row in contact with its buyer is left alone. One row is
// written once, every value bound, with statements kept for the whole run.
class ListingRowWriter {
public:
    // offset_minutes: eBay's clock minus the local one, for the end test.
    ListingRowWriter(db::Database& db, QString userid, QString site, QDateTime now, qint64 offset_minutes,
                     ListingFields fields = ListingFields::All);
    ~ListingRowWriter();
    ListingRowWriter(const ListingRowWriter&) = delete;
    ListingRowWriter& operator=(const ListingRowWriter&) = delete;

    // Reads the rows of a whole page at once; the writes of those items that
    // follow use them. Without it each write looks its row up alone.
    void prefetch(const std::vector<ListedItem>& items);

    // A refused item writes nothing.
    enum class Outcome { Added, Updated, LeftAlone, Refused };
    Outcome write(const ListedItem& item);

    // The items written without a value that was out of range, since the last call.
    QStringList take_unreadable_items();
    // The items refused since the last call, each with its reason.
    QStringList take_refused_items();
    // The items filed since the last call on rows that waited for eBay's
    // answer to their listing.
    QStringList take_filed_items();

private:
    using LookupRow = std::array<QVariant, 21>;
    // Row statements by the columns they write, in order.
    using RowStatements = std::map<std::vector<const char*>, std::unique_ptr<db::Statement>>;
    db::Statement& statement(const QString& sql);
    db::Statement& row_statement(RowStatements& statements, const std::vector<const char*>& columns,
                                 const std::function<QString()>& sql);
    std::optional<LookupRow> lookup(const ListedItem& item);
    // The row waiting for eBay's answer to the listing it sent under `uuid`.
    std::optional<LookupRow> waiting_row(const QString& uuid);

    db::Database& db_;
    db::StatementCache statements_;
    QString userid_;
    QString site_;
    QDateTime now_;
    QString now_text_;
    qint64 offset_minutes_;
    ListingFields fields_;
    RowStatements inserts_;
    RowStatements updates_;
    QHash<QString, LookupRow> prefetched_;
    // The rows waiting for eBay's answer to their listing, by its UUID (upper case); read at the first need.
    std::optional<QHash<QString, qint64>> waiting_;
    // The item in hand goes on a row that waited for its listing's answer.
    bool filing_waiting_row_ = false;
    // Items prefetched whose first write has not come yet.
    QSet<QString> pending_;
    QStringList unreadable_items_;
    QStringList refused_items_;
    QStringList filed_items_;
};

// eBay's clock offset in minutes from the Misc row (hours × 60 + minutes).
qint64 ebay_offset_minutes(db::Database& db);

}
