#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "reports/layouts/report_layouts.h"
#include "reports/report_catalogue.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace gavelry::reports {
namespace {

using namespace report;

// Where the printed lines of a figure break inside its digits: a line that
// ends in a digit before one that starts with one ("$123.4" / "5"), or a
// line that starts with digits that are no whole group of three ("$12." /
// "34"). Between whole digit groups it may break ("1,234," / "567.89").
QString cut_in(const QStringList& lines)
{
    static const QRegularExpression whole_group(QStringLiteral("^\\d{3}(\\D|$)"));
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QString before = lines[l - 1].trimmed(), after = lines[l].trimmed();
        if (before.isEmpty() || after.isEmpty() || !after.front().isDigit())
            continue;
        if (before.back().isDigit() || !whole_group.match(after).hasMatch())
            return QStringLiteral("\"%1\" / \"%2\"").arg(before, after);
    }
    return {};
}

// The texts of the saved HTML's printed lines, in the order written.
QStringList html_lines_of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression line(QStringLiteral("<div class=\"l\"[^>]*>([^<]*)</div>"));
    QStringList out;
    for (auto m = line.globalMatch(html); m.hasNext();) {
        QString text = m.next().captured(1);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out << text;
    }
    return out;
}

// Auction Details, Top 100 Individual, the sales report and the invoice,
// with every amount 1,23, 12,34, 123,45 and 1 234 567,89, on US Letter and
// on British and German A4, saved as PDF and as HTML: every amount reads
// whole from the page, and no line of it breaks inside its digits (a figure
// too wide for its box is set narrower; one of several groups may break
// between them).
TEST(WholeFigures, NoAmountIsCutInsideItsDigitsOnAnyPaper)
{
    const struct {
        const char* name;
        QLocale locale;
        PaperSize paper;
    } regions[] = {{"en_US", QLocale(QLocale::English, QLocale::UnitedStates), PaperSize::Letter},
                   {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), PaperSize::A4},
                   {"de_DE", QLocale(QLocale::German, QLocale::Germany), PaperSize::A4}};
    const qint64 amounts[] = {12300, 123400, 1234500, 12345678900};
    const int nodes[] = {12, 8, 4, 2};
    static const QRegularExpression spaces(QStringLiteral("[\\s\\x{a0}\\x{202f}]"));
    int figures = 0, narrowed = 0;
    for (const auto& region : regions) {
        test::ReportFixture f;
        register_report_layouts(f.layouts, [&f] { return f.book.clock.now(); });
        f.use_locale(region.locale);
        for (const qint64 amount : amounts) {
            f.every_amount(amount);
            for (const int node : nodes) {
                const std::string at = std::string(region.name) + ", " + std::to_string(amount / 10000.0) + ", "
                                       + report_tree_entries()[size_t(node)].caption.toStdString();
                SCOPED_TRACE(at);
                const QString pdf = f.book.folder() + QStringLiteral("/entry.pdf"), html = f.book.folder() + QStringLiteral("/entry.html");
                f.runner.export_requested = true;
                f.runner.export_type = ExportType::Pdf;
                f.runner.export_path = pdf;
                const ReportRunResult r = f.run(node);
                ASSERT_TRUE(r.pages) << f.book.status_bar.status().toStdString();
                f.runner.export_requested = true;
                f.runner.export_type = ExportType::Html;
                f.runner.export_path = html;
                ASSERT_TRUE(f.run(node).pages);
                const DisplayList list = r.pages->whole();
                EXPECT_EQ(list.page.paper, region.paper);
                const std::vector<std::vector<test::Word>> words = test::pdf_words(pdf);
                ASSERT_EQ(words.size(), list.pages.size());
                const QStringList saved = html_lines_of(html);
                qsizetype next_saved = 0;
                for (size_t p = 0; p < list.pages.size(); ++p)
                    for (const DisplayItem& item : list.pages[p].items) {
                        if (item.kind != ItemKind::Text || !item.money || item.text.isEmpty())
                            continue;
                        ++figures;
                        const QString meant = QString(item.text).remove(spaces);
                        // The PDF: the words in the item's box, line by line.
                        const QRectF box(item.rect.left() / 20, item.rect.top() / 20, item.rect.width() / 20, item.rect.height() / 20);
                        const QStringList printed = test::lines_in(words[p], box.adjusted(-1, -1, 1, 1));
                        EXPECT_EQ(printed.join(QString()).remove(spaces), meant) << "in the PDF";
                        const QString cut = cut_in(printed);
                        EXPECT_TRUE(cut.isEmpty()) << '"' << item.text.toStdString() << "\" is cut in the PDF: " << cut.toStdString();
                        // The HTML: the item's lines, written one after another.
                        QStringList lines;
                        for (const TextLine& l : text_lines(item.text, item.font, item.rect.width(), item.align)) {
                            lines << item.text.mid(l.start, l.length).trimmed();
                            narrowed += l.stretch < 100;
                        }
                        const qsizetype found = saved.indexOf(lines.front(), next_saved);
                        ASSERT_GE(found, 0) << '"' << lines.front().toStdString() << "\" is not in the HTML";
                        ASSERT_LE(found + lines.size(), saved.size());
                        EXPECT_EQ(saved.mid(found, lines.size()), lines) << "in the HTML";
                        next_saved = found + lines.size();
                        const QString html_cut = cut_in(lines);
                        EXPECT_TRUE(html_cut.isEmpty()) << '"' << item.text.toStdString() << "\" is cut in the HTML: " << html_cut.toStdString();
                    }
            }
        }
    }
    EXPECT_GT(figures, 500);
    // Some boxes are narrower than their figure: it is set narrower, not cut.
    EXPECT_GT(narrowed, 0);
}

}
}
