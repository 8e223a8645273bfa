#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class Database;
class DataControl;
}
namespace gavelry::ebayapi {
struct BuyingItem;
}

namespace gavelry::buyerimport {

// The texts the buyer lists write where they do not know a name yet.
namespace buyer_text {
inline constexpr auto not_winning = "Not Winning";
inline constexpr auto get_details_bidder = "Use GET DETAILS for high bidder";
inline constexpr auto get_details_seller = "Use GET DETAILS for Seller";
}

// The fields one write of a `Bidder` row sets, by the program's own field
// names; the values are bound.
class BidderFields {
public:
    void add(const char* field, const QVariant& value) { fields_.emplace_back(field, value); }
    // End, start and the length in days; only what eBay gave.
    void add_dates(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);
    void insert(db::Database& db) const;
    void update(db::Database& db, qint64 rowid) const;

private:
    std::vector<std::pair<const char*, QVariant>> fields_;
};

// The buyer view and the item of its current row; nullopt without the views,
// a row or an item.
struct CurrentBidderItem {
    db::DataControl& bidder;
    QString item_id;
};
std::optional<CurrentBidderItem> current_bidder_item(core::AppContext& ctx);

// What one buyer list gives each of its entries before the row is written.
struct BuyerListValues {
    bool watching = false;
    bool active = false;
    bool lost = false;
    // The won list: rows are chosen by their seller e-mail, the Id is always
    // the buyer's, the reserve counts as met and maxbid is never written.
    bool won = false;
    bool completed = false;
    QString high_bidder;
    QString seller_id;
    qint64 quantity = 0;
    core::Money max_bid;
};

// The values each list gives an entry, for the account `userid`.
BuyerListValues watch_list_values();
BuyerListValues bid_list_values(const ebayapi::BuyingItem& entry, const QString& userid);
BuyerListValues lost_list_values(const ebayapi::BuyingItem& entry);
BuyerListValues won_list_values(const ebayapi::BuyingItem& entry, const QString& userid);

// Writes buyer list entries into `Bidder`: the account's row of the item (not
// a copy) is added or brought up to date; a finished row is left alone. Every
// value is bound; a row is written once per entry.
class BuyerRowWriter {
public:
    // offset_minutes: eBay's clock minus the local one, for the ended test.
    BuyerRowWriter(db::Database& db, QString userid, QString site, const QDateTime& now, qint64 offset_minutes);

    // An entry whose values eBay could never send is refused and writes nothing.
    enum class Outcome { Added, Updated, LeftAlone, Refused };
    // The entry must name its item.
    Outcome write(const ebayapi::BuyingItem& entry, const BuyerListValues& values);

    // The entries refused since the last call, each with its reason.
    QStringList take_refused_items();

private:
    db::Database& db_;
    QString userid_;
    QString site_;
    QDateTime now_;
    QString now_text_;
    qint64 offset_minutes_;
    QStringList refused_items_;
};

// eBay's clock offset as the buyer imports take it: Misc's hours alone, in minutes.
qint64 ebay_hour_offset_minutes(db::Database& db);

}
