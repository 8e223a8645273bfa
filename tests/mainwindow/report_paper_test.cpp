/*
 * Runs each test once per region: US English, British English and German. Each run starts a book
 * in that locale with a sale and a purchase, opens the reports page and sets the period boxes in
 * the locale's short date form. The margin test checks the default margin texts, the paper the
 * sales report comes out on, a retyped left margin, and an envelope printed through RecordPrint.
 * The date tests check the period proposed from the book's clock, dates typed or reformatted in
 * the boxes, the printed heading, and the period line in saved .txt, .xlsx and .pdf files.
 * Per-region expectations come from tables picked by the parameter's name.
 */
#include "composed_window.h"
#include "report_steps.h"
#include "saved_sheet.h"

#include "mainwindow/pages.h"
#include "reports/record_print.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "support/cups_pdf_queue.h"
#include "views/auction_views.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
// Positions in the report list. Entry 4 is the one the status bar calls "Sales between 2 dates -
// Full Report".
constexpr int sales_full_report = 4;
constexpr int purchases_full_report = 23;

// One test parameter. It gives the expected paper and the half inch typed with that locale's
// decimal separator.
struct Region {
    const char* name;
    QLocale locale;
    report::PaperSize paper;
    // Half an inch as the user types it there.
    const char* half_inch;
};

class ReportPaper : public ::testing::TestWithParam<Region> {
protected:
    ReportPaper()
    {
        // The book is started in the region's locale, which decides how dates and margin numbers
        // are shown and read.
        test::start_book(book, account, GetParam().locale);
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, Price, \"End\") VALUES "
                                         "('330012447101', 'Pewter tankard, Sheffield hallmark 1890s, lidded, glass bottom, 1 pint', ?, "
                                         "'eBay', 1, 1, 125000, '2026-02-18 19:30:00')"),
                          {account});
        // The purchase whose item number the envelope is printed for. Its address uses CRLF line
        // breaks.
        book.db().execute(QStringLiteral("INSERT INTO Bidder (Item, Title, username, Id, \"End\", Price, Completed, Trans_comp, Name, Address) "
                                         "VALUES ('220044810001', 'Meccano outfit No. 6 in original red box', ?, 'dockside_toys', "
                                         "'2026-02-12 20:00:00', 125000, 1, 0, 'Margarethe Vogelsang-Okonkwo', ?)"),
                          {account, QStringLiteral("Lindenstraße 14\r\nHinterhaus, 3. OG links\r\n60325 Frankfurt am Main\r\nHessen\r\nGermany")});
        composed.open();
        test::pick_account(composed.window, account);
        composed.window.set_current_page(mainwindow::reports_page);
        const QLocale& l = GetParam().locale;
        // Set directly in the locale's short form, with no key events, so the date boxes start in
        // the region's format.
        page().ctDEdit1_3->setText(l.toString(QDate(2026, 2, 1), QLocale::ShortFormat));
        page().ctDEdit1_4->setText(l.toString(QDate(2026, 2, 28), QLocale::ShortFormat));
    }

    reports::ReportsPage& page() { return *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page)); }

    // Clicks the entry in the report list and returns the pages shown.
    std::shared_ptr<const report::PagedReport> show_report(int node) { return test::click_report_entry(page(), node); }

    // The row of a table of cases by region that is this test's region.
    template <class Row, std::size_t N>
    static const Row& for_region(const Row (&rows)[N])
    {
        // Compares the strings' contents, not their pointers. Each table must hold a row for every
        // region named in the instantiation, because the result of the search is dereferenced.
        return *std::find_if(std::begin(rows), std::end(rows), [](const Row& r) { return GetParam().name == std::string(r.region); });
    }

    // The texts of the first page's heading.
    static QStringList heading(const report::PagedReport& pages)
    {
        // Collects only the non-empty page-header texts of page 0, so the report must have at
        // least one page.
        QStringList texts;
        for (const report::DisplayItem& item : pages.at(0)->items)
            if (item.section == report::SectionKind::PageHeader && !item.text.isEmpty())
                texts << item.text;
        return texts;
    }

    test::TempBook book;
    test::ComposedWindow composed{book.context()};
};

// The margin boxes start in the region's number form, run a report with
// those margins, and take half an inch typed the region's way; the report
// comes out on the region's paper, the envelope on DL wherever it prints.
TEST_P(ReportPaper, MarginsAndPaperFollowTheRegion)
{
    const Region& region = GetParam();
    // The first character of the locale's decimal point. For de_DE "0.25" becomes "0,25".
    const QChar point = region.locale.decimalPoint().front();
    const char* shown[] = {"0.25", "0.25", "0.50", "0.50"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(page().ctNEdit1[i]->text(), QString::fromLatin1(shown[i]).replace(u'.', point)) << i;

    const auto pages = show_report(sales_full_report);
    ASSERT_TRUE(pages) << book.context().status_bar.status().toStdString();
    EXPECT_EQ(pages->page.paper, region.paper);
    // The box's 0.25 became 360 and its 0.50 became 720 for the top and bottom, which is 1440
    // units to the inch.
    EXPECT_EQ(pages->page.left_margin, 360);
    EXPECT_EQ(pages->page.right_margin, 360);
    EXPECT_EQ(pages->page.top_margin, 720);
    EXPECT_EQ(pages->page.bottom_margin, 720);
    // Every item of the first page between the side margins.
    for (const report::DisplayItem& item : pages->at(0)->items)
        EXPECT_LE(item.rect.normalized().right(), pages->page.paper_width() - pages->page.right_margin + 1) << item.text.toStdString();

    // Box 0 is the left margin. After half an inch is typed into it, the left margin becomes 720.
    QLineEdit& left = *page().ctNEdit1[0];
    left.selectAll();
    QTest::keyClicks(&left, QString::fromLatin1(region.half_inch));
    const auto again = show_report(sales_full_report);
    ASSERT_TRUE(again) << book.context().status_bar.status().toStdString();
    // A rerun must yield a new pages object, not the one shown before.
    EXPECT_NE(again, pages);
    EXPECT_EQ(again->page.left_margin, 720);

    // Built apart from the page but given its current margin texts, so the retyped left margin of
    // 720 carries over to the envelope. The envelope paper is DL in every region.
    reports::RecordPrint print(book.context(), composed.report_layouts, composed.window.auction_views().seller());
    std::array<QString, 4> margins;
    for (size_t i = 0; i < 4; ++i)
        margins[i] = page().ctNEdit1[i]->text();
    const reports::ReportRunResult envelope = print.envelope(margins, QStringLiteral("220044810001"));
    ASSERT_TRUE(envelope.pages);
    EXPECT_EQ(envelope.pages->page.paper, report::PaperSize::EnvelopeDL);
    EXPECT_EQ(envelope.pages->page.left_margin, 720);
}

// The report period is proposed, read, printed and saved in one form, the
// user's short date: the boxes the page fills in, dates typed into them, the
// printed period line and the period line of the saved .txt, .xlsx and .pdf.
TEST_P(ReportPaper, PeriodKeepsTheUsersShortDateFromBoxToSavedFile)
{
    struct Forms {
        const char* region;
        const char* proposed_from;
        const char* proposed_to;
        const char* first;
        const char* last;
    };
    // en_US is M/d/yy, en_GB dd/MM/yyyy and de_DE dd.MM.yy. With the clock on 2026-12-13, the
    // proposed period runs from 13 November to 13 December 2026.
    const Forms all[] = {
        {"en_US", "11/13/26", "12/13/26", "2/1/26", "2/28/26"},
        {"en_GB", "13/11/2026", "13/12/2026", "01/02/2026", "28/02/2026"},
        {"de_DE", "13.11.26", "13.12.26", "01.02.26", "28.02.26"},
    };
    const Forms& form = for_region(all);
    const QString first = QString::fromLatin1(form.first), last = QString::fromLatin1(form.last);
    // A purchase of the account's own in the period too.
    book.db().execute(QStringLiteral("INSERT INTO Bidder (Item, Title, username, Id, \"End\", Price, Completed) VALUES "
                                     "('220044810002', 'Hornby O gauge clockwork tank engine, boxed', ?, ?, '2026-02-20 18:00:00', 98000, 1)"),
                      {account, account});

    // The proposed dates must follow this clock, and the test expects them only after the reports
    // page is left and entered again.
    book.clock.set(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    composed.window.set_current_page(mainwindow::list_page);
    composed.window.set_current_page(mainwindow::reports_page);
    EXPECT_EQ(page().ctDEdit1_3->text(), QLatin1String(form.proposed_from));
    EXPECT_EQ(page().ctDEdit1_4->text(), QLatin1String(form.proposed_to));

    for (auto [box, text] : {std::pair(page().ctDEdit1_3, first), std::pair(page().ctDEdit1_4, last)}) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    const QString out = book.folder() + QStringLiteral("/saved");
    QDir().mkpath(out);
    // The sales report finds the sale of 2026-02-18. The purchases report finds the purchase just
    // inserted, whose Id is the account itself.
    for (const int node : {sales_full_report, purchases_full_report}) {
        SCOPED_TRACE(node);
        const auto pages = show_report(node);
        ASSERT_TRUE(pages) << book.context().status_bar.status().toStdString();
        const QStringList head = heading(*pages);
        EXPECT_TRUE(head.contains(first) && head.contains(last)) << head.join(u'|').toStdString();
        // The row of the period is in the report: the period was read as printed.
        const QString printed = [&] {
            QStringList t;
            for (const report::DisplayItem& item : pages->at(0)->items)
                t << item.text;
            return t.join(u'|');
        }();
        EXPECT_TRUE(printed.contains(node == sales_full_report ? u"330012447101" : u"220044810002")) << printed.toStdString();

        for (const char* suffix : {"txt", "xlsx", "pdf"}) {
            SCOPED_TRACE(suffix);
            // One file per entry and format, for example period4.txt and period23.pdf.
            const QString path = out + QStringLiteral("/period%1.%2").arg(node).arg(QLatin1String(suffix));
            ASSERT_TRUE(test::save_report(page(), composed.files, path));
            ASSERT_EQ(book.context().status_bar.status(), QStringLiteral("Report saved to ") + path);
            // A PDF has no rows to read, so its extracted text only has to contain both dates.
            if (QLatin1String(suffix) == QLatin1String("pdf")) {
                const QString text = test::pdf_text(path);
                EXPECT_TRUE(text.contains(first) && text.contains(last)) << text.toStdString();
                continue;
            }
            QStringList period_line;
            // Keeps the last text row that holds "Between". That row is the period line.
            if (QLatin1String(suffix) == QLatin1String("txt")) {
                for (const QStringList& row : test::read_text_table(path))
                    if (row.contains(u"Between"))
                        period_line = row;
            } else {
                // The sheet reader sets missing when its helper is not installed, and the rest of
                // the test is then skipped.
                bool missing = false;
                const test::SheetRows rows = test::read_sheet(path, missing);
                if (missing)
                    GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
                for (const auto& row : rows) {
                    QStringList texts;
                    for (const test::SheetCell& c : row)
                        texts << (c.kind == u"s" || c.kind == u"d" ? c.text : QString());
                    // The dates stay dates, shown in the user's form.
                    if (texts.contains(u"Between")) {
                        period_line = texts;
                        for (const test::SheetCell& c : row) {
                            if (c.text == first || c.text == last) {
                                EXPECT_EQ(c.kind, u"d") << c.text.toStdString();
                            }
                        }
                    }
                }
            }
            EXPECT_TRUE(period_line.contains(first) && period_line.contains(last)) << period_line.join(u'|').toStdString();
        }
    }
}

// A date typed in the other year width, or without the leading zero, is
// shown in the short form once the box is left: the box says what the
// report's heading prints.
TEST_P(ReportPaper, ADateBoxShowsTheShortFormOnceLeft)
{
    struct Typed {
        const char* region;
        const char* from;
        const char* from_shown;
        const char* to;
        const char* to_shown;
    };
    // en_US types a four-digit year and is shown two digits. en_GB types two digits and is shown
    // four. de_DE types four digits and is shown two, keeping its leading zeros.
    const Typed all[] = {
        {"en_US", "02/01/2026", "2/1/26", "2/28/2026", "2/28/26"},
        {"en_GB", "01/02/26", "01/02/2026", "28/02/26", "28/02/2026"},
        {"de_DE", "01.02.2026", "01.02.26", "28.02.2026", "28.02.26"},
    };
    const Typed& typed = for_region(all);
    // The window is shown and activated so focus, and the Tab below, really move out of each box.
    composed.window.show();
    QApplication::setActiveWindow(&composed.window);
    for (auto [box, text] : {std::pair(page().ctDEdit1_3, typed.from), std::pair(page().ctDEdit1_4, typed.to)}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(text));
        // Tab leaves the box, and the text is expected in the short form only after this.
        QTest::keyClick(box, Qt::Key_Tab);
    }
    EXPECT_EQ(page().ctDEdit1_3->text(), QLatin1String(typed.from_shown));
    EXPECT_EQ(page().ctDEdit1_4->text(), QLatin1String(typed.to_shown));

    const auto pages = show_report(sales_full_report);
    ASSERT_TRUE(pages) << book.context().status_bar.status().toStdString();
    const QStringList printed = heading(*pages);
    // The heading must print exactly what the boxes show after the reformat.
    EXPECT_TRUE(printed.contains(page().ctDEdit1_3->text()) && printed.contains(page().ctDEdit1_4->text()))
        << printed.join(u'|').toStdString();
}

// Test names are taken from the region name, for example
// ReportPaper/MarginsAndPaperFollowTheRegion/de_DE. Only en_US expects Letter paper.
INSTANTIATE_TEST_SUITE_P(Regions, ReportPaper,
                         ::testing::Values(Region{"en_US", QLocale(QLocale::English, QLocale::UnitedStates), report::PaperSize::Letter, "0.5"},
                                           Region{"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), report::PaperSize::A4, "0.5"},
                                           Region{"de_DE", QLocale(QLocale::German, QLocale::Germany), report::PaperSize::A4, "0,5"}),
                         [](const auto& info) { return std::string(info.param.name); });

}
