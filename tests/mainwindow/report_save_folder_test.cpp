#include "composed_window.h"
#include "report_steps.h"

#include "mainwindow/pages.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "platform/ui/file_chooser_dialog.h"
#include "support/file_dialog_typing.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTest>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("kittiwake_antiques");
constexpr int sales_full_report = 4;

// A quarter of a Whitby dealer's sales.
void add_sales(db::Database& db, int n)
{
    db::Transaction t(db);
    db::Statement sale = db.prepare(QStringLiteral(
        "INSERT INTO seller (item, username, site, Title, Id, Name, address, \"End\", Price, Ship_cost, Completed, Reserve_met, "
        "Trans_comp, Payment) VALUES (?, ?, 'eBay', ?, ?, ?, ?, ?, ?, 45000, 1, 1, 1, 1)"));
    for (int i = 0; i < n; ++i) {
        const QDateTime end(QDate(2026, 1, 3).addDays(i % 85), QTime(19, 30));
        sale.execute({QString::number(130000000000LL + i * 17), account,
                      QStringLiteral("Whitby jet mourning brooch, carved rose, Victorian, original pin and clasp, lot %1").arg(i),
                      QStringLiteral("jetcollector_%1").arg(i % 9), QStringLiteral("Eleanor Fothergill-Ramsden"),
                      QStringLiteral("Eleanor Fothergill-Ramsden\nFlat 4, Abbey View\n17 Church Street\nWhitby YO22 4DE\nUnited Kingdom"),
                      end.toString(Qt::ISODate), qint64(12500000 + i * 1300)});
    }
    t.commit();
}

class ReportSaveFolder : public ::testing::Test {
protected:
    explicit ReportSaveFolder(core::FileChooser* dialogs = nullptr) : composed(book.context(), dialogs)
    {
        test::start_book(book, account);
        QDir().mkpath(out);
        add_sales(book.db(), 40);
        composed.open();
        test::pick_account(composed.window, account);
        composed.window.set_current_page(mainwindow::reports_page);
        for (auto [box, text] : {std::pair(page().ctDEdit1_3, QStringLiteral("01/01/2026")),
                                 std::pair(page().ctDEdit1_4, QStringLiteral("03/31/2026"))}) {
            box->selectAll();
            QTest::keyClicks(box, text);
        }
        test::click_report_entry(page(), sales_full_report);
    }

    reports::ReportsPage& page() { return *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page)); }
    // The folder or file the next Save dialog starts at (the dialog cancelled).
    QString next_dialog_start()
    {
        EXPECT_TRUE(test::save_report(page(), composed.files, QString()));
        return composed.files.shown.back().request.folder;
    }

    test::TempBook book;
    test::ComposedWindow composed;
    const QString out = book.folder() + QStringLiteral("/exports");
};

// The program's own file dialog, made before the window that uses it.
struct OwnDialogs {
    ui::FileChooserDialog dialogs;
};

class ReportSaveDialog : private OwnDialogs, public ReportSaveFolder {
protected:
    ReportSaveDialog() : ReportSaveFolder(&dialogs)
    {
        // The dialog is answered here, as a person answers it.
        composed.no_dialogs.stop();
        qputenv("HOME", QFile::encodeName(home.path()));
    }
    ~ReportSaveDialog() override { qputenv("HOME", old_home); }

    // Save Report; once the dialog is up, notes the folder it opened in and
    // types `pick` into its name box, then presses Save (a null `pick`:
    // Cancel). Returns that folder.
    QString save_through_dialog(const QString& pick)
    {
        const QString shown = test::pick_in_file_dialog([this] { page().ctToolBar6->actions().at(1)->trigger(); }, pick);
        EXPECT_TRUE(QTest::qWaitFor([this] { return page().arv->job() == reports::ViewerWaits::Job::None; }, 60000));
        return shown;
    }

    const QByteArray old_home = qgetenv("HOME");
    QTemporaryDir home;
};

}

// The dialog itself keeps no folder it was only told: a Save that the folder
// refused (/sys takes no file, not even from root) leaves the next dialog where
// it would have opened, and a folder is kept once the report was written there.
TEST_F(ReportSaveDialog, TheNextDialogOpensWhereAReportWasWrittenNeverWhereItWasRefused)
{
    const QString home_folder = QDir(home.path()).absolutePath();
    const QString refused = QStringLiteral("/sys/Sales Q1 2026.pdf");
    EXPECT_EQ(save_through_dialog(refused), home_folder);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Report Error"));
    book.prompter.shown.clear();

    const QString written = out + QStringLiteral("/Sales Q1 2026.pdf");
    EXPECT_EQ(save_through_dialog(written), home_folder) << "the folder that refused the report is not kept";
    ASSERT_TRUE(book.prompter.shown.empty()) << book.prompter.shown[0].text.toStdString();
    ASSERT_GT(QFileInfo(written).size(), 0);

    EXPECT_EQ(save_through_dialog(refused), QDir(out).absolutePath());
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(save_through_dialog(QString()), QDir(out).absolutePath()) << "not /sys, where the last report was refused";
}

// A Save into a folder that takes no file (/proc) says so, and the next
// Save dialog starts where a file was last written, or where it would
// have started: never in the folder that refused.
TEST_F(ReportSaveFolder, TheNextDialogStartsWhereAFileWasLastWritten)
{
    const QString refused = QStringLiteral("/proc/Sales Q1 2026.pdf");
    ASSERT_TRUE(test::save_report(page(), composed.files, refused));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Report Error"));
    EXPECT_EQ(next_dialog_start(), QString()) << "no file was written yet";
    book.prompter.shown.clear();

    const QString written = out + QStringLiteral("/Sales Q1 2026.pdf");
    ASSERT_TRUE(test::save_report(page(), composed.files, written));
    ASSERT_TRUE(book.prompter.shown.empty()) << book.prompter.shown[0].text.toStdString();
    ASSERT_TRUE(QFileInfo(written).size() > 0);
    EXPECT_EQ(next_dialog_start(), written);

    ASSERT_TRUE(test::save_report(page(), composed.files, refused));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Report Error"));
    EXPECT_EQ(next_dialog_start(), written);
    EXPECT_FALSE(QFileInfo::exists(refused));
}

// A path typed into Save Report's dialog may reach /proc, where a read of
// kmsg waits for good (as root): the dialog lists the folder, names its
// files' types from their names alone, and Escape still closes it.
TEST_F(ReportSaveDialog, TypingIntoProcKeepsTheDialogAnswering)
{
    const QString probe = home.path() + QStringLiteral("/Sales notes");
    QFile f(probe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n");
    f.close();
    const test::TypedIntoDialog seen = test::type_into_file_dialog(
        [this] {
            page().ctToolBar6->actions().at(1)->trigger();
            EXPECT_TRUE(QTest::qWaitFor([this] { return page().arv->job() == reports::ViewerWaits::Job::None; }, 60000));
        },
        QStringLiteral("/proc/"), QStringLiteral("kmsg"), probe);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.listed);
    EXPECT_TRUE(seen.cancelled);
    EXPECT_FALSE(seen.probe_type.isEmpty());
    EXPECT_NE(seen.probe_type, QMimeDatabase().mimeTypeForFile(probe).comment()) << "the type came from the file's bytes";
    EXPECT_TRUE(book.prompter.shown.empty());
}
