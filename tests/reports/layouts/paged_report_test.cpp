#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "reports/layouts/report_layouts.h"

#include "platform/report/paginator.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using report::DisplayList;
using report::DisplayPage;

// Every item of a page as one line: where it is, what it says and how.
QStringList drawn(const DisplayPage& page)
{
    QStringList out;
    for (const report::DisplayItem& item : page.items)
        out << QStringLiteral("%1|%2,%3,%4,%5|%6|%7|%8")
                   .arg(item.band)
                   .arg(item.rect.left())
                   .arg(item.rect.top())
                   .arg(item.rect.width())
                   .arg(item.rect.height())
                   .arg(item.text)
                   .arg(item.font.points)
                   .arg(item.color.name());
    return out;
}

class PagedReports : public ::testing::Test {
protected:
    PagedReports()
    {
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        f.book.db().execute(QStringLiteral("DELETE FROM seller"));
        f.start_text = QStringLiteral("01/01/2026");
        f.end_text = QStringLiteral("03/31/2026");
    }

    // Sales over a quarter, prices falling, a run of sales under each title
    // (so Top 100's groups span rows and pages); some buyer amounts unreported.
    void add_sales(int n)
    {
        static const char* const kinds[] = {
            "Victorian brass carriage clock with key, working 8-day movement, c. 1890, boxed",
            "Meissen porcelain figurine, shepherdess with lamb, crossed swords mark, 19th c.",
            "Leica M3 double stroke rangefinder body, serial 7xxxxx, clean shutter, CLA 2024",
            "Georgian sterling silver sauce boat, London 1789, maker Hester Bateman, 312 g"};
        db::Transaction t(f.book.db());
        for (int i = 0; i < n; ++i) {
            const QString title = QStringLiteral("%1 (lot %2)").arg(QString::fromLatin1(kinds[i % 4]).left(66)).arg(i / 7);
            const QDateTime end(QDate(2026, 1, 1).addDays(i % 89), QTime(18, 30));
            f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, \"End\", Price, Ship_cost, insure_cost, "
                                               "total_tax, Cost, actual_ship_cost, fee_insertion, fee_final_value, Completed, Reserve_met) "
                                               "VALUES (?,'tidewater',?,?,?,?,?,?,?,?,?,?,?,1,1)"),
                                {QString::number(110000000000LL + i * 7919), title,
                                 QStringLiteral("Margarethe Vogelsang-Okonkwo %1").arg(i), end.toString(Qt::ISODate),
                                 qint64(12345670000LL / (i + 10)), qint64(69000), i % 3 ? QVariant(qint64(2500)) : QVariant(),
                                 i % 5 ? QVariant(qint64(8796)) : QVariant(), qint64(150000), qint64(45000), qint64(3500),
                                 qint64(98700)});
        }
        t.commit();
    }
    // Unfinished listings of one item whose detail sections run over pages:
    // a long status log, a five-line address and long comments.
    void add_long_details(const QString& item, int n)
    {
        QStringList log;
        for (int i = 0; i < 40; ++i)
            log << QStringLiteral("2026-02-%1 09:%2 Relisted after no sale; start price lowered by 5%").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(i, 2, 10, QChar(u'0'));
        const QString address = QStringLiteral("Margarethe Vogelsang-Okonkwo\r\nLindenstrasse 14\r\nHinterhaus, 3. OG links\r\n60325 Frankfurt am Main\r\nGermany");
        for (int i = 0; i < n; ++i)
            f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, Address, status_log, Comments, Price, "
                                               "Completed, Reserve_met) VALUES (?,'tidewater',?,?,?,?,?,?,0,0)"),
                                {item, QStringLiteral("Art deco chrome and bakelite desk lamp, original shade, rewired, 1930s (%1)").arg(i),
                                 QStringLiteral("Bartholomew Okonkwo"), address, log.mid(0, 10 + i * 3).join(QStringLiteral("\r\n")),
                                 QStringLiteral("Buyer asked for combined postage with lot %1; invoice held until payment clears. ").arg(i).repeated(6),
                                 qint64(45000000)});
        f.seller.refresh();
        f.select_seller_row(item);
    }

    test::ReportFixture f;
};

// Each page laid out on its own, in any order, is the page the whole run
// lays out: groups, running totals and page numbers included.
TEST_F(PagedReports, EachPageOnItsOwnIsThePageOfTheWholeRun)
{
    add_sales(420);
    add_long_details(QStringLiteral("220011223344"), 9);
    struct Case {
        int node;
        const char* what;
    };
    for (const Case c : {Case{4, "sales report with its totals"}, Case{8, "Top 100 with ranked groups and group sums"},
                         Case{12, "auction details whose sections run over pages"}}) {
        SCOPED_TRACE(c.what);
        const ReportRunResult r = f.run(c.node);
        ASSERT_TRUE(r.pages);
        const DisplayList whole = report::Paginator::run(*r.pages->fresh(), f.book.db());
        ASSERT_GE(whole.pages.size(), 3u);
        ASSERT_EQ(r.pages->page_count(), int(whole.pages.size()));
        const int last = r.pages->page_count() - 1;
        // Last first (nothing kept yet), then back to the start, a middle page and its neighbours.
        for (int i : {last, 0, last / 2, last / 2 + 1, last / 2 - 1, 1, last}) {
            SCOPED_TRACE(i);
            EXPECT_EQ(drawn(*r.pages->at(i)), drawn(whole.pages[size_t(i)]));
        }
    }
}

TEST_F(PagedReports, TotalsOfTheLastPageAreThoseOfAllRows)
{
    add_sales(420);
    const ReportRunResult r = f.run(4);
    ASSERT_TRUE(r.pages);
    const qint64 sold = f.book.db().scalar(QStringLiteral("SELECT SUM(Price) FROM seller")).toLongLong();
    const QString total = f.book.context().locale.toCurrencyString(double(sold) / 10000, QStringLiteral("$"));
    DisplayList last;
    last.pages.push_back(*r.pages->at(r.pages->page_count() - 1));
    const QString text = test::lines_of(last).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("420 | Items Sold"))) << text.toStdString();
    EXPECT_TRUE(text.contains(total)) << total.toStdString() << "\n" << text.toStdString();
}

// A page asked for after the book changed comes from the book as it is now,
// counted again, never half from the old rows.
TEST_F(PagedReports, ABookChangedSinceTheCountIsCountedAgain)
{
    add_sales(300);
    const ReportRunResult r = f.run(4);
    ASSERT_TRUE(r.pages);
    const int before = r.pages->page_count();
    f.book.db().execute(QStringLiteral("DELETE FROM seller WHERE rowid > 40"));
    const std::shared_ptr<const DisplayPage> page = r.pages->at(before - 1);
    EXPECT_LT(r.pages->page_count(), before);
    DisplayList shown;
    shown.pages.push_back(*page);
    const QString text = test::lines_of(shown).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("40 | Items Sold"))) << text.toStdString();
}

}
}
