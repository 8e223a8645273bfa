#include "platform/report/paginator.h"
#include "reports/layout_registry.h"
#include "reports/report_catalogue.h"
#include "reports/layouts/report_layouts.h"

#include <QDateTime>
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

// A value a real sale, purchase or letter row holds in the column.
QVariant realistic(const Control* c, const QString& column)
{
    const QString n = column.section(u'.', -1).toLower();
    if (c && c->money)
        return qint64(123456700);  // 12,345.67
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
std::vector<db::Record> rows_for(Report& r)
{
    QStringList names;
    std::vector<QVariant> values;
    auto add = [&](const Control* c, const QString& column) {
        if (column.isEmpty() || names.contains(column, Qt::CaseInsensitive))
            return;
        names << column;
        values.push_back(realistic(c, column));
    };
    // Columns the layouts' code reads beside the bound ones.
    names << QStringLiteral("Count_Of_Seller") << QStringLiteral("Sum_Of_Price") << QStringLiteral("SumOfCost");
    values.insert(values.end(), {qint64(2), qint64(246913400), qint64(123456700)});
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

// Every registered layout, filled with long real-looking values, prints no
// text over another and none outside its box.
TEST(PrintedText, NoLayoutOverprintsOrCutsItsText)
{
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
        r->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // The Reports page's margins.
        r->page.left_margin = r->page.right_margin = 360;
        r->page.top_margin = r->page.bottom_margin = 720;
        r->parameters.insert(QStringLiteral("period_start"), QStringLiteral("02/01/2026"));
        r->parameters.insert(QStringLiteral("period_end"), QStringLiteral("02/28/2026"));
        const DisplayList list = Paginator::run(*r, rows_for(*r));
        ASSERT_FALSE(list.pages.empty());
        for (size_t p = 0; p < list.pages.size(); ++p) {
            std::vector<std::pair<QRectF, const DisplayItem*>> inked;
            for (const DisplayItem& item : list.pages[p].items)
                if (item.kind == ItemKind::Text && !item.text.trimmed().isEmpty())
                    inked.push_back({ink_of(item), &item});
            const QRectF paper(0, 0, list.page.paper_width(), list.page.paper_height());
            for (size_t a = 0; a < inked.size(); ++a) {
                const auto& [ink, item] = inked[a];
                EXPECT_TRUE(paper.contains(ink)) << "page " << p + 1 << ": \"" << item->text.toStdString() << "\" runs off the sheet";
                EXPECT_TRUE(item->rect.adjusted(-1, -1, 1, 1).contains(ink))
                    << "page " << p + 1 << ": \"" << item->text.toStdString() << "\" is cut by its box";
                if (item->number) {
                    EXPECT_EQ(text_lines(item->text, item->font, item->rect.width(), item->align).size(), 1u)
                        << "page " << p + 1 << ": the figure \"" << item->text.toStdString() << "\" breaks over lines";
                }
                // A rule may run beside or under a text, never through it.
                for (const DisplayItem& rule : list.pages[p].items) {
                    if (rule.kind != ItemKind::Line)
                        continue;
                    const QRectF r = rule.rect.normalized();
                    const bool through = r.width() == 0 ? r.left() > ink.left() && r.left() < ink.right() && r.top() < ink.bottom() && r.bottom() > ink.top()
                                                        : r.top() > ink.top() && r.top() < ink.bottom() && r.left() < ink.right() && r.right() > ink.left();
                    EXPECT_FALSE(through) << "page " << p + 1 << ": a rule at (" << r.left() << ", " << r.top() << ") runs through \""
                                          << item->text.toStdString() << '"';
                }
                for (size_t b = a + 1; b < inked.size(); ++b)
                    EXPECT_FALSE(ink.intersects(inked[b].first))
                        << "page " << p + 1 << ": \"" << item->text.toStdString() << "\" prints over \""
                        << inked[b].second->text.toStdString() << "\" (" << ink.top() << ".." << ink.bottom() << " / "
                        << inked[b].first.top() << ".." << inked[b].first.bottom() << ')';
            }
        }
    }
}

}
}
