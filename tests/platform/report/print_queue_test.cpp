#include "platform/report/page_painter.h"
#include "platform/report/paginator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace gavelry::report {
namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Where cups-pdf puts the jobs of this user: its "Out" setting, with
// ${HOME} and ${USER} of the account (not of $HOME, which tests move).
QDir cups_pdf_folder()
{
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(conf.readAll()).split(u'\n'))
            if (line.startsWith(QLatin1String("Out ")) || line.startsWith(QLatin1String("Out\t")))
                out = line.mid(4).trimmed();
    const passwd* account = getpwuid(getuid());
    if (account) {
        out.replace(QLatin1String("${HOME}"), QString::fromLocal8Bit(account->pw_dir));
        out.replace(QLatin1String("${USER}"), QString::fromLocal8Bit(account->pw_name));
    }
    return QDir(out);
}

// Pages through a real CUPS queue of the cups-pdf back end, read back from
// the PDF it writes.
TEST(PrintQueue, ALetterPrintsThroughCupsPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty())
        GTEST_SKIP() << "CUPS is not installed here (no lpstat), so no queue can print";
    if (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QLatin1String("scheduler is running")))
        GTEST_SKIP() << "the CUPS scheduler is not running here (start cupsd)";
    QString queue;
    for (const QString& line : run(QStringLiteral("lpstat"), {QStringLiteral("-v")}).split(u'\n'))
        if (line.contains(QLatin1String("cups-pdf:/")))
            queue = line.section(u' ', 2, 2).remove(u':');
    if (queue.isEmpty())
        GTEST_SKIP() << "CUPS has no cups-pdf queue here (install printer-driver-cups-pdf)";

    // A letter and an envelope: each must arrive on its own paper.
    const struct {
        PaperSize paper;
        const char* name;
        QString size;  // as pdfinfo gives it, in points
    } cases[] = {{PaperSize::Letter, "letter", QStringLiteral("612 x 792 pts")},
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
        const QDir out = cups_pdf_folder();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        printer.setDocName(title);
        ASSERT_TRUE(printer.isValid());
        set_printer_page(list, printer);
        print_pages(list, printer);

        QString written;
        QElapsedTimer waited;
        waited.start();
        while (written.isEmpty() && waited.elapsed() < 30000) {
            for (const QString& f : out.entryList({title + QStringLiteral("*.pdf")}, QDir::Files))
                written = out.filePath(f);
            QThread::msleep(200);
        }
        ASSERT_FALSE(written.isEmpty()) << "the queue " << queue.toStdString() << " wrote no " << title.toStdString() << ".pdf to "
                                        << out.path().toStdString();
        const QString text = run(QStringLiteral("pdftotext"), {written, QStringLiteral("-")});
        // CUPS turns the job into PostScript before cups-pdf makes a PDF again; with
        // Ghostscript or poppler doing that the fonts come back as Type 3 glyphs
        // that read as no text at all.
        EXPECT_TRUE(text.contains(QStringLiteral("Hinterhaus, 3. OG links\n60325 Frankfurt am Main")))
            << text.toStdString() << "\n(if the text is unreadable glyphs, let cairo make the PostScript: lpadmin -p "
            << queue.toStdString() << " -o pdftops-renderer-default=pdftocairo)";
        const QString info = run(QStringLiteral("pdfinfo"), {written});
        EXPECT_TRUE(info.contains(QStringLiteral("Page size:       ") + c.size)) << info.toStdString();
        QFile::remove(written);
    }
}

}
}
