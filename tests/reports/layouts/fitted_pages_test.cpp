#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "platform/report/paginator.h"
#include "platform/report/value_format.h"
#include "reports/layouts/layout_kit.h"
#include "reports/layouts/report_layouts.h"
#include "reports/report_catalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>
#include <string>

namespace gavelry::reports {
namespace {

using namespace report;

const QLocale german(QLocale::German, QLocale::Germany), french(QLocale::French, QLocale::France),
    american(QLocale::English, QLocale::UnitedStates);

struct Drawn {
    QSet<double> sizes;
    QHash<QString, Twips> headings;
};

// The fixture book, run through the real layouts in a region's settings.
class FittedPages : public ::testing::Test {
protected:
    FittedPages() { register_report_layouts(f.layouts, [this] { return f.book.clock.now(); }); }

    void use(const QLocale& locale)
    {
        f.book.context().locale = locale;
        f.book.context().locale_strings = core::read_locale_strings(locale);
        f.start_text = locale.toString(QDate(2026, 2, 1), QLocale::ShortFormat);
        f.end_text = locale.toString(QDate(2026, 2, 28), QLocale::ShortFormat);
        for (QString& m : f.margins)
            m = locale.toString(0.5, 'f', 2);
        f.margins[0] = f.margins[1] = locale.toString(0.25, 'f', 2);
    }

    // Every column a layout shows as an amount holds `ten_thousandths`, in
    // every row of the tables that have it.
    void every_amount(qint64 ten_thousandths)
    {
        QSet<QString> bound;
        for (const QString& name : f.layouts.names()) {
            auto r = f.layouts.create(name);
            for (const Section& s : r->sections())
                for (const Control& c : s.controls)
                    if (c.money && !c.binding.isEmpty())
                        bound.insert(c.binding.section(u'.', -1).toLower());
        }
        db::Database& db = f.book.db();
        for (const char* table : {"seller", "Bidder"})
            for (const db::Record& column : db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)))) {
                const QString name = column.value(QStringLiteral("name")).toString();
                if (bound.contains(name.toLower()))
                    db.execute(QStringLiteral("UPDATE %1 SET \"%2\" = ?").arg(QLatin1String(table), name), {ten_thousandths});
            }
        f.seller.refresh();
        f.select_seller_row(QStringLiteral("T1"));
    }

    // The font sizes the layout gives its texts, and the heights of its headings' boxes.
    Drawn drawn(const QString& layout)
    {
        Drawn d;
        auto r = f.layouts.create(layout);
        for (const Section& s : r->sections())
            for (const Control& c : s.controls) {
                d.sizes.insert(c.font.points);
                if (s.kind == SectionKind::PageHeader && c.kind == ControlKind::Label && !c.text.isEmpty())
                    d.headings.insert(c.text, c.height);
            }
        return d;
    }

    test::ReportFixture f;
};

// The faults of a printed report: a text outside its box or smaller than
// its layout prints it, a text over another or a rule through one, a page
// with no row.
QStringList faults_of(const DisplayList& list, const Drawn& drawn)
{
    QStringList faults;
    for (size_t p = 0; p < list.pages.size(); ++p) {
        const QString at = QStringLiteral("page %1: ").arg(p + 1);
        std::vector<std::pair<QRectF, const DisplayItem*>> inked;
        bool rows = false;
        for (const DisplayItem& item : list.pages[p].items) {
            if (item.kind != ItemKind::Text || item.text.trimmed().isEmpty())
                continue;
            const QRectF ink = ink_of(item);
            inked.push_back({ink, &item});
            if (!item.rect.adjusted(-1, -1, 1, 1).contains(ink))
                faults << at + QStringLiteral("\"%1\" leaves its box (%2..%3 across, %4..%5 down; ink %6..%7, %8..%9)")
                                   .arg(item.text)
                                   .arg(item.rect.left()).arg(item.rect.right()).arg(item.rect.top()).arg(item.rect.bottom())
                                   .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom());
            // A heading keeps to the height its box was drawn with: the rules under it stay below it.
            const auto h = drawn.headings.find(item.text);
            const size_t lines = text_lines(item.text, item.font, item.rect.width(), item.align).size();
            if (h != drawn.headings.end() && item.section == SectionKind::PageHeader && lines > 1
                && ink.height() > *h + 1)
                faults << at + QStringLiteral("the heading \"%1\" hangs below its box").arg(item.text);
            if (!drawn.sizes.contains(item.font.points))
                faults << at + QStringLiteral("\"%1\" prints at %2 pt").arg(item.text).arg(item.font.points);
            if (item.section != SectionKind::PageHeader && item.section != SectionKind::PageFooter && item.section != SectionKind::ReportHeader)
                rows = true;
        }
        if (!rows && p > 0)
            faults << at + QStringLiteral("no row");
        for (size_t a = 0; a < inked.size(); ++a) {
            for (size_t b = a + 1; b < inked.size(); ++b)
                if (inked[a].first.intersects(inked[b].first))
                    faults << at + QStringLiteral("\"%1\" prints over \"%2\"").arg(inked[a].second->text, inked[b].second->text);
            const QRectF& ink = inked[a].first;
            for (const DisplayItem& rule : list.pages[p].items)
                if (test::runs_through(rule, ink))
                    faults << at + QStringLiteral("a rule runs through \"%1\"").arg(inked[a].second->text);
        }
    }
    return faults;
}

// Every entry of the report list, in French settings, on a book with
// 123 456,78 € in every amount: each text in its box at its own size, none
// over another, no heading cut by its frame, no page without a row.
TEST_F(FittedPages, EveryEntryFitsItsFiguresUnderFrenchSettings)
{
    use(french);
    every_amount(1234567800);
    int reports = 0;
    for (int node = 0; node < int(report_tree_entries().size()); ++node) {
        const CatalogueEntry* entry = catalogue_entry(node);
        if (!entry || entry->layout.isEmpty())
            continue;
        SCOPED_TRACE(report_tree_entries()[size_t(node)].caption.toStdString());
        const ReportRunResult r = f.run(node);
        ASSERT_TRUE(r.pages) << f.book.context().status_bar.status().toStdString();
        ++reports;
        const QStringList faults = faults_of(r.pages->whole(), drawn(entry->layout));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
    EXPECT_EQ(reports, 19);
}

// Amounts of four to nine figures in German and French settings: the sales,
// contact, top 100 and purchase reports keep each in its box at the size of
// its line (the box grows downwards where the sheet has no room to widen it).
TEST_F(FittedPages, FourToNineFigureAmountsStayInTheirBoxes)
{
    const qint64 amounts[] = {123400, 1234500, 12345600, 123456700, 1234567800, 12345678900};
    for (const QLocale& locale : {german, french}) {
        use(locale);
        for (const qint64 amount : amounts) {
            every_amount(amount);
            for (const int node : {4, 8, 9, 15, 23}) {
                SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(amount) + " " +
                             report_tree_entries()[size_t(node)].caption.toStdString());
                const ReportRunResult r = f.run(node);
                ASSERT_TRUE(r.pages);
                const QStringList faults = faults_of(r.pages->whole(), drawn(catalogue_entry(node)->layout));
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            }
        }
    }
}

// Where the sheet has room (A4 lies wider than the Letter the layouts were
// drawn on), a four-figure amount keeps to one line in its column.
TEST_F(FittedPages, AFourFigureAmountKeepsToOneLineOnA4)
{
    for (const QLocale& locale : {german, french}) {
        use(locale);
        every_amount(12345600);
        const QString shown = format_value(money_value(core::Money::from_cents(123456)), QStringLiteral("currency"), locale);
        for (const int node : {4, 8, 15}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + report_tree_entries()[size_t(node)].caption.toStdString());
            const ReportRunResult r = f.run(node);
            ASSERT_TRUE(r.pages);
            const DisplayList list = r.pages->whole();
            const QSet<double> sizes = drawn(catalogue_entry(node)->layout).sizes;
            int amounts = 0;
            for (const DisplayPage& page : list.pages)
                for (const DisplayItem& item : page.items)
                    if (item.kind == ItemKind::Text && item.text == shown) {
                        ++amounts;
                        EXPECT_TRUE(sizes.contains(item.font.points)) << item.text.toStdString() << " at " << item.font.points << " pt";
                        EXPECT_EQ(text_lines(item.text, item.font, item.rect.width(), item.align).size(), 1u) << item.text.toStdString();
                    }
            EXPECT_GT(amounts, 0);
        }
    }
}

// The "d-mmm-yy" dates take the month's abbreviation without its own dot.
TEST_F(FittedPages, MonthNameDatesLeaveOutTheAbbreviationsDot)
{
    const struct {
        const QLocale& locale;
        const char16_t* two_digit;
        const char16_t* four_digit;
    } cases[] = {{french, u"3-nov-26", u"14-déc-2026"}, {german, u"3-Nov-26", u"14-Dez-2026"}, {american, u"3-Nov-26", u"14-Dec-2026"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(format_value(QDate(2026, 11, 3), QStringLiteral("d-mmm-yy"), c.locale), QString::fromUtf16(c.two_digit));
        EXPECT_EQ(format_value(QDate(2026, 12, 14), QStringLiteral("d-mmm-yyyy"), c.locale), QString::fromUtf16(c.four_digit));
        EXPECT_EQ(format_value(QDate(2026, 5, 9), QStringLiteral("d-mmm-yy"), c.locale),
                  QStringLiteral("9-") + c.locale.monthName(5, QLocale::ShortFormat).remove(u'.') + QStringLiteral("-26"));
    }
    // On the page: the sales report's end dates.
    use(french);
    const ReportRunResult r = f.run(4);
    ASSERT_TRUE(r.pages);
    const QString page = test::lines_of(*r.pages).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("14-févr-26"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("févr."))) << page.toStdString();
}

// A report footer that prints nothing and does not fit under the last row
// (as the Top 100 layouts' empty footers) opens no page of its own: the
// rows fill the page exactly, then the footer would need one more.
TEST(EmptyFooter, OpensNoPageWithoutRows)
{
    for (const int rows_over : {0, 1}) {
        Report r;
        r.page.top_margin = r.page.bottom_margin = 720;
        Section& head = r.add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
        head.add(kit::label(QStringLiteral("heading"), QStringLiteral("Rank   Title   Buyer Name"), 0, 0, 6000, 288));
        Section& d = r.add_section(SectionKind::Detail, QStringLiteral("Detail"), 300);
        d.add(kit::field(QStringLiteral("title"), QStringLiteral("Title"), 0, 0, 6000, 288));
        Section& foot = r.add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
        foot.add(kit::label(QStringLiteral("note"), QStringLiteral("Values in RED indicate that you may not have entered a value for this field."),
                            0, 0, 7008, 288));
        r.add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 675);
        const Twips body = r.page.paper_height() - 1440 - 300 - 300;
        const int n = int(body / 300) + rows_over;
        auto fields = std::make_shared<const db::FieldList>(QStringList{QStringLiteral("Title")});
        std::vector<db::Record> rows;
        for (int i = 0; i < n; ++i)
            rows.emplace_back(fields, std::vector<QVariant>{QStringLiteral("Art deco bronze table lamp, marble base, lot %1").arg(i)});
        const DisplayList list = Paginator::run(r, rows);
        SCOPED_TRACE(n);
        EXPECT_EQ(list.pages.size(), size_t(1 + rows_over));
        for (size_t p = 0; p < list.pages.size(); ++p)
            EXPECT_TRUE(std::any_of(list.pages[p].items.begin(), list.pages[p].items.end(),
                                    [](const DisplayItem& i) { return i.section == SectionKind::Detail && !i.text.isEmpty(); }))
                << "page " << p + 1 << " of " << list.pages.size() << " holds no row";
    }
}

// The cells of a saved workbook's rows, as text.
std::vector<QStringList> workbook_rows(const QString& path, bool& missing_reader)
{
    const char* script = R"py(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([['' if c.value is None else str(c.value) for c in r] for r in ws.iter_rows()]))
)py";
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    std::vector<QStringList> rows;
    if (!py.waitForFinished(60000))
        return rows;
    missing_reader = py.readAllStandardError().contains("ModuleNotFoundError");
    for (const QJsonValue& r : QJsonDocument::fromJson(py.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& c : r.toArray())
            cells << c.toString();
        rows.push_back(cells);
    }
    return rows;
}

// Purchases between 2 Dates – Full Report saved as text and as a workbook:
// the heading reads as the page prints it, "Between <start> and <end>".
TEST_F(FittedPages, SavedTablesKeepTheHeadingsReadingOrder)
{
    use(american);
    const QString folder = f.book.folder();
    f.runner.export_requested = true;
    f.runner.export_type = ExportType::Text;
    f.runner.export_path = folder + QStringLiteral("/purchases.txt");
    const ReportRunResult r = f.run(23);
    ASSERT_TRUE(r.pages);
    // The printed heading, left to right.
    QStringList printed;
    for (const auto& line : DisplayList::lines_of(*r.pages->at(0)))
        if (line.front()->text == QLatin1String("Report for Userid:"))
            for (const DisplayItem* item : line)
                printed << item->text;
    ASSERT_EQ(printed, QStringList({QStringLiteral("Report for Userid:"), QStringLiteral("tidewater"), QStringLiteral("Between"),
                                    QStringLiteral("2/1/26"), QStringLiteral("and"), QStringLiteral("2/28/26")}));
    QFile saved(f.runner.export_path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QStringList fields;
    for (const QString& line : QString::fromUtf8(saved.readAll()).split(QStringLiteral("\n")))
        if (line.startsWith(QLatin1String("Report for Userid:")))
            for (const QString& field : line.trimmed().split(u','))
                if (!field.isEmpty())
                    fields << field;
    EXPECT_EQ(fields, printed) << fields.join(u',').toStdString();

    f.runner.export_requested = true;
    f.runner.export_type = ExportType::Excel;
    f.runner.export_path = folder + QStringLiteral("/purchases.xlsx");
    ASSERT_TRUE(f.run(23).pages);
    bool missing_reader = false;
    const std::vector<QStringList> rows = workbook_rows(f.runner.export_path, missing_reader);
    if (missing_reader)
        GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
    QStringList cells;
    for (const QStringList& row : rows)
        if (!row.isEmpty() && row.front() == QLatin1String("Report for Userid:"))
            for (const QString& c : row)
                if (!c.isEmpty())
                    cells << c;
    ASSERT_EQ(cells.size(), 6) << cells.join(u',').toStdString();
    EXPECT_EQ(cells[2], QStringLiteral("Between")) << cells.join(u',').toStdString();
    EXPECT_TRUE(cells[3].startsWith(QLatin1String("2026-02-01"))) << cells.join(u',').toStdString();
    EXPECT_EQ(cells[4], QStringLiteral("and")) << cells.join(u',').toStdString();
    EXPECT_TRUE(cells[5].startsWith(QLatin1String("2026-02-28"))) << cells.join(u',').toStdString();
}

}
}
