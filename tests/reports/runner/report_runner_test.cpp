/*
 * Runs each entry of the report catalogue through ReportFixture and checks what the runner leaves
 * behind: the status text, the date frame flag, the pages, the last layout built, the rows the
 * fixture layout printed and the records query it exposes. Headings and refused input must build
 * nothing and write nothing. Refused input covers no bids, an impossible date, a margin that is no
 * number or leaves too little sheet, a missing layout and a locked book. Export cases set the
 * runner's export fields before a run and read the written file back, some through the external
 * unzip and pdftotext programs.
 */
#include "report_fixture.h"
#include "support/book_lock.h"

#include "platform/report/paginator.h"
#include "reports/report_catalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using test::ReportFixture;

// Takes the list by value and sorts the copy, so expectations compare sets of rows without
// depending on the order a report prints them.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Replays a records query the runner exposes against the seller table through a fresh DataControl
// and lists each row's item. A test therefore checks which rows the query selects, not its SQL
// text.
QStringList items_of(db::Database& db, const RecordsQuery& q)
{
    db::DataControl dc(db);
    dc.set_record_source(QStringLiteral("seller"), q.where, q.order_sql);
    dc.refresh();
    QStringList out;
    for (qint64 i = 0; i < dc.record_count(); ++i)
        out << dc.row(i).value(QStringLiteral("item")).toString();
    return out;
}

// Entries are addressed by index because captions repeat: 1 and 22 share one, as do 18 and 21, so
// a caption alone cannot pick an entry. Index 24 is the last of the 25.
TEST(ReportTree, HoldsTheTwentyFiveEntriesByIndex)
{
    const auto& e = report_tree_entries();
    ASSERT_EQ(e.size(), 25u);
    EXPECT_EQ(e[1].caption, e[22].caption);
    EXPECT_EQ(e[18].caption, e[21].caption);
    EXPECT_EQ(e[20].level, 2);
    EXPECT_EQ(e[24].caption, QStringLiteral("Purchases between 2 Dates - Summary Report"));
}

TEST(ReportRunnerHeadings, ShowTheirTextsAndFrameAndBuildNothing)
{
    struct Case {
        int node;
        QString status;
        std::optional<bool> frame;
    };
    // Entry 0 writes "nothing" and entry 1 writes "accounting"; the other headings keep the "kept"
    // text set just before. The frame flag is hidden or shown per heading, and 25, one past the
    // last index, gives no frame value at all. No heading builds pages or a layout.
    for (const Case& c : {Case{0, "nothing", false}, Case{1, "accounting", false}, Case{11, "kept", false}, Case{14, "kept", false},
                          Case{19, "kept", false}, Case{22, "kept", true}, Case{25, "kept", std::nullopt}}) {
        ReportFixture f;
        f.book.status_bar.show_status(QStringLiteral("kept"));
        const ReportRunResult r = f.run(c.node);
        EXPECT_EQ(f.book.status_bar.status(), c.status) << c.node;
        EXPECT_EQ(r.date_frame, c.frame) << c.node;
        EXPECT_FALSE(r.pages) << c.node;
        EXPECT_EQ(f.last_layout, nullptr) << c.node;
    }
}

TEST(ReportRunnerRefusals, NoBidsRowBuildsNothing)
{
    // Entries 2, 3 and 13 need bids on the current row, and with T4 current each shows its refusal
    // text. An export is armed as well, which proves the refusal comes before any file is written
    // and before the invoice stamp touches Status_date.
    for (const auto& [node, text] : {std::pair{3, "Can't print invoice with no bids"}, std::pair{13, "Can't print mailing label with no bids"},
                                     std::pair{2, "Can't print invoice with no bids"}}) {
        ReportFixture f;
        f.select_seller_row(QStringLiteral("T4"));
        f.runner.export_requested = true;
        f.runner.export_path = f.book.folder() + QStringLiteral("/r.txt");
        f.runner.export_type = ExportType::Text;
        const ReportRunResult r = f.run(node);
        EXPECT_EQ(f.book.status_bar.status(), QString::fromUtf8(text));
        EXPECT_FALSE(r.pages);
        EXPECT_EQ(f.last_layout, nullptr);
        EXPECT_FALSE(QFile::exists(f.runner.export_path));
        EXPECT_TRUE(f.book.db().scalar(QStringLiteral("SELECT Status_date FROM seller WHERE item = 'T4'")).isNull());
    }
}

struct RowsCase {
    const char* name;
    int node;
    QStringList printed;
    // nullopt: the records query is cleared.
    std::optional<QStringList> records;
};

class CatalogueRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(CatalogueRows, SelectTheRowsOfTheFixtureBook)
{
    const RowsCase& c = GetParam();
    // Every case runs twice, under en_US and en_GB, with the period typed in each region's order.
    // The rows picked must not depend on whether the day or the month comes first.
    for (const bool day_first : {false, true}) {
        SCOPED_TRACE(day_first ? "en_GB" : "en_US");
        ReportFixture f;
        if (day_first) {
            f.book.context().locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
            f.book.context().locale_strings = core::read_locale_strings(f.book.context().locale);
            f.start_text = QStringLiteral("14/02/2026");
            f.end_text = QStringLiteral("28/02/2026");
        }
        const ReportRunResult r = f.run(c.node);
        // The prompter count is streamed as the failure message, since a shown dialog is what
        // usually goes with missing pages.
        ASSERT_TRUE(r.pages) << f.book.prompter.shown.size();
        EXPECT_EQ(sorted(f.printed), sorted(c.printed));
        // A case with a records list expects the runner to publish a query whose rows match it. A
        // case with nullopt expects no query at all.
        if (c.records) {
            ASSERT_TRUE(f.runner.report_records_sql);
            EXPECT_EQ(sorted(items_of(f.book.db(), *f.runner.report_records_sql)), sorted(*c.records));
        } else {
            EXPECT_FALSE(f.runner.report_records_sql);
        }
    }
}

// Printed names are items, except for entry 9, which groups rows and prints titles. The printed
// rows and the query's rows may differ: invoice_today_only prints only T1, yet its query spans T1,
// T2 and O1.
INSTANTIATE_TEST_SUITE_P(
    Entries, CatalogueRows,
    ::testing::Values(RowsCase{"invoice_today_only", 2, {"T1"}, QStringList{"T1", "T2", "O1"}},
                      RowsCase{"statement", 3, {"T1", "T2", "O1"}, QStringList{"T1", "T2", "O1"}},
                      RowsCase{"sales_full", 4, {"T1", "T2"}, QStringList{"T1", "T2"}},
                      RowsCase{"sales_summary", 5, {"T1", "T2"}, QStringList{"T1", "T2"}},
                      RowsCase{"sales_full_no_bids", 6, {"T1", "T2", "T4"}, QStringList{"T1", "T2", "T4"}},
                      RowsCase{"sales_summary_no_bids", 7, {"T1", "T2", "T4"}, QStringList{"T1", "T2", "T4"}},
                      RowsCase{"top_100", 8, {"T1", "T2", "T3", "T4"}, QStringList{"T1", "T2", "T3", "T4"}},
                      RowsCase{"top_100_combined", 9, {"Ming bowl", "Vase"}, std::nullopt},
                      RowsCase{"one_title", 10, {"T1", "T2"}, QStringList{"T1", "T2"}},
                      RowsCase{"auction_details", 12, {"T1"}, QStringList{"T1"}},
                      RowsCase{"mailing_label", 13, {"T1", "O1"}, QStringList{"T1", "O1"}},
                      RowsCase{"contact_summary", 15, {"T1", "T4"}, QStringList{"T1", "T4"}},
                      RowsCase{"days_ended_all", 16, {"T1", "T2", "T3", "T4"}, QStringList{"T1", "T2", "T3", "T4"}},
                      RowsCase{"days_ended_open", 17, {"T1", "T4"}, QStringList{"T1", "T4"}},
                      RowsCase{"feedback_seller", 18, {"T2"}, QStringList{"T2"}},
                      RowsCase{"bidder_summary", 20, {"B1"}, std::nullopt},
                      RowsCase{"feedback_bidder", 21, {"B2"}, std::nullopt},
                      RowsCase{"purchases_full", 23, {"B1", "B2"}, std::nullopt},
                      RowsCase{"purchases_summary", 24, {"B1", "B2"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportRunner, InvoiceStampsTheCurrentRowInTheBookFirst)
{
    ReportFixture f;
    // A value typed into the current row but not yet saved must reach the book before the invoice
    // runs. Afterwards the row holds both the typed comment and the stamp 2026-02-28, and the
    // control is no longer dirty.
    f.seller.set_value(QStringLiteral("Comments"), QStringLiteral("typed before printing"));
    f.run(2);
    EXPECT_EQ(f.book.db().scalar(QStringLiteral("SELECT Status_date FROM seller WHERE item = 'T1'")).toString(), QStringLiteral("2026-02-28"));
    EXPECT_EQ(f.book.db().scalar(QStringLiteral("SELECT Comments FROM seller WHERE item = 'T1'")).toString(), QStringLiteral("typed before printing"));
    EXPECT_FALSE(f.seller.dirty());
    EXPECT_EQ(f.book.status_bar.status(), QStringLiteral("Print Invoice"));
}

// The invoice holds the rows stamped as it ran: its pages, shown again or
// printed after the stamp changed, bill them still, never an empty page.
TEST(ReportRunner, APreviewedInvoiceKeepsItsRowsWhenTheirStampChanges)
{
    ReportFixture f;
    const ReportRunResult r = f.run(2);
    ASSERT_TRUE(r.pages);
    ASSERT_EQ(f.printed, QStringList{"T1"});
    f.book.db().execute(QStringLiteral("UPDATE seller SET Status_date = '2026-03-01' WHERE item = 'T1'"));
    f.printed.clear();
    // Asking for page 0 again makes the layout read its rows anew into printed. T1 must still be
    // there, even though its stamp now lies outside the period.
    ASSERT_TRUE(r.pages->at(0));
    EXPECT_EQ(f.printed, QStringList{"T1"});
}

TEST(ReportRunner, YesNoSortsKeepTheOrderTheOldBookGave)
{
    ReportFixture f;
    f.run(3);
    // Paid rows first, as an ascending sort on True = -1 listed them.
    EXPECT_EQ(f.printed.first(), QStringLiteral("T2"));
}

TEST(ReportRunner, SummaryEntriesAdjustTheLayout)
{
    ReportFixture f;
    f.run(5);
    ASSERT_NE(f.last_layout, nullptr);
    EXPECT_FALSE(f.last_layout->section(QStringLiteral("Detail")).visible);
    EXPECT_FALSE(f.last_layout->control(QStringLiteral("Label1")).visible);
    EXPECT_EQ(f.last_layout->control(QStringLiteral("lblReportTitle")).text, QStringLiteral("Sales Report for Period (Summary)"));
    EXPECT_EQ(f.last_layout->page.orientation, report::Orientation::Landscape);
    // Margins are in twips, 1440 to the inch. The fixture's left 0.25 gives 360 and its top 0.50
    // gives 720.
    EXPECT_EQ(f.last_layout->page.left_margin, 360);
    EXPECT_EQ(f.last_layout->page.top_margin, 720);
    // The dates the query used, not the box's text.
    EXPECT_EQ(f.last_layout->parameters.value(QStringLiteral("period_start")).toDate(), QDate(2026, 2, 14));
    EXPECT_EQ(f.last_layout->parameters.value(QStringLiteral("period_end")).toDate(), QDate(2026, 2, 28));
    EXPECT_EQ(f.last_layout->parameters.value(QStringLiteral("account")).toString(), QStringLiteral("tidewater"));
    // A second run on the same fixture builds the invoice with its own control geometry and a
    // portrait page. Nothing of the summary's landscape layout carries over.
    f.run(2);
    EXPECT_EQ(f.last_layout->control(QStringLiteral("lblReportTitle")).width, 3900);
    EXPECT_EQ(f.last_layout->control(QStringLiteral("txtUserid")).left, 4000);
    EXPECT_EQ(f.last_layout->page.orientation, report::Orientation::Portrait);
}

TEST(ReportRunner, JoinedColumnsCarryTheirTableNames)
{
    ReportFixture f;
    // joined_columns lists the columns of both tables for a single SELECT. The row comes back with
    // Name and Address qualified by their table, as Setup.Name and Seller.Address, while Title
    // keeps its bare name.
    const QString cols = joined_columns(f.book.db(), QStringLiteral("seller"), QStringLiteral("setup"));
    const auto row = f.book.db().rows(QStringLiteral("SELECT %1 FROM seller, setup WHERE setup.Userid = seller.username AND seller.item = 'T1'").arg(cols));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].value(QStringLiteral("Setup.Name")).toString(), QStringLiteral("Name of tidewater"));
    EXPECT_EQ(row[0].value(QStringLiteral("Seller.Address")).toString(), QStringLiteral("Buyer street"));
    EXPECT_EQ(row[0].value(QStringLiteral("Title")).toString(), QStringLiteral("Ming bowl"));
}

TEST(ReportRunnerPeriod, ReadsDayFirstUnderEnGbAndTakesTheWholeLastDay)
{
    ReportFixture f;
    f.book.context().locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    f.book.context().locale_strings = core::read_locale_strings(f.book.context().locale);
    // Under en_GB the text is read day first, so 14/02/2026 means 14 February.
    f.start_text = QStringLiteral("14/02/2026");
    f.end_text = QStringLiteral("28/02/2026");
    ASSERT_TRUE(f.run(4).pages);
    // T1 ends 14 Feb 00:00:00 and T2 28 Feb 23:59:59; T3 ends 1 Mar 00:00:00.
    EXPECT_EQ(sorted(f.printed), (QStringList{"T1", "T2"}));
}

TEST(ReportRunnerPeriod, ImpossibleDateRunsNothing)
{
    ReportFixture f;
    f.book.context().locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    f.book.context().locale_strings = core::read_locale_strings(f.book.context().locale);
    // 31 February does not exist, so the run stops at the period with "Invalid date". The date
    // frame stays shown, because this entry takes a period.
    f.start_text = QStringLiteral("31/02/2026");
    const ReportRunResult r = f.run(4);
    EXPECT_EQ(f.book.status_bar.status(), QStringLiteral("Invalid date"));
    EXPECT_FALSE(r.pages);
    EXPECT_EQ(f.last_layout, nullptr);
    EXPECT_EQ(r.date_frame, std::optional<bool>(true));
}

TEST(ReportRunnerMargins, ConvertToTwipsOrRefuse)
{
    // 0.75 inch times 1440 is 1080 twips. The reading follows the locale's decimal sign, so Dutch
    // "0,5" gives 720 and German "2,9" gives 4176.
    EXPECT_EQ(ReportRunner::read_margin(QStringLiteral("0.75"), QLocale(QLocale::English, QLocale::UnitedStates)), 1080.0f);
    EXPECT_EQ(ReportRunner::read_margin(QStringLiteral("1"), QLocale(QLocale::English, QLocale::UnitedKingdom)), 1440.0f);
    EXPECT_EQ(ReportRunner::read_margin(QStringLiteral("0,5"), QLocale(QLocale::Dutch, QLocale::Netherlands)), 720.0f);
    EXPECT_FALSE(ReportRunner::read_margin(QStringLiteral("abc"), QLocale(QLocale::English, QLocale::UnitedStates)));
    // 1e300 reads as a number but lies far beyond what a float holds, and it is refused too.
    EXPECT_FALSE(ReportRunner::read_margin(QStringLiteral("1e300"), QLocale(QLocale::English, QLocale::UnitedStates)));
    // A margin is a plain number: an amount of money is none, in any currency's sign.
    EXPECT_EQ(ReportRunner::read_margin(QStringLiteral("2,9"), QLocale(QLocale::German, QLocale::Germany)), 4176.0f);
    // Text that carries a currency sign or code is refused in each of these locales, even where
    // the number inside it would read.
    for (const auto& [text, locale] : {std::pair{"1 €", QLocale(QLocale::German, QLocale::Germany)},
                                       std::pair{"1,00 €", QLocale(QLocale::French, QLocale::France)},
                                       std::pair{"$1", QLocale(QLocale::English, QLocale::UnitedStates)},
                                       std::pair{"USD 1", QLocale(QLocale::English, QLocale::UnitedStates)}})
        EXPECT_FALSE(ReportRunner::read_margin(QString::fromUtf8(text), locale)) << text;

    ReportFixture f;
    f.margins[0] = QStringLiteral("0.75");
    f.run(16);
    EXPECT_EQ(f.last_layout->page.left_margin, 1080);
    // The third margin becomes unreadable. last_layout is cleared first, so the null check proves
    // that this run built no layout.
    f.margins[2] = QStringLiteral("abc");
    f.last_layout = nullptr;
    const ReportRunResult r = f.run(16);
    EXPECT_EQ(f.book.status_bar.status(), QStringLiteral("Invalid page margin"));
    EXPECT_FALSE(r.pages);
    EXPECT_EQ(f.last_layout, nullptr);
}

// Margins below 0, or that leave less than half the entry's sheet (as it
// lies) across or down, are refused as text that is no margin is; what
// leaves half or more runs.
TEST(ReportRunnerMargins, MarginsThatLeaveNoRoomAreRefused)
{
    // The case names give the sheet. Portrait Letter is 8.5 inches across, so 4.25 must remain:
    // 2.20 + 2.20 leaves 4.10 and is refused, while 2.00 + 2.00 leaves 4.50 and runs. Landscape A4
    // is about 11.69 across, with half about 5.85: 2.80 + 2.80 leaves 6.09 and runs, while 3.00 +
    // 3.00 leaves 5.69 and is refused. Left-only cases keep the fixture's 0.25 on the right, so
    // 5.50 leaves 5.94 and runs, while 6.00 leaves 5.44.
    const QLocale german(QLocale::German, QLocale::Germany), american(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* name;
        const QLocale& locale;
        int node;
        size_t first, second;
        const char* margin;
        bool refused;
    } cases[] = {
        {"6.00 + 6.00 across portrait Letter", american, 3, 0, 1, "6.00", true},
        {"4.25 + 4.25 across portrait Letter", american, 3, 0, 1, "4.25", true},
        {"4.00 + 4.00 across portrait Letter", american, 3, 0, 1, "4.00", true},
        {"2.20 + 2.20 across portrait Letter", american, 3, 0, 1, "2.20", true},
        {"2.00 + 2.00 across portrait Letter", american, 3, 0, 1, "2.00", false},
        {"-0.50 on the left of portrait Letter", american, 3, 0, 0, "-0.50", true},
        {"-0.01 at the top of portrait Letter", american, 3, 2, 2, "-0.01", true},
        {"0 + 0 across portrait Letter", american, 3, 0, 1, "0", false},
        {"6,00 + 6,00 across landscape A4", german, 4, 0, 1, "6,00", true},
        {"3,00 + 3,00 across landscape A4", german, 4, 0, 1, "3,00", true},
        {"2,80 + 2,80 across landscape A4", german, 4, 0, 1, "2,80", false},
        {"4,50 + 4,50 down landscape A4", german, 4, 2, 3, "4,50", true},
        {"5,80 + 5,80 down portrait A4", german, 3, 2, 3, "5,80", true},
        {"2,80 + 2,80 down portrait A4", german, 3, 2, 3, "2,80", false},
        {"6,00 on the left only", german, 4, 0, 0, "6,00", true},
        {"5,50 on the left only", german, 4, 0, 0, "5,50", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f;
        f.use_locale(c.locale);
        f.margins[c.first] = f.margins[c.second] = QString::fromLatin1(c.margin);
        // Clears the status, so the check below sees only what this run writes.
        f.book.status_bar.show_status(QString());
        const ReportRunResult r = f.run(c.node);
        EXPECT_EQ(r.pages == nullptr, c.refused);
        EXPECT_EQ(f.book.status_bar.status() == QStringLiteral("Invalid page margin"), c.refused) << f.book.status_bar.status().toStdString();
        if (c.refused) {
            EXPECT_EQ(f.last_layout, nullptr);
        }
    }
}

TEST(ReportRunnerAccounts, QuotesInTheAccountAndTitleJustWork)
{
    ReportFixture f;
    // An account name holding apostrophes must pass into the queries without breaking them or
    // raising a prompt. Entries 16 and 18 print both S rows, and the single-title entry 10 prints
    // only S1.
    f.book.context().selection.userid = QStringLiteral("shop'n'save");
    EXPECT_TRUE(f.run(16).pages);
    EXPECT_EQ(sorted(f.printed), (QStringList{"S1", "S2"}));
    EXPECT_TRUE(f.run(18).pages);
    EXPECT_EQ(sorted(f.printed), (QStringList{"S1", "S2"}));
    f.select_seller_row(QStringLiteral("S1"));
    EXPECT_TRUE(f.run(10).pages);
    EXPECT_EQ(f.printed, (QStringList{"S1"}));
    EXPECT_TRUE(f.book.prompter.shown.empty());
}

TEST(ReportRunnerErrors, MissingLayoutShowsReportError)
{
    ReportFixture f;
    // An empty registry leaves the runner no layout for entry 16. The run must end in exactly one
    // "Report Error" prompt and no pages.
    f.layouts = LayoutRegistry();
    const ReportRunResult r = f.run(16);
    EXPECT_FALSE(r.pages);
    ASSERT_EQ(f.book.prompter.shown.size(), 1u);
    EXPECT_EQ(f.book.prompter.shown[0].title, QStringLiteral("Report Error"));
}

// The book refuses the invoice's stamp: what was not done, then why, as a sentence.
TEST(ReportRunnerErrors, AnInvoiceOnABookInUseSaysWhyInASentence)
{
    ReportFixture f;
    // The lock lives only inside the lambda, so another program holds the book for the whole run
    // and lets it go before the checks.
    const ReportRunResult r = [&] {
        test::HeldBookLock other_program(f.book.path());
        return f.run(2);
    }();
    EXPECT_FALSE(r.pages);
    ASSERT_EQ(f.book.prompter.shown.size(), 1u);
    EXPECT_EQ(f.book.prompter.shown[0].title, QStringLiteral("Report Error"));
    EXPECT_EQ(f.book.prompter.shown[0].text,
              QStringLiteral("The report could not be made.\nThe book is in use by another program."));
}

class ReportRunnerExport : public ::testing::Test {
protected:
    // Arms a one-shot export and runs the entry, entry 4 by default. The runner must clear
    // export_requested afterwards. Heading 14 writes no saved message, so that message is checked
    // only for other entries.
    QString save(ExportType type, const QString& name, int node = 4)
    {
        f.runner.export_requested = true;
        f.runner.export_type = type;
        f.runner.export_path = f.book.folder() + u'/' + name;
        f.run(node);
        EXPECT_FALSE(f.runner.export_requested);
        if (node != 14) {
            EXPECT_EQ(f.book.status_bar.status(), QStringLiteral("Report saved to ") + f.runner.export_path);
        }
        return f.runner.export_path;
    }
    // Runs an external program, waits up to 20 seconds and returns its standard output as UTF-8
    // text for the containment checks.
    static QString tool(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    ReportFixture f;
};

TEST_F(ReportRunnerExport, WritesEachTypeFromTheSameReport)
{
    QFile text(save(ExportType::Text, QStringLiteral("q1.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The text export writes comma-separated fields, and the formatted amount is quoted because it
    // holds a comma itself.
    EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(QStringLiteral("Ming bowl,\"$1,204.50\"")));
    const QString htm = save(ExportType::Html, QStringLiteral("q1.htm"));
    EXPECT_TRUE(QFile::exists(htm));
    // The chosen .htm name is kept as it is, and no .html file is added beside it.
    EXPECT_FALSE(QFile::exists(htm + QStringLiteral(".html")));
    const QString xlsx = save(ExportType::Excel, QStringLiteral("q1.xlsx"));
    // The xlsx sheet stores the amount as the plain number 1204.5, not as the formatted text.
    EXPECT_TRUE(tool(QStringLiteral("unzip"), {"-p", xlsx, "xl/worksheets/sheet1.xml"}).contains(QStringLiteral("<v>1204.5</v>")));
    const QString pdf = save(ExportType::Pdf, QStringLiteral("q1.pdf"));
    EXPECT_TRUE(tool(QStringLiteral("pdftotext"), {pdf, "-"}).contains(QStringLiteral("Ming bowl")));
}

TEST_F(ReportRunnerExport, SaveOnAHeadingWritesNothingNowOrLater)
{
    // Saving on heading 14 must also drop the export request. Otherwise the next real run, entry
    // 4, would write the file, so no file starting with q1 may exist afterwards.
    save(ExportType::Text, QStringLiteral("q1.txt"), 14);
    f.run(4);
    EXPECT_EQ(QDir(f.book.folder()).entryList({"q1*"}, QDir::Files), QStringList());
}

}
}
