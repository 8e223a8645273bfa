/*
 * Tests BuyerRowWriter on its own against a real book. Each case builds an ebayapi::BuyingItem
 * with entry() and pairs it with values from watch_list_values, bid_list_values, lost_list_values
 * or won_list_values. It then writes the item through a new writer for pinecrest_buys on eBay at
 * the book's clock. write returns Added or Updated, and the test reads the row back to check the
 * field that case is about.
 */
#include "buyer_fixture.h"
#include "buyerimport/buying_list_rows.h"
#include "ebayapi/get_myebay_buying_call.h"

#include <functional>

using namespace gavelry;
using buyerimport::BuyerListValues;
using buyerimport::BuyerRowWriter;

namespace {

// The per-item update on its own, against a real book: one named case per
// rule of the Id, the seller, the maximum bid and the listing type.
class BuyerRows : public test::BuyerTest {
protected:
    // The defaults describe a running "Chinese" listing with 2 bids, current price 12.50 and
    // maximum bid 41.00, running from 2026-12-10 12:00 to 2026-12-14 12:00.
    static ebayapi::BuyingItem entry(const QString& item, const QString& type = QStringLiteral("Chinese"), qint64 bids = 2)
    {
        ebayapi::BuyingItem e;
        e.item.item_id = item;
        e.item.title = QStringLiteral("Tin robot");
        e.item.listing_type = type;
        e.item.start_time = QStringLiteral("2026-12-10 12:00:00");
        e.item.end_time = QStringLiteral("2026-12-14 12:00:00");
        e.item.bid_count = bids;
        e.item.current_price = core::Money::from_cents(1250);
        e.max_bid = core::Money::from_cents(4100);
        return e;
    }
    BuyerRowWriter::Outcome write(const ebayapi::BuyingItem& e, const BuyerListValues& v)
    {
        // A new writer per call, so no writer state carries from one write to the next.
        BuyerRowWriter writer(book.db(), QStringLiteral("pinecrest_buys"), QStringLiteral("eBay"), book.clock.now(), 0);
        return writer.write(e, v);
    }
    const QString me = QStringLiteral("pinecrest_buys");
};

TEST_F(BuyerRows, TheRulesOfAnExistingRow)
{
    struct Case {
        const char* name;
        QString fields;
        QVariantList values;
        std::function<BuyerListValues()> list;
        const char* field;
        QVariant expected;
    };
    // Columns every case sets: the item, this account, the site and Completed.
    const QString base = QStringLiteral("item, username, site, Completed");
    auto watch = [] { return buyerimport::watch_list_values(); };
    auto bid_lost = [this] { return buyerimport::bid_list_values(entry("1"), me); };
    auto lost = [] { return buyerimport::lost_list_values(entry("1")); };
    // Under the watch list the buyer's own Id stays and any other becomes Not Winning, while the
    // bid list rewrites even the buyer's Id. A finished transaction keeps a real rival's Id but
    // not the placeholder. An active row keeps its maxbid of 700 under the watch list.
    const std::vector<Case> cases = {
        {"watch keeps the buyer's own id", base + ", Id", {"73600", me, "eBay", 0, me}, watch, "Id", me},
        {"watch writes Not Winning over another id", base + ", Id", {"73600", me, "eBay", 0, "rival"}, watch, "Id", "Not Winning"},
        {"bid rewrites the buyer's own id", base + ", Id", {"73600", me, "eBay", 0, me}, bid_lost, "Id", "Not Winning"},
        {"a finished transaction keeps a known bidder", base + ", Id, Trans_comp", {"73600", me, "eBay", 0, "rival", 1}, lost, "Id",
         "rival"},
        {"a finished transaction still loses the placeholder", base + ", Id, Trans_comp",
         {"73600", me, "eBay", 0, "Use GET DETAILS for high bidder", 1}, watch, "Id", "Not Winning"},
        {"a Null seller becomes a blank", base, {"73600", me, "eBay", 0}, watch, "Seller_id", " "},
        {"a known seller stays", base + ", Seller_id", {"73600", me, "eBay", 0, "oldtoys_uk"}, watch, "Seller_id", "oldtoys_uk"},
        {"an active row stops being watched", base + ", activelist, watching", {"73600", me, "eBay", 0, 1, 1}, watch, "watching", 0},
        {"an active row keeps its max bid under the watch list", base + ", activelist, maxbid", {"73600", me, "eBay", 0, 1, 700},
         watch, "maxbid", 700},
        {"an inactive row takes the list's active flag", base + ", activelist", {"73600", me, "eBay", 0, 0},
         bid_lost, "activelist", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table per case lets row_of find exactly the row just added.
        book.db().execute(QStringLiteral("DELETE FROM Bidder"));
        add_row(c.fields, c.values);
        EXPECT_EQ(write(entry("73600"), c.list()), BuyerRowWriter::Outcome::Updated);
        EXPECT_EQ(row_of("73600")[QLatin1String(c.field)], c.expected);
    }
}

TEST_F(BuyerRows, AnAuctionWithoutBidsIsStoredAtNothing)
{
    // Zero bids store Price as nothing and quantity 0. Length "4" is the days from the 10th to the
    // 14th, and "Chinese" is stored as auction_type "1". Under the won list, Completed is 1 while
    // Trans_comp stays 0.
    write(entry("73610", QStringLiteral("Chinese"), 0), buyerimport::won_list_values(entry("73610"), me));
    const db::Record r = row_of("73610");
    EXPECT_EQ(core::Money::from_db(r["Price"]), core::Money());
    EXPECT_EQ(r["quantity"].toInt(), 0);
    EXPECT_EQ(r["Length"].toString(), QStringLiteral("4"));
    EXPECT_EQ(r["auction_type"].toString(), QStringLiteral("1"));
    EXPECT_TRUE(r["maxbid"].isNull());
    EXPECT_EQ(r["Trans_comp"].toInt(), 0);
    EXPECT_EQ(r["Completed"].toInt(), 1);
}

TEST_F(BuyerRows, AnotherAccountsRowOrACopyIsNotTheRow)
{
    // Neither another account's row nor a row flagged Duplicated counts as this account's row, so
    // the write adds a third row and leaves both titles as they were.
    add_row(QStringLiteral("item, username, site, Title"), {"73620", "o'brien", "eBay", "Theirs"});
    add_row(QStringLiteral("item, username, site, Title, Duplicated"), {"73620", me, "eBay", "Copy", 1});
    EXPECT_EQ(write(entry("73620"), buyerimport::watch_list_values()), BuyerRowWriter::Outcome::Added);
    EXPECT_EQ(rows_of("73620").size(), 3u);
    EXPECT_EQ(rows_of("73620")[0]["Title"].toString(), QStringLiteral("Theirs"));
    EXPECT_EQ(rows_of("73620")[1]["Title"].toString(), QStringLiteral("Copy"));
}

TEST_F(BuyerRows, AnItemWatchedAndWonEndsAsAWonRow)
{
    // The watch write adds the row and the won write updates it: Id becomes the buyer and watching
    // drops to 0.
    write(entry("73630"), buyerimport::watch_list_values());
    EXPECT_EQ(write(entry("73630"), buyerimport::won_list_values(entry("73630"), me)), BuyerRowWriter::Outcome::Updated);
    const db::Record r = row_of("73630");
    EXPECT_EQ(r["Id"].toString(), me);
    EXPECT_EQ(r["watching"].toInt(), 0);
    EXPECT_EQ(r["Reserve_met"].toInt(), 1);
    EXPECT_EQ(r["Trans_comp"].toInt(), 0);
    EXPECT_EQ(r["Completed"].toInt(), 1);
}

}
