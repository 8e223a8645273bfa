#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "platform/report/page_painter.h"
#include "platform/report/paginator.h"
#include "platform/report/value_format.h"
#include "reports/layouts/layout_kit.h"
#include "reports/layouts/report_layouts.h"
#include "reports/layouts/sales_layouts.h"
#include "reports/report_catalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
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

    void use(const QLocale& locale) { f.use_locale(locale); }
    void every_amount(qint64 ten_thousandths) { f.every_amount(ten_thousandths); }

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

// Print Auction Details keeps each block together when its amounts wrap:
// on Letter in US settings and on A4 in French and German ones, with every
// amount 1,00, only the price 1 234 567,89, and every amount 1 234 567,89,
// the row's details fit one page and each value stands at most one line
// under its caption.
TEST_F(FittedPages, AuctionDetailsKeepEachValueUnderItsCaption)
{
    const struct {
        const QLocale& locale;
        PaperSize paper;
    } papers[] = {{american, PaperSize::Letter}, {french, PaperSize::A4}, {german, PaperSize::A4}};
    const struct {
        const char* name;
        qint64 every, price;
    } amounts[] = {{"every amount 1,00", 10000, 10000},
                   {"price 1 234 567,89", 10000, 12345678900},
                   {"every amount 1 234 567,89", 12345678900, 12345678900}};
    // Each caption and the values that stand under it.
    const std::vector<std::pair<QString, QStringList>> blocks = {
        {"Label2", {"Field1", "Field2", "Field3", "Field4"}},
        {"Label3", {"txtcost", "Field8", "Field9", "Field11", "Field10", "Field12"}},
        {"Label14", {"Field6", "Field7", "Field13"}},
        {"Label4", {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"}},
        {"Label16", {"txtprice", "Field14", "Field15", "Field16", "Field17"}},
        {"Label6", {"CheckBox6", "txtQuantity", "txtNo_bids", "txtcategory"}},
        {"Label11", {"Label7"}},
        {"Label7", {"txtauction_value", "txtinsertion", "txtreserve", "txtdisplay", "txt_other"}},
        {"Label8", {"txtcredits", "txttotalfees", "profit"}},
        {"Label5", {"txtName", "txtEmail", "txtId"}},
        {"Label9", {"txtstatus_log"}},
    };
    // The detail's controls in the order the page lists their items, with the height each was drawn with.
    QStringList names;
    QHash<QString, Twips> drawn_height;
    {
        auto layout = f.layouts.create(QStringLiteral("auction_detail"));
        for (const Control& c : layout->section(QStringLiteral("Detail")).controls)
            if (c.visible) {
                names << c.name;
                drawn_height.insert(c.name, c.height);
            }
    }
    for (const auto& paper : papers) {
        use(paper.locale);
        for (const auto& a : amounts) {
            SCOPED_TRACE(paper.locale.name().toStdString() + ", " + a.name);
            every_amount(a.every);
            f.book.db().execute(QStringLiteral("UPDATE seller SET Price = ? WHERE item = 'T1'"), {a.price});
            f.book.db().execute(QStringLiteral("UPDATE seller SET category = 'Antiques > Asian Antiques > China > Bowls', "
                                               "status_log = 'Paid by bank transfer 14/02' WHERE item = 'T1'"));
            f.seller.refresh();
            f.select_seller_row(QStringLiteral("T1"));
            const ReportRunResult r = f.run(12);
            ASSERT_TRUE(r.pages);
            const DisplayList list = r.pages->whole();
            EXPECT_EQ(list.page.paper, paper.paper);
            ASSERT_EQ(list.pages.size(), 1u) << test::lines_of(list).join(u'\n').toStdString();
            std::vector<const DisplayItem*> detail;
            for (const DisplayItem& item : list.pages[0].items)
                if (item.section == SectionKind::Detail)
                    detail.push_back(&item);
            ASSERT_EQ(detail.size(), size_t(names.size()));
            auto item = [&](const QString& name) { return detail[size_t(names.indexOf(name))]; };
            for (const auto& [caption, values] : blocks)
                for (const QString& value : values) {
                    const QRectF c = item(caption)->rect, v = item(value)->rect;
                    EXPECT_GE(v.top(), c.bottom() - 1) << value.toStdString() << " over " << caption.toStdString();
                    EXPECT_LE(v.top() - c.bottom(), drawn_height.value(value))
                        << value.toStdString() << " stands " << (v.top() - c.bottom()) / 20 << " pt under " << caption.toStdString();
                }
            const QStringList faults = faults_of(list, drawn(QStringLiteral("auction_detail")));
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
}

// 12-digit item numbers keep to one line, in their box, in every entry that
// prints them (sales, Top 100, invoice, statement, contact summary, days
// ended, feedback, the auction details' heading), in US, French and German settings.
TEST_F(FittedPages, AnItemNumberIsNeverSplit)
{
    for (const QLocale& locale : {american, french, german}) {
        use(locale);
        every_amount(1234567800);
        f.book.db().execute(QStringLiteral("UPDATE seller SET item = printf('4400000000%02d', rowid)"));
        f.book.db().execute(QStringLiteral("UPDATE Bidder SET Item = printf('4400000001%02d', rowid)"));
        const QString first = f.book.db().scalar(QStringLiteral("SELECT item FROM seller ORDER BY rowid LIMIT 1")).toString();
        f.seller.refresh();
        f.select_seller_row(first);
        int numbers = 0;
        for (int node = 0; node < int(report_tree_entries().size()); ++node) {
            const CatalogueEntry* entry = catalogue_entry(node);
            if (!entry || entry->layout.isEmpty())
                continue;
            SCOPED_TRACE(locale.name().toStdString() + " " + report_tree_entries()[size_t(node)].caption.toStdString());
            const ReportRunResult r = f.run(node);
            if (!r.pages)
                continue;
            for (const DisplayPage& page : r.pages->whole().pages)
                for (const DisplayItem& item : page.items)
                    if (item.kind == ItemKind::Text && item.text.size() == 12 && item.text.startsWith(QLatin1String("44000000"))) {
                        ++numbers;
                        EXPECT_EQ(text_lines(item.text, item.font, item.rect.width(), item.align).size(), 1u) << item.text.toStdString();
                        EXPECT_TRUE(item.rect.adjusted(-1, -1, 1, 1).contains(ink_of(item))) << item.text.toStdString();
                    }
        }
        EXPECT_GT(numbers, 20);
    }
}

// A seven-figure amount in the narrowest amount columns (the invoice and
// statement, Sales Full, Top 100, the purchases), in German and in French
// settings: no line of it holds one digit group alone while the amount goes
// on below ("1." / "234." / "567,89 €": a German reader takes "1." for an
// ordinal), nothing prints over another, and the German report takes no
// more pages than the French one.
TEST_F(FittedPages, NoLineOfASevenFigureAmountHoldsOneDigitGroupAlone)
{
    const QRegularExpression one_group(QStringLiteral("^\\D*\\d{1,3}\\D*$"));
    // Two months' sales of the account: reports of several pages.
    for (int i = 0; i < 60; ++i)
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, \"End\", Price, Completed, Reserve_met) "
                                           "VALUES (?, 'tidewater', ?, ?, 1, 1, 1)"),
                            {QString::number(110588204000LL + i),
                             QStringLiteral("Meissen Zwiebelmuster Kaffeetasse mit Untertasse, 1. Wahl, unbenutzt (Los %1)").arg(i),
                             QStringLiteral("2026-02-%1 12:00:00").arg(1 + i % 28, 2, 10, QChar(u'0'))});
    std::map<int, size_t> french_pages;
    for (const QLocale& locale : {french, german}) {
        use(locale);
        every_amount(12345678900);
        const QString shown = format_value(money_value(core::Money::from_cents(123456789)), QStringLiteral("currency"), locale);
        int amounts = 0, broken = 0;
        for (const int node : {2, 3, 4, 8, 9, 23}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + report_tree_entries()[size_t(node)].caption.toStdString());
            const ReportRunResult r = f.run(node);
            ASSERT_TRUE(r.pages);
            const DisplayList list = r.pages->whole();
            const QStringList faults = faults_of(list, drawn(catalogue_entry(node)->layout));
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            for (const DisplayPage& page : list.pages)
                for (const DisplayItem& item : page.items) {
                    if (item.kind != ItemKind::Text || !item.money)
                        continue;
                    amounts += item.text == shown;
                    const std::vector<TextLine> lines = text_lines(item.text, item.font, item.rect.width(), item.align);
                    broken += lines.size() > 1;
                    for (size_t l = 0; l + 1 < lines.size(); ++l) {
                        const QString line = item.text.mid(lines[l].start, lines[l].length);
                        EXPECT_FALSE(one_group.match(line).hasMatch())
                            << '"' << item.text.toStdString() << "\" leaves \"" << line.toStdString() << "\" alone on line " << l + 1;
                    }
                }
            if (locale == french)
                french_pages[node] = list.pages.size();
            else
                EXPECT_LE(list.pages.size(), french_pages[node]);
        }
        EXPECT_GT(amounts, 20);
        EXPECT_GT(broken, 20) << "the columns are narrow enough to break the amounts over lines";
    }
}

// Portrait A4 gives amount columns the room it has beyond the layout's
// width: an invoice's and a statement's seven-figure amounts reach no
// further than the page's right margin, and take the width up to it (up to
// the frame round the columns).
TEST_F(FittedPages, PortraitA4WidensAmountsIntoItsSpareWidth)
{
    for (const QLocale& locale : {french, german}) {
        use(locale);
        every_amount(15777773000);
        for (const int node : {2, 3}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + report_tree_entries()[size_t(node)].caption.toStdString());
            const ReportRunResult r = f.run(node);
            ASSERT_TRUE(r.pages);
            const DisplayList list = r.pages->whole();
            ASSERT_EQ(list.page.paper, PaperSize::A4);
            ASSERT_EQ(list.page.orientation, Orientation::Portrait);
            const Twips right_margin = list.page.paper_width() - list.page.right_margin;
            Twips rightmost = 0;
            for (const DisplayPage& page : list.pages)
                for (const DisplayItem& item : page.items)
                    if (item.kind == ItemKind::Text && item.money) {
                        rightmost = std::max(rightmost, item.rect.right());
                        EXPECT_LE(ink_of(item).right(), right_margin + 1) << item.text.toStdString();
                    }
            // The frame round the columns reaches 90 twips past the amounts.
            EXPECT_GE(rightmost, right_margin - 100) << "the amounts leave " << (right_margin - rightmost) / 20 << " pt unused";
        }
    }
}

// Top 100: the "Shipping Cost" and "Insurance Cost" headings stand apart on
// every printed line they share, where the sheet widens the columns under
// them (A4) and where it does not (Letter).
TEST_F(FittedPages, TopHundredShippingAndInsuranceHeadingsStandApart)
{
    for (const QLocale& locale : {american, french, german}) {
        use(locale);
        every_amount(123456700);
        for (const int node : {8, 9}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + report_tree_entries()[size_t(node)].caption.toStdString());
            const ReportRunResult r = f.run(node);
            ASSERT_TRUE(r.pages);
            const DisplayList list = r.pages->whole();
            const DisplayItem *shipping = nullptr, *insurance = nullptr;
            for (const DisplayItem& item : list.pages[0].items) {
                if (item.text == u"Shipping Cost")
                    shipping = &item;
                if (item.text == u"Insurance Cost")
                    insurance = &item;
            }
            ASSERT_TRUE(shipping && insurance);
            auto inks = [](const DisplayItem& item) {
                std::vector<QRectF> out;
                for (const TextLine& l : text_lines(item.text, item.font, item.rect.width(), item.align))
                    out.push_back(l.ink.translated(item.rect.topLeft()));
                return out;
            };
            for (const QRectF& a : inks(*shipping))
                for (const QRectF& b : inks(*insurance))
                    if (a.top() < b.bottom() && b.top() < a.bottom()) {
                        EXPECT_GE(b.left() - a.right(), 60) << "the headings stand " << (b.left() - a.right()) / 20 << " pt apart";
                    }
        }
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

namespace gavelry::reports {
namespace {

using namespace report;

// Whether a line of the text starts inside a word ("Cos" / "t Pric" / "e").
bool splits_a_word(const DisplayItem& item)
{
    const std::vector<TextLine> lines = text_lines(item.text, item.font, item.rect.width(), item.align);
    for (size_t i = 1; i < lines.size(); ++i)
        if (const int at = lines[i].start; at > 0 && !item.text[at - 1].isSpace())
            return true;
    return false;
}

// The sales report in German and French settings, on A4 and on Letter, with
// the default margins and with the widest side margins the sheet takes:
// every end date (two-digit days, month names) stands whole on one line in
// its box, no heading breaks inside a word, and nothing prints over another.
TEST_F(FittedPages, SalesDatesAndHeadingsStayWholeAtEveryMargin)
{
    const struct {
        const char* item;
        const char* end;
        const char* title;
    } rows[] = {
        {"T1", "2026-03-20 10:00:00", "Jugendstil Messing Tischlampe mit Glasschirm, signiert um 1910, voll funktionsfähig"},
        {"T2", "2026-07-14 18:30:00", "Lampe de bureau Art déco en laiton et verre opalin, années 1930, état d'origine"},
        {"T3", "2026-01-01 09:00:00", "Ming-Schale aus Porzellan mit Drachenmotiv, Blau-Weiß, Durchmesser 24 cm, Sammlung"},
        {"T4", "2026-12-26 23:59:59", "Vase en céramique émaillée bleu de Sèvres, signée au revers, hauteur 32 cm, parfait"},
        {"T5", "2026-02-28 12:00:00", "Dezember-Sonderposten: zwölf Kristallgläser, mundgeblasen, Goldrand, unbeschädigt"},
    };
    for (const auto& r : rows)
        f.book.db().execute(QStringLiteral("UPDATE seller SET \"End\" = ?, Title = ?, Completed = 1, Price = 1234500 WHERE item = ?"),
                            {QString::fromUtf8(r.end), QString::fromUtf8(r.title), QString::fromUtf8(r.item)});
    const struct {
        PaperSize paper;
        double widest_margin;  // inches, each side: the most that leaves half the sheet
    } sheets[] = {{PaperSize::A4, 2.9}, {PaperSize::Letter, 2.75}};
    for (const QLocale& locale : {german, french})
        for (const auto& sheet : sheets) {
            f.layouts.add(QStringLiteral("sale2datesfull"), [paper = sheet.paper] {
                auto r = make_sale2datesfull();
                r->page.paper = paper;
                r->page.paper_fixed = true;
                return r;
            });
            for (const double margin : {0.25, sheet.widest_margin}) {
                use(locale);
                f.start_text = locale.toString(QDate(2026, 1, 1), QLocale::ShortFormat);
                f.end_text = locale.toString(QDate(2026, 12, 31), QLocale::ShortFormat);
                f.margins[0] = f.margins[1] = locale.toString(margin, 'f', 2);
                SCOPED_TRACE(locale.name().toStdString() + (sheet.paper == PaperSize::A4 ? " A4 " : " Letter ") + f.margins[0].toStdString());
                const ReportRunResult run = f.run(4);
                ASSERT_TRUE(run.pages) << f.book.context().status_bar.status().toStdString();
                const DisplayList list = run.pages->whole();
                ASSERT_EQ(list.page.paper, sheet.paper);
                QStringList dates;
                for (const DisplayPage& page : list.pages)
                    for (const DisplayItem& item : page.items) {
                        if (item.kind != ItemKind::Text || item.text.isEmpty())
                            continue;
                        if (item.date && item.section == SectionKind::Detail) {
                            dates << item.text;
                            EXPECT_EQ(text_lines(item.text, item.font, item.rect.width(), item.align).size(), 1u) << item.text.toStdString();
                            EXPECT_TRUE(item.rect.adjusted(-1, -1, 1, 1).contains(ink_of(item))) << item.text.toStdString();
                        }
                        if (item.section == SectionKind::PageHeader || item.date) {
                            EXPECT_FALSE(splits_a_word(item)) << item.text.toStdString();
                        }
                    }
                const QString march = locale.monthName(3, QLocale::ShortFormat).remove(u'.');
                EXPECT_TRUE(dates.contains(QStringLiteral("20-") + march + QStringLiteral("-26"))) << dates.join(u' ').toStdString();
                EXPECT_TRUE(dates.contains(QStringLiteral("26-") + locale.monthName(12, QLocale::ShortFormat).remove(u'.') + QStringLiteral("-26")))
                    << dates.join(u' ').toStdString();
                // At the widest margins a heading of two words takes two lines
                // and its section grows to hold them.
                QStringList faults = faults_of(list, drawn(QStringLiteral("sale2datesfull")));
                if (margin > 1)
                    faults.removeIf([](const QString& fault) { return fault.endsWith(QLatin1String("hangs below its box")); });
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
                // The saved PDF holds each date as one word.
                QTemporaryDir dir;
                const QString pdf = dir.filePath(QStringLiteral("sales.pdf"));
                write_pdf(list, pdf);
                QStringList words;
                for (const auto& page : test::pdf_words(pdf))
                    for (const test::Word& w : page)
                        words << w.text;
                for (const QString& date : dates)
                    EXPECT_TRUE(words.contains(date)) << date.toStdString() << " in " << words.join(u' ').toStdString();
            }
        }
}

}
}
