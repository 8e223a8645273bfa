#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "reports/layouts/report_layouts.h"
#include "reports/record_print.h"

#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "platform/report/paginator.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "reports/widgets/reports_wiring.h"
#include "support/scripted_file_chooser.h"
#include "support/titles_in_languages.h"
#include "views/auction_views.h"
#include "views/sort_order.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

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

// Sales over a quarter, prices falling, a run of sales under each title
// (so Top 100's groups span rows and pages); some buyer amounts unreported.
void add_quarter_of_sales(db::Database& db, int n)
{
    static const char* const kinds[] = {
        "Victorian brass carriage clock with key, working 8-day movement, c. 1890, boxed",
        "Meissen porcelain figurine, shepherdess with lamb, crossed swords mark, 19th c.",
        "Leica M3 double stroke rangefinder body, serial 7xxxxx, clean shutter, CLA 2024",
        "Georgian sterling silver sauce boat, London 1789, maker Hester Bateman, 312 g"};
    db::Transaction t(db);
    for (int i = 0; i < n; ++i) {
        const QString title = QStringLiteral("%1 (lot %2)").arg(QString::fromLatin1(kinds[i / 7 % 4]).left(66)).arg(i / 7);
        const QDateTime end(QDate(2026, 1, 1).addDays(i % 89), QTime(18, 30));
        db.execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, \"End\", Price, Ship_cost, insure_cost, "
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

class PagedReports : public ::testing::Test {
protected:
    PagedReports()
    {
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        f.book.db().execute(QStringLiteral("DELETE FROM seller"));
        f.start_text = QStringLiteral("01/01/2026");
        f.end_text = QStringLiteral("03/31/2026");
    }

    void add_sales(int n) { add_quarter_of_sales(f.book.db(), n); }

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

// The layout, counting in `taken_up` each query that takes its rows up in
// the middle by the order's keys (or, `by_rowid`, by rowids).
std::shared_ptr<report::Report> counting_take_ups(std::shared_ptr<report::Report> fresh, int& taken_up, bool by_rowid = false)
{
    if (fresh->resume_from && !by_rowid)
        fresh->resume_from = [&taken_up, keyed = fresh->resume_from](const QVariantList& keys) {
            ++taken_up;
            return keyed(keys);
        };
    if (fresh->rows_among && by_rowid)
        fresh->rows_among = [&taken_up, by_id = fresh->rows_among](const QString& ids) {
            ++taken_up;
            return by_id(ids);
        };
    return fresh;
}

// A page laid out from a checkpoint the count kept (the layout's values,
// its hooks' running sums and ranks, the group in progress) is the page the
// whole run lays out, for every layout: pages far in start from there
// instead of from the first row.
// Pages far in of a run with a checkpoint every other page, each laid out
// on its own from the last checkpoint before it, against the whole run's.
// With `by_order`, the rows of those pages are read by the rowids the run
// recorded in its order. Returns the run's page count.
int compare_pages_taken_up(db::Database& db, const std::function<std::shared_ptr<report::Report>()>& make, bool by_order = false)
{
    std::vector<DisplayPage> whole;
    report::PageIndex index;
    report::Checkpoints checkpoints;
    report::RowOrder order;
    report::Paginator::run(*make(), db, [&](DisplayPage&& p) { whole.push_back(std::move(p)); }, index, {}, &checkpoints, 2,
                           by_order ? &order : nullptr);
    const int n = int(whole.size());
    if (n < 4)
        return n;
    for (int k : {2, n / 2, n - 2, n - 1}) {
        SCOPED_TRACE(k);
        if (k >= 4) {
            EXPECT_TRUE(std::any_of(checkpoints.begin(), checkpoints.end(),
                                    [k](const auto& cp) { return report::page_of(*cp) > 1 && report::page_of(*cp) <= k; }));
        }
        std::vector<DisplayPage> alone;
        report::Paginator::run_pages(*make(), db, index, k, 1, [&](DisplayPage&& p) { alone.push_back(std::move(p)); }, checkpoints, {},
                                     by_order ? &order : nullptr);
        EXPECT_EQ(alone.size(), 1u);
        if (alone.size() == 1) {
            EXPECT_EQ(drawn(alone[0]), drawn(whole[size_t(k)]));
        }
    }
    return n;
}

// A page laid out from a checkpoint the count kept (the layout's values,
// its hooks' running sums and ranks, the group in progress) is the page the
// whole run lays out, for every layout: pages far in start from there
// instead of from the first row.
TEST_F(PagedReports, APageTakenUpAtACheckpointIsThePageOfTheWholeRun)
{
    add_sales(600);
    add_long_details(QStringLiteral("220011223344"), 9);
    db::Database& db = f.book.db();
    // The seller's rows with the account's setup row and the sales of each
    // title, as the reports read them; rows skipped with OFFSET.
    const QString sql = QStringLiteral("SELECT seller.*, setup.name AS \"Setup.name\", setup.address AS \"Setup.address\", "
                                       "count(*) OVER (PARTITION BY seller.Title) AS count_of_seller FROM seller, setup "
                                       "WHERE setup.Userid = seller.username AND seller.username = 'tidewater' "
                                       "ORDER BY seller.Title, seller.\"End\", seller.rowid");
    // Summaries print no detail: their rows fit on a page or two.
    QStringList one_page;
    for (const QString& name : f.layouts.names()) {
        SCOPED_TRACE(name.toStdString());
        const int n = compare_pages_taken_up(db, [&] {
            std::shared_ptr<report::Report> r = f.layouts.create(name);
            r->locale = QLocale(QLocale::German, QLocale::Germany);
            r->query_sql = sql;
            r->parameters.insert(QStringLiteral("period_start"), QDate(2026, 1, 1));
            r->parameters.insert(QStringLiteral("period_end"), QDate(2026, 3, 31));
            r->parameters.insert(QStringLiteral("account"), QStringLiteral("tidewater"));
            return r;
        });
        if (n < 4)
            one_page << name;
    }
    EXPECT_EQ(one_page, QStringList({QStringLiteral("purch2datessum")}));

    // The sales reports' own queries take the rows up by their order's keys
    // (end date and row), many sales ending on one day.
    for (int node : {4, 6}) {
        SCOPED_TRACE(node);
        const ReportRunResult r = f.run(node);
        ASSERT_TRUE(r.pages);
        ASSERT_TRUE(r.layout->resume_from);
        EXPECT_GE(compare_pages_taken_up(db, [&] { return r.pages->fresh(); }), 20);
    }
}

// The rows every report of the list sorts by, in all their states: one
// buyer's sales (half the book, some stamped today), contact, response and
// payment flags, status dates, end dates and titles left empty on some rows,
// sales sent and not, and purchases of the account.
void add_rows_every_report_reads(db::Database& db, int purchases)
{
    for (const char* sql : {
             "UPDATE seller SET Email = 'm.vogelsang-okonkwo@example.de', Id = 'vogelsang_okonkwo' WHERE rowid % 2 = 0",
             "UPDATE seller SET Contact = rowid % 3 = 0, Response = rowid % 5 = 0, Payment = rowid % 7 < 3, Trans_comp = rowid % 3 = 1",
             "UPDATE seller SET Status_date = CASE rowid % 4 WHEN 0 THEN NULL WHEN 2 THEN '2026-02-28 09:15:00' "
             "ELSE date('2026-02-01', '+' || (rowid % 20) || ' days') END",
             "UPDATE seller SET \"End\" = NULL WHERE rowid % 29 = 0",
             "UPDATE seller SET Title = NULL WHERE rowid % 31 = 0"})
        db.execute(QString::fromLatin1(sql));
    db::Transaction t(db);
    for (int i = 0; i < purchases; ++i)
        db.execute(QStringLiteral("INSERT INTO Bidder (Item, username, Id, Title, \"End\", Price, Completed, Trans_comp, Feedback, Payment, "
                                  "Contact, Response, Status_date, Seller_id, name, address) VALUES (?,'tidewater','tidewater',?,?,?,1,?,0,?,?,?,?,?,?,?)"),
                   {QString::number(330000000000LL + i * 104729),
                    QStringLiteral("Art deco chrome and bakelite desk lamp, original shade, rewired, 1930s (lot %1)").arg(i / 5),
                    i % 23 == 0 ? QVariant() : QVariant(QDateTime(QDate(2026, 1, 1).addDays(i % 80), QTime(20, 15)).toString(Qt::ISODate)),
                    qint64(4500000 + i * 1000), int(i % 2), int(i % 3 != 0), int(i % 4 == 0), int(i % 5 == 0),
                    i % 6 == 0 ? QVariant() : QVariant(QDate(2026, 2, 1).addDays(i % 11).toString(Qt::ISODate)),
                    QStringLiteral("lampen_und_leuchten_%1").arg(i % 9), QStringLiteral("Bartholomew Okonkwo"),
                    QStringLiteral("Bartholomew Okonkwo\r\nLindenstrasse 14\r\nHinterhaus, 3. OG links\r\n60325 Frankfurt am Main\r\nGermany")});
    t.commit();
}

// Every report of the list, jumped into cold at pages far in (from the last
// checkpoint before them) prints the pages the straight run prints: the
// ones whose order is plain columns take the rows up by those keys (nulls,
// ties and descending orders among them), not by skipping rows.
TEST_F(PagedReports, EveryReportJumpedIntoPrintsThePagesOfTheStraightRun)
{
    add_sales(600);
    add_rows_every_report_reads(f.book.db(), 400);
    f.seller.refresh();
    // A sale of the buyer with half the book's sales.
    f.select_seller_row(QString::number(110000000000LL + 1 * 7919));
    db::Database& db = f.book.db();
    QList<int> unkeyed, short_reports;
    for (int node = 0; node < int(report_tree_entries().size()); ++node) {
        if (catalogue_entry(node)->layout.isEmpty())
            continue;
        SCOPED_TRACE(report_tree_entries()[size_t(node)].caption.toStdString() + " " + std::to_string(node));
        const ReportRunResult r = f.run(node);
        ASSERT_TRUE(r.pages);
        if (!r.layout->resume_from)
            unkeyed << node;
        int resumed = 0;
        const int pages = compare_pages_taken_up(db, [&] { return counting_take_ups(r.pages->fresh(), resumed); });
        if (pages < 4) {
            short_reports << node;
        } else if (r.layout->resume_from) {
            EXPECT_GT(resumed, 0);
        }
        // The same pages again, their rows read by the rowids in the counted order.
        int by_rowid = 0;
        EXPECT_EQ(compare_pages_taken_up(db, [&] { return counting_take_ups(r.pages->fresh(), by_rowid, true); }, true), pages);
        if (pages >= 4 && r.layout->resume_from) {
            EXPECT_GT(by_rowid, 0);
        }
    }
    // Top 100 sorts by a sale's best price and by sums: those skip rows (a
    // hundred at most).
    EXPECT_EQ(unkeyed, QList<int>({8, 9}));
    // Summaries without detail lines, a single title or item.
    EXPECT_EQ(short_reports, QList<int>({5, 7, 10, 12, 24}));

    // The print of a view in the grid's own sort: newest end first, titles
    // then, nulls among both.
    db::DataControl view(db);
    view.set_record_source(QStringLiteral("seller"), {QStringLiteral("Completed = ?"), {1}}, QStringLiteral("ORDER BY \"End\" DESC, \"Title\" ASC"));
    view.refresh();
    RecordPrint print(f.book.context(), f.layouts, f.seller);
    const ReportRunResult list = print.list_print(f.margins, true, view);
    ASSERT_TRUE(list.pages);
    ASSERT_TRUE(list.layout->resume_from);
    for (const bool by_order : {false, true}) {
        SCOPED_TRACE(by_order);
        EXPECT_GE(compare_pages_taken_up(db, [&] { return list.pages->fresh(); }, by_order), 10);
    }
}

using test::DesktopFirst;

class TitleOrderedListPrint : public DesktopFirst, public PagedReports, public testing::WithParamInterface<const char*> {
protected:
    TitleOrderedListPrint() : DesktopFirst(GetParam()) {}
};

// The print of a view sorted by title in the desktop's language jumps
// straight to a page far in, taken up at its row by the title in that order
// and the row: titles that differ only by case or accents, and empty ones,
// come out where the whole run puts them.
TEST_P(TitleOrderedListPrint, PagesFarInAreTakenUpAtTheirRow)
{
    add_sales(600);
    db::Database& db = f.book.db();
    const QStringList titles{test::titles::ecole, QStringLiteral("Ecole de Paris lithograph, signed and numbered 12/150, framed, 45 x 60 cm, c. 1960"),
                             test::titles::ecole.toLower(), test::titles::trunk, test::titles::trunk.toUpper(),
                             QStringLiteral("Ubersee-Schrankkoffer von Moritz Mädler, Leipzig, um 1920, mit Bügeln und Schubladen"),
                             test::titles::rug, test::titles::vase};
    {
        db::Transaction t(db);
        const std::vector<db::Record> rows = db.rows(QStringLiteral("SELECT rowid FROM seller"));
        for (size_t i = 0; i < rows.size(); ++i)
            db.execute(QStringLiteral("UPDATE seller SET Title = ? WHERE rowid = ?"),
                       {i % 37 == 0 ? QVariant() : QVariant(titles[qsizetype(i % size_t(titles.size()))]), rows[i].value(QStringLiteral("rowid"))});
        t.commit();
    }
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        db::DataControl view(db);
        // The grid's own order after a click on the Title header.
        view.set_record_source(QStringLiteral("seller"), {QStringLiteral("Completed = ?"), {1}},
                               views::SortOrder({{QStringLiteral("Title"), descending, false, true}}).sql());
        view.refresh();
        RecordPrint print(f.book.context(), f.layouts, f.seller);
        const ReportRunResult list = print.list_print(f.margins, true, view);
        ASSERT_TRUE(list.pages);
        ASSERT_TRUE(list.layout->resume_from);
        // By the keys, then by the rowids of the counted order ("*" takes the view's columns alone).
        for (const bool by_order : {false, true}) {
            SCOPED_TRACE(by_order ? "by rowid" : "by keys");
            int taken_up = 0;
            EXPECT_GE(compare_pages_taken_up(db, [&] { return counting_take_ups(list.pages->fresh(), taken_up, by_order); }, by_order), 10);
            EXPECT_GT(taken_up, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleOrderedListPrint, testing::Values("de_DE", "sv_SE"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(PagedReports, TotalsOfTheLastPageAreThoseOfAllRows)
{
    add_sales(420);
    f.on_ebay_us();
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

// Save as PDF writes the pages while it counts them: all of them, the
// totals on the last; a file that cannot be written says so and shows nothing new.
TEST_F(PagedReports, SaveAsPdfWritesEveryPageAsItIsCounted)
{
    add_sales(420);
    auto tool = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    f.runner.export_requested = true;
    f.runner.export_type = ExportType::Pdf;
    f.runner.export_path = f.book.folder() + QStringLiteral("/Sales Q1 2026.pdf");
    const ReportRunResult r = f.run(4);
    ASSERT_TRUE(r.pages);
    EXPECT_EQ(f.book.status_bar.status(), QStringLiteral("Report saved to ") + f.runner.export_path);
    const QString info = tool(QStringLiteral("pdfinfo"), {f.runner.export_path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(r.pages->page_count())))) << info.toStdString();
    const QString n = QString::number(r.pages->page_count());
    const QString last = tool(QStringLiteral("pdftotext"), {"-f", n, "-l", n, "-layout", f.runner.export_path, "-"}).simplified();
    EXPECT_TRUE(last.contains(QStringLiteral("420 Items Sold Totals"))) << last.toStdString();

    f.runner.export_requested = true;
    f.runner.export_path = f.book.folder() + QStringLiteral("/no such folder/Sales.pdf");
    const ReportRunResult refused = f.run(4);
    EXPECT_FALSE(refused.pages);
    ASSERT_FALSE(f.book.prompter.shown.empty());
    EXPECT_EQ(f.book.prompter.shown.back().title, QStringLiteral("Report Error"));
    EXPECT_FALSE(QFile::exists(f.runner.export_path));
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

// The Reports page as main composes it, over a quarter's sales: the viewer
// shows a page at a time and turns, jumps and zooms as a reader expects.
class ReportViewerPages : public ::testing::Test {
protected:
    ReportViewerPages()
    {
        test::seed_report_book(book.db());
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        add_quarter_of_sales(book.db(), 420);
        register_report_layouts(layouts, [this] { return book.clock.now(); });
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        ctx().selection.userid = QStringLiteral("tidewater");
        book.clock.set(QDateTime(QDate(2026, 4, 2), QTime(10, 0)));
        page().load_report_list();
        window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        window.resize(1366, 768);
        window.show();
        window.set_current_page(mainwindow::reports_page);
        QApplication::processEvents();
        // After the page's refresh, which proposes a period of its own.
        page().ctDEdit1_3->setText(QStringLiteral("01/01/2026"));
        page().ctDEdit1_4->setText(QStringLiteral("03/31/2026"));
    }
    core::AppContext& ctx() { return book.context(); }
    ReportsPage& page() { return wiring->page(); }
    ReportViewer& viewer() { return *page().arv; }
    void click_entry(int node)
    {
        page().set_selected_node(node);
        QTreeWidgetItem* item = page().ctTree->currentItem();
        page().ctTree->scrollToItem(item);
        QTest::mouseClick(page().ctTree->viewport(), Qt::LeftButton, {}, page().ctTree->visualItemRect(item).center());
        QApplication::processEvents();
    }
    // Waits until `done` while the count moves on: false only when the count
    // (its rows, its pages, a count started again) stands still for 20 s, so
    // a slow machine or a sanitizer build waits as long as the count works.
    bool while_counting(const std::function<bool()>& done)
    {
        auto mark = [this] {
            const std::shared_ptr<const report::PagedReport>& pages = viewer().pages();
            const report::CountProgress p = pages ? pages->progress() : report::CountProgress{};
            return std::tuple(static_cast<const void*>(pages.get()), p.rows, p.pages, p.ended);
        };
        auto last = mark();
        QDeadlineTimer still(20000);
        while (!done()) {
            if (still.hasExpired())
                return false;
            QTest::qWait(20);
            if (const auto now = mark(); now != last) {
                last = now;
                still.setRemainingTime(20000);
            }
        }
        return true;
    }
    // The count runs in the background; a reader who waits sees it end.
    void wait_for_count()
    {
        EXPECT_TRUE(while_counting([this] { return !viewer().counting(); }));
        wait_for_page();
    }
    // A page far in is laid out beside the window; a reader who waits sees it.
    void wait_for_page() { EXPECT_TRUE(while_counting([this] { return !viewer().waiting_for_page(); })); }
    void tool(const char* name)
    {
        viewer().findChild<QAction*>(QString::fromLatin1(name))->trigger();
        QApplication::processEvents();
    }
    QWidget& sheet() { return *viewer().findChild<QScrollArea*>(QStringLiteral("arv_preview"))->widget(); }
    QSize room() { return viewer().findChild<QScrollArea*>(QStringLiteral("arv_preview"))->viewport()->size(); }

    test::TempBook book;
    LayoutRegistry layouts;
    test::ScriptedFileChooser files;
    mainwindow::frmmainfrm window{ctx()};
    ReportsWiring* wiring = new ReportsWiring(ctx(), window, layouts, files);
};

TEST_F(ReportViewerPages, TurnsJumpsAndShowsEachPageAsTheWholeRunPrintsIt)
{
    click_entry(4);
    wait_for_count();
    ASSERT_TRUE(viewer().pages());
    const DisplayList whole = report::Paginator::run(*viewer().pages()->fresh(), book.db());
    const int n = int(whole.pages.size());
    ASSERT_GE(n, 5);
    EXPECT_EQ(viewer().findChild<QLabel*>(QStringLiteral("arv_page_count"))->text().trimmed(), QStringLiteral("of %1").arg(n));
    auto* box = viewer().findChild<QSpinBox*>(QStringLiteral("arv_page"));
    struct Step {
        const char* action;  // or null: type the page number
        int typed;
        int expected;  // from 0
    };
    for (const Step& step : {Step{nullptr, 0, 0}, Step{"arv_last", 0, n - 1}, Step{"arv_next", 0, n - 1}, Step{"arv_previous", 0, n - 2},
                             Step{"arv_first", 0, 0}, Step{"arv_previous", 0, 0}, Step{"arv_next", 0, 1}, Step{nullptr, 4, 3},
                             Step{nullptr, n + 40, n - 1}}) {
        if (step.action)
            tool(step.action);
        else if (step.typed > 0) {
            box->setValue(step.typed);
            QApplication::processEvents();
        }
        SCOPED_TRACE(step.action ? step.action : "typed");
        wait_for_page();
        EXPECT_EQ(viewer().browser().current(), step.expected);
        EXPECT_EQ(box->value(), step.expected + 1);
        // A turn with no page to go to is offered off.
        for (const char* back : {"arv_first", "arv_previous"})
            EXPECT_EQ(viewer().findChild<QAction*>(QLatin1String(back))->isEnabled(), step.expected > 0) << back;
        for (const char* on : {"arv_next", "arv_last"})
            EXPECT_EQ(viewer().findChild<QAction*>(QLatin1String(on))->isEnabled(), step.expected < n - 1) << on;
        ASSERT_TRUE(viewer().shown_page());
        EXPECT_EQ(drawn(*viewer().shown_page()), drawn(whole.pages[size_t(step.expected)]));
    }
    DisplayList last;
    last.pages.push_back(*viewer().shown_page());
    EXPECT_TRUE(test::lines_of(last).join(u'\n').contains(QStringLiteral("420 | Items Sold")));
}

// On a report of a few thousand rows, a page typed into the page box far in
// (the middle, the last, one just past a checkpoint) and back at the first
// shows as the whole run prints it, page number and every line, whatever
// order the report reads its rows in: end dates (sales), the contact flags,
// titles in the desktop's language (days since ended).
TEST_F(ReportViewerPages, PagesTypedFarInShowAsTheWholeRunPrintsThem)
{
    add_quarter_of_sales(book.db(), 3000);
    QApplication::setActiveWindow(&window);
    auto* box = viewer().findChild<QSpinBox*>(QStringLiteral("arv_page"));
    auto* label = viewer().findChild<QLabel*>(QStringLiteral("arv_page_count"));
    ASSERT_TRUE(box && label);
    for (const int node : {4, 15, 16}) {
        SCOPED_TRACE(report_tree_entries()[size_t(node)].caption.toStdString());
        click_entry(node);
        wait_for_count();
        const DisplayList whole = report::Paginator::run(*viewer().pages()->fresh(), book.db());
        const int n = int(whole.pages.size());
        ASSERT_GE(n, 40);
        EXPECT_EQ(label->text().trimmed(), QStringLiteral("of %1").arg(n));
        struct Jump {
            const char* name;
            int page;  // from 0
        };
        for (const Jump& jump : {Jump{"middle", n / 2}, Jump{"last", n - 1}, Jump{"past a checkpoint", 21}, Jump{"first", 0}}) {
            SCOPED_TRACE(jump.name);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::number(jump.page + 1));
            QTest::keyClick(box, Qt::Key_Return);
            wait_for_page();
            EXPECT_EQ(viewer().browser().current(), jump.page);
            EXPECT_EQ(box->value(), jump.page + 1);
            ASSERT_TRUE(viewer().shown_page());
            EXPECT_EQ(drawn(*viewer().shown_page()), drawn(whole.pages[size_t(jump.page)]));
        }
    }
}

// The last page of a long report stays right after a write: once the grids
// read the book again (a status view picked), the report is counted again
// beside the window and its last page shows the book as it is now.
TEST_F(ReportViewerPages, TheLastPageShownFollowsAWrite)
{
    add_quarter_of_sales(book.db(), 3000);
    click_entry(4);
    wait_for_count();
    tool("arv_last");
    wait_for_page();
    auto shown_text = [this] {
        DisplayList shown;
        if (viewer().shown_page())
            shown.pages.push_back(*viewer().shown_page());
        return test::lines_of(shown).join(u'\n');
    };
    ASSERT_TRUE(shown_text().contains(QStringLiteral("3420 | Items Sold"))) << shown_text().toStdString();

    // A sale's price written as nothing: the sales report leaves it out.
    book.db().execute(QStringLiteral("UPDATE seller SET Price = 0 WHERE rowid = (SELECT MAX(rowid) FROM seller)"));
    window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));

    EXPECT_TRUE(while_counting([&] { return shown_text().contains(QStringLiteral("3419 | Items Sold")); })) << shown_text().toStdString();
    wait_for_count();
    const DisplayList whole = report::Paginator::run(*viewer().pages()->fresh(), book.db());
    EXPECT_EQ(viewer().browser().current(), int(whole.pages.size()) - 1);
    ASSERT_TRUE(viewer().shown_page());
    EXPECT_EQ(drawn(*viewer().shown_page()), drawn(whole.pages.back()));
}

// With the keyboard in the page box after a page number typed and Enter,
// Ctrl+End and Ctrl+Home turn to the last and first page, as Last Page and
// First Page do.
TEST_F(ReportViewerPages, CtrlEndAndCtrlHomeTurnAsTheirButtonsWhileThePageBoxHasTheKeyboard)
{
    QApplication::setActiveWindow(&window);
    click_entry(4);
    wait_for_count();
    const int n = viewer().browser().count();
    ASSERT_GE(n, 5);
    auto* box = viewer().findChild<QSpinBox*>(QStringLiteral("arv_page"));
    struct Turn {
        Qt::Key key;
        const char* button;
        int expected; // from 0
    };
    for (const Turn& turn : {Turn{Qt::Key_End, "arv_last", n - 1}, Turn{Qt::Key_Home, "arv_first", 0}}) {
        SCOPED_TRACE(turn.button);
        for (const bool by_key : {true, false}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QStringLiteral("3"));
            QTest::keyClick(box, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(viewer().browser().current(), 2);
            ASSERT_EQ(QApplication::focusWidget(), box);
            if (by_key)
                QTest::keyClick(QApplication::focusWidget(), turn.key, Qt::ControlModifier);
            else
                tool(turn.button);
            QApplication::processEvents();
            EXPECT_EQ(viewer().browser().current(), turn.expected) << (by_key ? "key" : "button");
            EXPECT_EQ(box->value(), turn.expected + 1) << (by_key ? "key" : "button");
        }
    }
}

// A long report is counted while the window goes on answering: its first
// page shows with "of …", the count's progress and Cancel; Cancel stops the
// count and keeps what was counted; Last Page counts again and waits for it.
TEST_F(ReportViewerPages, CountsALongReportWhileTheWindowAnswers)
{
    add_quarter_of_sales(book.db(), 12000);
    const int connections = QSqlDatabase::connectionNames().size();
    auto* label = viewer().findChild<QLabel*>(QStringLiteral("arv_page_count"));
    auto* bar = viewer().findChild<QProgressBar*>(QStringLiteral("arv_progress"));
    QAction* cancel = viewer().findChild<QAction*>(QStringLiteral("arv_cancel"));
    ASSERT_TRUE(label && bar && cancel);
    click_entry(4);
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer().shown_page() != nullptr; }, 20000));
    ASSERT_TRUE(viewer().counting()) << "a count of 12,420 rows ended before its first page was looked at";
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("of \u2026"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    // The window turns pages while it counts.
    tool("arv_next");
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer().shown_page() && viewer().browser().current() == 1; }, 20000));
    const std::shared_ptr<const DisplayPage> second = viewer().shown_page();

    cancel->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !viewer().counting(); }, 20000));
    const DisplayList whole = report::Paginator::run(*viewer().pages()->fresh(), book.db());
    EXPECT_EQ(drawn(*second), drawn(whole.pages[1]));
    const int counted = viewer().pages()->progress().pages;
    EXPECT_LT(counted, int(whole.pages.size()));
    EXPECT_FALSE(viewer().pages()->progress().complete);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("of \u2026"));
    EXPECT_EQ(drawn(*viewer().shown_page()), drawn(whole.pages[1]));

    tool("arv_last");
    EXPECT_TRUE(viewer().counting());
    wait_for_count();
    EXPECT_EQ(viewer().browser().current(), int(whole.pages.size()) - 1);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("of %1").arg(whole.pages.size()));
    EXPECT_EQ(drawn(*viewer().shown_page()), drawn(whole.pages.back()));
    DisplayList last;
    last.pages.push_back(*viewer().shown_page());
    EXPECT_TRUE(test::lines_of(last).join(u'\n').contains(QStringLiteral("12420 | Items Sold"))) << test::lines_of(last).join(u'\n').toStdString();

    // A report dropped mid-count stops its thread, which closes its
    // connection on its own while the window goes on.
    click_entry(4);
    ASSERT_TRUE(viewer().counting());
    viewer().show_pages(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QSqlDatabase::connectionNames().size() == connections; }, 20000));
}

// Other reports picked one after another while a long one is counted:
// the last one picked shows, with its own first and last pages, and the
// reports left are dropped once their counts have ended on their own,
// closing their connections.
TEST_F(ReportViewerPages, AReportPickedWhileAnotherIsCountedShowsItsOwnPages)
{
    add_quarter_of_sales(book.db(), 12000);
    const int connections = QSqlDatabase::connectionNames().size();
    auto* label = viewer().findChild<QLabel*>(QStringLiteral("arv_page_count"));
    ASSERT_TRUE(label);
    click_entry(4);
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer().shown_page() != nullptr; }, 20000));
    ASSERT_TRUE(viewer().counting()) << "a count of 12,420 rows ended before its first page was looked at";
    std::vector<std::weak_ptr<const report::PagedReport>> left{viewer().pages()};
    click_entry(16);
    left.push_back(viewer().pages());
    click_entry(15);
    ASSERT_TRUE(viewer().pages());
    for (const auto& l : left)
        EXPECT_NE(l.lock(), viewer().pages());
    wait_for_count();
    const DisplayList whole = report::Paginator::run(*viewer().pages()->fresh(), book.db());
    const int n = int(whole.pages.size());
    ASSERT_GE(n, 5);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("of %1").arg(n));
    ASSERT_TRUE(viewer().shown_page());
    EXPECT_EQ(drawn(*viewer().shown_page()), drawn(whole.pages[0]));
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_TRUE(QTest::qWaitFor([&] { return left[i].expired(); }, 20000)) << "report " << i << " left was not dropped";
    // Only the shown report's own count read the book, and it has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QSqlDatabase::connectionNames().size() == connections; }, 20000));
    tool("arv_last");
    wait_for_page();
    EXPECT_EQ(viewer().browser().current(), n - 1);
    ASSERT_TRUE(viewer().shown_page());
    EXPECT_EQ(drawn(*viewer().shown_page()), drawn(whole.pages.back()));
}

TEST_F(ReportViewerPages, ZoomsFromTheFittedWidthAndFitsTheWholePage)
{
    click_entry(4);
    wait_for_count();
    ASSERT_TRUE(viewer().pages());
    // A new report fits the width of the room.
    EXPECT_NEAR(sheet().width(), room().width(), room().width() * 0.02);
    const int fitted = sheet().width();
    tool("arv_zoom_in");
    EXPECT_NEAR(sheet().width(), fitted * 1.25, fitted * 0.03);
    tool("arv_zoom_out");
    tool("arv_zoom_out");
    EXPECT_NEAR(sheet().width(), fitted / 1.25, fitted * 0.03);
    tool("arv_whole_page");
    EXPECT_LE(sheet().height(), room().height());
    EXPECT_LE(sheet().width(), room().width());
    tool("arv_page_width");
    EXPECT_NEAR(sheet().width(), fitted, fitted * 0.02);
    // Turning keeps the zoom.
    tool("arv_zoom_in");
    const QSize zoomed = sheet().size();
    tool("arv_next");
    EXPECT_EQ(sheet().size(), zoomed);
}

}
}
