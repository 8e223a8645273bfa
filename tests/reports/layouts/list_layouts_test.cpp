/*
 * Tests list-style report layouts run through ReportFixture. The constructor registers the layouts
 * with the book's clock as their time source. It also empties the seller and Bidder tables and
 * sets a January 2026 date range. Each test inserts rows, runs a layout by number and matches
 * lines built by lines_of, or a cell's color. Money given in cents is stored at 100 times that
 * value, so 1999 becomes 199900 and prints as $19.99.
 */
#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "reports/layouts/report_layouts.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using test::cell;
using test::lines_of;

class ListLayouts : public ::testing::Test {
protected:
    ListLayouts()
    {
        // The lambda reads the clock when called, so a test that sets the clock after construction
        // still controls the run's "now".
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        // Emptied so only rows a test inserts appear in a report.
        f.book.db().execute(QStringLiteral("DELETE FROM seller"));
        f.book.db().execute(QStringLiteral("DELETE FROM Bidder"));
        f.start_text = QStringLiteral("01/01/2026");
        f.end_text = QStringLiteral("01/31/2026");
    }
    void add_purchase(const QString& item, qint64 price_cents, const QVariant& ship_cents)
    {
        f.book.db().execute(QStringLiteral("INSERT INTO Bidder (Item, username, Id, Title, \"End\", Price, Ship_cost, Completed) "
                                           "VALUES (?, 'tidewater', 'tidewater', ?, '2026-01-15 10:00:00', ?, ?, 1)"),
                            {item, QStringLiteral("Bought ") + item, price_cents * 100,
                             ship_cents.isNull() ? QVariant() : QVariant(ship_cents.toLongLong() * 100)});
    }
    test::ReportFixture f;
};

TEST_F(ListLayouts, PurchasesMarkZeroShippingAndTotalOnlyKnownSums)
{
    // P1 has shipping, P2 has zero shipping, and P3 has no shipping value.
    add_purchase(QStringLiteral("P1"), 1999, 310);
    add_purchase(QStringLiteral("P2"), 749, 0);
    add_purchase(QStringLiteral("P3"), 1200, QVariant());
    f.on_ebay_us();
    const ReportRunResult r = f.run(23);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    const QString text = lines.join(u'\n');
    // The row shows shipping, price, then their sum: 3.10 + 19.99 = 23.09.
    EXPECT_TRUE(lines.contains(QStringLiteral("P1 | Bought P1 | 15-Jan-26 | $3.10 | $19.99 | $23.09"))) << text.toStdString();
    // With shipping unknown, P3's row prints only its price after the date.
    EXPECT_TRUE(lines.contains(QStringLiteral("P3 | Bought P3 | 15-Jan-26 | $12.00"))) << text.toStdString();
    const report::DisplayList list = r.pages->whole();
    // The text at 9216 twips in P2's row (zero shipping) is red; in P3's and P1's rows it is
    // black.
    EXPECT_EQ(cell(list, QStringLiteral("P2"), 9216)->color, QColor(Qt::red));
    EXPECT_EQ(cell(list, QStringLiteral("P3"), 9216)->color, QColor(Qt::black));
    EXPECT_EQ(cell(list, QStringLiteral("P1"), 9216)->color, QColor(Qt::black));
    // Shipping 3.10 + 0 = 3.10 and prices 19.99 + 7.49 + 12.00 = 39.48. The sums 23.09 + 7.49 =
    // 30.58 leave out P3, whose shipping is unknown. The average is 39.48 / 3 = 13.16.
    EXPECT_TRUE(lines.contains(QStringLiteral("3 | Items Purchased | Totals | $3.10 | $39.48 | $30.58 | Values in RED indicate that you may not "
                                              "have entered a value for this field. | Average Price | $13.16")))
        << text.toStdString();
    // The fixture's range prints in short month/day/year form.
    EXPECT_TRUE(text.contains(QStringLiteral("Between | 1/1/26 | and | 1/31/26"))) << text.toStdString();
}

TEST_F(ListLayouts, PurchaseSummaryPrintsTotalsOnly)
{
    add_purchase(QStringLiteral("P1"), 1999, 310);
    f.on_ebay_us();
    const ReportRunResult r = f.run(24);
    ASSERT_TRUE(r.pages);
    const QString text = lines_of(*r.pages).join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("Bought P1")));
    // With a single purchase, the average equals its price and no item rows print.
    EXPECT_TRUE(text.contains(QStringLiteral("1 | Items Purchased | Purchase Grand Totals | $3.10 | $19.99 | $23.09 | Average Price | $19.99")))
        << text.toStdString();
}

TEST_F(ListLayouts, ContactSummaryCountsDaysSinceStatusAndTotalsPerPaymentGroup)
{
    // Fixed at 28 Feb 09:00 so day counts are predictable.
    f.book.clock.set(QDateTime(QDate(2026, 2, 28), QTime(9, 0)));
    auto add = [this](const char* item, int payment, qint64 cents, const QVariant& status_date) {
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Price, Completed, Trans_comp, Contact, Response, "
                                           "Payment, Status_date, Name, Email) VALUES (?, 'tidewater', ?, ?, 1, 0, 1, 1, ?, ?, 'Ivy', 'i@x.example')"),
                            {QString::fromLatin1(item), QStringLiteral("Title ") + QString::fromLatin1(item), cents * 100, payment, status_date});
    };
    // C1's status is exactly 10 days before now and prints 10; C2's null status date leaves its
    // day column empty.
    add("C1", 0, 1000, QStringLiteral("2026-02-18 09:00:00"));
    add("C2", 0, 500, QVariant());
    add("C3", 1, 2000, QStringLiteral("2026-02-27 21:00:00"));
    f.on_ebay_us();
    const ReportRunResult r = f.run(15);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("C1 | Title C1 | $10.00 | Ivy | i@x.example | 10"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("C2 | Title C2 | $5.00 | Ivy | i@x.example"))) << text.toStdString();
    // Payment group 0 sums 10.00 + 5.00; group 1 holds C3's 20.00; the grand total is 35.00.
    EXPECT_TRUE(lines.contains(QStringLiteral("Sub Total | $15.00"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Sub Total | $20.00"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Grand Total for Report | $35.00"))) << text.toStdString();
}

TEST_F(ListLayouts, DaysEndedDatesThePageInTheLongForm)
{
    f.book.clock.set(QDateTime(QDate(2026, 2, 28), QTime(9, 0)));
    f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, \"End\", Completed, Reserve_met, Id) "
                                       "VALUES ('D1', 'tidewater', 'Desk', '2026-02-26 21:00:00', 1, 1, 'buyer1')"));
    const ReportRunResult r = f.run(16);
    ASSERT_TRUE(r.pages);
    const QString text = lines_of(*r.pages).join(u'\n');
    // The clock's date, not the report range, heads the page.
    EXPECT_TRUE(text.contains(QStringLiteral("Saturday, February 28, 2026"))) << text.toStdString();
    // The item ended on the 26th at 21:00, the run is on the 28th at 09:00, and the row shows 2.
    EXPECT_TRUE(text.contains(QStringLiteral("D1 | Desk | buyer1 | 2"))) << text.toStdString();
}

}
}
