#include "composed_window.h"

#include "mainwindow/pages.h"
#include "platform/report/page_painter.h"
#include "platform/report/report_exporters.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "support/cups_pdf_queue.h"
#include "support/file_size_limit.h"
#include "support/killed_child.h"
#include "support/long_name.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace gavelry;
using reports::ViewerWaits;

namespace {

// A report's background job waits as long as it takes: on a loaded machine, or
// under a sanitizer, that is minutes. A job that never ends meets the test's
// own time limit first.
constexpr int long_wait = 15 * 60 * 1000;

const QString account = QStringLiteral("tidewater");
constexpr int sales_full_report = 4;

// A quarter of sales, long enough that a Save takes a moment: 80-character
// titles in runs of five, buyers with long names, some amounts unreported.
void add_sales(db::Database& db, int n)
{
    db::Transaction t(db);
    db::Statement add = db.prepare(QStringLiteral(
        "INSERT INTO seller (item, username, site, Title, Name, \"End\", Price, Ship_cost, insure_cost, total_tax, Cost, "
        "actual_ship_cost, fee_insertion, fee_final_value, Completed, Reserve_met) VALUES (?, ?, 'eBay', ?, ?, ?, ?, 69000, ?, ?, "
        "150000, 45000, 3500, 98700, 1, 1)"));
    for (int i = 0; i < n; ++i)
        add.execute({QString::number(120000000000LL + i * 613), account,
                     QStringLiteral("Art Deco chrome and bakelite table lamp, original shade, rewired 2025, lot %1").arg(i / 5, 5, 10, QChar(u'0')),
                     QStringLiteral("Margarethe Vogelsang-Okonkwo %1").arg(i), QDateTime(QDate(2026, 1, 2).addDays(i % 88), QTime(20, 15)).toString(Qt::ISODate),
                     qint64(9870000 + (i % 977) * 1300), i % 4 ? QVariant(qint64(2500)) : QVariant(), i % 6 ? QVariant(qint64(8796)) : QVariant()});
    t.commit();
}

// What a file says, less what changes from one writing to the next (a PDF's
// or workbook's time of making): a PDF's text, a workbook's sheet, a text file's bytes.
QByteArray contents(const QString& path)
{
    if (path.endsWith(QLatin1String(".pdf")))
        return test::pdf_text(path).toUtf8();
    if (path.endsWith(QLatin1String(".xlsx"))) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml")});
        unzip.waitForFinished(60000);
        return unzip.readAllStandardOutput();
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReportSave : public ::testing::Test {
protected:
    ReportSave()
    {
        test::start_book(book, account);
        QDir().mkpath(out);
        add_sales(book.db(), 6000);
        composed.open();
        test::pick_account(composed.window, account);
        composed.window.set_current_page(mainwindow::reports_page);
        page().ctDEdit1_3->setText(QStringLiteral("01/01/2026"));
        page().ctDEdit1_4->setText(QStringLiteral("03/31/2026"));
        click_entry(sales_full_report);
        // A timer of the window's: it fires only while the window's thread answers.
        QObject::connect(&beat, &QTimer::timeout, [this] {
            if (viewer().job() == ViewerWaits::Job::None)
                return;
            ++beats_during_job;
            bar_values.insert(bar().value());
        });
        beat.start(5);
    }

    reports::ReportsPage& page() { return *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page)); }
    reports::ReportViewer& viewer() { return *page().arv; }
    QProgressBar& bar() { return *viewer().findChild<QProgressBar*>(QStringLiteral("arv_progress")); }
    QAction& save_button() { return *page().ctToolBar6->actions().at(1); }
    QAction& print_button() { return *viewer().findChild<QAction*>(QStringLiteral("arv_print")); }
    QAction& cancel_button() { return *viewer().findChild<QAction*>(QStringLiteral("arv_cancel")); }

    void click_entry(int node)
    {
        page().set_selected_node(node);
        QTreeWidgetItem* item = page().ctTree->currentItem();
        page().ctTree->scrollToItem(item);
        QTest::mouseClick(page().ctTree->viewport(), Qt::LeftButton, {}, page().ctTree->visualItemRect(item).center());
    }
    // Save Report, the file dialog answered with `path`; returns once the click has.
    void save_as(const QString& path)
    {
        composed.files.answers.push_back(path);
        save_button().trigger();
    }
    // Print, the print dialog answered as a person would: "Print to File (PDF)"
    // picked (the list's last entry), the file's name typed, Print pressed, and
    // the question whether to overwrite an older file answered Yes. Returns once the click has.
    void print_to_file(const QString& path)
    {
        composed.no_dialogs.stop();
        bool answered = false;
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* question = qobject_cast<QMessageBox*>(modal)) {
                EXPECT_TRUE(question->text().contains(QStringLiteral("already exists"))) << question->text().toStdString();
                question->button(QMessageBox::Yes)->click();
                return;
            }
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            if (!dialog || answered)
                return;
            answered = true;
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (!printers || !name || !buttons) {
                ADD_FAILURE() << "the print dialog has no printer list, file name or buttons";
                dialog->reject();
                return;
            }
            QTest::keyClick(printers, Qt::Key_End);
            EXPECT_EQ(printers->currentText(), QStringLiteral("Print to File (PDF)"));
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            // Letters past ASCII as a keyboard layout types them: a key event carrying the text.
            for (const QChar c : path) {
                if (c.unicode() < 0x80)
                    QTest::keyClick(name, c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            // Pressed once this answer returns: the question it may ask is answered on the next tick.
            QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok), &QAbstractButton::click);
        });
        person.start(20);
        print_button().trigger();
        person.stop();
        composed.no_dialogs.start();
        EXPECT_TRUE(answered) << "no print dialog opened";
    }
    bool wait_for_job_end() { return QTest::qWaitFor([this] { return viewer().job() == ViewerWaits::Job::None; }, long_wait); }
    // The files of the folder saved into, hidden ones too.
    QStringList saved_files() const { return QDir(out).entryList(QDir::Files | QDir::Hidden); }
    // The file the report wrote before Save ran in the background: straight from the book, on this thread.
    void write_as_before(const QString& path)
    {
        const auto make = [pages = viewer().pages()] { return pages->fresh(); };
        if (path.endsWith(QLatin1String(".pdf")))
            report::write_pdf(*make(), book.db(), path);
        else
            report::export_table(path.endsWith(QLatin1String(".xlsx")) ? report::TableFormat::Spreadsheet : report::TableFormat::Text,
                                 make, book.db(), path);
    }

    // One message of a failed Save or Print: it names the file chosen, never the scratch file beside it.
    void expect_failure_told_of(const QString& path)
    {
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Report Error"));
        // The file by its name, never its folder; what was not done first.
        EXPECT_TRUE(book.prompter.shown[0].text.startsWith(QStringLiteral("The report was not saved as ") + QFileInfo(path).fileName() + u'.'))
            << book.prompter.shown[0].text.toStdString();
        EXPECT_FALSE(book.prompter.shown[0].text.contains(QFileInfo(path).absolutePath())) << book.prompter.shown[0].text.toStdString();
        EXPECT_FALSE(book.prompter.shown[0].text.contains(QStringLiteral(".part-"))) << book.prompter.shown[0].text.toStdString();
    }
    // The PDF the report printed before Print ran in the background: straight from the book, on this thread.
    void print_as_before(const QString& path)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        report::print_pages(*viewer().pages()->fresh(), book.db(), printer);
    }

    test::TempBook book;
    test::ComposedWindow composed{book.context()};
    const QString out = book.folder() + QStringLiteral("/saved");
    QTimer beat;
    int beats_during_job = 0;
    QSet<int> bar_values;
};

// Save writes in the background: the click returns at once, the window
// answers meanwhile (its timer fires, the bar moves), Save and Print are not
// offered again till it ends, and the file says what it said when the
// window wrote it itself.
TEST_F(ReportSave, SavesInTheBackgroundTheFileTheWindowWrote)
{
    for (const char* name : {"Sales Q1 2026.xlsx", "Sales Q1 2026.txt", "Sales Q1 2026.pdf"}) {
        SCOPED_TRACE(name);
        const QString path = out + u'/' + QLatin1String(name);
        beats_during_job = 0;
        bar_values.clear();
        save_as(path);
        ASSERT_EQ(viewer().job(), ViewerWaits::Job::Save) << "the Save ended before the click returned";
        EXPECT_FALSE(save_button().isEnabled());
        EXPECT_FALSE(print_button().isEnabled());
        EXPECT_TRUE(cancel_button().isVisible());
        ASSERT_TRUE(wait_for_job_end());
        EXPECT_GT(beats_during_job, 0);
        EXPECT_GE(bar_values.size(), 2) << "the progress bar did not move";
        EXPECT_TRUE(save_button().isEnabled());
        EXPECT_TRUE(print_button().isEnabled());
        EXPECT_EQ(book.context().status_bar.status(), QStringLiteral("Report saved to ") + path);
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.back().text.toStdString();

        const QString before = book.folder() + QStringLiteral("/before/") + QLatin1String(name);
        QDir().mkpath(book.folder() + QStringLiteral("/before"));
        write_as_before(before);
        const QByteArray want = contents(before);
        ASSERT_GT(want.size(), 100000);
        EXPECT_TRUE(contents(path) == want) << "the saved file differs from the one written on the window's thread";
    }
    EXPECT_EQ(saved_files(), (QStringList{"Sales Q1 2026.pdf", "Sales Q1 2026.txt", "Sales Q1 2026.xlsx"}));
}

// Cancel mid-Save leaves no file behind, not even part of one, keeps an
// older file of that name as it was, and says so.
TEST_F(ReportSave, CancelMidSaveLeavesNoFile)
{
    const QString older = out + QStringLiteral("/kept.txt");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("last month's figures\n");
    }
    for (const char* name : {"cancelled.xlsx", "kept.txt", "cancelled.pdf"}) {
        SCOPED_TRACE(name);
        const QString path = out + u'/' + QLatin1String(name);
        bar_values.clear();
        save_as(path);
        // Cancelled once it has come some way.
        ASSERT_TRUE(QTest::qWaitFor([this] { return viewer().job() == ViewerWaits::Job::None || bar().value() > 0; }, long_wait));
        ASSERT_EQ(viewer().job(), ViewerWaits::Job::Save) << "the Save ended before it could be cancelled";
        cancel_button().trigger();
        ASSERT_TRUE(wait_for_job_end());
        EXPECT_EQ(book.context().status_bar.status(), QStringLiteral("Save cancelled: nothing was written to ") + path);
        EXPECT_TRUE(book.prompter.shown.empty());
        EXPECT_FALSE(bar().isVisible());
        EXPECT_EQ(saved_files(), QStringList{QStringLiteral("kept.txt")});
    }
    EXPECT_EQ(contents(older), QByteArray("last month's figures\n"));
    // The report shown goes on: its count was not what Cancel stopped.
    EXPECT_TRUE(viewer().pages());
}

// A folder that takes no file says so at once; a disk that fills up part
// way says so when it does; neither leaves a file behind.
TEST_F(ReportSave, AFailedSaveSaysWhyAndLeavesNoFile)
{
    save_as(out + QStringLiteral("/no such folder/Sales.xlsx"));
    EXPECT_EQ(viewer().job(), ViewerWaits::Job::None);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Report Error"));
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("The report was not saved as Sales.xlsx.\nThe folder is not there."));

    for (const char* name : {"full.txt", "full.pdf", "full.xlsx"}) {
        SCOPED_TRACE(name);
        book.prompter.shown.clear();
        const QString path = out + u'/' + QLatin1String(name);
        {
            const test::FileSizeLimit disk_full(64 * 1024);
            save_as(path);
            ASSERT_TRUE(wait_for_job_end());
        }
        expect_failure_told_of(path);
        EXPECT_TRUE(saved_files().isEmpty()) << saved_files().join(u' ').toStdString();
    }
}

// Print lays out and paints in the background onto the printer chosen
// (here a PDF file): every page as the window's own print wrote it; a
// print cancelled part way leaves nothing.
TEST_F(ReportSave, PrintsInTheBackgroundAndCancelSendsNothing)
{
    const QString printed = out + QStringLiteral("/printed.pdf");
    viewer().choose_printer = [&printed](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    print_button().trigger();
    ASSERT_EQ(viewer().job(), ViewerWaits::Job::Print) << "the print ended before the click returned";
    EXPECT_FALSE(save_button().isEnabled());
    EXPECT_FALSE(print_button().isEnabled());
    ASSERT_TRUE(wait_for_job_end());
    EXPECT_GT(beats_during_job, 0);
    EXPECT_TRUE(book.prompter.shown.empty());
    const QString before = book.folder() + QStringLiteral("/before.pdf");
    print_as_before(before);
    const QByteArray want = contents(before);
    ASSERT_GT(want.size(), 100000);
    EXPECT_TRUE(contents(printed) == want);
    QFile::remove(printed);
    QFile::remove(before);

    print_button().trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer().job() == ViewerWaits::Job::None || bar().value() > 0; }, long_wait));
    ASSERT_EQ(viewer().job(), ViewerWaits::Job::Print) << "the print ended before it could be cancelled";
    cancel_button().trigger();
    ASSERT_TRUE(wait_for_job_end());
    EXPECT_EQ(book.context().status_bar.status(), QStringLiteral("Print cancelled"));
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_FALSE(QFile::exists(printed));
}

// Print to a file over an older one, as the print dialog offers it: the
// older file stays as it was while the pages are painted, a print cancelled
// part way leaves it so and nothing beside it, and a print that ends puts the
// whole document in its place.
TEST_F(ReportSave, PrintToFileKeepsTheOlderFileTillThePrintIsWhole)
{
    const QString path = out + QStringLiteral("/Sales Q1 2026.pdf");
    const QByteArray older = "%PDF-1.4 last quarter's figures\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    print_to_file(path);
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer().job() == ViewerWaits::Job::None || bar().value() > 0; }, long_wait));
    ASSERT_EQ(viewer().job(), ViewerWaits::Job::Print) << "the print ended before it could be cancelled";
    EXPECT_EQ(bytes(path), older) << "the older file was touched while the print ran";
    cancel_button().trigger();
    ASSERT_TRUE(wait_for_job_end());
    EXPECT_EQ(book.context().status_bar.status(), QStringLiteral("Print cancelled"));
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_EQ(saved_files(), QStringList{QStringLiteral("Sales Q1 2026.pdf")});
    EXPECT_EQ(bytes(path), older) << "a cancelled print changed the older file";

    // Printed to its end, the whole document takes the older file's place.
    print_to_file(path);
    ASSERT_TRUE(wait_for_job_end());
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_EQ(saved_files(), QStringList{QStringLiteral("Sales Q1 2026.pdf")});
    const QString before = book.folder() + QStringLiteral("/before.pdf");
    print_as_before(before);
    const QByteArray want = contents(before);
    ASSERT_GT(want.size(), 100000);
    EXPECT_TRUE(contents(path) == want) << "not the whole document";
}

// A print to a file that cannot be written whole (the disk fills up) says so
// naming the file chosen, and keeps the older file of that name as it was.
TEST_F(ReportSave, AFailedPrintToFileSaysWhyAndKeepsTheOlderFile)
{
    const QString path = out + QStringLiteral("/Sales Q1 2026.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 last quarter's print\n");
    }
    {
        const test::FileSizeLimit disk_full(64 * 1024);
        print_to_file(path);
        ASSERT_TRUE(wait_for_job_end());
    }
    expect_failure_told_of(path);
    EXPECT_EQ(saved_files(), QStringList{QStringLiteral("Sales Q1 2026.pdf")});
    EXPECT_EQ(bytes(path), QByteArray("%PDF-1.4 last quarter's print\n"));
}

// Save and Print to a file take any name the folder takes, up to its 255
// bytes, though the scratch file each writes first carries marks of its own
// beside the name; nothing stays beside the files.
TEST_F(ReportSave, SaveAndPrintTakeTheLongestNameTheFolderTakes)
{
    const QString before = book.folder() + QStringLiteral("/before");
    QDir().mkpath(before);
    write_as_before(before + QStringLiteral("/saved.xlsx"));
    print_as_before(before + QStringLiteral("/printed.pdf"));
    const QByteArray saved_text = contents(before + QStringLiteral("/saved.xlsx"));
    const QByteArray printed_text = contents(before + QStringLiteral("/printed.pdf"));
    ASSERT_GT(saved_text.size(), 100000);
    ASSERT_GT(printed_text.size(), 100000);
    for (const int bytes : {249, 255}) {
        SCOPED_TRACE(bytes);
        const QString saved = test::long_file_name(bytes, QStringLiteral(".xlsx"));
        const QString printed = test::long_file_name(bytes, QStringLiteral(".pdf"));
        ASSERT_EQ(printed.toUtf8().size(), bytes);

        save_as(out + u'/' + saved);
        ASSERT_TRUE(wait_for_job_end());
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.back().text.toStdString();
        EXPECT_EQ(book.context().status_bar.status(), QStringLiteral("Report saved to ") + out + u'/' + saved);
        EXPECT_TRUE(contents(out + u'/' + saved) == saved_text) << "not the whole report";

        print_to_file(out + u'/' + printed);
        ASSERT_TRUE(wait_for_job_end());
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.back().text.toStdString();
        EXPECT_TRUE(contents(out + u'/' + printed) == printed_text) << "not the whole document";

        QStringList want = {saved, printed};
        want.sort();
        EXPECT_EQ(saved_files(), want);
        for (const QString& file : saved_files())
            QFile::remove(out + u'/' + file);
    }
}

// The child of the crash test below: a Save or a Print to a file into the
// folder it is given, over an older file, killed part way.
TEST_F(ReportSave, CrashChildWritesTillKilled)
{
    const QString task = test::child_task();
    if (task.isEmpty())
        GTEST_SKIP() << "run by ReportSave.AKilledSaveOrPrintKeepsTheOlderFileAndTheNextOneClearsUp";
    const QString path = qEnvironmentVariable("GAVELRY_CRASH_FILE");
    if (task == QLatin1String("print"))
        print_to_file(path);
    else
        save_as(path);
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer().job() == ViewerWaits::Job::None || bar().value() > 0; }, long_wait));
    ASSERT_NE(viewer().job(), ViewerWaits::Job::None) << "ended before it could be killed";
    test::tell_parent("writing");
    wait_for_job_end();
}

// Killed part way through a Save or a Print to a file, the program leaves the
// older file as it was; the hidden file it was writing (named with its
// process) goes at the next Save or Print into that folder, while the files
// of a program still running, and a link of that name, stay.
TEST_F(ReportSave, AKilledSaveOrPrintKeepsTheOlderFileAndTheNextOneClearsUp)
{
    const QByteArray older = "%PDF-1.4 last quarter's figures\n";
    for (const char* task : {"print", "save"}) {
        SCOPED_TRACE(task);
        const QString path = out + QStringLiteral("/Sales Q1 2026.pdf");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(older);
        }
        QProcessEnvironment env;
        env.insert(QStringLiteral("GAVELRY_CRASH_FILE"), path);
        const test::KilledChild child =
            test::run_child_until(QStringLiteral("ReportSave.CrashChildWritesTillKilled"), QLatin1String(task), env, "writing");
        ASSERT_TRUE(child.killed) << child.output.toStdString();
        EXPECT_EQ(bytes(path), older);
        const QString left_pattern = QStringLiteral(".Sales Q1 2026.pdf.part-%1-*").arg(child.pid);
        const QStringList left = QDir(out).entryList({left_pattern}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(left.size(), 1) << saved_files().join(u' ').toStdString();

        // Beside it: the file of a program still running (this one), and a
        // link named as a dead program's file.
        const QString running = out + QStringLiteral("/.Other.xlsx.part-%1-0badcafe").arg(QCoreApplication::applicationPid());
        const QString link = out + QStringLiteral("/.Link.pdf.part-%1-00c0ffee").arg(child.pid);
        QFile(running).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QFile::link(path, link));

        save_as(out + QStringLiteral("/Sales Q1 2026.txt"));
        ASSERT_TRUE(wait_for_job_end());
        EXPECT_TRUE(book.prompter.shown.empty());
        EXPECT_EQ(saved_files(), (QStringList{QFileInfo(link).fileName(), QFileInfo(running).fileName(), QStringLiteral("Sales Q1 2026.pdf"),
                                              QStringLiteral("Sales Q1 2026.txt")}));
        EXPECT_EQ(bytes(path), older) << "the link was followed";
        for (const QString& file : saved_files())
            QFile::remove(out + u'/' + file);
    }
}

// Save (xlsx, PDF) and Print on the report shown leave the viewer where the
// user is: the same report, the page shown (the last of the count), the
// count finished as it was, never started again.
TEST_F(ReportSave, SaveAndPrintKeepThePageShownAndTheCount)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return !viewer().counting(); }, long_wait));
    QAction& last = *viewer().findChild<QAction*>(QStringLiteral("arv_last"));
    last.trigger();
    const auto pages = viewer().pages();
    const int count = viewer().browser().count();
    ASSERT_GT(count, 100);
    ASSERT_EQ(viewer().browser().current(), count - 1);
    // The last page is laid out beside the window.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !viewer().waiting_for_page(); }, long_wait));
    const auto shown = viewer().shown_page();
    auto& page_box = *viewer().findChild<QSpinBox*>(QStringLiteral("arv_page"));
    auto& count_label = *viewer().findChild<QLabel*>(QStringLiteral("arv_page_count"));
    const QString of = QStringLiteral(" of %1 ").arg(count);
    auto kept = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(viewer().pages(), pages) << "the report was run again";
        EXPECT_FALSE(viewer().counting()) << "the count started again";
        EXPECT_EQ(viewer().browser().current(), count - 1);
        EXPECT_EQ(viewer().browser().count(), count);
        EXPECT_EQ(viewer().shown_page(), shown);
        EXPECT_EQ(page_box.value(), count);
        EXPECT_EQ(count_label.text(), of);
    };
    for (const char* name : {"Sales Q1 2026.xlsx", "Sales Q1 2026.pdf"}) {
        const QString path = out + u'/' + QLatin1String(name);
        save_as(path);
        kept("the Save's click");
        ASSERT_TRUE(wait_for_job_end());
        EXPECT_EQ(book.context().status_bar.status(), QStringLiteral("Report saved to ") + path);
        kept(name);
    }
    viewer().choose_printer = [this](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out + QStringLiteral("/printed.pdf"));
        return true;
    };
    print_button().trigger();
    ASSERT_TRUE(wait_for_job_end());
    EXPECT_TRUE(book.prompter.shown.empty());
    kept("Print");

    // Another period is another report: Save shows the one it writes.
    page().ctDEdit1_4->setText(QStringLiteral("02/28/2026"));
    save_as(out + QStringLiteral("/Sales Jan-Feb 2026.xlsx"));
    EXPECT_NE(viewer().pages(), pages);
    EXPECT_EQ(viewer().browser().current(), 0);
    ASSERT_TRUE(wait_for_job_end());
}

// Last Page while the count runs says that it waits, beside the progress
// bar under the page box, and goes there once counted; the viewer's tool bar
// keeps every button in sight on a 1366 by 768 screen meanwhile, with a
// Save running beside the count.
TEST_F(ReportSave, ALastPageAskedForDuringTheCountSaysItWaits)
{
    // The size the window opens at on a 1366 by 768 screen.
    composed.window.resize(1224, 744);
    composed.window.show();
    QApplication::processEvents();
    auto& count_label = *viewer().findChild<QLabel*>(QStringLiteral("arv_page_count"));
    auto& tools = *viewer().findChild<QToolBar*>(QStringLiteral("arv_tools"));
    click_entry(sales_full_report);
    ASSERT_TRUE(viewer().counting()) << "the count ended before Last Page could be asked for";
    save_as(out + QStringLiteral("/Sales Q1 2026.xlsx"));
    ASSERT_EQ(viewer().job(), ViewerWaits::Job::Save);
    viewer().findChild<QAction*>(QStringLiteral("arv_last"))->trigger();
    ASSERT_TRUE(viewer().counting());
    EXPECT_EQ(count_label.text(), QStringLiteral(" of \u2026 "));
    const QLabel* busy = viewer().findChild<QLabel*>(QStringLiteral("arv_busy_text"));
    ASSERT_NE(busy, nullptr) << "nothing beside the progress bar says what waits";
    EXPECT_TRUE(busy->isVisible());
    EXPECT_EQ(busy->text(), QStringLiteral("Saving the report; the last page waits for the count"));
    QApplication::processEvents();
    for (QAction* a : tools.actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        QWidget* button = tools.widgetForAction(a);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible() && tools.rect().contains(button->geometry()))
            << (a->text().isEmpty() ? a->objectName() : a->text()).toStdString() << " is hidden in the tool bar's overflow";
    }
    EXPECT_TRUE(tools.widgetForAction(viewer().findChild<QAction*>(QStringLiteral("arv_whole_page")))->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !viewer().counting(); }, long_wait));
    const int count = viewer().browser().count();
    EXPECT_EQ(viewer().browser().current(), count - 1);
    EXPECT_EQ(count_label.text(), QStringLiteral(" of %1 ").arg(count));
    ASSERT_TRUE(wait_for_job_end());
    EXPECT_FALSE(busy->isVisible());
}

// A viewer closed while its Save runs stops the job and waits for it: no
// thread outlives it, and no part of the file stays behind.
TEST_F(ReportSave, AViewerClosedMidSaveStopsItsJob)
{
    // The count of the report shown has ended: only the job's connection comes and goes.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !viewer().counting(); }, long_wait));
    const int connections = QSqlDatabase::connectionNames().size();
    auto closing = std::make_unique<reports::ReportViewer>();
    closing->show_pages(viewer().pages());
    bool told = false;
    closing->follow_job(ViewerWaits::Job::Save,
                        report::start_save(report::SaveFormat::Pdf, [pages = viewer().pages()] { return pages->fresh(); }, book.db(),
                                           out + QStringLiteral("/closed.pdf")),
                        [&told](const report::JobProgress&) { told = true; });
    ASSERT_EQ(closing->job(), ViewerWaits::Job::Save);
    closing.reset();
    EXPECT_FALSE(told);
    EXPECT_TRUE(saved_files().isEmpty()) << saved_files().join(u' ').toStdString();
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connections);
}

}
