/*
 * Checks that a table export saved by the runner matches, byte for byte, a file rebuilt from the
 * same run's laid-out pages. The fixture fills the book with 140 sales and 70 purchases, with long
 * titles, five-line addresses and items sold several times, so most reports run over several
 * pages. Each test runs a report with an export path set, then passes the returned pages to
 * write_text or write_xlsx and compares the two files. Spreadsheets are compared by the worksheet
 * and styles entries that a Python helper reads out of the archive.
 */
#include "../runner/report_fixture.h"
#include "platform/report/paged_report.h"
#include "platform/report/report_exporters.h"
#include "reports/layouts/report_layouts.h"
#include "reports/report_catalogue.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

// Save writes a table export on a road of its own that neither measures
// text nor breaks pages. Its cells must be the ones the laid-out pages give:
// every report of the list is saved both ways over a book of several pages
// of long titles, five-line addresses and multi-sale listings.
class TableExportRoads : public ::testing::Test {
protected:
    // Runs for each test, so every test starts from the same rows; the modulo arithmetic below
    // mixes sites, flags, prices and buyers so that reports meet both set and empty values and
    // amounts of several widths.
    TableExportRoads()
    {
        // The layouts take their current time from the fixture book's clock rather than the system
        // clock.
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        db::Database& db = f.book.db();
        auto sale = db.prepare(QStringLiteral(
            "INSERT INTO seller (item, username, site, Title, \"End\", Price, Completed, Reserve_met, Trans_comp, Feedback, Payment, "
            "transactionid, email, Id, Name, Address, Cost, Ship_cost, insure_cost, actual_ship_cost, fee_insertion, fee_final_value, "
            "status_date) VALUES (?, 'tidewater', ?, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 69000, ?, 45000, 3500, ?, ?)"));
        // Purchases go into a second table with the same buyer and address texts, so reports over
        // bought items also print long, multi-line cells.
        auto bought = db.prepare(QStringLiteral(
            "INSERT INTO Bidder (item, username, site, Title, \"End\", Price, ship_cost, cost, Completed, Trans_comp, Feedback, Payment, "
            "Id, Seller_id, name, address) VALUES (?, 'tidewater', 'eBay', ?, ?, ?, 12000, ?, 1, ?, ?, ?, 'tidewater', ?, ?, ?)"));
        const QStringList buyers{QStringLiteral("Margarethe Vogelsang-Okonkwo"), QStringLiteral("Erin Kowalczyk"),
                                 QStringLiteral("Finn Abernathy-Lindqvist")};
        for (int i = 0; i < 140; ++i) {
            // Some listings sell several times: a group of sales under one item.
            const QString item = QString::number(110400000000LL + i / 3);
            const QString title = i % 4 == 0
                ? QStringLiteral("Victorian brass carriage clock with original key, working 8-day movement, lot %1").arg(i)
                : QStringLiteral("Royal Worcester blush ivory jug %1").arg(i);
            // Ends spread over fourteen days, the hours over the day and the minutes in steps of 7
            // modulo 60, so sorting by end interleaves items: i = 30 lands two days after the
            // start, at 06:30.
            const QString end = QDateTime(QDate(2026, 2, 14).addDays(i % 14), QTime(i % 24, (i * 7) % 60)).toString(Qt::ISODate);
            const QString buyer = buyers[i % 3];
            // Five CRLF-separated lines with the name first, so every address prints over several
            // lines, and the house and flat numbers vary with i.
            const QString address = buyer + QStringLiteral("\r\n%1 Harbour Road\r\nFlat %2\r\nFalmouth, Cornwall\r\nTR11 2AA").arg(i + 2).arg(i % 9 + 1);
            // The values follow the placeholders in order. Every third sale (i % 3 == 0) gets
            // transaction id 0, feedback 1 and a NULL insure_cost, every fifth sale is on the
            // other site, and prices step by 123457 over fifty values.
            sale.execute({item, i % 5 ? QStringLiteral("eBay") : QStringLiteral("eBayUK"), title, end, qint64(100000 + (i % 50) * 123457),
                          i % 2, i % 3 == 0 ? 1 : 0, i % 4 ? 1 : 0, i % 3 ? QVariant(qint64(7000 + i)) : QVariant(qint64(0)),
                          QStringLiteral("buyer%1@example.com").arg(i % 7), QStringLiteral("buyer_%1").arg(i % 7), buyer, address,
                          qint64(150000 + i * 1000), i % 3 ? QVariant(qint64(2500)) : QVariant(), qint64(9870 + i * 31),
                          QDate(2026, 2, 28).toString(Qt::ISODate)});
            // Only the first 70 sales get a purchase row, each under its own item number.
            if (i < 70)
                bought.execute({QString::number(120500000000LL + i), title, end, qint64(250000 + i * 98765), qint64(i * 5000), i % 2, i % 3 == 0 ? 1 : 0,
                                i % 4 ? 1 : 0, QStringLiteral("seller_%1").arg(i % 5), buyer, address});
        }
        // Re-reads the seller rows after the inserts; the tests then pick one of them through
        // select_seller_row.
        f.seller.refresh();
    }

    // The file a full layout writes: every page of the viewer's count.
    static void write_from_pages(const report::PagedReport& pages, ExportType type, const QString& path)
    {
        // The run gives the sink every page in index order, each converted to a DisplayPage, which
        // are the same pages the runner returned.
        const report::PageRun run = [&pages](const report::PageSink& sink) {
            for (int i = 0; i < pages.page_count(); ++i)
                sink(report::DisplayPage(*pages.at(i)));
        };
        // Any type other than Text writes a spreadsheet; the tests pass only Text and Excel.
        if (type == ExportType::Text)
            report::write_text(run, path);
        else
            report::write_xlsx(run, path);
    }

    // What a spreadsheet's cells are: the worksheet and its formats, less
    // the file's dates.
    static QByteArray sheet_of(const QString& path)
    {
        QProcess py;
        // The helper writes only sheet1.xml followed by styles.xml. If Python or the file is
        // missing, the output is empty, and the caller's non-empty assertion on the laid-out file
        // catches that.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                 "sys.stdout.buffer.write(z.read('xl/worksheets/sheet1.xml') + z.read('xl/styles.xml'))"),
                  path});
        py.waitForFinished(60000);
        return py.readAllStandardOutput();
    }

    static QByteArray contents(const QString& path, ExportType type)
    {
        // Text files are compared as raw bytes; a file that cannot be opened yields an empty
        // array.
        if (type == ExportType::Excel)
            return sheet_of(path);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::ReportFixture f;
};

TEST_F(TableExportRoads, EveryReportSavesTheCellsItsPagesShow)
{
    // Only tree nodes whose catalogue entry names a layout are compared; all other entries are
    // skipped.
    std::vector<int> reports;
    for (int node = 0; node < int(report_tree_entries().size()); ++node)
        if (const CatalogueEntry* entry = catalogue_entry(node); entry && !entry->layout.isEmpty())
            reports.push_back(node);
    int compared = 0, long_ones = 0;
    for (const int node : reports)
        for (const ExportType type : {ExportType::Text, ExportType::Excel}) {
            const QString suffix = type == ExportType::Text ? QStringLiteral("txt") : QStringLiteral("xlsx");
            SCOPED_TRACE((report_tree_entries()[size_t(node)].caption + u' ' + suffix).toStdString());
            // Each node and type writes its own pair of files, so no comparison reads a file left
            // by another run.
            const QString saved = f.book.folder() + QStringLiteral("/saved%1.").arg(node) + suffix;
            const QString laid_out = f.book.folder() + QStringLiteral("/laid_out%1.").arg(node) + suffix;
            // The first item is selected again before every run, so reports that work on the
            // selected sale print its group of three sales.
            f.select_seller_row(QStringLiteral("110400000000"));
            // With these three fields set, the run saves the export to `saved` on the runner's own
            // road as well as returning the pages.
            f.runner.export_requested = true;
            f.runner.export_type = type;
            f.runner.export_path = saved;
            const ReportRunResult r = f.run(node);
            if (!r.pages || !QFile::exists(saved))
                continue;  // nothing found to print
            // The reference file is built from the pages of this same run, so both files come from
            // one query and one clock reading.
            write_from_pages(*r.pages, type, laid_out);
            const QByteArray want = contents(laid_out, type);
            ASSERT_FALSE(want.isEmpty());
            // The bytes are compared as std::string so that a mismatch prints both texts.
            EXPECT_EQ(contents(saved, type).toStdString(), want.toStdString());
            ++compared;
            if (r.pages->page_count() > 2)
                ++long_ones;
        }
    // The thresholds keep the skips above from passing unnoticed: more than 30 files compared, and
    // more than 15 of them from reports of three or more pages.
    EXPECT_GT(compared, 30);
    // The book runs most reports over several pages: page breaks are crossed.
    EXPECT_GT(long_ones, 15);
}

// A text taller than a page is split over pages by the layout, and so
// printed as two lines: the fast road hands such a report to the full one.
TEST_F(TableExportRoads, ASectionTallerThanAPageIsExportedAsItsPagesSplitIt)
{
    QString letter;
    // 160 copies of a sentence of about a hundred characters give some fifteen thousand characters
    // for each letter, which in an 8000-twip-wide field is far taller than one page.
    for (int i = 0; i < 160; ++i)
        letter += QStringLiteral("Thank you for your purchase of the Victorian brass carriage clock; it left today by tracked post. ");
    // Builds a fresh report on each call, so the two roads each get their own report from one
    // definition.
    auto make = [&letter] {
        auto r = std::make_shared<report::Report>();
        r->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        report::Section& head = r->add_section(report::SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
        report::Section& detail = r->add_section(report::SectionKind::Detail, QStringLiteral("Detail"), 300);
        report::Control caption;
        caption.text = QStringLiteral("Letter");
        caption.width = 3000;
        caption.height = 240;
        head.add(caption);
        // Two fields sit side by side: item at left 0 and 1400 wide, and the letter at left 1500
        // and 8000 wide. A non-zero left selects the wider width.
        for (const auto& [name, binding, left] : {std::tuple{"item", "item", 0}, std::tuple{"body", "letter", 1500}}) {
            report::Control c;
            c.kind = report::ControlKind::Field;
            c.name = QString::fromLatin1(name);
            c.binding = QString::fromLatin1(binding);
            c.left = left;
            c.width = left ? 8000 : 1400;
            c.height = 240;
            detail.add(c);
        }
        // The letter is bound as a query parameter, so each of the three rows carries the whole
        // text.
        r->query_sql = QStringLiteral("SELECT item, ? AS letter FROM seller WHERE username = 'tidewater' ORDER BY item LIMIT 3");
        r->query_values = {letter};
        return r;
    };
    const QString saved = f.book.folder() + QStringLiteral("/letters.txt");
    const QString laid_out = f.book.folder() + QStringLiteral("/letters_laid_out.txt");
    // export_table is given the factory rather than a report, while the reference pages come from
    // Paginator::run over another report built by make.
    report::export_table(report::TableFormat::Text, make, f.book.db(), saved);
    report::write_text([&](const report::PageSink& sink) { report::Paginator::run(*make(), f.book.db(), sink); }, laid_out);
    const QByteArray want = contents(laid_out, ExportType::Text);
    EXPECT_GT(want.count('\n'), 4);  // the heading, and each letter on more than one line
    EXPECT_EQ(contents(saved, ExportType::Text).toStdString(), want.toStdString());
}

}
}
