#include "platform/report/page_painter.h"
#include "platform/report/paginator.h"

#include "support/cups_pdf_queue.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <gtest/gtest.h>

namespace gavelry::report {
namespace {

// Pages through a real CUPS queue of the cups-pdf back end, read back from
// the PDF it writes.
TEST(PrintQueue, ALetterPrintsThroughCupsPdf)
{
    const test::CupsPdfQueue cups = test::find_cups_pdf_queue();
    if (cups.name.isEmpty())
        GTEST_SKIP() << cups.absent.toStdString();
    const QString& queue = cups.name;

    // A letter on Letter and on A4, and an envelope: each must arrive on its own paper.
    const struct {
        PaperSize paper;
        const char* name;
        QString size;  // as pdfinfo gives it, in points
    } cases[] = {{PaperSize::Letter, "letter", QStringLiteral("612 x 792 pts")},
                 {PaperSize::A4, "a4", QStringLiteral("595 x 842 pts")},
                 {PaperSize::EnvelopeDL, "envelope", QStringLiteral("312 x 624 pts")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        r.page.paper = c.paper;
        r.page.left_margin = r.page.top_margin = 720;
        Control to;
        to.kind = ControlKind::Label;
        to.text = QStringLiteral("Margarethe Vogelsang-Okonkwo\r\nLindenstraße 14\r\nHinterhaus, 3. OG links\r\n60325 Frankfurt am Main\r\nGermany");
        to.width = 3600;
        to.height = 300;
        r.add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 300).add(to);
        const DisplayList list = Paginator::run(r, std::vector<db::Record>{});

        // cups-pdf names the file after the job's title; other runs may print
        // to the same folder meanwhile.
        const QString title = QStringLiteral("gavelry-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(c.name));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        printer.setDocName(title);
        ASSERT_TRUE(printer.isValid());
        set_printer_page(list, printer);
        print_pages(list, printer);

        const QString written = test::wait_for_cups_pdf(cups, title);
        ASSERT_FALSE(written.isEmpty()) << "the queue " << queue.toStdString() << " wrote no " << title.toStdString() << ".pdf to "
                                        << cups.out.path().toStdString();
        const QString text = test::pdf_text(written);
        // CUPS turns the job into PostScript before cups-pdf makes a PDF again; with
        // Ghostscript or poppler doing that the fonts come back as Type 3 glyphs
        // that read as no text at all.
        EXPECT_TRUE(text.contains(QStringLiteral("Hinterhaus, 3. OG links\n60325 Frankfurt am Main")))
            << text.toStdString() << "\n(if the text is unreadable glyphs, let cairo make the PostScript: lpadmin -p "
            << queue.toStdString() << " -o pdftops-renderer-default=pdftocairo)";
        const QString info = test::pdf_info(written);
        EXPECT_TRUE(info.contains(QStringLiteral("Page size:       ") + c.size)) << info.toStdString();
        QFile::remove(written);
    }
}

}
}
