/*
 * Checks the report engine end to end. Layouts are built in code from sections and controls, fed
 * rows made here or read from a book file, and laid out by Paginator into pages of positioned
 * items. Those pages are read back either as text lines or through the text, HTML, workbook and
 * PDF exporters. Exported files are checked with outside tools (Python's csv module and openpyxl,
 * pdftotext, pdffonts, pdfinfo, unzip), skipping where a Python module is absent. Runs from a
 * database are compared page by page and byte by byte with whole runs, so streaming, single pages
 * laid out again, and the table road must all agree.
 */
#include "platform/report/display_list.h"
#include "platform/report/page_painter.h"
#include "platform/report/paginator.h"
#include "platform/report/report_exporters.h"
#include "platform/report/value_format.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace gavelry::report {
namespace {

using core::Money;

// Builds records that all share one field list. Each inner vector is one row, its values in the
// order of names.
std::vector<db::Record> make_rows(const QStringList& names, const std::vector<std::vector<QVariant>>& values)
{
    auto fields = std::make_shared<const db::FieldList>(names);
    std::vector<db::Record> rows;
    for (const auto& v : values)
        rows.emplace_back(fields, v);
    return rows;
}

// A bound field 240 twips high and 1400 wide unless a width is given; its top keeps the Control
// default, so tests that need another top set it afterwards.
Control field(const QString& name, const QString& binding, Twips left, Twips width = 1400)
{
    Control c;
    c.kind = ControlKind::Field;
    c.name = name;
    c.binding = binding;
    c.left = left;
    c.width = width;
    c.height = 240;
    return c;
}

// A fixed-text label, 2000 twips wide and 240 high, placed like field().
Control label(const QString& name, const QString& text, Twips left)
{
    Control c;
    c.kind = ControlKind::Label;
    c.name = name;
    c.text = text;
    c.left = left;
    c.width = 2000;
    c.height = 240;
    return c;
}

// Sales grouped by title: a subtotal per title and a grand total.
std::unique_ptr<Report> sales_layout()
{
    auto r = std::make_unique<Report>();
    // The US English locale makes money print as $1,204.50 and counts as 1,234, which the expected
    // strings in the tests rely on.
    r->locale = QLocale(QLocale::English, QLocale::UnitedStates);
    r->page.left_margin = r->page.right_margin = 360;
    r->page.top_margin = r->page.bottom_margin = 720;
    r->add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 400).add(label("lblReportTitle", "Sales Report", 0));
    r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300).add(label("Label1", "Item", 0));
    // The group breaks when the title column changes. Its field binds 'Seller.Title', which still
    // finds the Title column because a table prefix before the dot is dropped and case is ignored.
    r->add_group_header(QStringLiteral("ghtitle"), QStringLiteral("title"), 300).add(field("txtTitle", "Seller.Title", 0, 4000));
    Section& detail = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 260);
    detail.add(field("txtItem", "ITEM", 0));
    // add returns the stored control, so changing it through this reference changes the layout.
    Control& price = detail.add(field("txtPrice", "price", 5000));
    price.money = true;
    price.format = QStringLiteral("$#,##0.00");
    price.align = Align::Right;
    // The footer names the header 'ghtitle' it closes, so its sum restarts for each title.
    Section& gf = r->add_group_footer(QStringLiteral("gftitle"), QStringLiteral("ghtitle"), 300);
    Control sub = field("txtSub", "price", 5000);
    sub.money = true;
    sub.format = QStringLiteral("$#,##0.00");
    sub.summary = Summary::Sum;
    sub.summary_group = QStringLiteral("ghtitle");
    gf.add(sub);
    Section& rf = r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 300);
    // The grand total starts as a copy of the subtotal; clearing its group makes the sum run over
    // the whole report.
    Control total = sub;
    total.name = QStringLiteral("txtTotal");
    total.summary_group.clear();
    rf.add(total);
    // 'item' in lower case still finds the Item column. Count gives the number of detail rows,
    // formatted with groups and no decimals.
    Control count = field("txtCount", "item", 0);
    count.summary = Summary::Count;
    count.format = QStringLiteral("#,##0");
    rf.add(count);
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
    return r;
}

std::vector<db::Record> sales_rows()
{
    // Prices are in ten-thousandths of a dollar: 12045000 prints as $1,204.50, 5000 as $0.50 and
    // 30000 as $3.00.
    return make_rows({"Item", "Title", "Price"}, {{"101", "Ming bowl", qint64(12045000)},
                                                  {"102", "Ming bowl", qint64(5000)},
                                                  {"201", "Vase", qint64(30000)}});
}

// Flattens every page into one string per printed line, with the items of a line joined by '|', so
// a whole layout compares as one list.
QStringList texts(const DisplayList& list)
{
    QStringList out;
    for (const DisplayPage& p : list.pages)
        for (const auto& line : DisplayList::lines_of(p)) {
            QStringList l;
            for (const DisplayItem* i : line)
                l << i->text;
            out << l.join(u'|');
        }
    return out;
}

// Ming bowl's rows, 1,204.50 + 0.50, give the $1,205.00 subtotal, and Vase gives $3.00. The last
// line is the footer's count 3 beside the grand total 1,205.00 + 3.00 = $1,208.00.
TEST(ReportEngine, GroupsOnColumnChangeWithSubtotalsAndGrandTotal)
{
    auto r = sales_layout();
    const DisplayList list = Paginator::run(*r, sales_rows());
    EXPECT_EQ(texts(list), (QStringList{"Sales Report", "Item", "Ming bowl", "101|$1,204.50", "102|$0.50",
                                        "$1,205.00", "Vase", "201|$3.00", "$3.00", "3|$1,208.00"}));
}

// Hiding the detail stops its printing but not its hooks. max_rows ends the run after two rows, so
// Vase and its group never appear, and the footer reads 2 rows and $1,205.00.
TEST(ReportEngine, HooksRunForHiddenSectionsAndRowLimitHolds)
{
    auto r = sales_layout();
    QStringList seen;
    r->on_report_start = [&](Report&) { seen << "start"; };
    r->on_fetch_data = [&](Report& rep) { seen << "fetch " + rep.row().value("item").toString(); };
    r->section("Detail").visible = false;
    // Section lookup ignores case: 'detail' reaches the section added as 'Detail'. When the hook
    // runs, the price control already holds the row's money value, shown plain as 1204.50.
    r->section("detail").on_format = [&](Report& rep) { seen << "detail " + rep.control("txtPrice").value.value<Money>().to_plain(); };
    r->max_rows = 2;
    const DisplayList list = Paginator::run(*r, sales_rows());
    EXPECT_EQ(seen, (QStringList{"start", "fetch 101", "detail 1204.50", "fetch 102", "detail 0.50"}));
    EXPECT_EQ(texts(list), (QStringList{"Sales Report", "Item", "Ming bowl", "$1,205.00", "2|$1,205.00"}));
}

TEST(ReportEngine, CodeWrittenTextAndColourReachThePage)
{
    auto r = sales_layout();
    // The hook runs for each detail row before that row is placed, and what it writes to text and
    // colour is what gets drawn. Only the $0.50 row is under 100 cents, so only it becomes a red
    // 'small'.
    r->section("Detail").on_format = [](Report& rep) {
        Control& p = rep.control("TXTPRICE");
        if (p.value.value<Money>() < Money::from_cents(100)) {
            p.fore_color = Qt::red;
            p.set_text(QStringLiteral("small"));
        } else {
            p.fore_color = Qt::black;
        }
    };
    const DisplayList list = Paginator::run(*r, sales_rows());
    bool found = false;
    for (const DisplayItem& i : list.pages[0].items)
        if (i.text == QLatin1String("small")) {
            found = true;
            EXPECT_EQ(i.color, QColor(Qt::red));
        }
    EXPECT_TRUE(found);
}

TEST(ReportEngine, PagesRepeatTheHeaderAndNothingRunsIntoTheFooter)
{
    auto r = sales_layout();
    std::vector<std::vector<QVariant>> many;
    // 200 rows under one title at 10000 units ($1.00) each, enough for more than two pages.
    for (int i = 0; i < 200; ++i)
        many.push_back({QString::number(1000 + i), "Same", qint64(10000)});
    const DisplayList list = Paginator::run(*r, make_rows({"Item", "Title", "Price"}, many));
    ASSERT_GT(list.pages.size(), 2u);
    // The lowest a body item may reach: paper height, less the bottom margin, less the 300-twip
    // page footer.
    const Twips limit = r->page.paper_height() - r->page.bottom_margin - 300;
    for (const DisplayPage& p : list.pages) {
        const auto lines = DisplayList::lines_of(p);
        // The first page opens with the report title, so its page header line is the second line.
        const bool first = &p == &list.pages.front();
        EXPECT_EQ(lines[first ? 1 : 0].front()->text, QStringLiteral("Item"));
        for (const DisplayItem& i : p.items)
            EXPECT_LE(i.rect.bottom(), limit + 0.5);
    }
    // Count 200 and sum 200 × $1.00 on the very last line.
    EXPECT_EQ(texts(list).last(), QStringLiteral("200|$200.00"));
}

TEST(ReportEngine, BindingsIgnoreCaseAndTakeTableDotColumn)
{
    Report r;
    Section& d = r.add_section(SectionKind::Detail, QStringLiteral("Detail"), 300);
    // 'setup.name' matches the column 'Setup.Name' whole. 'Seller.Address' matches 'Address' once
    // the table prefix is dropped. The check box's 'PAYMENT' matches 'payment'.
    d.add(field("a", "setup.name", 0));
    d.add(field("b", "Seller.Address", 2000));
    Control tick;
    tick.kind = ControlKind::CheckBox;
    tick.binding = QStringLiteral("PAYMENT");
    tick.left = 5000;
    tick.width = tick.height = 200;
    d.add(tick);
    const DisplayList list = Paginator::run(r, make_rows({"Setup.Name", "Address", "payment"}, {{"Tidewater Ltd", "1 Quay", qint64(1)}}));
    // The check box carries no text, so only the two fields make up the line; its stored 1 reads
    // as checked.
    EXPECT_EQ(texts(list), (QStringList{"Tidewater Ltd|1 Quay"}));
    const auto box = std::find_if(list.pages[0].items.begin(), list.pages[0].items.end(), [](auto& i) { return i.kind == ItemKind::CheckBox; });
    ASSERT_NE(box, list.pages[0].items.end());
    EXPECT_TRUE(box->checked);
}

TEST(ReportEngine, GrowingFieldPushesTheNextLineDown)
{
    Report r;
    Section& d = r.add_section(SectionKind::Detail, QStringLiteral("Detail"), 300);
    Control addr = field("addr", "Address", 0, 1500);
    addr.can_grow = true;
    d.add(addr);
    // A four-line address in a 1500-twip box, then a second row. That row must start under the
    // grown box, not at the detail's fixed 300 twips.
    const DisplayList list = Paginator::run(r, make_rows({"Address"}, {{"Flat 4\n12 Harbour Road\nPortsmouth\nPO1 2AB"}, {"next"}}));
    const auto& items = list.pages[0].items;
    ASSERT_EQ(items.size(), 2u);
    // Four lines need more than 200 twips each, so the box must have grown past its designed 240.
    EXPECT_GT(items[0].rect.height(), 4 * 200.0);
    EXPECT_GE(items[1].rect.top(), items[0].rect.bottom());
}

TEST(ReportEngine, GrowingFieldTallerThanAPageBreaksBetweenItsLines)
{
    Report r;
    Section& head = r.add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 400);
    head.add(label("to", "To:", 0));
    Section& d = r.add_section(SectionKind::Detail, QStringLiteral("Detail"), 300);
    Control body = field("body", "Body", 0, 8000);
    body.can_grow = true;
    d.add(body);
    QString text;
    // Appends numbered words until there are at least 9000 characters. In an 8000-twip box that is
    // more than one page holds, and every word is distinct, so order can be checked.
    for (int i = 0; text.size() < 9000; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    const DisplayList list = Paginator::run(r, make_rows({"Body"}, {{text}, {"after"}}));
    ASSERT_GE(list.pages.size(), 2u);
    QString joined;
    for (const DisplayPage& page : list.pages) {
        // The page header is laid down before anything else, so its label is the first item even
        // on pages cut from the middle of the growing field.
        EXPECT_EQ(page.items.front().text, QStringLiteral("To:"));
        for (const DisplayItem& item : page.items) {
            EXPECT_LE(item.rect.bottom(), list.page.paper_height() - list.page.bottom_margin + 1);
            // Concatenating the pieces must give the text back exactly, so a page break neither
            // drops nor repeats a word or its spaces.
            if (item.text != QStringLiteral("To:") && item.text != QStringLiteral("after"))
                joined += item.text;
        }
    }
    // Every word once, in order.
    EXPECT_EQ(joined, text);
    EXPECT_EQ(list.pages.back().items.back().text, QStringLiteral("after"));
}

// The growth rule: a text that wraps grows its box and moves down, by as
// much as it grew, what lies under it; what starts on one line with a moved
// item moves with it, but no item is moved by its own growth, nor by that
// of its line. A block of a price that wraps, a caption under it (which
// starts nearly level with a quantity to its left), and a row of values.
TEST(ReportEngine, NoItemMovesFurtherThanTheGrowthAboveIt)
{
    Report r;
    Section& d = r.add_section(SectionKind::Detail, QStringLiteral("Detail"), 4200);
    // Places a copy of the control at the given top and height and returns the stored one, so a
    // width can still be set after adding.
    auto at = [&d](Control c, Twips top, Twips height) -> Control& {
        c.top = top;
        c.height = height;
        return d.add(c);
    };
    at(label("anchor", "Buyer Costs:", 8505), 2340, 270);
    // The price spans 3045 to 3315. The shipping (3060) and the quantity (3285) start inside that
    // span, so they count as on its line.
    at(field("price", "price", 8505, 1005), 3045, 270);
    at(field("shipping", "shipping", 9765, 957), 3060, 270);
    at(field("quantity", "quantity", 120, 450), 3285, 270);
    // Fees starts at 3510, below the price's bottom, so it has to move by the price's growth.
    at(label("fees", "Fees", 8490), 3510, 270).width = 750;
    at(label("fee_captions", "Auction Value   Insertion    Reserve Price", 8490), 3795, 240).width = 6480;
    at(field("final_value", "final_value", 8490, 966), 4125, 270);
    // The buyer caption lies far left of the price but starts below the price's bottom, so it
    // moves too.
    at(label("buyer_caption", "Bidder Name, Address", 15), 4500, 300);
    // The eighteen-digit amount cannot fit the price's 1005 twips and wraps; the shorter values
    // fit their boxes.
    const DisplayList list = Paginator::run(
        r, make_rows({"price", "shipping", "quantity", "final_value"},
                     {{QStringLiteral("1 234 567 890 123 456,78 EUR"), QStringLiteral("5,00"), QStringLiteral("1"), QStringLiteral("4,00")}}));
    ASSERT_EQ(list.pages.size(), 1u);
    const auto& items = list.pages[0].items;
    ASSERT_EQ(items.size(), 8u);
    // Each item's move, against the caption at the top that nothing moves.
    const double origin = items[0].rect.top() - 2340;
    // An item's shift is its drawn top, less the section's page offset, less its designed top; 0
    // means unmoved.
    auto moved = [&](size_t i, Twips drawn_top) { return items[i].rect.top() - origin - drawn_top; };
    // Growth is the price's drawn height minus its designed 270 twips.
    const double grew = items[1].rect.height() - 270;
    ASSERT_GT(grew, 200) << "the price wraps";
    EXPECT_DOUBLE_EQ(moved(1, 3045), 0) << "the price is not moved by its own growth";
    EXPECT_DOUBLE_EQ(moved(2, 3060), 0) << "the shipping on the price's line stays level with it";
    EXPECT_DOUBLE_EQ(moved(3, 3285), 0) << "the quantity on the price's line stays";
    EXPECT_DOUBLE_EQ(moved(4, 3510), grew) << "the caption under the price moves by as much as it grew";
    EXPECT_DOUBLE_EQ(moved(5, 3795), grew);
    EXPECT_DOUBLE_EQ(moved(6, 4125), grew);
    // The final value fits its box, so its height stays 270 while its top moves with the price's
    // growth.
    EXPECT_DOUBLE_EQ(items[6].rect.height(), 270) << "a box keeps its height where its text fits";
    EXPECT_DOUBLE_EQ(moved(7, 4500), grew) << "what starts under the price's bottom moves, beside it or not";
}

// An amount too wide for its box breaks between its digit groups, but no
// line of it holds one group alone while more follows ("1." / "234." /
// "567,89 €": a German reader takes "1." for an ordinal): it breaks after
// two groups, or is set narrower at its size to take fewer lines. Every
// width from its last group with the cents to the whole amount, in the
// narrow type of the report tables: each line stays in the box.
TEST(ReportEngine, NoLineOfAnAmountHoldsOneDigitGroupAlone)
{
    // Matches a line whose only digits are one run of one to three, such as '1.' or '234.'; it is
    // applied only to lines that are not the last.
    const QRegularExpression one_group(QStringLiteral("^\\D*\\d{1,3}\\D*$"));
    // The last digit group, a separator and two cent digits with whatever follows, as in '567,89
    // €'. Its width is the narrowest box tried.
    const QRegularExpression tail(QStringLiteral("\\d{3}\\D\\d\\d\\D*$"));
    int broken = 0;
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
                                  QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Dutch, QLocale::Netherlands)})
        for (const qint64 cents : {qint64(23456789), qint64(123456789), qint64(-123456789), qint64(1234567890), qint64(123456789012)})
            for (const Font& font : {Font{QStringLiteral("Arial"), 8, false, false}, Font{QStringLiteral("Arial"), 8, true, false},
                                     Font{QStringLiteral("Times New Roman"), 10, false, false}}) {
                // Amounts from 234,567.89 to over a billion, one negative among them, each
                // formatted as the locale writes currency.
                const QString text = format_value(money_value(Money::from_cents(cents)), QStringLiteral("currency"), locale);
                const QFontMetricsF metrics(twips_font(font));
                // The widths tried run from the tail's measured advance to the whole text's, each
                // plus text_clearance, in steps of 10 twips.
                const Twips narrowest = std::ceil(metrics.horizontalAdvance(tail.match(text).captured())) + text_clearance;
                const Twips widest = std::ceil(metrics.horizontalAdvance(text)) + text_clearance;
                for (Twips width = narrowest; width <= widest; width += 10) {
                    SCOPED_TRACE(text.toStdString() + " in " + std::to_string(width) + " twips, " + font.family.toStdString() + ' '
                                 + std::to_string(font.points) + (font.bold ? " bold" : ""));
                    const std::vector<TextLine> lines = text_lines(text, font, width, Align::Right);
                    ASSERT_FALSE(lines.empty());
                    // Counts the widths that broke the amount. The final check then shows the
                    // sweep reached widths narrow enough to wrap, so the group rule was exercised.
                    broken += lines.size() > 1;
                    QString joined;
                    for (size_t l = 0; l < lines.size(); ++l) {
                        const QString line = text.mid(lines[l].start, lines[l].length);
                        joined += line;
                        // The last line may hold the tail group alone with its cents, so only the
                        // lines before it are checked.
                        if (l + 1 < lines.size()) {
                            EXPECT_FALSE(one_group.match(line).hasMatch()) << "line " << l + 1 << " \"" << line.toStdString() << "\" of "
                                                                          << lines.size() << " holds one group alone";
                        }
                        // Each line's ink stays inside the box, with a twip of rounding allowed on
                        // either side.
                        EXPECT_GE(lines[l].ink.left(), -1) << line.toStdString();
                        EXPECT_LE(lines[l].ink.right(), width + 1) << line.toStdString();
                        if (l > 0) {
                            // No line's ink starts more than a twip above where the line before it
                            // ended.
                            EXPECT_GE(lines[l].ink.top(), lines[l - 1].ink.bottom() - 1) << "lines print over each other";
                        }
                    }
                    // The lines cover the text in order, with no gap and no overlap.
                    EXPECT_EQ(joined, text);
                }
            }
    EXPECT_GT(broken, 100) << "the widths tried break amounts over lines";
}

// One row of the format table: a territory, a value, a format pattern and the text expected from
// it.
struct FormatCase {
    const char* name;
    QLocale::Country country;
    QVariant value;
    const char* format;
    const char* shown;
};

class ReportFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ReportFormats, FollowTheRegion)
{
    const FormatCase& c = GetParam();
    // The language is fixed to English, so only the territory changes the output.
    const QLocale locale(QLocale::English, c.country);
    EXPECT_EQ(format_value(c.value, QString::fromLatin1(c.format), locale), QString::fromUtf8(c.shown));
    // As a run formats them, with the locale's forms learned once.
    EXPECT_EQ(format_value(c.value, QString::fromLatin1(c.format), AmountForms(locale)), QString::fromUtf8(c.shown));
}

// Money is in ten-thousandths: 12045000 is 1,204.50 and -50000 is -5.00, which a '$' pattern shows
// in parentheses. 'Currency' and a '$' pattern under the UK both give £, so the symbol follows the
// region. An empty format leaves text as it is. Stored dates take the region's short form, with
// the time only when it is not midnight. A value that is not a date stays as typed, and a null
// prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFormats,
    ::testing::Values(FormatCase{"currency_us", QLocale::UnitedStates, money_value(Money::from_units(12045000)), "currency", "$1,204.50"},
                      FormatCase{"currency_gb", QLocale::UnitedKingdom, money_value(Money::from_units(12045000)), "Currency", "£1,204.50"},
                      FormatCase{"dollar_gb", QLocale::UnitedKingdom, money_value(Money::from_units(12045000)), "$###,##0.00", "£1,204.50"},
                      FormatCase{"dollar_negative", QLocale::UnitedStates, money_value(Money::from_units(-50000)), "$#,##0.00", "($5.00)"},
                      FormatCase{"whole", QLocale::UnitedStates, QVariant(qint64(1234567)), "#,##0", "1,234,567"},
                      FormatCase{"short_year", QLocale::UnitedKingdom, QVariant("2026-02-14 00:00:00"), "d-mmm-yy", "14-Feb-26"},
                      FormatCase{"long_year", QLocale::UnitedStates, QVariant("2026-02-04"), "d-mmm-yyyy", "4-Feb-2026"},
                      FormatCase{"none", QLocale::UnitedStates, QVariant("as is"), "", "as is"},
                      FormatCase{"stored_date_us", QLocale::UnitedStates, date_value(QVariant("2026-02-28")), "", "2/28/26"},
                      FormatCase{"stored_date_gb", QLocale::UnitedKingdom, date_value(QVariant("2026-02-28 00:00:00")), "", "28/02/2026"},
                      FormatCase{"stored_date_time", QLocale::UnitedKingdom, date_value(QVariant("2026-02-28 13:05:00")), "",
                                 "28/02/2026 13:05:00"},
                      FormatCase{"stored_not_a_date", QLocale::UnitedStates, date_value(QVariant("soon")), "", "soon"},
                      FormatCase{"null", QLocale::UnitedStates, QVariant(), "currency", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A run writes amounts from forms learned once per locale rather than
// through QLocale each time: it must write what QLocale writes, in every
// locale Qt knows (other digits, other groupings, the symbol after the
// number, a minus sign of its own), to the cent and past what a double holds.
TEST(AmountForms, WriteWhatQLocaleWritesInEveryLocale)
{
    std::vector<Money> amounts;
    // Values either side of rounding to cents (49/50, 149/150) and around 10^8 and 10^16. Past
    // 2^53 a double no longer holds every integer. The list runs up to the qint64 maximum, each
    // value with both signs.
    for (const qint64 units : {qint64(0), qint64(49), qint64(50), qint64(149), qint64(150), qint64(9999), qint64(12045000),
                               qint64(99999949), qint64(99999950), qint64(123456789), qint64(10000000000), qint64(123456789012345),
                               qint64(9999999999999949), qint64(9999999999999950), qint64(10000000000000000), qint64(123456789012345678),
                               std::numeric_limits<qint64>::max()})
        for (const qint64 sign : {1, -1})
            amounts.push_back(Money::from_units(sign * units));
    // Multiplying by 7 and adding 13 gives amounts of every length up to 10^14, with mixed digits.
    for (qint64 units = 1; units < 100000000000000; units = units * 7 + 13)
        amounts.push_back(Money::from_units(units));
    QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // German with group separators turned off, so the learned forms must follow the locale's
    // number options too.
    QLocale ungrouped(QLocale::German, QLocale::Germany);
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    locales.push_back(ungrouped);
    // Guards that Qt returned its full list of locales rather than a handful.
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        const AmountForms forms(locale);
        for (const Money m : amounts) {
            SCOPED_TRACE(m.units());
            EXPECT_EQ(forms.currency(m).toStdString(), m.to_currency_string(locale).toStdString());
            // number() is checked only on amounts of zero or more, with '$' put before the
            // locale's plain number.
            if (m >= Money()) {
                EXPECT_EQ(forms.number(m, u"$").toStdString(), (u'$' + m.to_number_string(locale)).toStdString());
            }
        }
    }
    // The common forms are learned, not left to QLocale.
    EXPECT_EQ(AmountForms(QLocale(QLocale::German, QLocale::Germany)).currency(Money::from_units(-12345678900)),
              QStringLiteral("-1.234.567,89\u00a0\u20ac"));
}

// Gives each test a fresh temporary folder, plus the sales layout laid out over 60 rows of one
// title. That title holds quotes, a comma and a percent sign for the exporters to escape.
class ReportFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Runs a tool and returns its standard output. A tool still running after 20 seconds fails the
    // test.
    static QString run_tool(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.start(tool, args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir dir;
    // Every row is priced 12045000 ($1,204.50), so a PDF or HTML file contains that amount
    // wherever a row appears.
    DisplayList list = [] {
        auto r = sales_layout();
        std::vector<std::vector<QVariant>> many;
        for (int i = 0; i < 60; ++i)
            many.push_back({QString::number(1000 + i), "Ming \"export\" bowl, 50%", qint64(12045000)});
        return Paginator::run(*r, make_rows({"Item", "Title", "Price"}, many));
    }();
};

// A sales list as the program lays one out: the price set 15 twips lower
// than the rest of its line, headings over the columns.
std::unique_ptr<Report> sold_items_layout()
{
    // No report header or footer, and a page footer of one label: every line of the body is a
    // sale, under headings that repeat on each page.
    auto r = std::make_unique<Report>();
    r->locale = QLocale(QLocale::English, QLocale::UnitedStates);
    r->page.left_margin = r->page.right_margin = 360;
    Section& head = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
    head.add(label("lblItem", "Item", 0));
    head.add(label("lblTitle", "Title", 1500));
    head.add(label("lblSold", "Sold", 6600));
    Control price_head = label("lblPrice", "Price", 8000);
    // The heading sits 15 twips lower like its field, and the exports must still put both in the
    // Price column of the same row.
    price_head.top = 15;
    head.add(price_head);
    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 260);
    d.add(field("txtItem", "item", 0, 1400));
    d.add(field("txtTitle", "title", 1500, 5000));
    Control sold = field("txtSold", "sold", 6600, 1300);
    sold.date = true;
    d.add(sold);
    Control price = field("txtPrice", "price", 8000, 1400);
    price.top = 15;
    price.money = true;
    price.format = QStringLiteral("$#,##0.00");
    price.align = Align::Right;
    d.add(price);
    // The footer label has to stay out of the table exports' rows; the row counts in the tests
    // rely on that.
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300).add(label("lblFoot", "Values in RED are estimates", 0));
    return r;
}

// Titles starting with =, +, -, @ or a tab, which a spreadsheet would read as formulas, and one
// with quotes, a comma and a percent sign.
const QStringList typed_titles{QStringLiteral("=HYPERLINK(\"http://evil.test\",\"Click\")"), QStringLiteral("+1+cmd|' /C calc'!A0"),
                               QStringLiteral("-2 pieces, chipped"), QStringLiteral("@SUM(A1:A9)"), QStringLiteral("\tTabbed lot"),
                               QStringLiteral("Ming \"export\" bowl, 50%")};

DisplayList sold_items(int copies)
{
    std::vector<std::vector<QVariant>> rows;
    // Each copy repeats all six titles. Item numbers count up from 110987654321 by row, so each
    // row is distinct. Every price is 87962 units, which rounds to $8.80.
    for (int i = 0; i < copies; ++i)
        for (const QString& t : typed_titles)
            rows.push_back({QString::number(110987654321LL + rows.size()), t, QStringLiteral("2026-02-14"), qint64(87962)});
    auto r = sold_items_layout();
    return Paginator::run(*r, make_rows({"Item", "Title", "Sold", "Price"}, rows));
}

// Runs a Python script on the file; its output read as JSON. Empty when
// Python lacks the module the script needs.
QJsonValue python_reads(const QString& script, const QString& file)
{
    // The script gets the file path as its first argument after -c.
    QProcess p;
    // The system Python, where scripts/install-deps puts its modules.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    // A missing module returns an empty value, so the caller can skip. Any other failure shows in
    // the exit code and fails the test.
    if (err.contains("ModuleNotFoundError"))
        return {};
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    // The script must print one JSON object whose 'rows' member holds the table.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(QStringLiteral("rows"));
}

TEST_F(ReportFiles, CheckBoxesKeepTheirOwnColumnsInTextAndSheet)
{
    // A contact list: the e-mail column ends where the status boxes begin.
    auto r = std::make_unique<Report>();
    // Headings at 4000 and 4800 are 700 twips wide, and the e-mail field ends at 3900, so each
    // column has its own span.
    r->locale = QLocale(QLocale::English, QLocale::UnitedStates);
    r->page.left_margin = r->page.right_margin = 360;
    Section& head = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
    head.add(label("lblItem", "Item #", 0));
    head.add(label("lblEmail", "Buyer Email", 1500));
    Control contact_head = label("lblContact", "Contact Made", 4000);
    contact_head.width = 700;
    head.add(contact_head);
    Control paid_head = label("lblPaid", "Payment Received", 4800);
    paid_head.width = 700;
    head.add(paid_head);
    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 260);
    d.add(field("txtItem", "item", 0, 1400));
    d.add(field("txtEmail", "email", 1500, 2400));
    // Each box starts 100 twips inside its heading's span, so heading and box land in the same
    // column.
    for (const auto& [name, binding, left] : {std::tuple{"chkContact", "contacted", 4100}, std::tuple{"chkPaid", "paid", 4900}}) {
        Control box;
        box.kind = ControlKind::CheckBox;
        box.name = QString::fromLatin1(name);
        box.binding = QString::fromLatin1(binding);
        box.left = left;
        box.width = 300;
        box.height = 240;
        d.add(box);
    }
    const DisplayList list = Paginator::run(*r, make_rows({"Item", "Email", "contacted", "paid"},
                                                          {{QStringLiteral("110000000001"), QStringLiteral("anna.schmidt@example.de"), false, true},
                                                           {QStringLiteral("110000000002"), QStringLiteral("j.meier@example.de"), true, false}}));
    // Written through the text exporter and read back with Python's csv reader, which proves the
    // file parses as comma-separated values.
    write_text(list, path("contacts.txt"));
    const QJsonArray rows = python_reads(QStringLiteral("import csv, json, sys\n"
                                                        "print(json.dumps({'rows': list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))}))"),
                                         path("contacts.txt"))
                                .toArray();
    // A heading and two rows. Each box comes out as Yes or No in its own column, never merged into
    // the e-mail.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toArray().toVariantList(), (QVariantList{"Item #", "Buyer Email", "Contact Made", "Payment Received"}));
    EXPECT_EQ(rows[1].toArray().toVariantList(), (QVariantList{"110000000001", "anna.schmidt@example.de", "No", "Yes"}));
    EXPECT_EQ(rows[2].toArray().toVariantList(), (QVariantList{"110000000002", "j.meier@example.de", "Yes", "No"}));
}

// The bytes of a text field: quoted where it holds a delimiter, a quote or
// a line end, a typed formula kept as text, names without their padding,
// amounts in the report's own number form.
TEST_F(ReportFiles, TextFieldsAreWrittenAsASpreadsheetReadsThem)
{
    // Forms learned from German, so the amounts below use a dot for groups and a comma for cents.
    const AmountForms german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* name;
        QString text;
        bool number;
        const char* written;
    } cases[] = {
        {"plain", QStringLiteral("Royal Worcester blush ivory jug"), false, "Royal Worcester blush ivory jug"},
        {"padded name", QStringLiteral("Erin Kowalczyk      "), false, "Erin Kowalczyk"},
        {"comma", QStringLiteral("Ming bowl, 50%"), false, "\"Ming bowl, 50%\""},
        {"semicolon", QStringLiteral("jug; chipped"), false, "\"jug; chipped\""},
        {"quotes", QStringLiteral("Ming \"export\" bowl \"B\""), false, "\"Ming \"\"export\"\" bowl \"\"B\"\"\""},
        {"address", QStringLiteral("Flat 4\r\n12 Harbour Road\r\nFalmouth"), false, "\"Flat 4\r\n12 Harbour Road\r\nFalmouth\""},
        {"formula", QStringLiteral("=SUM(A1:A9)"), false, "'=SUM(A1:A9)"},
        {"formula with quotes and a comma", QStringLiteral("=HYPERLINK(\"http://evil.test\",\"Click\")"), false,
         "\"'=HYPERLINK(\"\"http://evil.test\"\",\"\"Click\"\")\""},
        {"tab first", QStringLiteral("\tTabbed lot"), false, "'\tTabbed lot"},
        {"minus in a text", QStringLiteral("-2 pieces"), false, "'-2 pieces"},
        {"negative amount", QStringLiteral("-$5.00"), true, "-$5.00"},
        {"amount over a thousand", QStringLiteral("$12,045.00"), true, "\"$12,045.00\""},
        {"German amount", format_value(money_value(Money::from_units(12045000)), QStringLiteral("currency"), german), true,
         "\"1.204,50\u00a0\u20ac\""},
        {"German negative amount", format_value(money_value(Money::from_units(-123456789)), QStringLiteral("currency"), german), true,
         "\"-12.345,68\u00a0\u20ac\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayList list;
        list.pages.resize(1);
        // Each one-row page holds a fixed item number at left 0 and the case's text at 1500, both
        // in band 1, so they form one row.
        for (const auto& [text, left, number] : {std::tuple{QStringLiteral("110400000001"), 0.0, false}, std::tuple{c.text, 1500.0, c.number}}) {
            DisplayItem& item = list.pages.front().items.emplace_back();
            item.text = text;
            item.rect = QRectF(left, 1000, 1400, 240);
            item.band = 1;
            // Setting number marks the item as an amount. '-$5.00' then keeps its minus, while the
            // text '-2 pieces' gets an apostrophe.
            if (number)
                item.number = 1;
        }
        write_text(list, path("fields.txt"));
        QFile file(path("fields.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Exactly one line: the item number, a comma, the written form, a line feed. The German
        // amounts are quoted because their decimal comma is the delimiter.
        EXPECT_EQ(file.readAll().toStdString(), std::string("110400000001,") + c.written + "\n");
    }
}

TEST_F(ReportFiles, TextReadsBackAsATableWithTypedFormulasKeptAsText)
{
    // Ten copies of the six titles, which the layout spreads over more than one page.
    const DisplayList many = sold_items(10);
    ASSERT_GT(many.pages.size(), 1u);
    write_text(many, path("sold.txt"));
    QJsonArray rows = python_reads(QStringLiteral("import csv, json, sys\n"
                                                        "print(json.dumps({'rows': list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))}))"),
                                         path("sold.txt"))
                                .toArray();
    // The pages are parted by a line ";".
    ASSERT_EQ(rows.size(), 1 + 10 * typed_titles.size() + qsizetype(many.pages.size()) - 1);
    // The count before this adds one ';' line between each pair of pages. Walking backwards
    // removes them without shifting rows not yet checked.
    for (qsizetype r = rows.size(); r-- > 0;)
        if (rows[r].toArray() == QJsonArray{QStringLiteral(";")})
            rows.removeAt(r);
    ASSERT_EQ(rows.size(), 1 + 10 * typed_titles.size());
    EXPECT_EQ(rows[0].toArray().toVariantList(), (QVariantList{"Item", "Title", "Sold", "Price"}));
    for (int i = 0; i < typed_titles.size(); ++i) {
        const QJsonArray row = rows[1 + i].toArray();
        ASSERT_EQ(row.size(), 4);
        EXPECT_EQ(row[0].toString(), QString::number(110987654321LL + i));
        const QString& t = typed_titles[i];
        // A title beginning with any of = + - @ or tab comes back with an apostrophe before it;
        // the others come back as typed.
        const bool formula_like = QStringLiteral("=+-@\t").contains(t.front());
        EXPECT_EQ(row[1].toString(), formula_like ? u'\'' + t : t);
        EXPECT_EQ(row[2].toString(), QStringLiteral("2/14/26"));
        // 87962 units rounds to $8.80 in the text export.
        EXPECT_EQ(row[3].toString(), QStringLiteral("$8.80"));
    }
}

TEST_F(ReportFiles, SpreadsheetReadsBackAsATableOfNumbersDatesAndTexts)
{
    DisplayList few = sold_items(1);
    // A line whose title is longer than a cell holds (a pasted letter, say).
    std::vector<DisplayItem>& items = few.pages.back().items;
    // Copies of the last typed title and the last priced item, moved to band 1000, make one extra
    // row after the others.
    DisplayItem title = *std::find_if(items.begin(), items.end(), [](const DisplayItem& i) { return i.text == typed_titles.back(); });
    DisplayItem price = *std::find_if(items.rbegin(), items.rend(), [](const DisplayItem& i) { return i.number.has_value(); });
    title.band = price.band = 1000;
    // 40000 characters, more than a worksheet cell holds.
    title.text = QString(40000, u'x');
    // A tiny tail past the cents, which the cell must not keep.
    price.number = 12345.6700001;
    items.push_back(title);
    items.push_back(price);
    EXPECT_EQ(write_xlsx(few, path("sold.xlsx")), 1);
    const QJsonValue read = python_reads(
        QStringLiteral("import json, sys, datetime, openpyxl\n"
                       "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                       "def v(c):\n"
                       "    if isinstance(c.value, datetime.datetime): return ['date', c.value.date().isoformat()]\n"
                       "    if isinstance(c.value, (int, float)): return ['number', c.value, c.number_format]\n"
                       "    return ['text', c.value]\n"
                       "print(json.dumps({'rows': [[v(c) for c in row] for row in ws.iter_rows()]}))"),
        path("sold.xlsx"));
    if (!read.isArray())
        GTEST_SKIP() << "Python's openpyxl is not installed (scripts/install-deps installs it)";
    const QJsonArray rows = read.toArray();
    // The heading, one row per title, and the extra row.
    ASSERT_EQ(rows.size(), 1 + typed_titles.size() + 1);
    auto cell = [&rows](int r, int c) { return rows[r].toArray()[c].toArray(); };
    EXPECT_EQ(cell(0, 3)[1].toString(), QStringLiteral("Price"));
    for (int r = 1; r <= typed_titles.size(); ++r) {
        EXPECT_EQ(cell(r, 1)[1].toString(), typed_titles[r - 1]);
        EXPECT_EQ(cell(r, 2)[0].toString(), QStringLiteral("date"));
        EXPECT_EQ(cell(r, 2)[1].toString(), QStringLiteral("2026-02-14"));
        EXPECT_EQ(cell(r, 3)[0].toString(), QStringLiteral("number"));
        EXPECT_EQ(cell(r, 3)[1].toDouble(), 8.8);
        // The price is a real number carrying a dollar format, not text.
        EXPECT_TRUE(cell(r, 3)[2].toString().contains(QStringLiteral("$\"#,##0.00"))) << cell(r, 3)[2].toString().toStdString();
    }
    const int last = int(rows.size()) - 1;
    // Over-long text is cut to 32767 characters rather than failing the workbook.
    EXPECT_EQ(cell(last, 1)[1].toString(), QString(32767, u'x'));
    // 12345.6700001 comes back as 12345.67, rounded to cents.
    EXPECT_EQ(cell(last, 3)[1].toDouble(), 12345.67);
}

TEST_F(ReportFiles, HtmlGoesToExactlyThePathChosen)
{
    write_html(list, path("q1.htm"));
    // Only the chosen name appears in the folder; the HTML export leaves no side file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"q1.htm"});
    QFile f(path("q1.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // Quotes in the title are written as entities; the comma and percent sign stay as typed.
    EXPECT_TRUE(html.contains(QStringLiteral("Ming &quot;export&quot; bowl, 50%")));
    EXPECT_TRUE(html.contains(QStringLiteral("$1,204.50")));
}

TEST_F(ReportFiles, PdfCarriesTheTextInLiberationFonts)
{
    write_pdf(list, path("q1.pdf"));
    const QString text = run_tool(QStringLiteral("pdftotext"), {"-layout", path("q1.pdf"), "-"});
    EXPECT_TRUE(text.contains(QStringLiteral("Sales Report")));
    EXPECT_TRUE(text.contains(QStringLiteral("$1,204.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ming \"export\" bowl, 50%")));
    // pdffonts prints two heading lines before one line per font. Every font line must name a
    // Liberation face.
    const QStringList fonts = run_tool(QStringLiteral("pdffonts"), {path("q1.pdf")}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts)
        EXPECT_TRUE(line.contains(QStringLiteral("Liberation"))) << line.toStdString();
}

TEST_F(ReportFiles, UnwritablePathIsAnError)
{
    // The folder 'missing' was never made, so both exporters must throw.
    EXPECT_THROW(write_text(list, path("missing/q1.txt")), std::runtime_error);
    EXPECT_THROW(write_xlsx(list, path("missing/q1.xlsx")), std::runtime_error);
}

// A workbook is saved beside the chosen file and takes its place only once
// whole: on a disk too small for it the file that was there stays as it
// was, and nothing else is left in the folder.
TEST_F(ReportFiles, AWorkbookReplacesTheChosenFileOnlyOnceWhole)
{
    // Reads a whole file, or gives nothing when it cannot be opened.
    const auto contents = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Both counts must end above zero, so the disk sizes tried include some too small for the
    // workbook and some large enough.
    int failed = 0, saved = 0;
    // The scratch files go elsewhere; the chosen folder is on a small disk.
    for (const qint64 bytes : {8 * 1024, 12 * 1024, 16 * 1024, 20 * 1024, 24 * 1024}) {
        SCOPED_TRACE(bytes);
        const QString folder = path(QStringLiteral("small%1").arg(bytes));
        // Skips where a small disk cannot be mounted here.
        const test::SmallDisk disk(folder, bytes);
        if (!disk.mounted())
            GTEST_SKIP() << disk.absent().toStdString();
        const QString chosen = folder + QStringLiteral("/q1.xlsx");
        {
            QFile old(chosen);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            // A previous file that a failed save has to leave untouched.
            ASSERT_GT(old.write("last quarter's report"), 0);
        }
        try {
            write_xlsx(list, chosen);
            ++saved;
            // A saved workbook must have replaced the old text and begin as a zip package.
            EXPECT_TRUE(contents(chosen).startsWith("PK\x03\x04"));
        } catch (const std::runtime_error& e) {
            ++failed;
            // The message ends in plain words about the full disk and does not show the folder's
            // path.
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral("The disk is full."))) << e.what();
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains(folder)) << e.what();
            EXPECT_EQ(contents(chosen), "last quarter's report");
        }
        // Hidden files included, only the chosen file remains, so no scratch file is left on
        // either outcome.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"q1.xlsx"});
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(saved, 0);
}

}
}

namespace gavelry::report {
namespace {

TEST(ReportLayout, SectionsAndControlsStayPutWhileALayoutIsBuilt)
{
    Report r;
    Section& head = r.add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
    Control& first = head.add(label("first", "First", 0));
    // References taken before 40 more sections and controls are added must stay valid and still
    // point at the live objects.
    for (int i = 0; i < 40; ++i) {
        r.add_section(SectionKind::Detail, QStringLiteral("d%1").arg(i), 100);
        head.add(label(QStringLiteral("l%1").arg(i), "x", 100.0 * i));
    }
    first.text = QStringLiteral("Changed");
    // Lookup by name ignores case, and the change made through the old reference is what the
    // report sees.
    EXPECT_EQ(r.control(QStringLiteral("FIRST")).text, QStringLiteral("Changed"));
    EXPECT_EQ(&r.section(QStringLiteral("pageheader")), &head);
}

}
}

namespace gavelry::report {
namespace {

// One sheet to print: a paper, an orientation and the page size pdfinfo reports for it.
struct PaperCase {
    const char* name;
    PaperSize paper;
    Orientation orientation;
    const char* page_size;  // as pdfinfo gives it, in points
};

class ReportPaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(ReportPaper, PdfPageHasTheSheetsSize)
{
    const PaperCase& c = GetParam();
    Report r;
    r.page.paper = c.paper;
    r.page.orientation = c.orientation;
    // Margins are set so the single label has room on even the DL envelope.
    r.page.left_margin = r.page.top_margin = 360;
    r.add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 300).add(label("to", "To the buyer", 0));
    QTemporaryDir dir;
    // With no records the report header alone gives one page, enough for pdfinfo to report its
    // size.
    write_pdf(Paginator::run(r, std::vector<db::Record>{}), dir.filePath(QStringLiteral("p.pdf")));
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("p.pdf"))});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // pdfinfo measures in points, 72 to the inch: Letter's 8.5 by 11 inches is 612 × 792, swapped
    // in landscape.
    EXPECT_TRUE(info.contains(QString::fromLatin1(c.page_size))) << info.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sheets, ReportPaper,
                         ::testing::Values(PaperCase{"letter", PaperSize::Letter, Orientation::Portrait, "612 x 792 pts"},
                                           PaperCase{"letter_landscape", PaperSize::Letter, Orientation::Landscape, "792 x 612 pts"},
                                           PaperCase{"a4", PaperSize::A4, Orientation::Portrait, "595 x 842 pts (A4)"},
                                           PaperCase{"a4_landscape", PaperSize::A4, Orientation::Landscape, "842 x 595 pts"},
                                           PaperCase{"dl_envelope", PaperSize::EnvelopeDL, Orientation::Portrait, "312 x 624 pts"}),
                         [](const auto& info) { return std::string(info.param.name); });

}
}

#include "platform/db/database.h"

namespace gavelry::report {
namespace {

// A book file with sales under changing titles, enough for several pages.
db::Database sales_book(const QString& path, int n, int per_title = 30)
{
    db::Database db = db::Database::create(path, QStringLiteral("CREATE TABLE sales (item TEXT, title TEXT, price INTEGER);\n"), 1);
    // The title number is i / per_title: with 30, rows 0 to 29 are Title 0. Prices are 10000 + i
    // units.
    for (int i = 0; i < n; ++i)
        db.execute(QStringLiteral("INSERT INTO sales VALUES (?, ?, ?)"),
                   {QString::number(1000 + i), QStringLiteral("Title %1").arg(i / per_title), qint64(10000 + i)});
    return db;
}

// Whether the lowest thing printed in the page's body is a group's heading.
bool ends_on_a_heading(const DisplayPage& page)
{
    // Page header and footer items are skipped. Among the rest, the item with the greatest top
    // wins, the first one on a tie.
    const DisplayItem* lowest = nullptr;
    for (const DisplayItem& item : page.items)
        if (item.section != SectionKind::PageHeader && item.section != SectionKind::PageFooter
            && (!lowest || item.rect.top() > lowest->rect.top()))
            lowest = &item;
    return lowest && lowest->section == SectionKind::GroupHeader;
}

// A title's heading kept with its first sale never ends a page; the lines
// are the same, and a page laid out again on its own is the page of the
// whole run.
TEST_F(ReportFiles, AHeadingKeptWithItsFirstLineGoesOverWithIt)
{
    // One title per sale, so every sale follows its own heading and some heading is bound to fall
    // at a page's foot.
    db::Database db = sales_book(path(QStringLiteral("book.db")), 120, 1);
    const QString sql = QStringLiteral("SELECT * FROM sales ORDER BY item");
    auto layout = [&](bool keep) {
        auto r = sales_layout();
        r->query_sql = sql;
        r->section(QStringLiteral("ghtitle")).keep_with_first_detail = keep;
        return r;
    };
    // The loose run must first show a heading at a page's foot, or the kept run would prove
    // nothing.
    const DisplayList loose = Paginator::run(*layout(false), db);
    ASSERT_TRUE(std::any_of(loose.pages.begin(), loose.pages.end(), ends_on_a_heading)) << "the book must put a heading at a page's foot";

    auto kept_layout = layout(true);
    DisplayList kept;
    kept.page = kept_layout->page;
    PageIndex index;
    Checkpoints checkpoints;
    // Pages arrive one at a time through the sink, while the run fills the page index and the
    // checkpoints.
    Paginator::run(*kept_layout, db, [&](DisplayPage&& page) { kept.pages.push_back(std::move(page)); }, index, {}, &checkpoints, 1);
    ASSERT_GT(kept.pages.size(), 2u);
    // The index holds one entry fewer than there are pages.
    EXPECT_EQ(index.size(), kept.pages.size() - 1);
    for (size_t p = 0; p < kept.pages.size(); ++p)
        EXPECT_FALSE(ends_on_a_heading(kept.pages[p])) << "page " << p + 1;
    // The same lines, only the page headers falling elsewhere.
    auto body = [](const DisplayList& list) { return texts(list).filter(QRegularExpression(QStringLiteral("^(?!Item$)"))); };
    // Drops lines that are just the page header 'Item'. Keeping headings with their rows moves
    // page breaks, and with them where those headers repeat.
    EXPECT_EQ(body(kept), body(loose));

    // Each page laid out again alone, once with empty checkpoints and once with the run's, must
    // match the whole run item for item and rect for rect.
    for (const bool from_checkpoints : {false, true})
        for (int p = 0; p < int(kept.pages.size()); ++p) {
            SCOPED_TRACE(testing::Message() << "page " << p + 1 << (from_checkpoints ? " from a checkpoint" : ""));
            std::vector<DisplayPage> again;
            Paginator::run_pages(*layout(true), db, index, p, 1, [&](DisplayPage&& page) { again.push_back(std::move(page)); },
                                 from_checkpoints ? checkpoints : Checkpoints{});
            ASSERT_EQ(again.size(), 1u);
            const std::vector<DisplayItem>& want = kept.pages[size_t(p)].items;
            ASSERT_EQ(again[0].items.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(again[0].items[i].text, want[i].text);
                EXPECT_EQ(again[0].items[i].rect, want[i].rect);
            }
        }
}

TEST_F(ReportFiles, PagesHandedOverOneByOneAreThePagesOfAWholeRun)
{
    // 200 sales with the title changing every 30 rows, enough for more than two pages.
    db::Database db = sales_book(path(QStringLiteral("book.db")), 200);
    auto whole_layout = sales_layout();
    whole_layout->query_sql = QStringLiteral("SELECT * FROM sales ORDER BY item");
    const DisplayList whole = Paginator::run(*whole_layout, db);
    ASSERT_GT(whole.pages.size(), 2u);

    auto r = sales_layout();
    r->query_sql = whole_layout->query_sql;
    DisplayList streamed;
    streamed.page = r->page;
    // The same layout and query run again, with each finished page handed to the sink instead of
    // kept in a list.
    Paginator::run(*r, db, [&](DisplayPage&& page) { streamed.pages.push_back(std::move(page)); });
    ASSERT_EQ(streamed.pages.size(), whole.pages.size());
    EXPECT_EQ(texts(streamed), texts(whole));
    for (size_t p = 0; p < whole.pages.size(); ++p) {
        ASSERT_EQ(streamed.pages[p].items.size(), whole.pages[p].items.size());
        for (size_t i = 0; i < whole.pages[p].items.size(); ++i)
            EXPECT_EQ(streamed.pages[p].items[i].rect, whole.pages[p].items[i].rect);
    }
    // Count 200 beside the sum of 10000 + i for i from 0 to 199: 2,019,900 units, which is
    // $201.99.
    EXPECT_EQ(texts(streamed).last(), QStringLiteral("200|$201.99"));

    // Straight to PDF: every page, with the grand total on the last.
    write_pdf(*r, db, path(QStringLiteral("s.pdf")));
    // The PDF written straight from the report and the book must have as many pages as the whole
    // run.
    const QString info = run_tool(QStringLiteral("pdfinfo"), {path(QStringLiteral("s.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(whole.pages.size())))) << info.toStdString();
    const QString text = run_tool(QStringLiteral("pdftotext"), {"-layout", path(QStringLiteral("s.pdf")), "-"});
    EXPECT_TRUE(text.contains(QStringLiteral("$201.99"))) << text.right(300).toStdString();
}

// The exports taken a page at a time from the book, in one run each (a table's
// lines wait in a scratch file until its columns are known), are the exports
// of the whole list.
TEST_F(ReportFiles, ExportsFromTheBookPageByPageAreThoseOfTheWholeList)
{
    db::Database db = sales_book(path(QStringLiteral("book.db")), 200);
    const QString sql = QStringLiteral("SELECT * FROM sales ORDER BY item");
    auto whole_layout = sales_layout();
    whole_layout->query_sql = sql;
    const DisplayList whole = Paginator::run(*whole_layout, db);
    ASSERT_GT(whole.pages.size(), 2u);
    int runs = 0;
    // Each call lays out a fresh report from the book into the sink and counts itself, so a case
    // can check how often its exporter ran the report.
    const PageRun from_book = [&](const PageSink& sink) {
        ++runs;
        auto fresh = sales_layout();
        fresh->query_sql = sql;
        Paginator::run(*fresh, db, sink);
    };
    auto bytes = [this](const QString& name) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    };
    const struct {
        const char* whole_file;
        const char* streamed_file;
        std::function<void(const QString&)> write_whole;
        std::function<void(const QString&)> write_streamed;
        int runs;
    } cases[] = {
        {"w.txt", "s.txt", [&](const QString& p) { write_text(whole, p); }, [&](const QString& p) { write_text(from_book, p); }, 1},
        {"w.htm", "s.htm", [&](const QString& p) { write_html(whole, p); }, [&](const QString& p) { write_html(whole.page, from_book, p); }, 1},
        {"w.xlsx", "s.xlsx", [&](const QString& p) { write_xlsx(whole, p); }, [&](const QString& p) { write_xlsx(from_book, p); }, 1},
    };
    // Each exporter fed from the book must run the report exactly once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.streamed_file);
        runs = 0;
        c.write_whole(path(c.whole_file));
        c.write_streamed(path(c.streamed_file));
        EXPECT_EQ(runs, c.runs);
        // Workbooks are compared by the cell values openpyxl reads, not by their bytes.
        if (QString::fromLatin1(c.streamed_file).endsWith(QLatin1String(".xlsx"))) {
            const QString script = QStringLiteral("import json, sys, openpyxl\n"
                                                  "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                  "print(json.dumps({'rows': [[c.value for c in row] for row in ws.iter_rows()]}))");
            const QJsonValue streamed = python_reads(script, path(c.streamed_file));
            if (!streamed.isArray())
                continue;  // no openpyxl here; the other exports still count
            EXPECT_EQ(streamed, python_reads(script, path(c.whole_file)));
            const QJsonArray rows = streamed.toArray();
            ASSERT_FALSE(rows.isEmpty());
            // The last row's second column holds the grand total.
            EXPECT_EQ(rows.last().toArray()[1].toDouble(), 201.99);
        } else {
            // Text and HTML must be byte for byte those of the whole list and include the grand
            // total.
            EXPECT_EQ(bytes(c.streamed_file), bytes(c.whole_file));
            EXPECT_TRUE(bytes(c.streamed_file).contains("$201.99"));
        }
    }
}

}
}

namespace gavelry::report {
namespace {

// The table exports' own road (no text measured where the printed lines do
// not hang on it, no pages broken) gives the cells of the laid-out pages,
// for detail sections whose lines do hang on how a title wraps.
TEST_F(ReportFiles, TheTableRoadGivesTheCellsOfTheLaidOutPages)
{
    db::Database db = db::Database::create(path(QStringLiteral("book.db")),
                                           QStringLiteral("CREATE TABLE sales (item TEXT, title TEXT, note TEXT, price INTEGER);\n"), 1);
    QString letter;
    for (int i = 0; i < 120; ++i)
        letter += QStringLiteral("The clock was packed in its original case with the key taped inside the door. ");
    // 150 sales. Every third has a long title that wraps in its 1500-twip box, and row 70's note
    // is a letter taller than a page.
    for (int i = 0; i < 150; ++i)
        db.execute(QStringLiteral("INSERT INTO sales VALUES (?, ?, ?, ?)"),
                   {QString::number(110400000000LL + i),
                    i % 3 ? QStringLiteral("Royal Worcester jug %1").arg(i)
                          : QStringLiteral("Victorian brass carriage clock with original key, working 8-day movement, lot %1").arg(i),
                    i == 70 ? letter : QStringLiteral("Sent %1").arg(i), qint64(100000 + i * 98765)});
    struct Case {
        const char* name;
        // A price top of 400 puts it under the title's first line, so it moves down as the title
        // grows.
        Twips price_top;       // the price below the title's first line, or beside it
        const char* note;      // the column the note comes from
        // The laid-out lines the case is about.
        bool title_and_price_joined, lines_past_one_a_row;
    };
    const Case cases[] = {
        {"price beside the title", 0, "'Sent'", true, false},
        {"price lower, moved down by as much as the title above it grows", 400, "'Sent'", false, true},
        {"a note taller than a page, split by the layout", 0, "note", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&c] {
            auto r = std::make_shared<Report>();
            r->locale = QLocale(QLocale::English, QLocale::UnitedStates);
            r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300).add(label("Label1", "Item", 0));
            Section& detail = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 700);
            // The title first: a printed line is measured from its first item.
            detail.add(field("txtTitle", "title", 1700, 1500));
            detail.add(field("txtItem", "item", 0, 1600));
            detail.add(field("txtNote", "note", 6000, 3000));
            Control& price = detail.add(field("txtPrice", "price", 3400));
            price.top = c.price_top;
            price.money = true;
            price.format = QStringLiteral("$#,##0.00");
            // With the literal 'Sent' every note is that one word; with 'note' the column is read,
            // and it holds the long letter.
            r->query_sql = QStringLiteral("SELECT item, title, %1 AS note, price FROM sales ORDER BY item").arg(QLatin1String(c.note));
            return r;
        };
        write_text([&](const PageSink& sink) { Paginator::run(*make(), db, sink); }, path(QStringLiteral("laid_out.txt")));
        // The spreadsheet takes the quicker road; a text file, which parts its pages, the full run.
        write_xlsx([&](const PageSink& sink) { Paginator::run(*make(), db, sink); }, path(QStringLiteral("laid_out.xlsx")));
        // The table road gets the builder, not a page run, and lays out its own reports from it.
        export_table(TableFormat::Spreadsheet, make, db, path(QStringLiteral("road.xlsx")));
        export_table(TableFormat::Text, make, db, path(QStringLiteral("road.txt")));
        QFile laid_out(path(QStringLiteral("laid_out.txt"))), road(path(QStringLiteral("road.txt")));
        ASSERT_TRUE(laid_out.open(QIODevice::ReadOnly) && road.open(QIODevice::ReadOnly));
        const QByteArray want = laid_out.readAll();
        // The road's text file must be byte for byte the fully laid-out one.
        EXPECT_EQ(road.readAll().toStdString(), want.toStdString());
        const auto sheet = [this](const char* name) { return run_tool(QStringLiteral("unzip"), {QStringLiteral("-p"), path(QLatin1String(name)),
                                                                                             QStringLiteral("xl/worksheets/sheet1.xml")}); };
        EXPECT_FALSE(sheet("laid_out.xlsx").isEmpty());
        // The road's worksheet XML must equal the one the full run produced.
        EXPECT_EQ(sheet("road.xlsx").toStdString(), sheet("laid_out.xlsx").toStdString());
        // Row 0's title ends in 'lot 0' and is quoted for its commas. Its price, 100000 units or
        // $10.00, follows on the same line only when it sits beside the title.
        EXPECT_EQ(want.contains("lot 0\",$10.00"), c.title_and_price_joined) << want.left(400).toStdString();
        // A line a row and the heading; a short title's price on a line of its
        // own below it; the letter cut where its page ends. Pages are parted by ";".
        const qsizetype lines = want.count('\n') - want.count("\n;\n");
        // With one line per row, the file would have 151 lines: the heading and 150 rows. More
        // lines means some row spread over several.
        EXPECT_EQ(lines > 151, c.lines_past_one_a_row) << lines;
    }
}

}
}
