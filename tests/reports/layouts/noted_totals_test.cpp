/*
 * Checks that long totals in narrow report boxes wrap cleanly, reading back the words that were
 * actually written to each page. For each locale, each pair of sales and each output route (PDF
 * export or printing to a PDF file), a fresh fixture holds only two sales, and four catalogue
 * entries are run. Each text item whose digits begin with the total is matched to the words found
 * inside its box, which are then checked line by line. A count of broken boxes across every run
 * shows that wrapping really happened.
 */
#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "core/money.h"
#include "platform/report/page_painter.h"
#include "platform/report/report_job.h"
#include "reports/layouts/report_layouts.h"
#include "reports/report_catalogue.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace gavelry::reports {
namespace {

using namespace report;
using test::lines_in;
using test::pdf_words;
using test::Word;

// A total of 4 165 826,17 over a sale on one site and one on another, on
// the narrowest total boxes (the statement's "Amount Owed", the Top 100
// totals, the sales report's), in US, French and German settings, with the
// note that it adds two currencies and without, saved as PDF and printed to
// a file: no printed line holds one digit group of it alone (or its cents),
// nor a piece of the note; the note is there whole where the sites differ.
TEST(NotedTotals, NoLineHoldsOneDigitGroupOrAPieceOfTheNote)
{
    // Matches a line whose only digits are one run of one to three. For example, "165" or "17 €"
    // matches, but "4 165" does not, because its second digit run follows a non-digit.
    const QRegularExpression one_group(QStringLiteral("^\\D*\\d{1,3}\\D*$"));
    const QString note = QStringLiteral("(several currencies)");
    const struct {
        const char* name;
        QLocale locale;
    } regions[] = {{"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
                   {"fr_FR", QLocale(QLocale::French, QLocale::France)},
                   {"de_DE", QLocale(QLocale::German, QLocale::Germany)}};
    const struct {
        const char* name;
        int first_site, second_site;
        bool noted;
    } books[] = {{"a noted total", 0, 77, true}, {"a plain total", 77, 71, false}};
    enum class Road { Pdf, Print };
    const char* items[] = {"110588204417", "230977651402"};
    // Prices are stored at 10000 per unit, so the two sales sum to 41658261700, which prints as 4
    // 165 826,17.
    const qint64 prices[] = {40000000000, 1658261700};  // 4 000 000,00 and 165 826,17
    // Counts boxes, over every combination, whose text took more lines than it needs unbroken.
    int broken = 0;
    for (const auto& region : regions)
        for (const auto& book : books)
            for (const Road road : {Road::Pdf, Road::Print}) {
                // A new fixture for each combination keeps the locale, the rows and the runner's
                // export settings from carrying over to the next run.
                test::ReportFixture f;
                register_report_layouts(f.layouts, [&f] { return f.book.clock.now(); });
                f.use_locale(region.locale);
                // With every other seller row gone, the only total the reports can print is the
                // sum of these two sales.
                f.book.db().execute(QStringLiteral("DELETE FROM seller"));
                for (int i = 0; i < 2; ++i)
                    f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, Address, Email, Id, \"End\", Price, "
                                                       "Cost, Quantity, siteid, Completed, Reserve_met) VALUES (?,'tidewater',"
                                                       "'Meissen Zwiebelmuster Kaffeeservice, 12 Personen','Margarethe Vogelsang',"
                                                       "'Hauptstraße 117\n80331 München','m.vogelsang@example.de','vogelsang_antik',"
                                                       "'2026-02-20 12:00:00',?,0,1,?,1,1)"),
                                        {QString::fromLatin1(items[i]), prices[i], i == 0 ? book.first_site : book.second_site});
                f.seller.refresh();
                f.select_seller_row(QString::fromLatin1(items[0]));
                // Each catalogue entry under test is named in the trace by its caption, so a
                // failure shows the locale, pair, route and report.
                for (const int node : {3, 4, 8, 9}) {
                    const std::string at = std::string(region.name) + ", " + book.name + ", " + (road == Road::Pdf ? "PDF" : "print") +
                                           ", " + report_tree_entries()[size_t(node)].caption.toStdString();
                    SCOPED_TRACE(at);
                    const QString path = f.book.folder() + QStringLiteral("/entry%1.pdf").arg(node);
                    // The PDF route has the runner export to the path during the run, while the
                    // print route writes the same path afterwards.
                    if (road == Road::Pdf) {
                        f.runner.export_requested = true;
                        f.runner.export_type = ExportType::Pdf;
                        f.runner.export_path = path;
                    }
                    const ReportRunResult r = f.run(node);
                    ASSERT_TRUE(r.pages);
                    if (road == Road::Print) {
                        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
                        printer->setOutputFormat(QPrinter::PdfFormat);
                        printer->setOutputFileName(path);
                        set_printer_page(r.pages->page, *printer);
                        // Prints a fresh layout of the counted pages and blocks until the job
                        // ends; an empty error string means the file was written.
                        const JobProgress done = start_print([pages = r.pages] { return pages->fresh(); }, r.pages->book(), printer)->wait();
                        ASSERT_TRUE(done.error.isEmpty()) << done.error.toStdString();
                    }
                    const std::vector<std::vector<Word>> words = pdf_words(path);
                    const DisplayList list = r.pages->whole();
                    // pdf_words gives one list of words per page, so page p of the words lines up
                    // with display page p.
                    ASSERT_EQ(words.size(), list.pages.size());
                    int totals = 0;
                    for (size_t p = 0; p < list.pages.size(); ++p)
                        for (const DisplayItem& item : list.pages[p].items) {
                            QString digits = item.text;
                            digits.remove(QRegularExpression(QStringLiteral("\\D")));
                            // Stripping non-digits turns "4,165,826.17" or "4 165 826,17" into
                            // "416582617", so the prefix test finds the total in any locale.
                            // Images and other non-text items are skipped.
                            if (item.kind != ItemKind::Text || !digits.startsWith(QLatin1String("416582617")))
                                continue;
                            ++totals;
                            // Each coordinate is divided by 20 to reach the scale of the words
                            // read from the PDF, and the box is widened by one unit on every side
                            // to catch words on its edge.
                            const QRectF box(item.rect.left() / 20, item.rect.top() / 20, item.rect.width() / 20, item.rect.height() / 20);
                            const QStringList lines = lines_in(words[p], box.adjusted(-1, -1, 1, 1));
                            const QString whole = lines.join(u' ');
                            // The note must appear exactly when this pair of sales is expected to
                            // carry it.
                            EXPECT_EQ(whole.contains(note), book.noted) << '"' << whole.toStdString() << '"';
                            QString shown = whole, meant = item.text;
                            static const QRegularExpression spaces(QStringLiteral("[\\s\\x{a0}\\x{202f}]"));
                            // Once spaces, no-break spaces and narrow no-break spaces are removed,
                            // the words read back must equal the item's text, so nothing was lost
                            // or clipped.
                            EXPECT_EQ(shown.remove(spaces), meant.remove(spaces)) << "the words read from the page";
                            // An unbroken noted total takes two lines (the figure and the note),
                            // and a plain one takes one. Anything more adds one to broken.
                            broken += lines.size() > (book.noted ? 2 : 1);
                            for (int l = 0; l < lines.size(); ++l) {
                                EXPECT_FALSE(one_group.match(lines[l]).hasMatch())
                                    << '"' << item.text.toStdString() << "\" leaves \"" << lines[l].toStdString() << "\" alone on line " << l + 1;
                                // Any bracket, or any part of either word of the note, marks the
                                // line as carrying note text. Such a line must then hold the whole
                                // note.
                                const bool of_note = lines[l].contains(u'(') || lines[l].contains(u')') || lines[l].contains(QLatin1String("several"))
                                                     || lines[l].contains(QLatin1String("currenc"));
                                EXPECT_TRUE(!of_note || lines[l].contains(note))
                                    << '"' << item.text.toStdString() << "\" has a piece of the note on line " << l + 1 << ": \""
                                    << lines[l].toStdString() << '"';
                            }
                        }
                    // Each run must print the total at least once, or the checks above would pass
                    // without testing anything.
                    EXPECT_GT(totals, 0);
                }
            }
    // The boxes are narrow enough to break the figures.
    EXPECT_GT(broken, 0);
}

}
}
