/*
 * Tests the main window's shutdown path. exit_program stores the window's place and the database
 * path in settings, writes gy.ini for a shown seller view, asks about a backup when the interval
 * makes one due, saves pending row edits and calls the program end. The fixture seeds account
 * alice with two open seller rows and counts program-end calls, so a test can exit without ending
 * its own process. Some tests call save_user_settings, backup_due and offer_backup directly with
 * ctx(). The last pair starts this test binary again as a child process, chosen through an
 * environment variable, so the real event loop can be ended.
 */
#include "composed_window.h"
#include "main_window_fixture.h"

#include "core/saved_view_file.h"
#include "mainwindow/shutdown.h"
#include "platform/db/database.h"
#include "support/killed_child.h"
#include "views/auction_views.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

// A book whose account "alice" has two seller rows in the default first view.
class ShutdownTest : public MainWindowTest {
protected:
    ShutdownTest()
    {
        ctx().db_main.execute("UPDATE setup SET Userid = 'alice'");
        // Setup is read again after the update, so rs_setup holds alice and not the row it read
        // before.
        ctx().rs_setup.requery();
        // Both rows are alice's on eBay, not completed, with an End in the future, so the default
        // first view lists two rows.
        for (const char* item : {"101", "102"})
            ctx().db_main.execute("INSERT INTO seller (item, username, site, Title, Completed, \"End\") "
                                  "VALUES (?, 'alice', 'eBay', 'Lamp', 0, '2026-12-20 10:00:00')",
                                  {QString::fromLatin1(item)});
    }

    mainwindow::frmmainfrm& ready()
    {
        // The program end is swapped for a counter, so exit_program can be checked for reaching it
        // while the test process keeps running.
        auto& w = loaded();
        w.set_program_end([this] { ++ends; });
        return w;
    }
    QString setting(const char* section, const char* key) { return book.settings.get(section, key); }
    QString gy_ini() const { return book.folder() + "/gy.ini"; }
    // Sets the backup interval box. Going by the cases below, position 0 asks at every exit, 1
    // every 2 days, 2 every 3, 3 every 5, 4 every 7, and -1 means nothing chosen.
    void choose_interval(int position) { list("Combo1_1").setCurrentIndex(position); }
    std::vector<test::ScriptedPrompter::Shown>& boxes() { return book.prompter.shown; }

    int ends = 0;
};

// A 700-pixel-wide window partly off the left edge is not kept as it is: width 11445, height 9000
// and Left 0 are stored, while Top keeps its y.
TEST_F(ShutdownTest, ExitStoresASmallWindowOffTheLeftEdgeAsTheDefaultPlace)
{
    auto& w = ready();
    w.resize(700, 500);
    w.move(-40, 30);
    ASSERT_EQ(w.width(), 700);
    ASSERT_EQ(w.x(), -40);
    w.exit_program();
    EXPECT_EQ(setting("Screen", "Width"), "11445");
    EXPECT_EQ(setting("Screen", "Height"), "9000");
    EXPECT_EQ(setting("Screen", "Left"), "0");
    // Top is in twips, 1440 per inch: 30 pixels at 96 dpi stores 30 * 1440 / 96 = 450.
    EXPECT_EQ(setting("Screen", "Top"), QString::number(30 * 1440 / w.logicalDpiY()));
    EXPECT_EQ(setting("Database", "Path"), book.folder());
    // The file name is stored with its leading slash, apart from the folder in Path.
    EXPECT_EQ(setting("Database", "Dbname"), "/lv.mdb");
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, ALargeWindowComesBackWhereItWas)
{
    auto& w = ready();
    w.resize(1000, 700);
    w.move(50, 40);
    w.exit_program();
    // The first window is destroyed, so loaded() builds a new one that reads the stored place.
    window_.reset();
    auto& again = loaded();
    EXPECT_EQ(again.size(), QSize(1000, 700));
    EXPECT_EQ(again.pos(), QPoint(50, 40));
}

// rows is the view's record count, filter whether a free filter is on, layout the view type text,
// and written whether gy.ini should exist afterwards.
struct GyIniCase {
    const char* name;
    qint64 rows;
    bool filter;
    const char* layout;
    bool written;
};

TEST_F(ShutdownTest, GyIniIsWrittenOnlyForASellerViewWithRowsAndNoFreeFilter)
{
    const GyIniCase cases[] = {
        {"seller view with rows", 2, false, "Seller", true},
        {"buyer view", 2, false, "Bidder", false},
        {"empty seller view", 0, false, "Seller", false},
        {"free filter on", 2, true, "Seller", false},
        {"layout text in lower case", 2, false, "seller", false},
    };
    for (const GyIniCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so a file left by the case before cannot make this one pass.
        QFile::remove(gy_ini());
        // A userid with an apostrophe and a comma checks that such text comes back unchanged from
        // the file.
        mainwindow::ShownView view{c.rows, c.filter, c.layout, "o'brien, jr", "All Auctions", "eBay",
                                   "Select * From seller where username = 'x' order by end desc"};
        mainwindow::save_user_settings(ctx(), {12000, 9500, 10, 20}, view);
        EXPECT_EQ(QFile::exists(gy_ini()), c.written);
        if (c.written) {
            const core::GyIniRead read = core::read_gy_ini(gy_ini());
            EXPECT_FALSE(read.ini_read_failed);
            EXPECT_EQ(read.view.userid, "o'brien, jr");
            EXPECT_EQ(read.view.status, "All Auctions");
        }
    }
}

TEST_F(ShutdownTest, ExitKeepsTheSellerViewForTheNextStart)
{
    auto& w = ready();
    ASSERT_EQ(w.auction_views().seller().record_count(), 2);
    w.exit_program();
    const core::GyIniRead read = core::read_gy_ini(gy_ini());
    ASSERT_FALSE(read.ini_read_failed);
    EXPECT_EQ(read.view.view_type, "Seller");
    EXPECT_EQ(read.view.userid, "alice");
    EXPECT_EQ(read.view.status, "All Auctions");
    EXPECT_EQ(read.view.site, "eBay");
    // Only the query's start and end are checked; its middle depends on the view's filter.
    EXPECT_TRUE(read.view.query.startsWith("Select * From seller where ")) << read.view.query.toStdString();
    EXPECT_TRUE(read.view.query.endsWith(" order by end desc"));
}

TEST_F(ShutdownTest, ExitInTheBuyerViewLeavesTheEarlierGyIni)
{
    // A seller view with status Template Auctions is written first; exiting in the Bidder view
    // must leave it as it is.
    ASSERT_TRUE(core::write_gy_ini(gy_ini(), {"Seller", "alice", "Template Auctions", "q", "eBay"}));
    auto& w = ready();
    w.auction_views().Auction_type_lst_Click("Bidder");
    w.exit_program();
    EXPECT_EQ(core::read_gy_ini(gy_ini()).view.status, "Template Auctions");
}

struct DueCase {
    const char* name;
    int interval_position;
    const char* stored; // nullptr: nothing stored
    bool due;
};

// With the 2-day interval, 2026-12-10 is two days before the clock, so a backup is due; 2026-12-11
// is one day, so it is not. Position 0 is due even after a backup today. A date that does not
// read, or no interval chosen, counts as due, while nothing stored is not due.
TEST_F(ShutdownTest, BackupQuestionFollowsTheInterval)
{
    // The book's clock stands at 2026-12-12.
    const DueCase cases[] = {
        {"always, nothing stored", 0, nullptr, true},
        {"always, backed up today", 0, "2026-12-12", true},
        {"2 days, nothing stored", 1, nullptr, false},
        {"2 days, two days ago", 1, "2026-12-10", true},
        {"2 days, yesterday", 1, "2026-12-11", false},
        {"7 days, seven days ago", 4, "2026-12-05", true},
        {"7 days, six days ago", 4, "2026-12-06", false},
        {"3 days, regional date", 2, "12/9/2026", true},
        {"5 days, not a date", 3, "someday", true},
        {"no interval chosen", -1, "2026-12-12", true},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each time, so the date of the case before does not carry over.
        book.settings.remove("Database", "Backupdate");
        if (c.stored)
            book.settings.set("Database", "Backupdate", c.stored);
        EXPECT_EQ(mainwindow::backup_due(ctx(), c.interval_position), c.due);
    }
}

TEST_F(ShutdownTest, AnAbsentBackupDateStartsCountingAtThisExit)
{
    // With nothing stored, backup_due records today and answers not due, so the count starts from
    // this exit.
    EXPECT_FALSE(mainwindow::backup_due(ctx(), 1));
    EXPECT_EQ(setting("Database", "Backupdate"), "2026-12-12");
}

TEST_F(ShutdownTest, YesMakesABackupThatOpensWithTheSameRows)
{
    // Stored two days before the clock, with the 2-day interval, so the question comes at exit.
    book.settings.set("Database", "Backupdate", "2026-12-10");
    auto& w = ready();
    choose_interval(1);
    book.prompter.answers.push_back(core::PromptAnswer::Yes);
    w.exit_program();

    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, "Backup Database");
    EXPECT_EQ(boxes()[0].text, "Do you want to backup the database now?");
    EXPECT_EQ(boxes()[0].buttons, core::PromptButtons::YesNo);
    EXPECT_EQ(boxes()[0].icon, core::PromptIcon::Question);
    const QStringList copies = QDir(book.folder() + "/backup").entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    // The copy's name comes from the clock's date and time.
    EXPECT_EQ(copies[0], "lv-20261212-120000.mdb");
    // Where the copy went, before the window closes.
    EXPECT_EQ(boxes()[1].title, "Backup Database");
    EXPECT_EQ(boxes()[1].icon, core::PromptIcon::Information);
    EXPECT_EQ(boxes()[1].text, "The database was backed up to\n" + book.folder() + "/backup/lv-20261212-120000.mdb");
    // The copy is opened on its own to show that it holds alice's rows and setup row.
    auto copy = db::Database::open_existing(book.folder() + "/backup/" + copies[0]);
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM seller WHERE username = 'alice'").toInt(), 2);
    EXPECT_EQ(copy.scalar("SELECT Userid FROM setup").toString(), "alice");
    EXPECT_EQ(setting("Database", "Backupdate"), "2026-12-12");
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, NoMakesNoBackupAndKeepsTheDate)
{
    book.settings.set("Database", "Backupdate", "2026-12-10");
    auto& w = ready();
    choose_interval(1);
    book.prompter.answers.push_back(core::PromptAnswer::No);
    w.exit_program();
    // No creates no backup folder, and the old date stays, so the question comes again at the next
    // exit.
    EXPECT_FALSE(QDir(book.folder() + "/backup").exists());
    EXPECT_EQ(setting("Database", "Backupdate"), "2026-12-10");
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, BackedUpTodayNoQuestion)
{
    book.settings.set("Database", "Backupdate", "2026-12-12");
    auto& w = ready();
    choose_interval(1);
    w.exit_program();
    // A backup today under the 2-day interval asks nothing at all.
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, ABackupThatCannotBeWrittenIsReportedAndTheDateStays)
{
    book.settings.set("Database", "Backupdate", "2026-12-10");
    // A file where the backup folder should be.
    QFile blocker(book.folder() + "/backup");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    book.prompter.answers.push_back(core::PromptAnswer::Yes);
    // offer_backup returns empty text here, shows a critical box after Yes, and leaves the date as
    // it was.
    EXPECT_TRUE(mainwindow::offer_backup(ctx(), 1).isEmpty());
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].icon, core::PromptIcon::Critical);
    EXPECT_EQ(boxes()[1].title, "Backup Database");
    EXPECT_EQ(setting("Database", "Backupdate"), "2026-12-10");
}

TEST_F(ShutdownTest, ClosingTheWindowRunsTheSameExitOnce)
{
    auto& w = ready();
    choose_interval(0);
    book.prompter.answers.push_back(core::PromptAnswer::No);
    w.show();
    // close() runs the exit: its one question is answered No. The exit_program call after it shows
    // no second question and does not end the program again.
    EXPECT_TRUE(w.close());
    w.exit_program();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(setting("Screen", "Left").isEmpty(), false);
}

TEST_F(ShutdownTest, ExitSavesTheRowsPendingEdits)
{
    auto& w = ready();
    choose_interval(1);
    db::DataControl& seller = w.auction_views().seller();
    ASSERT_TRUE(seller.has_current());
    const QString item = seller.current()["item"].toString();
    // The title is changed on the current row without a save; exit writes it to the book.
    seller.set_value("Title", "Brass lamp");
    w.exit_program();
    EXPECT_EQ(ctx().db_main.scalar("SELECT Title FROM seller WHERE item = ?", {item}).toString(), "Brass lamp");
}

}

namespace {

TEST_F(ShutdownTest, ABackupThatFailsAtExitIsReportedAndTheProgramStillEnds)
{
    book.settings.set("Database", "Backupdate", "2026-12-10");
    auto& w = ready();
    choose_interval(1);
    // A file stands where the backup folder goes.
    QFile blocker(book.folder() + "/backup");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    book.prompter.answers.push_back(core::PromptAnswer::Yes);
    // The backup fails inside exit_program, yet the screen settings are still stored and the
    // program end is reached.
    w.exit_program();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].icon, core::PromptIcon::Critical);
    EXPECT_EQ(setting("Screen", "Width").isEmpty(), false);
    EXPECT_EQ(ends, 1);
}

}

namespace {

// The child of the test below: the window composed as the program composes
// it, in the application's own event loop with the program's own end; Quit
// pressed on the list bar, then No to the backup question.
TEST(ProgramEndChild, QuitAndNoEndTheEventLoop)
{
    // Only runs in the child that the parent test starts with its task set to quit.
    if (test::child_task() != QLatin1String("quit"))
        GTEST_SKIP() << "run by ProgramEnd.QuitAndNoEndTheProcessEveryTime";
    test::TempBook book;
    test::start_book(book, QStringLiteral("alice"));
    book.settings.set("Database", "Backupdate", "2026-12-10");
    test::ComposedWindow composed{book.context()};
    composed.open();
    composed.window.show();
    book.prompter.answers.push_back(core::PromptAnswer::No);
    // The click is queued so it runs inside QApplication::exec; exec returns only once the
    // window's end stops the loop.
    QTimer::singleShot(0, &composed.window, [&composed] { composed.click_list_bar(1, 1); });
    const int code = QApplication::exec();
    EXPECT_FALSE(composed.window.isVisible());
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("Do you want to backup the database now?"));
    // The parent looks for this line in the child's output.
    test::tell_parent(code == 0 ? "ended" : "ended with an error");
}

// Quit and No end the process, every time: the window closes and nothing is
// left running behind it.
TEST(ProgramEnd, QuitAndNoEndTheProcessEveryTime)
{
    // Inside the child the task is set, so this test skips itself and starts no further children.
    if (!test::child_task().isEmpty())
        GTEST_SKIP();
    // Three runs, so a hang that shows only now and then has more chances to be seen.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(test::child_variable), QStringLiteral("quit"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same binary, filtered to the child test alone.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProgramEndChild.QuitAndNoEndTheEventLoop")});
        ASSERT_TRUE(child.waitForStarted(60000));
        const bool ended = child.waitForFinished(120000);
        const QByteArray output = child.readAll();
        // On a timeout the child is killed, so no process stays behind, and its output goes into
        // the failure message.
        if (!ended) {
            child.kill();
            child.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "still running after Quit and No\n" << output.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("\nended\n")) << output.toStdString();
    }
}

}
