/*
 * Checks that reports agree across the printed page, the saved .txt and the saved .xlsx.
 * ReportsPageDriver opens the composed window on the Reports page for one account, types a period,
 * clicks a report entry and saves it through Save Report. Each test first fills a fresh book with
 * rows and fixes the clock where time matters. It then compares the printed lines with what it
 * reads back from the saved files. The spreadsheet checks skip when the .xlsx reader is
 * unavailable.
 */
#include "composed_window.h"
#include "report_steps.h"
#include "saved_sheet.h"

#include "mainwindow/pages.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "views/auction_views.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace gavelry;
using test::printed_lines;

namespace {

// The same account starts the book, owns every inserted row and is the one picked in the window.
const QString account = QStringLiteral("harbourfinds");

// The Reports page of the composed window: an entry clicked, and the report
// saved from it through Save Report.
class ReportsPageDriver {
public:
    // book_ is declared before composed, so composed's default initializer can use book_.context()
    // when the driver is built.
    explicit ReportsPageDriver(test::TempBook& book) : book_(book), out_(book.folder() + QStringLiteral("/saved"))
    {
        // mkpath also succeeds when the folder already exists, so every later save has a folder to
        // write into.
        QDir().mkpath(out_);
        composed.open();
        // The account is picked before the page changes, so the Reports page opens on that
        // account's book.
        test::pick_account(composed.window, account);
        composed.window.set_current_page(mainwindow::reports_page);
    }

    // The page is looked up and cast on every call instead of being stored.
    reports::ReportsPage& page() { return *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page)); }

    void type_period(const QString& from, const QString& to)
    {
        // ctDEdit1_3 takes the start date and ctDEdit1_4 the end date.
        for (auto [box, text] : {std::pair(page().ctDEdit1_3, from), std::pair(page().ctDEdit1_4, to)}) {
            // Selecting first makes the typed date replace the box's text instead of being added
            // to it.
            box->selectAll();
            QTest::keyClicks(box, text);
        }
    }

    // Returns null when the report did not show; callers assert on it and print the status bar to
    // say why.
    std::shared_ptr<const report::PagedReport> show_report(int node) { return test::click_report_entry(page(), node); }

    // Save Report into `name` under the folder saved into; the path, or empty when it did not save.
    QString save(const QString& name)
    {
        const QString path = out_ + u'/' + name;
        if (!test::save_report(page(), composed.files, path))
            return {};
        // A save counts only when the status bar reads exactly "Report saved to " plus this path.
        // Otherwise the actual status is recorded as a non-fatal failure, and the empty return
        // stops the caller's ASSERT_FALSE.
        if (book_.context().status_bar.status() != QStringLiteral("Report saved to ") + path) {
            ADD_FAILURE() << book_.context().status_bar.status().toStdString();
            return {};
        }
        return path;
    }

    test::TempBook& book_;
    const QString out_;
    test::ComposedWindow composed{book_.context()};
};

// The numbers of the first row of the sheet that holds `text`.
std::vector<double> numbers_beside(const test::SheetRows& sheet, const QString& text)
{
    std::vector<double> numbers;
    // Only an exact cell match counts, and only the first matching row is used.
    const auto row = std::find_if(sheet.begin(), sheet.end(), [&](const auto& r) {
        return std::any_of(r.begin(), r.end(), [&](const test::SheetCell& cell) { return cell.text == text; });
    });
    // With no matching row the result is empty, so the caller's comparison fails instead of
    // reading past the end.
    if (row != sheet.end())
        for (const test::SheetCell& cell : *row)
            if (cell.kind == u"n")
                numbers.push_back(cell.number);
    return numbers;
}

// An average is the exact sum over the count, rounded once to the cent the
// page shows, in the printed report and in the saved .txt and .xlsx alike.
// Each case is a month of sales and of purchases, of rows whose site the book
// does not know: their averages show no sign.
TEST(ReportAverages, AreTheExactQuotientRoundedOnceToTheCent)
{
    struct Case {
        const char* what;
        int month;
        std::vector<std::pair<int, qint64>> sales;  // how many at what price, in ten-thousandths
        const char* shown;
        double saved;
    };
    // Each case uses its own month (1, 3, 5, 7), so the period typed for it selects only its rows.
    const Case cases[] = {
        {"2,625.49 / 101 = 25.994950... just below half a cent", 1, {{50, 260000}, {51, 259900}}, "25.99", 25.99},
        {"2,625.50 / 101 = 25.995049... just above half a cent", 3, {{51, 260000}, {50, 259900}}, "26.00", 26.00},
        {"3 x 1.0050: exactly half a cent, away from zero", 5, {{3, 10050}}, "1.01", 1.01},
        {"0.0149 + 0.0150 = 0.02995 / 2: below half a cent", 7, {{1, 149}, {1, 150}}, "0.01", 0.01},
    };
    test::TempBook book;
    test::start_book(book, account);
    {
        // One transaction wraps the whole insert loop.
        db::Transaction t(book.db());
        db::Statement sale = book.db().prepare(QStringLiteral(
            "INSERT INTO seller (item, username, site, Title, \"End\", Price, Ship_cost, Cost, Completed, Reserve_met) "
            "VALUES (?, ?, 'eBay', ?, ?, ?, 45000, 120000, 1, 1)"));
        db::Statement purchase = book.db().prepare(QStringLiteral(
            "INSERT INTO Bidder (Item, Title, username, Id, \"End\", Price, Ship_cost, Completed) VALUES (?, ?, ?, ?, ?, ?, 45000, 1)"));
        // item keeps counting across cases, so every row gets a distinct item number and day. item
        // % 28 keeps the day between 1 and 28 in every month; for example, item 30 ends on day 3.
        int item = 0;
        for (const Case& c : cases)
            for (const auto& [count, price] : c.sales)
                for (int i = 0; i < count; ++i, ++item) {
                    const QString end = QDateTime(QDate(2026, c.month, 1 + item % 28), QTime(19, 45)).toString(Qt::ISODate);
                    const QString title = QStringLiteral("Victorian brass carriage clock with key, working, lot %1").arg(item);
                    sale.execute({QString::number(330012400000LL + item), account, title, end, price});
                    // Each sale has a purchase with the same price and end, so both reports
                    // average the same set of prices.
                    purchase.execute({QString::number(220044800000LL + item), title, account, account, end, price});
                }
        t.commit();
    }
    ReportsPageDriver reports(book);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QDate from(2026, c.month, 1);
        // Gives the first through the last day of the month, for example 3/1/26 to 3/31/26 for
        // March.
        reports.type_period(from.toString(QStringLiteral("M/d/yy")), from.addMonths(1).addDays(-1).toString(QStringLiteral("M/d/yy")));
        for (const auto& [node, caption] : {std::pair(4, QStringLiteral("Average Final Price")), std::pair(23, QStringLiteral("Average Price"))}) {
            SCOPED_TRACE(caption.toStdString());
            const auto pages = reports.show_report(node);
            ASSERT_TRUE(pages) << book.context().status_bar.status().toStdString();
            QStringList footer;
            // The caption is searched on every page, and it must print on exactly one line.
            for (int p = 0; p < pages->page_count(); ++p)
                for (const QString& line : printed_lines(*pages->at(p)))
                    if (line.contains(caption))
                        footer << line;
            ASSERT_EQ(footer.size(), 1) << footer.join(u'\n').toStdString();
            // The value must be a whole '|' cell, so "26.00" does not match inside a longer number
            // such as "126.00".
            EXPECT_TRUE(footer.front().split(u'|').contains(QLatin1String(c.shown))) << footer.front().toStdString();

            // The node is part of the file name, so the two reports' files stay separate.
            const QString txt = reports.save(QStringLiteral("average%1.txt").arg(node));
            ASSERT_FALSE(txt.isEmpty());
            const auto rows = test::read_text_table(txt);
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const QStringList& r) { return r.contains(caption); });
            ASSERT_NE(row, rows.end());
            EXPECT_TRUE(row->contains(QLatin1String(c.shown))) << row->join(u'|').toStdString();

            const QString xlsx = reports.save(QStringLiteral("average%1.xlsx").arg(node));
            ASSERT_FALSE(xlsx.isEmpty());
            bool missing = false;
            const test::SheetRows sheet = test::read_sheet(xlsx, missing);
            if (missing)
                GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
            // The sheet holds one number beside the caption: the rounded value, not the exact
            // quotient.
            EXPECT_EQ(numbers_beside(sheet, caption), std::vector<double>{c.saved});
        }
    }
}

// The days since an auction ended are whole days, rounded once (half to
// even, as the page shows them) from the exact time: the saved .txt and
// .xlsx hold the day count the page prints.
TEST(ReportDayCounts, AreTheWholeDaysThePageShows)
{
    struct Case {
        const char* item;
        qint64 seconds_ago;
        const char* shown;
        double saved;
    };
    // 43200 seconds is half a day; 42336 and 44064 seconds are 0.49 and 0.51 of a day.
    const Case cases[] = {
        {"330012440001", 2 * 86400 + 43200, "2", 2},      // two and a half days: to the even 2
        {"330012440002", 3 * 86400 + 43200, "4", 4},      // three and a half: to the even 4
        {"330012440003", 12 * 86400 + 42336, "12", 12},   // 12.49 days
        {"330012440004", 12 * 86400 + 44064, "13", 13},   // 12.51 days
    };
    test::TempBook book;
    test::start_book(book, account);
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
    // With the clock fixed, each End is now minus seconds_ago, so the day counts are exact.
    book.clock.set(now);
    for (const Case& c : cases)
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, \"End\", Price, Completed, Reserve_met, Trans_comp, Id) "
                                         "VALUES (?, ?, 'eBay', 'Edwardian silver-plated toast rack, four bars, maker marked', ?, 185000, 1, 1, 0, "
                                         "'brightwater_antiques')"),
                          {QLatin1String(c.item), account, now.addSecs(-c.seconds_ago).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    ReportsPageDriver reports(book);
    const auto pages = reports.show_report(17);
    ASSERT_TRUE(pages) << book.context().status_bar.status().toStdString();
    // Only the first page is read; the four rows are expected to print on it.
    const QStringList lines = printed_lines(*pages->at(0));
    const QString txt = reports.save(QStringLiteral("days.txt"));
    const QString xlsx = reports.save(QStringLiteral("days.xlsx"));
    ASSERT_FALSE(txt.isEmpty() || xlsx.isEmpty());
    const auto text_rows = test::read_text_table(txt);
    bool missing = false;
    const test::SheetRows sheet = test::read_sheet(xlsx, missing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString item = QLatin1String(c.item);
        // A row is found by a cell equal to the item number, and the day count must be its last
        // cell.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.split(u'|').contains(item); });
        ASSERT_NE(line, lines.end());
        EXPECT_EQ(line->split(u'|').last(), QLatin1String(c.shown)) << line->toStdString();
        const auto row = std::find_if(text_rows.begin(), text_rows.end(), [&](const QStringList& r) { return r.contains(item); });
        ASSERT_NE(row, text_rows.end());
        EXPECT_TRUE(row->contains(QLatin1String(c.shown))) << row->join(u'|').toStdString();
        // When the reader is missing, the loop still checks the printed lines and the .txt for
        // every case. The test skips only after that.
        if (missing)
            continue;
        EXPECT_EQ(numbers_beside(sheet, item), std::vector<double>{c.saved});
    }
    if (missing)
        GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
}

// Invoice, statement and mailing label saved as a spreadsheet: every cell
// holds one printed text, a caption apart from its field, and a five-line
// address is one cell with line feeds only.
TEST(DocumentSheets, EachCellHoldsOnePrintedText)
{
    // Both addresses use CRLF line breaks; the sheet is expected to hold them with line feeds
    // only.
    const QString buyer_address = QStringLiteral("ul. Marszałkowska 84/92 m. 117\r\nKlatka C, piętro 4\r\n00-514 Warszawa\r\n"
                                                 "woj. mazowieckie\r\nPoland");
    const QString own_address = QStringLiteral("Unit 7, Albion Works\r\n14 Canal Street\r\nHebden Bridge\r\nWest Yorkshire HX7 8AD\r\n"
                                               "United Kingdom");
    test::TempBook book;
    test::start_book(book, account);
    book.clock.set(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    book.db().execute(QStringLiteral("UPDATE setup SET Name = 'Harbour Finds Ltd', Address = ?"), {own_address});
    // Two sales to the same buyer that differ in title, price, Payment and transactionid.
    for (int i = 0; i < 2; ++i)
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, \"End\", Price, Ship_cost, insure_cost, total_tax, "
                                         "Quantity, Completed, Reserve_met, Trans_comp, Payment, transactionid, Email, Id, Name, Address, "
                                         "Status_date) VALUES (?, ?, 'eBay', ?, '2026-12-08 20:15:00', ?, 125000, 0, 0, 1, 1, 1, 0, ?, ?, "
                                         "'zoe.lukasiewicz@example.pl', 'zoe_lm', 'Zoë Łukasiewicz-Müller', ?, '2026-12-13')"),
                          {QString::number(330012447101LL + i), account,
                           i ? QStringLiteral("Royal Doulton Bunnykins nursery plate, 1937 backstamp, Barbara Vernon")
                             : QStringLiteral("Art Deco chrome and bakelite table lamp, original shade, rewired 2025"),
                           qint64(i ? 345000 : 1287500), i, 5001 + i, buyer_address});
    ReportsPageDriver reports(book);
    for (const auto& [node, name] : {std::pair(2, "invoice"), std::pair(3, "statement"), std::pair(13, "label")}) {
        SCOPED_TRACE(name);
        const auto pages = reports.show_report(node);
        ASSERT_TRUE(pages) << book.context().status_bar.status().toStdString();
        // What the page prints, as a cell holds it: texts, apart from the
        // amounts, numbers and dates the sheet keeps as such.
        QSet<QString> printed;
        // Kept: non-blank text items that are neither numbers nor dates and are outside the page
        // footer. Each is converted to LF and trimmed, so it compares with sheet cells the same
        // way the cells are read.
        for (const report::DisplayItem& item : pages->at(0)->items)
            if (item.kind == report::ItemKind::Text && !item.text.trimmed().isEmpty() && !item.number && !item.date
                && item.section != report::SectionKind::PageFooter)
                printed << QString(item.text).replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed();
        for (const char* must : {"Zoë Łukasiewicz-Müller", "To:"})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(must))) << must;
        EXPECT_TRUE(printed.contains(QString(buyer_address).replace(QLatin1String("\r\n"), QLatin1String("\n"))));

        const QString path = reports.save(QStringLiteral("%1.xlsx").arg(QLatin1String(name)));
        ASSERT_FALSE(path.isEmpty());
        bool missing = false;
        const test::SheetRows sheet = test::read_sheet(path, missing);
        if (missing)
            GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
        QSet<QString> saved;
        for (const auto& row : sheet)
            for (const test::SheetCell& cell : row) {
                // Only string cells are compared, just as numbers and dates were left out of the
                // printed set.
                if (cell.kind != u"s" || cell.text.isEmpty())
                    continue;
                const QString text = cell.text.trimmed();
                // _x000D_ is the escaped form of a carriage return inside an .xlsx string.
                EXPECT_FALSE(text.contains(u'\r') || text.contains(QLatin1String("_x000D_"))) << text.toStdString();
                // The check runs both ways: every cell matches one printed text, and every printed
                // text has its own cell. A caption joined with its field fails on both sides.
                EXPECT_TRUE(printed.contains(text)) << "a cell holds what no one field printed: \"" << text.toStdString() << "\"";
                saved << text;
            }
        for (const QString& text : printed)
            EXPECT_TRUE(saved.contains(text)) << "no cell of its own for \"" << text.toStdString() << "\"";
    }
}

}
