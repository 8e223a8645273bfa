#include "platform/report/page_painter.h"
#include "platform/report/paginator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace gavelry::report {
namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A letter through a real CUPS queue of the cups-pdf back end, read back
// from the PDF it writes.
TEST(PrintQueue, ALetterPrintsThroughCupsPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty())
        GTEST_SKIP() << "CUPS is not installed here (no lpstat), so no queue can print";
    QString queue;
    for (const QString& line : run(QStringLiteral("lpstat"), {QStringLiteral("-v")}).split(u'\n'))
        if (line.contains(QLatin1String("cups-pdf:/")))
            queue = line.section(u' ', 2, 2).remove(u':');
    if (queue.isEmpty())
        GTEST_SKIP() << "CUPS has no cups-pdf queue here (install printer-driver-cups-pdf)";

    Report r;
    r.page.left_margin = r.page.top_margin = 720;
    Control to;
    to.kind = ControlKind::Label;
    to.text = QStringLiteral("Margarethe Vogelsang-Okonkwo\r\nLindenstraße 14\r\nHinterhaus, 3. OG links\r\n60325 Frankfurt am Main\r\nGermany");
    to.width = 5000;
    to.height = 300;
    r.add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 300).add(to);
    const DisplayList list = Paginator::run(r, std::vector<db::Record>{});

    const QDir out(QDir::home().filePath(QStringLiteral("PDF")));
    const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    ASSERT_TRUE(printer.isValid());
    set_printer_page(list, printer);
    print_pages(list, printer);

    QString written;
    QElapsedTimer waited;
    waited.start();
    while (written.isEmpty() && waited.elapsed() < 30000) {
        for (const QString& f : out.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(f))
                written = out.filePath(f);
        QThread::msleep(200);
    }
    ASSERT_FALSE(written.isEmpty()) << "the queue " << queue.toStdString() << " wrote no PDF to " << out.path().toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {written, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Hinterhaus, 3. OG links\n60325 Frankfurt am Main"))) << text.toStdString();
}

}
}
