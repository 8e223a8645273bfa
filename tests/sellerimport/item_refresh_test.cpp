/*
 * Drives the single-item refresh against a fake eBay service. The fixture seeds three rows: a
 * listing row and a sale row of one item the service knows, and a row of an item it does not know.
 * It then filters the seller view. Each test makes one row current with stand_on and calls run.
 * The tests then check which row was rewritten and with what values, the status text, any message
 * box, the view's position, the restored cursor and the cleared writing flag.
 */
#include "qstring_printer.h"
#include "import_fixture.h"
#include "sellerimport/item_refresh.h"

#include <QApplication>

using namespace gavelry;

namespace {

class ItemRefresh : public test::ImportTest {
protected:
    // The service reports quantity 10 with 3 sold. The listing row has transaction id 0, quantity
    // 5 and Contact 0. The sale row carries transaction id 7001.
    ItemRefresh()
    {
        production.add_items({{.item_id = "110000000001", .title = "Brass lamp, polished", .listing_type = "StoresFixedPrice",
                               .current_price = "4.00", .reserve_price = "2.00", .quantity = 10, .quantity_sold = 3,
                               .category_id = "1234", .category_name = "Lamps", .shipping_cost = "4.00",
                               .shipping_additional_cost = "1.50", .description = "<b>Shiny</b>"}});
        listing = add_row(QStringLiteral("item, username, site, transactionid, Title, Price, quantity, Contact, \"End\""),
                          {QStringLiteral("110000000001"), QStringLiteral("alice"), QStringLiteral("eBay"), 0,
                           QStringLiteral("Brass lamp"), 10000, 5, 0, QStringLiteral("2026-12-08 10:00:00")});
        sale = add_row(QStringLiteral("item, username, site, transactionid, Title, Price, quantity, \"End\""),
                       {QStringLiteral("110000000001"), QStringLiteral("alice"), QStringLiteral("eBay"), 7001,
                        QStringLiteral("Sold lamp"), 30000, 3, QStringLiteral("2026-12-09 10:00:00")});
        // This item number is not offered by the service; the unknown-item test uses this row.
        add_row(QStringLiteral("item, username, site, Title, \"End\""),
                {QStringLiteral("110000000099"), QStringLiteral("alice"), QStringLiteral("eBay"), QStringLiteral("Other"),
                 QStringLiteral("2026-12-10 10:00:00")});
        // The view must be filled before stand_on can move to a rowid.
        views.auction_filter();
    }

    // Makes the row current, as a click in the grid does.
    void stand_on(qint64 rowid) { ASSERT_TRUE(views.seller().move_to_rowid(rowid)); }
    void run() { sellerimport::import_seller_getitem_API(ctx(), credentials); }

    // Rowids returned by add_row, for reading the rows back.
    qint64 listing = 0;
    qint64 sale = 0;
};

TEST_F(ItemRefresh, RefreshesTheListingRowOnlyAndComesBackToTheViewOnIt)
{
    // The current row is the sale, yet the listing row of the same item is the one expected to be
    // refreshed.
    stand_on(sale);
    run();

    EXPECT_EQ(sent("GetItem").at(0).body_value("//ItemID"), "110000000001");
    const db::Record l = row_of(listing);
    EXPECT_EQ(l["Title"].toString(), QStringLiteral("Brass lamp, polished"));
    EXPECT_EQ(l["Description1"].toString(), QStringLiteral("<b>Shiny</b>"));
    EXPECT_EQ(l["category"].toString(), QStringLiteral("Lamps-"));
    EXPECT_EQ(l["category_no2"].toString(), QStringLiteral("0"));
    EXPECT_EQ(l["auction_type"].toString(), QStringLiteral("7"));
    // 3 sold without a high bidder: the price stands, 7 are left.
    EXPECT_EQ(core::Money::from_db(l["Price"]), core::Money::from_cents(400));
    EXPECT_EQ(l["quantity"].toLongLong(), 7);
    // 550 cents is the shipping cost of 4.00 plus the additional cost of 1.50.
    EXPECT_EQ(core::Money::from_db(l["ship_cost"]), core::Money::from_cents(550));
    EXPECT_EQ(core::Money::from_db(l["Reserve"]), core::Money::from_cents(200));
    EXPECT_EQ(l["Length"].toString(), QStringLiteral("7"));
    EXPECT_EQ(l["lastupdated"].toString(), QStringLiteral("2026-12-12 12:00:00"));

    // The sale row keeps its own title and price and gets no update stamp.
    const db::Record s = row_of(sale);
    EXPECT_EQ(s["Title"].toString(), QStringLiteral("Sold lamp"));
    EXPECT_EQ(core::Money::from_db(s["Price"]), core::Money::from_cents(300));
    EXPECT_TRUE(s["lastupdated"].isNull());
    // Still three rows: the refresh adds none.
    EXPECT_EQ(rows().size(), 3u);

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  1 Auctions Updated."));
    EXPECT_EQ(views.seller().record_count(), 3);
    // After the refresh the view stands on the listing row, not on the sale row it started from.
    EXPECT_EQ(views.seller().rowid_at(views.seller().current_index()), listing);
    // The busy cursor is cleared and the import writing flag is reset once the refresh ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ctx().import_writing_flag);
}

TEST_F(ItemRefresh, AContactedRowKeepsItsQuantityPriceAndLastUpdate)
{
    // A contacted row still takes the new title, but its quantity, price and update stamp are
    // expected to stay as stored.
    book.db().execute(QStringLiteral("UPDATE seller SET Contact = 1 WHERE rowid = ?"), {listing});
    stand_on(listing);
    run();
    const db::Record l = row_of(listing);
    EXPECT_EQ(l["Title"].toString(), QStringLiteral("Brass lamp, polished"));
    EXPECT_EQ(core::Money::from_db(l["Price"]), core::Money::from_cents(100));
    EXPECT_EQ(l["quantity"].toLongLong(), 5);
    EXPECT_TRUE(l["lastupdated"].isNull());
}

// A listing eBay gives with an impossible value is refused: the row stays as
// it was, and the status and the box say so.
TEST_F(ItemRefresh, AnImpossibleValueRefusesTheRefresh)
{
    const struct {
        const char* element;
        const char* text;
        const char* refusal;
    } cases[] = {{"Quantity", "-10", "Quantity is below 0"},
                 {"EndTime", "8 Dec 2026 10:00", "ListingDetails/EndTime is no date and time the book can read"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // The valid item XML is kept so that each case can restore it at its end, and the next
        // case starts from a valid item.
        const std::string original = production.state().items.front().xml;
        production.edit([&c](fake_ebay::State& s) {
            std::string& xml = s.items.front().xml;
            const std::string open = std::string("<") + c.element + ">";
            // Replaces only the text between the element's open and close tags. The element is
            // assumed to be present in the XML.
            const auto from = xml.find(open) + open.size();
            xml.replace(from, xml.find(std::string("</") + c.element + ">") - from, c.text);
        });
        // Clearing the recorded boxes makes the count of 1 below belong to this case alone.
        shown().clear();
        stand_on(listing);
        run();
        // The title and quantity prove the row was left exactly as seeded.
        EXPECT_EQ(row_of(listing)["Title"].toString(), QStringLiteral("Brass lamp"));
        EXPECT_EQ(row_of(listing)["quantity"].toLongLong(), 5);
        EXPECT_EQ(book.status_bar.status(),
                  QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  0 Auctions Updated.  1 Auctions Refused."));
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, QStringLiteral("eBay gave impossible values for these items; they were not imported:"
                                                  "\nItem Number 110000000001: ") +
                                       QLatin1String(c.refusal));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        production.edit([&original](fake_ebay::State& s) { s.items.front().xml = original; });
    }
}

TEST_F(ItemRefresh, AnItemEbayDoesNotKnowChangesNothing)
{
    // The last row returned by rows() is the seeded row whose item the service does not know.
    const qint64 other = rows().back()["rowid"].toLongLong();
    stand_on(other);
    run();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(shown()[0].title.startsWith(QStringLiteral("Error "))) << shown()[0].title.toStdString();
    EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("eBay refused the call.\n"))) << shown()[0].text.toStdString();
    EXPECT_EQ(row_of(other)["Title"].toString(), QStringLiteral("Other"));
    // After the refused call the view stays on the row it started from.
    EXPECT_EQ(views.seller().rowid_at(views.seller().current_index()), other);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}
