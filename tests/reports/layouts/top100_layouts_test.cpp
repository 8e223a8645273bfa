#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "reports/layouts/report_layouts.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using test::lines_of;

class Top100Layouts : public ::testing::Test {
protected:
    Top100Layouts()
    {
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        f.book.db().execute(QStringLiteral("DELETE FROM seller"));
    }
    void add_sale(const QString& item, const QString& title, qint64 price_cents, const QVariant& cost = qint64(0))
    {
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, Price, Cost, actual_ship_cost, Ship_cost, "
                                           "insure_cost, total_tax, Completed, Reserve_met) VALUES (?,'tidewater',?,'Ivy',?,?,0,0,0,0,1,1)"),
                            {item, title, price_cents * 100, cost});
    }
    test::ReportFixture f;
};

TEST_F(Top100Layouts, IndividualSalesRankTheHundredHighestPrices)
{
    for (int i = 1; i <= 105; ++i)
        add_sale(QStringLiteral("I%1").arg(i), QStringLiteral("Lot %1").arg(i, 3, 10, QLatin1Char('0')), i * 100);
    const ReportRunResult r = f.run(8);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | Lot 105"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("100 | Lot 006"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("Lot 005")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("Profit Report Top 100 Sales")));
}

TEST_F(Top100Layouts, RunOfOneTitleSharesARankAndItsGroupTotals)
{
    add_sale(QStringLiteral("A"), QStringLiteral("Clock"), 5000, qint64(100000));
    add_sale(QStringLiteral("B"), QStringLiteral("Clock"), 4000, QVariant());
    add_sale(QStringLiteral("C"), QStringLiteral("Kettle"), 1000, qint64(0));
    const ReportRunResult r = f.run(8);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | Clock"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2 | Kettle"))) << text.toStdString();
    // A sale without a cost leaves its sub total and profit blank and out of the totals.
    EXPECT_TRUE(lines.contains(QStringLiteral("Ivy | B | $0.00 | $0.00 | $40.00 | $40.00"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2 | Items Sold | Totals | $10.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $10.00 | $90.00 | "
                                              "$90.00 | $40.00")))
        << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | Items Sold | Totals | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $10.00 | "
                                              "$10.00 | $10.00")))
        << text.toStdString();
}

TEST_F(Top100Layouts, CombinedTitlesRankByTheirTotal)
{
    add_sale(QStringLiteral("T"), QStringLiteral("Tea set"), 25000);
    for (int i = 0; i < 3; ++i)
        add_sale(QStringLiteral("K%1").arg(i), QStringLiteral("Kilim rug"), 8000);
    const ReportRunResult r = f.run(9);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | Tea set"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2 | Kilim rug"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("3 | Items Sold | $0.00 | $0.00 | $0.00 | $0.00 | $240.00 | $240.00 | $240.00")))
        << text.toStdString();
}

}
}
