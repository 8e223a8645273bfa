/*
 * Finds a cups-pdf print queue through lpstat and works out the folder it writes to, so printing
 * tests can read the real output. find_cups_pdf_queue fills `absent` with a reason a test can skip
 * on. wait_for_cups_pdf polls that folder for a finished file named after the job title. pdf_text
 * and pdf_info pass the file through the same run helper.
 */
#include "support/cups_pdf_queue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace gavelry::test {

namespace {

// Returns only standard output. Standard error and the exit status are not read.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // To its end however long a loaded machine takes: a cut-off answer
    // would read as a different file.
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// cups-pdf's "Out" setting, with ${HOME} and ${USER} of the account (not of
// $HOME, which tests move).
QDir cups_pdf_folder()
{
    // Used when the config cannot be read or has no Out line. With several Out lines, the last one
    // wins.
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

}

CupsPdfQueue find_cups_pdf_queue()
{
    CupsPdfQueue q;
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty()) {
        q.absent = QStringLiteral("CUPS is not installed here (no lpstat), so no queue can print");
        return q;
    }
    if (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QLatin1String("scheduler is running"))) {
        q.absent = QStringLiteral("the CUPS scheduler is not running here (start cupsd)");
        return q;
    }
    // lpstat -v lines read "device for NAME: URI", so the third space-separated word, minus its
    // colon, is the queue name. If several lines match, the last one is kept.
    for (const QString& line : run(QStringLiteral("lpstat"), {QStringLiteral("-v")}).split(u'\n'))
        if (line.contains(QLatin1String("cups-pdf:/")))
            q.name = line.section(u' ', 2, 2).remove(u':');
    if (q.name.isEmpty())
        q.absent = QStringLiteral("CUPS has no cups-pdf queue here (install printer-driver-cups-pdf)");
    // The folder is filled in even when no queue was found.
    q.out = cups_pdf_folder();
    return q;
}

namespace {

// The back end's Ghostscript writes the file in place, so it shows up before
// it is whole; its last line is "%%EOF".
bool written_whole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reads at most the last 64 bytes. For a 1000-byte file the read starts at offset 936; for a
    // 40-byte file it starts at 0.
    f.seek(qMax<qint64>(0, f.size() - 64));
    return f.readAll().trimmed().endsWith("%%EOF");
}

}

QString wait_for_cups_pdf(const CupsPdfQueue& queue, const QString& title)
{
    QElapsedTimer waited;
    waited.start();
    // Polls every 200 ms. A matching file that does not yet end in %%EOF is passed over until a
    // later pass.
    while (waited.elapsed() < 60000) {
        for (const QString& f : queue.out.entryList({title + QStringLiteral("*.pdf")}, QDir::Files))
            if (written_whole(queue.out.filePath(f)))
                return queue.out.filePath(f);
        QThread::msleep(200);
    }
    return {};
}

QString pdf_text(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

QString pdf_info(const QString& path)
{
    return run(QStringLiteral("pdfinfo"), {path});
}

}
