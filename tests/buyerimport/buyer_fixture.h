/*
 * Shared fixture for buyer-side import tests. It sets up the book's setup row, selection, token
 * and locale for pinecrest_buys on eBay and switches the views to the Bidder layout. Its helpers
 * build the XML that the fake eBay returns for buyer lists and write or read Bidder rows directly.
 * Tests typically fill lists with add_to_list, insert existing rows with add_row, run an import,
 * then check rows with row_of or rows_of and requests with sent.
 */
#pragma once

#include "ebayapi/ebay_fixture.h"
#include "support/fake_ebay/fake_ebay_transactions.h"
#include "views/auction_views.h"

#include <QStringList>
#include <ostream>
#include <string>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace gavelry::test {

// The buyer view of "pinecrest_buys" on eBay over its book, against the fake
// eBay; the book's clock stands at 2026-12-12 12:00.
class BuyerTest : public EbayFixture {
public:
    // The layout switch and the filter run last, after the account and site they depend on are
    // set.
    BuyerTest()
    {
        book.db().execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('pinecrest_buys', 0)"));
        ctx().selection.userid = QStringLiteral("pinecrest_buys");
        credentials.tokens[QStringLiteral("pinecrest_buys")] = QString::fromStdString(token);
        ctx().selection.site = QStringLiteral("eBay");
        ctx().selection.status = QStringLiteral("All Auctions");
        // Fixes the locale so money text such as the "$85.00" total compared in the import tests
        // does not depend on the machine.
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        views.Auction_type_lst_Click(QStringLiteral("Bidder"));
        views.auction_filter();
    }

    // An <Item> of a buyer list; `extra` goes inside it (BiddingDetails...).
    static std::string list_item(const fake_ebay::ItemSpec& spec, const std::string& extra = {})
    {
        std::string xml = fake_ebay::item_xml(spec);
        // rfind puts `extra` just before the last closing Item tag, so it lands inside the
        // outermost Item even if the item XML nests other elements.
        xml.insert(xml.rfind("</Item>"), extra);
        return xml;
    }
    static std::string bidding(const std::string& quantity_won, const std::string& max_bid)
    {
        // An empty argument leaves its element out, so bidding("", "") yields an empty
        // BiddingDetails.
        std::string d = "<BiddingDetails>";
        if (!quantity_won.empty())
            d += "<QuantityWon>" + quantity_won + "</QuantityWon>";
        if (!max_bid.empty())
            d += "<MaxBid currencyID=\"USD\">" + max_bid + "</MaxBid>";
        return d + "</BiddingDetails>";
    }
    static std::string won_entry(const std::string& item)
    {
        // The won-list wrapper always carries TransactionID 1.
        return "<OrderTransaction><Transaction>" + item + "<TransactionID>1</TransactionID></Transaction></OrderTransaction>";
    }
    void add_to_list(const char* list, const std::string& entry)
    {
        production.edit([&](fake_ebay::State& s) { s.buyer_lists[list].push_back(entry); });
    }

    // A row written straight into the buyer book; returns its rowid.
    qint64 add_row(const QString& fields, const QVariantList& values)
    {
        // The placeholders repeat "?, " once per value and drop the trailing comma and space:
        // three values give "?, ?, ?". `fields` must name as many columns as `values` holds.
        book.db().execute(QStringLiteral("INSERT INTO Bidder (") + fields + QStringLiteral(") VALUES (") +
                              QStringLiteral("?, ").repeated(values.size()).chopped(2) + QLatin1Char(')'),
                          values);
        return book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    std::vector<db::Record> rows_of(const QString& item)
    {
        // Ordered by rowid, so index 0 is the earliest inserted row.
        return book.db().rows(QStringLiteral("SELECT rowid, * FROM Bidder WHERE item = ? ORDER BY rowid"), {item});
    }
    db::Record row_of(const QString& item)
    {
        const auto found = rows_of(item);
        // A count other than one fails the test but still returns the first row, or an empty
        // Record when none, so later field reads go on.
        EXPECT_EQ(found.size(), 1u) << item.toStdString();
        return found.empty() ? db::Record() : found.front();
    }
    qint64 bidder_rows() { return book.db().scalar(QStringLiteral("SELECT count(*) FROM Bidder")).toLongLong(); }
    void set_hour_offset(int hours)
    {
        // Updates every Misc row. The import tests use it to move the book's clock against eBay's.
        book.db().execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = ?"), {hours});
    }

    std::vector<fake_ebay::RecordedRequest> sent(const char* call) { return production.requests_for(call); }

    // Members are initialised before the constructor body runs, so the body can already switch
    // this view's layout. It is built on the base fixture's context.
    views::AuctionViews views{ctx()};
};

// Ends two days after the book's clock.
inline constexpr auto in_two_days = "2026-12-14T12:00:00.000Z";

}
