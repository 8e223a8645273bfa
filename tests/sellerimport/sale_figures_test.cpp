/*
 * Runs the seller's imports against a fake service for several books of auction and fixed-price
 * sales, then checks each figure the seller reads against a hand-worked amount: the view's total,
 * the sales report footers, the top-100 profits, the invoice and the mailing label. `Sold` carries
 * one book's input and expected figures. `offer` queues items, sales and fee entries, and `import`
 * or `import_sales_first` runs the imports in one of two orders. `import_fees_and_costs` brings in
 * fees and enters costs, and `expect_figures` then checks the same expectations whichever order
 * ran. A separate suite checks a euro listing under English and German desktop locales.
 */
#include "buyerimport/account_fee_import.h"
#include "import_fixture.h"
#include "platform/report/paginator.h"
#include "reports/layouts/document_layouts.h"
#include "reports/layouts/report_layouts.h"
#include "reports/layouts/layout_lines.h"
#include "reports/layouts/sales_layouts.h"
#include "reports/layouts/top100_layouts.h"
#include "reports/report_catalogue.h"
#include "sellerimport/seller_events_import.h"
#include "sellerimport/seller_listing_import.h"
#include "sellerimport/transactions_import.h"
#include "views/auction_grid_model.h"

using namespace gavelry;
using fake_ebay::ItemSpec;
using fake_ebay::TransactionSpec;

namespace {

// One seller's sales as the imports bring them in, and every figure the
// seller reads of them, each against the amount worked out by hand.
struct Sold {
    const char* name;
    std::vector<ItemSpec> items;
    std::vector<TransactionSpec> sales;
    // Statement entries: number, item, type (1 insertion, 5 final value), amount.
    std::vector<std::array<const char*, 4>> fees;
    // The seller's own cost of each sale: item, amount.
    std::vector<std::pair<const char*, const char*>> costs;
    // Seller rows expected: one listing row per item plus one row per fixed-price sale, while an
    // auction's sale stays on its listing row. That gives 1 for an auction, 3 for the mugs and 4
    // for both.
    size_t rows;
    // The view's total counts sale prices only, without shipping: 10.00 + 10.00 gives $20.00 for
    // the mugs.
    const char* total;
    // The sales reports' footer: items sold, fees, profit.
    const char* items_sold;
    // The sum of the item's fee entries: 0.35 + 2.19 = 2.54 for the auction, 0.35 + 0.88 + 0.88 =
    // 2.11 for the mugs.
    const char* fee_total;
    // The figures fit prices plus shipping less costs and fees. For the auction, 25.00 + 5.00 −
    // 6.00 − 2.54 = 21.46; for the mugs, 20.00 + 8.00 − 2 × 3.00 − 2.11 = 19.89, with the cost
    // entered on each sale row.
    const char* profit;
    const char* price_total;
    // The buyer whose invoice and label are read, and what they owe.
    const char* buyer_email;
    const char* buyer_name;
    // One unit's price plus its shipping: 25.00 + 5.00 = $30.00 for the auction, 10.00 + 4.00 =
    // $14.00 for a mug.
    const char* amount_due;
};

void PrintTo(const Sold& s, std::ostream* os) { *os << s.name; }

// A single-unit auction with four bids, a high bidder and 5.00 shipping; `expect_figures` finds
// its row by auction_type '1'.
ItemSpec auction(const char* item)
{
    return {.item_id = item, .title = "Victorian silver-plated teapot with ebony handle, Walker & Hall, Sheffield c.1890",
            .listing_type = "Chinese", .start_price = "9.99", .current_price = "25.00", .quantity = 1, .quantity_sold = 1,
            .bid_count = 4, .high_bidder = "dora_collects", .high_bidder_email = "dora@example.com", .shipping_cost = "5.00"};
}

// A fixed-price listing of three with two sold. Its high bidder is empty unless a case passes one,
// as FixedPriceWithAHighBidderOnItsListingRow does.
ItemSpec mugs(const char* item, const char* high_bidder = "", const char* high_bidder_email = "")
{
    return {.item_id = item, .title = "Hand-thrown stoneware mug, speckled oatmeal glaze, 350 ml, dishwasher safe, set",
            .listing_type = "FixedPriceItem", .start_price = "10.00", .current_price = "10.00", .quantity = 3,
            .quantity_sold = 2, .high_bidder = high_bidder, .high_bidder_email = high_bidder_email, .shipping_cost = "4.00"};
}

// Title and listing type are copied from the listing so the sale agrees with it. The second street
// line, city, state, postal code and country are the same for every sale.
TransactionSpec sale(const char* item, const char* transaction, const ItemSpec& listed, const char* buyer, const char* email,
                     const char* name, const char* street, const char* price, const char* shipping)
{
    return {.item_id = item, .transaction_id = transaction, .title = listed.title, .listing_type = listed.listing_type,
            .price = price, .buyer_id = buyer, .buyer_email = email, .ship_to_name = name, .street1 = street,
            .street2 = "Apartment 4B", .city = "Portland", .state = "OR", .postal_code = "97205", .country = "United States",
            .shipping_cost = shipping};
}

TransactionSpec dora(const char* item, const char* transaction)
{
    // The auction's one sale at its current price with its shipping; only the transaction id
    // varies, so cases can try both 0 and a real id.
    return sale(item, transaction, auction(item), "dora_collects", "dora@example.com", "Dora Whitfield-Amsel",
                "1187 Northwest Lovejoy Street", "25.00", "5.00");
}
TransactionSpec erin(const char* item)
{
    // One of the two mug units, at 10.00 plus 4.00 shipping, under fixed transaction id 5001; the
    // sale below uses 5002.
    return sale(item, "5001", mugs(item), "erin_k", "erin@example.com", "Erin Kowalczyk", "42 Southeast Ash Street", "10.00",
                "4.00");
}
TransactionSpec finn(const char* item)
{
    return sale(item, "5002", mugs(item), "finn_potter", "finn@example.com", "Finn Abernathy", "9 Northeast Alberta Court",
                "10.00", "4.00");
}

// The two auction cases differ only in transaction id and expect the same figures. The combined
// book's figures are the sums of its parts: 4 rows, $45.00, 3 items, fees 2.54 + 2.11 = 4.65 and
// profit 21.46 + 19.89 = 41.35.
const Sold sold_cases[] = {
    {"AuctionWithTransactionZero", {auction("270100")}, {dora("270100", "0")},
     {{{"8001", "270100", "1", "0.35"}}, {{"8002", "270100", "5", "2.19"}}}, {{"270100", "6.00"}},
     1, "Total: $25.00", "1", "$2.54", "$21.46", "$25.00", "dora@example.com", "Dora Whitfield-Amsel", "$30.00"},
    {"AuctionWithItsOwnTransactionId", {auction("270300")}, {dora("270300", "7001")},
     {{{"8101", "270300", "1", "0.35"}}, {{"8102", "270300", "5", "2.19"}}}, {{"270300", "6.00"}},
     1, "Total: $25.00", "1", "$2.54", "$21.46", "$25.00", "dora@example.com", "Dora Whitfield-Amsel", "$30.00"},
    {"FixedPriceSoldTwice", {mugs("270200")}, {erin("270200"), finn("270200")},
     {{{"8201", "270200", "1", "0.35"}}, {{"8202", "270200", "5", "0.88"}}, {{"8203", "270200", "5", "0.88"}}},
     {{"270200", "3.00"}},
     3, "Total: $20.00", "2", "$2.11", "$19.89", "$20.00", "finn@example.com", "Finn Abernathy", "$14.00"},
    {"FixedPriceWithAHighBidderOnItsListingRow", {mugs("270400", "finn_potter", "finn@example.com")},
     {erin("270400"), finn("270400")},
     {{{"8301", "270400", "1", "0.35"}}, {{"8302", "270400", "5", "0.88"}}, {{"8303", "270400", "5", "0.88"}}},
     {{"270400", "3.00"}},
     3, "Total: $20.00", "2", "$2.11", "$19.89", "$20.00", "finn@example.com", "Finn Abernathy", "$14.00"},
    // The walk's book: both together.
    {"AuctionAndFixedPriceTogether", {auction("270100"), mugs("270200")}, {dora("270100", "0"), erin("270200"), finn("270200")},
     {{{"8001", "270100", "1", "0.35"}}, {{"8002", "270100", "5", "2.19"}}, {{"8201", "270200", "1", "0.35"}},
      {{"8202", "270200", "5", "0.88"}}, {{"8203", "270200", "5", "0.88"}}},
     {{"270100", "6.00"}, {"270200", "3.00"}},
     4, "Total: $45.00", "3", "$4.65", "$41.35", "$45.00", "finn@example.com", "Finn Abernathy", "$14.00"},
};

// A seller with a name and a five-line address, whose reports and documents
// are read as lines.
class SalesBook : public test::ImportTest {
protected:
    SalesBook()
    {
        // Only an UPDATE runs here, so the name and address take effect only if the fixture
        // already has the account's setup row.
        book.db().execute(QStringLiteral("UPDATE setup SET name = ?, address = ? WHERE Userid = 'alice'"),
                          {QStringLiteral("Alice Marchetti"),
                           QStringLiteral("Marchetti Antiques\r\n27 Harbour Road\r\nUnit 4\r\nPortland, ME 04101\r\nUnited States")});
        ctx().views = &views;
    }

    QStringList lines(int entry, std::unique_ptr<report::Report> layout, const QString& email = {},
                      const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        const reports::CatalogueEntry& e = *reports::catalogue_entry(entry);
        // The entry's adjustments change the layout before its query is built.
        for (const reports::Adjustment& a : e.adjustments)
            a.apply(*layout);
        reports::ReportValues v;
        v.account = QStringLiteral("alice");
        v.buyer_email = email;
        v.today = QDate(2026, 12, 12);
        // The fixed period must cover the date of the fee entries that `offer` queues, or
        // date-filtered entries would find nothing.
        v.period_start = QDate(2026, 12, 1);
        v.period_end = QDate(2026, 12, 31);
        const reports::ReportQuery q = e.query(v, book.db());
        layout->query_sql = q.sql;
        layout->query_values = q.values;
        layout->locale = locale;
        // The account goes in both as a query value and as a layout parameter.
        layout->parameters.insert(QStringLiteral("account"), v.account);
        return test::lines_of(report::Paginator::run(*layout, book.db()));
    }
};

class SaleFigures : public SalesBook, public ::testing::WithParamInterface<Sold> {
protected:
    // The imports in the list bar's order: events, listings, transactions, then the fees.
    void import(const Sold& s)
    {
        // Everything is queued with the fake service before the first import runs.
        offer(s);
        sellerimport::import_sellerevents_API(ctx(), credentials);
        sellerimport::SellerListingImport(ctx(), credentials).import_sellerlisting_API();
        sellerimport::import_seller_transactions_API(ctx(), credentials);
        // Costs are entered last because their UPDATE needs the sale rows that the transaction
        // import wrote.
        import_fees_and_costs(s);
    }

    // The sales first: Get Current Transactions, then Full Import; eBay
    // retitles the listings and Quick Import (Changed) follows; then the fees.
    void import_sales_first(const Sold& s)
    {
        offer(s);
        sellerimport::import_seller_transactions_API(ctx(), credentials);
        sellerimport::SellerListingImport(ctx(), credentials).import_sellerlisting_API();
        // Between the listing import and the events import, the titles held by the fake service
        // are replaced in place. The events import must then retitle the listing rows but leave
        // the sale rows alone.
        production.edit([](fake_ebay::State& state) {
            for (fake_ebay::StoredItem& item : state.items) {
                // Adding 7 skips the seven characters of "<Title>", and the text up to "</Title>"
                // is replaced; only the first title in each stored item is touched.
                const auto from = item.xml.find("<Title>") + 7;
                item.xml.replace(from, item.xml.find("</Title>") - from, retitled);
            }
        });
        sellerimport::import_sellerevents_API(ctx(), credentials);
        import_fees_and_costs(s);
    }

    static constexpr const char* retitled = "Victorian silver-plated teapot and stoneware mugs, retitled by eBay's listing tool";

    void offer(const Sold& s)
    {
        production.add_items(s.items);
        add_transactions(s.sales);
        production.edit([&s](fake_ebay::State& state) {
            // Each fee becomes one debit-only account entry, and all entries share the same date.
            for (const auto& [number, item, type, amount] : s.fees)
                state.account_entries.push_back(std::string("<Entry><Date>2026-12-11 10:00:00</Date><Number>") + number +
                                                "</Number><ItemNumber>" + item + "</ItemNumber><Type>" + type +
                                                "</Type><Memo>fee</Memo><Debit>" + amount +
                                                "</Debit><Credit>0.00</Credit><Balance>1.00</Balance></Entry>");
        });
    }

    void import_fees_and_costs(const Sold& s)
    {
        // Reads the account entries queued by `offer`, which bring in the fees counted in the
        // footers.
        buyerimport::AccountFeeImport(ctx(), credentials).import_account_API();
        // The seller enters the cost of each sale: the auction's one row, each sale row of the others.
        for (const auto& [item, cost] : s.costs)
            book.db().execute(QStringLiteral("UPDATE seller SET Cost = ? WHERE item = ? AND email LIKE '%@%' "
                                             "AND (transactionid <> 0 OR auction_type = '1')"),
                              {core::Money::parse_plain(QString::fromLatin1(cost))->to_db(), QString::fromLatin1(item)});
        // The seller shows every auction, as the status list offers.
        views.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }


    void expect_figures(const Sold& s);
};

TEST_P(SaleFigures, TotalReportsAndBillsAgreeWithTheHandWorkedFigures)
{
    import(GetParam());
    expect_figures(GetParam());
}

// Whichever import brought the sale in first, each item has one listing row
// beside its sale rows, the listing row takes eBay's new title, and every
// figure is the same.
TEST_P(SaleFigures, TheSameFiguresWhenTheSalesCameInFirst)
{
    const Sold& s = GetParam();
    import_sales_first(s);
    for (const ItemSpec& item : s.items) {
        const QString number = QString::fromStdString(item.item_id);
        SCOPED_TRACE(number.toStdString());
        // IFNULL counts a listing row whose transaction id is null the same as one holding 0, so
        // the check holds whichever import wrote the row.
        const auto listing = rows(QStringLiteral("item = '%1' AND IFNULL(transactionid, 0) = 0").arg(number));
        ASSERT_EQ(listing.size(), 1u);
        EXPECT_EQ(listing[0]["Title"].toString(), QLatin1String(retitled));
        for (const db::Record& r : rows(QStringLiteral("item = '%1' AND transactionid <> 0").arg(number)))
            EXPECT_EQ(r["Title"].toString(), QString::fromStdString(item.title)) << "a sale row keeps what was sold";
    }
    expect_figures(s);
}

void SaleFigures::expect_figures(const Sold& s)
{
    // Any message shown during the imports fails the test at once, and the first one is printed.
    ASSERT_TRUE(shown().empty()) << shown().front().text.toStdString();
    // The row count catches a duplicate listing row or an auction sale given a row of its own.
    ASSERT_EQ(rows().size(), s.rows);
    // An auction has one row, whatever its transaction id.
    for (const db::Record& r : rows(QStringLiteral("auction_type = '1'")))
        EXPECT_EQ(r["transactionid"].toLongLong(), 0);
    EXPECT_EQ(book.status_bar.total(), QLatin1String(s.total));

    // The footer starts with the item count followed by fixed labels, and each report must contain
    // exactly one such line.
    const QString footer = QStringLiteral("%1 | Items Sold | Totals | ").arg(QLatin1String(s.items_sold));
    // Catalogue entries 4 to 7 all render the full sales layout and must agree on the same footer.
    for (int entry = 4; entry <= 7; ++entry) {
        SCOPED_TRACE(entry);
        const QStringList report = lines(entry, reports::make_sale2datesfull());
        const QStringList last = report.filter(footer);
        ASSERT_EQ(last.size(), 1) << report.join(u'\n').toStdString();
        // Splitting on " | " makes the item count cell 0, which fixes the indexes used below.
        const QStringList cells = last.front().split(QStringLiteral(" | "));
        // The fees, the final prices and the profit.
        EXPECT_EQ(cells[7], QLatin1String(s.fee_total)) << last.front().toStdString();
        EXPECT_EQ(cells[10], QLatin1String(s.price_total)) << last.front().toStdString();
        EXPECT_EQ(cells[14], QLatin1String(s.profit)) << last.front().toStdString();
    }

    // Top 100: each title's profit, which add up to the sales report's.
    core::Money top_profit, combined_profit;
    qint64 top_items = 0, combined_items = 0;
    // Entry 8 prints one group footer per title. Its first cell is the item count and its last the
    // profit, whose leading currency sign mid(1) removes; a cell that fails to parse adds nothing.
    for (const QString& group : lines(8, reports::make_profit100()).filter(QStringLiteral(" | Items Sold | Totals | "))) {
        const QStringList cells = group.split(QStringLiteral(" | "));
        top_items += cells[0].toLongLong();
        top_profit = top_profit + core::Money::parse_plain(cells.last().mid(1)).value_or(core::Money());
    }
    // Entry 9 prints one line per title rather than group footers, so a different filter picks
    // them out.
    const QStringList combined = lines(9, reports::make_profit100combined());
    for (const QString& title : combined.filter(QStringLiteral(" | Items Sold | "))) {
        const QStringList cells = title.split(QStringLiteral(" | "));
        combined_items += cells[0].toLongLong();
        combined_profit = combined_profit + core::Money::parse_plain(cells.last().mid(1)).value_or(core::Money());
    }
    EXPECT_EQ(QString::number(top_items), QLatin1String(s.items_sold));
    EXPECT_EQ(QString::number(combined_items), QLatin1String(s.items_sold)) << combined.join(u'\n').toStdString();
    // The sums are formatted in US English to match the footer strings they are compared with.
    EXPECT_EQ(top_profit.to_currency_string(QLocale(QLocale::English, QLocale::UnitedStates)), QLatin1String(s.profit));
    EXPECT_EQ(combined_profit.to_currency_string(QLocale(QLocale::English, QLocale::UnitedStates)), QLatin1String(s.profit));

    // The buyer's invoice (their rows stamped today, as the invoice command
    // stamps them) and label bill and address what they bought.
    book.db().execute(QStringLiteral("UPDATE seller SET Status_date = '2026-12-12' WHERE email = ?"), {QString::fromLatin1(s.buyer_email)});
    const QString email = QString::fromLatin1(s.buyer_email);
    // Entries 2 and 3 both render the invoice; in every case the buyer read bought a single unit.
    for (int entry : {2, 3}) {
        SCOPED_TRACE(entry);
        const QStringList invoice = lines(entry, reports::make_invoice(QDate(2026, 12, 12)), email);
        const QString text = invoice.join(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("Amount Owed | ") + QLatin1String(s.amount_due))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Quantity | 1"))) << text.toStdString();
    }
    // The label must be addressed to the buyer whose invoice was checked.
    const QString label = lines(13, reports::make_maillabelreport(), email).join(u'\n');
    EXPECT_TRUE(label.contains(QStringLiteral("To: | ") + QLatin1String(s.buyer_name))) << label.toStdString();
}

// Each instance is named after its case, and both tests run for every book.
INSTANTIATE_TEST_SUITE_P(Books, SaleFigures, ::testing::ValuesIn(sold_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A listing on eBay Germany, paid in euros, sold to a buyer on the US site
// and one on the UK site: the sale rows are in euros as their listing row
// is, shown, totalled and invoiced so, whatever the buyer's site and the
// desktop's language.
struct EuroSale {
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    const char* price;     // one sale's price, as the grid shows it
    const char* total;     // the view's Total
    const char* owed;      // the US buyer's invoice
};

void PrintTo(const EuroSale& s, std::ostream* os) { *os << s.name; }

class SaleOfAEuroListing : public SalesBook, public ::testing::WithParamInterface<EuroSale> {};

TEST_P(SaleOfAEuroListing, IsShownTotalledAndInvoicedInEuros)
{
    const EuroSale& c = GetParam();
    // The desktop locale is put on the context before anything is imported or shown.
    ctx().locale = QLocale(c.language, c.country);
    ItemSpec listed = mugs("270500");
    listed.title = "Porzellan Kaffeeservice Rosenthal Maria Weiß, 6 Personen, 21 Teile, sehr guter Zustand";
    listed.site = "Germany";
    listed.currency = "EUR";
    // The listing and both sales carry EUR explicitly, and each sale is priced the same as the
    // listing.
    listed.start_price = listed.current_price = "161.88";
    production.add_items({listed});
    TransactionSpec us = sale("270500", "5101", listed, "hudson_finds", "june@example.com", "June Abernathy-Lowell",
                              "1187 Northwest Lovejoy Street", "161.88", "5.50");
    us.currency = "EUR";
    us.buyer_site = "US";
    TransactionSpec uk = sale("270500", "5102", listed, "thames_lots", "owen@example.co.uk", "Owen Pritchard",
                              "14 Riverside Walk", "161.88", "5.50");
    uk.currency = "EUR";
    uk.buyer_site = "UK";
    uk.city = "Reading";
    uk.state = "Berkshire";
    uk.postal_code = "RG1 8DB";
    uk.country = "United Kingdom";
    add_transactions({us, uk});

    sellerimport::import_sellerevents_API(ctx(), credentials);
    sellerimport::SellerListingImport(ctx(), credentials).import_sellerlisting_API();
    sellerimport::import_seller_transactions_API(ctx(), credentials);
    views.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    // A message from any import fails the test at once.
    ASSERT_TRUE(shown().empty()) << shown().front().text.toStdString();

    const auto sales = rows(QStringLiteral("item = '270500' AND transactionid <> 0"));
    ASSERT_EQ(sales.size(), 2u);
    // The buyer's site stays where the book keeps it; the currency beside it.
    EXPECT_EQ(sales[0]["siteid"].toInt(), 0);
    EXPECT_EQ(sales[1]["siteid"].toInt(), 3);
    views::AuctionGridModel grid(views, core::ViewTable::seller);
    int price_column = -1;
    // The Price column is found by its header text; if several match, the last one wins.
    for (int column = 0; column < grid.columnCount(); ++column)
        if (grid.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String("Price"))
            price_column = column;
    ASSERT_GE(price_column, 0);
    int euro_rows = 0;
    // Every row, the listing and both sales, must show the same euro price in the locale's format.
    for (int row = 0; row < grid.rowCount(); ++row) {
        EXPECT_EQ(grid.data(grid.index(row, price_column), Qt::DisplayRole).toString(), QString::fromUtf8(c.price)) << row;
        ++euro_rows;
    }
    EXPECT_EQ(euro_rows, 3) << "the listing row and its two sales";
    // 323.76 is two sales at 161.88: the listing row's price is shown but not added to the total.
    EXPECT_EQ(book.status_bar.total(), QString::fromUtf8(c.total));

    book.db().execute(QStringLiteral("UPDATE seller SET Status_date = '2026-12-12' WHERE email = ?"), {QStringLiteral("june@example.com")});
    // The invoice as the program registers it: each amount in its row's currency.
    reports::LayoutRegistry layouts;
    // The invoice is taken from the program's layout registry, with a fixed clock, rather than
    // from make_invoice, so the test reads the layout the program uses.
    reports::register_report_layouts(layouts, [] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); });
    const QString invoice = lines(2, layouts.factory(QStringLiteral("invoice"))(), QStringLiteral("june@example.com"), ctx().locale).join(u'\n');
    // 167.38 is one unit at 161.88 plus 5.50 shipping.
    EXPECT_TRUE(invoice.contains(QStringLiteral("Amount Owed | ") + QString::fromUtf8(c.owed))) << invoice.toStdString();
    // No dollar sign may appear anywhere, even though this buyer is on the US site.
    EXPECT_FALSE(invoice.contains(u'$')) << invoice.toStdString();
}

// The German locale writes a decimal comma and a no-break space before the euro sign; English puts
// the sign first.
INSTANTIATE_TEST_SUITE_P(Locales, SaleOfAEuroListing,
                         ::testing::Values(EuroSale{"English", QLocale::English, QLocale::UnitedStates, "€161.88", "Total: €323.76", "€167.38"},
                                           EuroSale{"German", QLocale::German, QLocale::Germany, "161,88\u00a0€", "Total: 323,76\u00a0€", "167,38\u00a0€"}),
                         [](const auto& info) { return std::string(info.param.name); });

}
