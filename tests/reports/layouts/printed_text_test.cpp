#include "layout_lines.h"
#include "platform/report/paginator.h"
#include "reports/layout_registry.h"
#include "reports/report_catalogue.h"
#include "reports/layouts/report_layouts.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using namespace report;

const QString crlf = QStringLiteral("\r\n");

QString status_log()
{
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("%1/%2/2026 9:%3:00 AM Checkout status: Complete; payment method: PayPal; shipped with DHL Paket")
                     .arg(1 + i % 12).arg(10 + i).arg(10 + i);
    return lines.join(crlf);
}

// A value a real sale, purchase or letter row holds in the column; `amount`
// for money, in ten-thousandths.
QVariant realistic(const Control* c, const QString& column, qint64 amount = 123456700 /* 12,345.67 */)
{
    const QString n = column.section(u'.', -1).toLower();
    if (c && c->money)
        return amount;
    if (c && c->date)
        return QStringLiteral("2026-02-14 10:31:00");
    if (c && c->kind == ControlKind::CheckBox)
        return 1;
    if (n.contains(QLatin1String("address")))
        return QStringList{QStringLiteral("Lindenstraße 14"), QStringLiteral("Hinterhaus, 3. OG links"), QStringLiteral("Frankfurt am Main"),
                           QStringLiteral("Hessen"), QStringLiteral("60325"), QStringLiteral("Germany")}
            .join(crlf);
    if (n.contains(QLatin1String("title")) || n == QLatin1String("emailtext_subject"))
        return QStringLiteral("Victorian brass carriage clock with key, working, 8-day movement, c. 1890, boxed");
    if (n == QLatin1String("item") || n.startsWith(QLatin1String("item")))
        return QStringLiteral("110987654321");
    if (n.contains(QLatin1String("status_log")))
        return status_log();
    if (n.contains(QLatin1String("comment")) || n == QLatin1String("emailtext"))
        return QStringLiteral("Dear Margarethe,%1%1thank you for your payment of 12.345,67 EUR. The clock leaves today with DHL, insured, "
                              "in a double box with foam corners; the key is taped inside the lid.%1%1Kind regards,%1Tidewater Antiques")
            .arg(crlf);
    if (n.contains(QLatin1String("email")) || n.contains(QLatin1String("_to")))
        return QStringLiteral("margarethe.vogelsang-okonkwo@beispiel-versand.de");
    if (n.contains(QLatin1String("name")) || n == QLatin1String("id") || n.contains(QLatin1String("user")))
        return QStringLiteral("Margarethe Vogelsang-Okonkwo").leftJustified(50, u' ');
    if (n.contains(QLatin1String("date")) || n == QLatin1String("end") || n == QLatin1String("start"))
        return QStringLiteral("2026-02-14 10:31:00");
    if (n.contains(QLatin1String("quantity")) || n.contains(QLatin1String("bids")) || n == QLatin1String("length"))
        return 12;
    return 1;
}

// Rows of two sales of one title and one of another, with every column
// the layout binds.
std::vector<db::Record> rows_for(Report& r, qint64 amount = 123456700)
{
    QStringList names;
    std::vector<QVariant> values;
    auto add = [&](const Control* c, const QString& column) {
        if (column.isEmpty() || names.contains(column, Qt::CaseInsensitive))
            return;
        names << column;
        values.push_back(realistic(c, column, amount));
    };
    // Columns the layouts' code reads beside the bound ones.
    names << QStringLiteral("Count_Of_Seller") << QStringLiteral("Sum_Of_Price") << QStringLiteral("SumOfCost");
    values.insert(values.end(), {qint64(2), 2 * amount, amount});
    for (const Section& s : r.sections()) {
        add(nullptr, s.group_column);
        for (const Control& c : s.controls)
            add(&c, c.binding);
    }
    auto fields = std::make_shared<const db::FieldList>(names);
    std::vector<db::Record> rows;
    for (int i = 0; i < 3; ++i) {
        std::vector<QVariant> v = values;
        for (int k = 0; k < names.size(); ++k)
            if (i == 2 && names[k].contains(QLatin1String("title"), Qt::CaseInsensitive))
                v[size_t(k)] = QStringLiteral("Meissen porcelain figurine, shepherdess with lamb, crossed swords mark, 19th c.");
        rows.emplace_back(fields, std::move(v));
    }
    return rows;
}

// Whether a line of a figure starting here starts a group of three digits after a separator.
bool starts_a_digit_group(const QString& text, qsizetype at)
{
    const QString next = text.mid(at, 4);
    return at > 0 && !text[at - 1].isDigit() && next.size() == 4 && next[0].isDigit() && next[1].isDigit() && next[2].isDigit()
           && !next[3].isDigit();
}

// A figure breaks over lines only between its digit groups, unless its
// last group with the cents is wider than its box at the line's size.
bool breaks_between_groups(const DisplayItem& item, const std::vector<TextLine>& lines)
{
    const QRegularExpressionMatch tail = QRegularExpression(QStringLiteral("\\d{3}\\D\\d\\d\\D*$")).match(item.text);
    if (tail.hasMatch() && QFontMetricsF(twips_font(item.font)).horizontalAdvance(tail.captured()) > item.rect.width() - text_clearance)
        return true;
    for (size_t l = 0; l + 1 < lines.size(); ++l)
        if (!starts_a_digit_group(item.text, lines[l + 1].start))
            return false;
    return true;
}

// The sheets a report comes out on: the Reports page's margins on Letter
// and on A4, and an inch all round (the engine's own margins), which leaves
// less room across than the widest layouts were drawn for.
struct Sheet {
    const char* name;
    QLocale locale;
    PaperSize paper;
    Twips side_margin, top_margin;
    // The layouts were drawn for this much room: each text fits its box.
    // Squeezed narrower, a text may wrap or print smaller, but nothing
    // crosses a margin.
    bool drawn_for;
};

class PrintedText : public ::testing::TestWithParam<Sheet> {};

// Every registered layout, filled with long real-looking values, puts every
// item between the side margins of its sheet and, with the room it was drawn
// for, prints no text over another and none outside its box.
TEST_P(PrintedText, NoLayoutOverprintsOrCutsItsText)
{
    const Sheet& sheet = GetParam();
    LayoutRegistry layouts;
    register_report_layouts(layouts, [] { return QDateTime(QDate(2026, 2, 28), QTime(10, 0)); });
    const QStringList names = layouts.names();
    ASSERT_EQ(names.size(), 15);
    ASSERT_TRUE(names.contains(QStringLiteral("emailreport")));
    // Turned as the report list turns them.
    QStringList landscape;
    for (int node = 0; node < int(report_tree_entries().size()); ++node)
        if (const CatalogueEntry* e = catalogue_entry(node); e && e->landscape)
            landscape << e->layout.toLower();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto r = layouts.create(name);
        if (landscape.contains(name))
            r->page.orientation = Orientation::Landscape;
        r->set_locale(sheet.locale);
        EXPECT_EQ(r->page.paper, name == QLatin1String("envelopereport") ? PaperSize::EnvelopeDL : sheet.paper);
        r->page.left_margin = r->page.right_margin = sheet.side_margin;
        r->page.top_margin = r->page.bottom_margin = sheet.top_margin;
        r->parameters.insert(QStringLiteral("period_start"), QDate(2026, 2, 1));
        r->parameters.insert(QStringLiteral("period_end"), QDate(2026, 2, 28));
        const DisplayList list = Paginator::run(*r, rows_for(*r));
        ASSERT_FALSE(list.pages.empty());
        // Between the side margins, half a point either way for rounding.
        const Twips left = list.page.left_margin - 10, right = list.page.paper_width() - list.page.right_margin + 10;
        for (size_t p = 0; p < list.pages.size(); ++p) {
            for (const DisplayItem& item : list.pages[p].items) {
                const QRectF at = item.rect.normalized();
                EXPECT_TRUE(at.left() >= left && at.right() <= right && at.top() >= 0 && at.bottom() <= list.page.paper_height())
                    << "page " << p + 1 << ": an item \"" << item.text.toStdString() << "\" at (" << at.left() << ", " << at.top()
                    << ") to (" << at.right() << ", " << at.bottom() << ") lies outside the sheet's printable width " << left << ".."
                    << right;
            }
            std::vector<std::pair<QRectF, const DisplayItem*>> inked;
            for (const DisplayItem& item : list.pages[p].items)
                if (item.kind == ItemKind::Text && !item.text.trimmed().isEmpty())
                    inked.push_back({ink_of(item), &item});
            const QRectF paper(left, 0, right - left, list.page.paper_height());
            for (size_t a = 0; a < inked.size(); ++a) {
                const auto& [ink, item] = inked[a];
                EXPECT_TRUE(paper.contains(ink)) << "page " << p + 1 << ": \"" << item->text.toStdString() << "\" runs past a side margin or off the sheet";
                if (!sheet.drawn_for)
                    continue;
                EXPECT_TRUE(item->rect.adjusted(-1, -1, 1, 1).contains(ink))
                    << "page " << p + 1 << ": \"" << item->text.toStdString() << "\" is cut by its box";
                // A figure too wide for its box keeps its size and breaks between its digit groups.
                if (item->number) {
                    EXPECT_TRUE(breaks_between_groups(*item, text_lines(item->text, item->font, item->rect.width(), item->align)))
                        << "page " << p + 1 << ": the figure \"" << item->text.toStdString() << "\" breaks inside a digit group";
                }
                // A rule may run beside or under a text, never through it.
                for (const DisplayItem& rule : list.pages[p].items)
                    EXPECT_FALSE(test::runs_through(rule, ink)) << "page " << p + 1 << ": a rule at (" << rule.rect.left() << ", "
                                                                << rule.rect.top() << ") runs through \"" << item->text.toStdString() << '"';
                for (size_t b = a + 1; b < inked.size(); ++b)
                    EXPECT_FALSE(ink.intersects(inked[b].first))
                        << "page " << p + 1 << ": \"" << item->text.toStdString() << "\" prints over \""
                        << inked[b].second->text.toStdString() << "\" (" << ink.top() << ".." << ink.bottom() << " / "
                        << inked[b].first.top() << ".." << inked[b].first.bottom() << ')';
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, PrintedText,
                         ::testing::Values(Sheet{"letter", QLocale(QLocale::English, QLocale::UnitedStates), PaperSize::Letter, 360, 720, true},
                                           Sheet{"a4", QLocale(QLocale::German, QLocale::Germany), PaperSize::A4, 360, 720, true},
                                           Sheet{"letter_inch_margins", QLocale(QLocale::English, QLocale::UnitedStates), PaperSize::Letter,
                                                 1440, 1440, false},
                                           Sheet{"a4_inch_margins", QLocale(QLocale::English, QLocale::UnitedKingdom), PaperSize::A4, 1440,
                                                 1440, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sums over a million sales (99,999,999.99 a row) and twelve-digit item
// numbers: a figure too wide for its box prints smaller, or breaks between
// its digit groups and grows its line downwards, but no text runs into
// another: on one line, a point at least lies between any two.
TEST(PrintedFigures, LargeFiguresNeverTouchTheTextBeside)
{
    constexpr Twips apart = 20;
    LayoutRegistry layouts;
    register_report_layouts(layouts, [] { return QDateTime(QDate(2026, 2, 28), QTime(10, 0)); });
    QStringList landscape;
    for (int node = 0; node < int(report_tree_entries().size()); ++node)
        if (const CatalogueEntry* e = catalogue_entry(node); e && e->landscape)
            landscape << e->layout.toLower();
    int broken_figures = 0;
    for (const Sheet& sheet : {Sheet{"letter", QLocale(QLocale::English, QLocale::UnitedStates), PaperSize::Letter, 360, 720, true},
                               Sheet{"a4", QLocale(QLocale::German, QLocale::Germany), PaperSize::A4, 360, 720, true}}) {
        for (const QString& name : layouts.names()) {
            SCOPED_TRACE(sheet.name + (u' ' + name).toStdString());
            auto r = layouts.create(name);
            if (landscape.contains(name))
                r->page.orientation = Orientation::Landscape;
            r->set_locale(sheet.locale);
            r->page.left_margin = r->page.right_margin = sheet.side_margin;
            r->page.top_margin = r->page.bottom_margin = sheet.top_margin;
            r->parameters.insert(QStringLiteral("period_start"), QDate(2026, 2, 1));
            r->parameters.insert(QStringLiteral("period_end"), QDate(2026, 2, 28));
            const DisplayList list = Paginator::run(*r, rows_for(*r, 999999999900));
            for (size_t p = 0; p < list.pages.size(); ++p) {
                std::vector<std::pair<QRectF, const DisplayItem*>> inked;
                for (const DisplayItem& item : list.pages[p].items) {
                    if (item.kind != ItemKind::Text || item.text.trimmed().isEmpty())
                        continue;
                    inked.push_back({ink_of(item), &item});
                    EXPECT_TRUE(item.rect.adjusted(-1, -1, 1, 1).contains(inked.back().first))
                        << "page " << p + 1 << ": \"" << item.text.toStdString() << "\" is cut by its box";
                    const auto lines = text_lines(item.text, item.font, item.rect.width(), item.align);
                    if (!item.number || lines.size() < 2)
                        continue;
                    ++broken_figures;
                    // Each line but the last ends on a group separator, and the next starts a group of three digits,
                    // unless the last group with its cents is wider than the box at the line's size.
                    EXPECT_TRUE(breaks_between_groups(item, lines))
                        << "the figure \"" << item.text.toStdString() << "\" breaks inside a digit group, or before its cents";
                }
                for (size_t a = 0; a < inked.size(); ++a)
                    for (size_t b = a + 1; b < inked.size(); ++b) {
                        const QRectF& x = inked[a].first;
                        const QRectF& y = inked[b].first;
                        const bool one_line = x.top() < y.bottom() && y.top() < x.bottom();
                        const Twips gap = std::max(y.left() - x.right(), x.left() - y.right());
                        EXPECT_FALSE(one_line && gap < apart)
                            << "page " << p + 1 << ": \"" << inked[a].second->text.toStdString() << "\" and \""
                            << inked[b].second->text.toStdString() << "\" are " << gap << " twips apart";
                    }
            }
        }
    }
    // The widest sums do not fit the narrowest boxes even at the smallest size.
    EXPECT_GT(broken_figures, 0);
}

}
}
