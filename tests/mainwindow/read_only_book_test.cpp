#include "seller_window.h"

#include "core/command_start.h"
#include "mainwindow/pages.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"
#include "core/program_start.h"
#include "support/killed_child.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <linux/capability.h>
#include <sys/prctl.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("whitbyjet_emporium");
const std::string ebay_token = "AgAAAA**whitby&jet==";

constexpr int details_tab = mainwindow::auction_details_page;
constexpr int contact_tab = mainwindow::contact_details_page;

const QString never_saved_question =
    QStringLiteral("The changes to this auction cannot be saved: the book is read-only. Leave them unsaved?");
// Quit, Exit and the close box ask once about everything left.
const QString quit_question =
    QStringLiteral("The changes to this auction could not be saved: the book is read-only. Quit without saving them?");

// The window main composes over a seller's book that the seller may read
// but not write (mode 0444): a sale and a listing on eBay, put there by the
// book's owner.
class ReadOnlyBook : public test::SellerWindow {
protected:
    ReadOnlyBook() : SellerWindow(seller, ebay_token, test::TempBook::File::read_only)
    {
        auto& owner = book.db();
        owner.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, quantity_sold, "
                                     "Reserve_met, Minbid, Price, email, Id, Name, \"End\") VALUES ('120000000001', ?, ?, 'eBay', 1, 0, "
                                     "1, 1, 1, 150000, 1234560, 'jet.buyer@example.org', 'jetcollector', 'Eleanor Ramsden', "
                                     "'2026-12-01 10:00:00')"),
                      {QStringLiteral("Whitby jet mourning brooch, carved rose, Victorian, original pin and clasp, 5 cm"), seller});
        owner.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, Minbid, Price, "
                                     "\"End\") VALUES ('120000000002', 'Pair of Staffordshire flatback spaniels, mid 19th century, "
                                     "25 cm, no restoration', ?, 'eBay', 0, 0, 1, 450000, 0, '2026-12-19 18:00:00')"),
                      {seller});
        window().set_program_end([this] { ended = true; });
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        shown().clear();
    }

    qint64 current_rowid()
    {
        db::DataControl& rows = window().auction_views().current_data_control();
        return rows.rowid_at(rows.current_index());
    }
    QVariant stored_title(qint64 rowid) { return stored(rowid, "Title"); }
    QLineEdit& title_box() { return w<QLineEdit>("title_txt_0"); }
    // Types a title over the one shown on Auction Details, and stays in the box.
    void type_title(const QString& title)
    {
        show_page(details_tab);
        QLineEdit& box = title_box();
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, title);
    }
    void quit() { window().findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger(); }

    // The one box: the question whether to leave the edit unsaved.
    void expect_question(const QString& question = never_saved_question)
    {
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        // Return leaves the edit on screen.
        EXPECT_EQ(shown()[0].buttons, core::PromptButtons::YesNoDefaultNo);
        EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to Save"));
        EXPECT_EQ(shown()[0].text, question);
    }

    bool ended = false;
};

}

// Every command of the window's table that stores, sends or moves, pressed
// on a read-only book with a title typed and not left, asks whether to
// leave it unsaved; No keeps it on screen and the program where it was.
// Quit then asks the same, and Yes ends the program: it can always be left.
TEST_F(ReadOnlyBook, EveryCommandOfTheTableAsksAndTheProgramCanAlwaysBeLeft)
{
    const qint64 rowid = current_rowid();
    ASSERT_GE(rowid, 0);
    const QVariant before = stored_title(rowid);
    int n = 0;
    for (const auto& entry : ctx().commands.entries()) {
        if (!test::seller_layout_command(entry))
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        ++n;
        const QString title = QStringLiteral("Whitby jet mourning brooch, carved rose, Victorian, pin and clasp, lot %1").arg(n);
        type_title(title);
        book.prompter.answers.push_back(core::PromptAnswer::No);

        press(entry);
        QApplication::processEvents();

        EXPECT_FALSE(ended) << "No keeps the program";
        EXPECT_TRUE(window().isVisible());
        expect_question(entry.kind == core::CommandKind::quits ? quit_question : never_saved_question);
        EXPECT_EQ(title_box().text(), title) << "what was typed stays";
        EXPECT_EQ(current_rowid(), rowid);
        EXPECT_EQ(stored_title(rowid), before);
        shown().clear();
        book.prompter.answers.clear();
        if (HasFailure())
            break;
    }
    EXPECT_GT(n, 20) << "the table's commands ran";

    const QString last = QStringLiteral("Whitby jet mourning brooch, carved rose, Victorian, original pin, last typed");
    type_title(last);
    book.prompter.answers.push_back(core::PromptAnswer::No);
    quit();
    expect_question(quit_question);
    EXPECT_FALSE(ended);
    EXPECT_EQ(title_box().text(), last);
    shown().clear();

    book.prompter.answers.push_back(core::PromptAnswer::Yes);
    quit();
    EXPECT_TRUE(ended) << shown_texts();
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown()[0].text, quit_question);
    EXPECT_EQ(stored_title(rowid), before);
}

namespace {

enum class Move { key_f4, next_row, quit };

struct MoveCase {
    const char* name;
    Move move;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyMove : public ReadOnlyBook, public ::testing::WithParamInterface<MoveCase> {
protected:
    void make_move(Move move)
    {
        switch (move) {
        case Move::key_f4: QTest::keyClick(&window(), Qt::Key_F4); break;
        case Move::next_row: QTest::mouseClick(&w<QToolButton>("db_seller_action_control_next"), Qt::LeftButton); break;
        case Move::quit: quit(); break;
        }
        QApplication::processEvents();
    }
};

}

// A move or Quit that meets a title the read-only book can never take asks
// each time it is made: No stays with the title on screen, Yes goes on
// without it, and the boxes then show what the book holds.
TEST_P(ReadOnlyMove, AsksEachTimeAndYesGoesOnWithoutTheEdit)
{
    const MoveCase& c = GetParam();
    const qint64 rowid = current_rowid();
    const QVariant before = stored_title(rowid);
    const QString typed = QStringLiteral("Whitby jet mourning brooch, carved rose, Victorian, original pin and clasp, boxed");
    type_title(typed);

    const QString question = c.move == Move::quit ? quit_question : never_saved_question;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        book.prompter.answers.push_back(core::PromptAnswer::No);
        make_move(c.move);
        expect_question(question);
        EXPECT_FALSE(ended);
        EXPECT_EQ(window().current_page(), details_tab);
        EXPECT_EQ(current_rowid(), rowid);
        EXPECT_EQ(title_box().text(), typed);
        shown().clear();
    }

    book.prompter.answers.push_back(core::PromptAnswer::Yes);
    make_move(c.move);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown()[0].text, question);
    EXPECT_EQ(stored_title(rowid), before);
    switch (c.move) {
    case Move::quit: EXPECT_TRUE(ended); break;
    case Move::next_row: EXPECT_NE(current_rowid(), rowid); break;
    case Move::key_f4:
        EXPECT_EQ(window().current_page(), contact_tab);
        shown().clear();
        // Back on the page, the box shows what the book holds, and nothing is asked.
        QTest::keyClick(&window(), Qt::Key_F3);
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_EQ(title_box().text(), before.toString());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMove, ReadOnlyMove,
                         ::testing::Values(MoveCase{"ContactDetails", Move::key_f4}, MoveCase{"NextRow", Move::next_row},
                                           MoveCase{"Quit", Move::quit}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

namespace {

// The child of the test below, run as a user runs the program: without
// root's right to write past file modes. A book in a folder that takes no
// file is started as the program starts it.
TEST(ReadOnlyFolderChild, QuitAsksNothingOfTheViewTheStartHasSaidIsNotKept)
{
    if (test::child_task() != QLatin1String("read-only folder"))
        GTEST_SKIP() << "run by ReadOnlyFolder.TheViewNotKeptIsSaidOnceAtStartAndNotAtQuit";
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/books");
    QDir().mkpath(folder);
    test::create_book(folder + QStringLiteral("/lv.mdb"));
    db::Database::open_existing(folder + QStringLiteral("/lv.mdb")).execute(QStringLiteral("UPDATE setup SET Userid = ?"), {seller});
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    ASSERT_FALSE(QFileInfo(folder).isWritable()) << "the child can still write past file modes";
    core::SettingsStore settings(home.path() + QStringLiteral("/Gavelry.ini"));
    settings.set("Database", "Path", folder);
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    core::MemoryStatusBar status_bar;
    auto ctx = core::program_start(settings, prompter, clock, status_bar, home.path() + QStringLiteral("/default"));
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The book lv.mdb cannot be written: the folder that holds the book is read-only.\n"
                                                     "You can look at your auctions, but no change you make can be saved.\n"
                                                     "The view shown is not kept for the next start either."));
    prompter.shown.clear();
    {
        test::ComposedWindow composed(*ctx);
        bool ended = false;
        composed.window.set_program_end([&ended] { ended = true; });
        composed.open();
        // Nothing typed: Quit asks nothing of the view, at each Quit.
        composed.window.findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger();
        EXPECT_TRUE(ended);
    }
    for (const auto& box : prompter.shown)
        EXPECT_FALSE(box.text.contains(QLatin1String("view shown"))) << box.text.toStdString();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    test::tell_parent("quit done");
}

// A book in a folder the user cannot write says at start, with its notice,
// that the view shown is not kept; Quit with nothing typed then asks nothing.
TEST(ReadOnlyFolder, TheViewNotKeptIsSaidOnceAtStartAndNotAtQuit)
{
    if (!test::child_task().isEmpty())
        GTEST_SKIP();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(test::child_variable), QStringLiteral("read-only folder"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] { ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0); });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ReadOnlyFolderChild.QuitAsksNothingOfTheViewTheStartHasSaidIsNotKept")});
    ASSERT_TRUE(child.waitForStarted(60000));
    const bool ended = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("quit done") && output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}

}  // namespace

// Return on "Leave them unsaved?" answers No: the title typed stays on
// screen and the window where it was, on every move that asks.
TEST_F(ReadOnlyMove, ReturnKeepsWhatWasTyped)
{
    const qint64 rowid = current_rowid();
    const QString typed = QStringLiteral("Whitby jet mourning brooch, carved rose, Victorian, original pin and clasp, boxed");
    book.prompter.answer_as_return = true;
    for (Move move : {Move::key_f4, Move::next_row}) {
        SCOPED_TRACE(int(move));
        type_title(typed);
        make_move(move);
        expect_question();
        EXPECT_EQ(window().current_page(), details_tab);
        EXPECT_EQ(current_rowid(), rowid);
        EXPECT_EQ(title_box().text(), typed);
        shown().clear();
    }
}
