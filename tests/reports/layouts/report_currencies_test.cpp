/*
 * Checks that report totals summed across rows carry the marker " (several currencies)" only when
 * the rows' site ids stand for different currencies. Each book gets a new ReportFixture. Each pass
 * empties the seller and Bidder tables and writes one sale and one matching purchase per item. It
 * then selects the first item, so the single-item entries have a row, runs every listed report
 * node, and reads the pages back as text lines.
 */
#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "core/money.h"
#include "reports/layouts/report_layouts.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using test::lines_of;

// Every report entry that adds amounts of several rows, over a sale (and a
// purchase) on eBay US and one on eBay Germany, under French settings: its
// totals say they add two currencies. Over eBay Germany and eBay France they
// do not, and no line of one row ever does.
TEST(ReportCurrencies, EveryTotalOverTwoCurrenciesSaysSo)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QString title = QStringLiteral("Vintage Leica M3 rangefinder camera body, chrome, serviced 2025, w/ leather case");
    const QString address = QStringLiteral("Margarethe Vogelsang\nc/o Antiquariat Vogelsang GmbH\nHauptstraße 117, Hinterhaus 3. OG\n"
                                           "80331 München\nGermany");
    const char* items[] = {"110588204417", "230977651402"};
    // Amounts are stored in ten-thousandths: 12345678900 / 10000 is 1234567.89, and 850000 / 10000
    // is 85.
    const qint64 prices[] = {12345678900, 850000};  // 1 234 567,89 and 85,00
    // The expected total is 12346528900, which is 1234652.89 before formatting. It is formatted
    // below with the French locale the report uses, so the check does not depend on separators
    // written by hand.
    const core::Money sum = core::Money::from_units(prices[0] + prices[1]);
    const struct {
        const char* name;
        int first_site, second_site;
        bool several;
    } books[] = {{"eBay US and eBay Germany", 0, 77, true}, {"eBay Germany and eBay France", 77, 71, false}};
    const struct {
        int node;
        const char* entry;
    } entries[] = {{3, "Print Statement"},
                   {4, "Sales between 2 Dates - Full Report"},
                   {5, "Sales between 2 Dates - Summary Report"},
                   {6, "Sales between 2 Dates - Full Report includes no bids"},
                   {7, "Sales between 2 Dates - Summary Report includes no bids"},
                   {10, "Sales for Individual Item"},
                   {15, "Contact Summary - All Incomplete Auctions"},
                   {20, "Bidder Summary"},
                   {23, "Purchases between 2 Dates - Full Report"},
                   {24, "Purchases between 2 Dates - Summary Report"}};
    for (const auto& book : books) {
        test::ReportFixture f;
        // A new fixture per book keeps the first pass's rows and settings out of the second. The
        // layouts take the time from the fixture's clock.
        register_report_layouts(f.layouts, [&f] { return f.book.clock.now(); });
        // The locale and its strings are set together, so numbers and dates come out in French
        // form.
        f.book.context().locale = french;
        f.book.context().locale_strings = core::read_locale_strings(french);
        // The period is written day-first to match the French locale, and it covers the 20
        // February end date of every row.
        f.start_text = QStringLiteral("14/02/2026");
        f.end_text = QStringLiteral("28/02/2026");
        // Emptying both tables first leaves exactly the two rows per table written below, so the
        // expected sum is known.
        f.book.db().execute(QStringLiteral("DELETE FROM seller"));
        f.book.db().execute(QStringLiteral("DELETE FROM Bidder"));
        for (int i = 0; i < 2; ++i) {
            const int site = i == 0 ? book.first_site : book.second_site;
            f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, Address, Email, Id, \"End\", Price, Cost, "
                                               "Ship_cost, insure_cost, total_tax, Quantity, Payment, Trans_comp, siteid, Completed, "
                                               "Reserve_met) VALUES (?,'tidewater',?,'Margarethe Vogelsang',?,'m.vogelsang@example.de',"
                                               "'vogelsang_antik','2026-02-20 12:00:00',?,150000,0,0,0,1,0,0,?,1,1)"),
                                {QString::fromLatin1(items[i]), title, address, prices[i], site});
            f.book.db().execute(QStringLiteral("INSERT INTO Bidder (Item, username, Id, Seller_id, Title, Name, Address, \"End\", Price, "
                                               "Ship_cost, Completed, Trans_comp, Feedback, Payment, siteid) VALUES (?,'tidewater',"
                                               "'tidewater','vogelsang_antik',?,'Margarethe Vogelsang',?,'2026-02-20 12:00:00',?,0,1,0,"
                                               "0,0,?)"),
                                {QString::fromLatin1(items[i]), title, address, prices[i], site});
        }
        // The seller view is refreshed before selecting; otherwise the new rows are not there to
        // select. The single-item entries report the selected row.
        f.seller.refresh();
        f.select_seller_row(QString::fromLatin1(items[0]));
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(book.name) + ", " + e.entry);
            const ReportRunResult r = f.run(e.node);
            ASSERT_TRUE(r.pages);
            const QStringList lines = lines_of(*r.pages);
            const QString text = lines.join(u'\n');
            // The formatted sum followed by the marker must appear exactly when the sites differ
            // in currency. The next check also rules out the marker anywhere else on the pages.
            EXPECT_EQ(text.contains(sum.to_number_string(french) + QStringLiteral(" (several currencies)")), book.several)
                << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("several currencies")), book.several) << text.toStdString();
            // Each line that names an item number belongs to that item's own row, and a single row
            // never adds currencies.
            for (const char* item : items)
                for (const QString& line : lines.filter(QString::fromLatin1(item)))
                    EXPECT_FALSE(line.contains(QStringLiteral("several currencies"))) << line.toStdString();
        }
    }
}

}
}
