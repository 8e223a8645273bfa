#include "seller_window.h"

#include "mainwindow/pages.h"
#include "platform/db/database.h"
#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");

// How another program takes the keyboard: focus moved by hand on a bare
// display, or a click under a window manager.
enum class Desktop { bare, openbox };

void PrintTo(Desktop d, std::ostream* os) { *os << (d == Desktop::bare ? "bare" : "openbox"); }

// The window laid out as the program lays it out in a Dutch desktop, for where Min Bid is.
class KeyboardElsewhereOnTheProgram : public test::SellerWindow, public ::testing::WithParamInterface<Desktop> {
protected:
    KeyboardElsewhereOnTheProgram()
        : SellerWindow(seller, "AgAAAA**catskill&curios==", QLocale(QLocale::Dutch, QLocale::Netherlands))
    {
    }
};

// The stored Min Bid once it is `expected`, waited for up to ten seconds.
qint64 stored_min_bid(const QString& book, qint64 expected)
{
    qint64 value = -1;
    const QDeadlineTimer deadline(10000);
    do {
        db::Database db = db::Database::open_existing(book);
        value = db.scalar(QStringLiteral("SELECT Minbid FROM seller WHERE item = '110588213471'")).toLongLong();
        if (value != expected)
            QTest::qWait(300);
    } while (value != expected && !deadline.hasExpired());
    return value;
}

}

// Min Bid holds "5,555", the cursor still in it; another program takes the
// keyboard and is typed into. That is no leaving: no box, and nothing typed
// there reaches the program. Back in the window, F2 is the move: one box,
// answered with Return, the correction typed next lands in Min Bid and the
// next F2 stores it.
TEST_P(KeyboardElsewhereOnTheProgram, AnotherProgramTakingTheKeyboardShowsNoBoxAndTakesNoKey)
{
    for (const char* tool : {"Xvfb", "xdotool", "xev"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << "Xvfb, xdotool and xev run this test";
    if (GetParam() == Desktop::openbox && QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    const QPoint min_bid = min_bid_in_window();
    test::OwnDisplay display(GetParam() == Desktop::openbox ? test::OwnDisplay::Manager::openbox : test::OwnDisplay::Manager::none);
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb started no display";
    QTemporaryDir home;
    test::ProgramHome made = test::seller_program_home(home.path(), seller);
    made.env.insert("LC_ALL", "nl_NL.UTF-8");
    made.env.insert("LANG", "nl_NL.UTF-8");
    test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up()) << program.errors();
    program.keys({"F3"});
    QTest::qWait(1500);
    program.click_at(min_bid);
    program.keys({"ctrl+a"});
    program.type(QStringLiteral("5,555"));
    const int before = int(program.boxes().size());

    // A second program beside the window takes the keyboard and is typed into.
    QProcess& other = display.run(QStringLiteral("xev"), {"-geometry", "360x240+960+480"});
    const QString other_window = program.xdotool({"search", "--sync", "--onlyvisible", "--name", "Event Tester"}).section('\n', 0, 0);
    ASSERT_FALSE(other_window.isEmpty()) << "xev shows its window";
    if (GetParam() == Desktop::openbox) {
        program.xdotool({"mousemove", "1140", "600"});
        program.xdotool({"click", "1"});
    } else {
        program.xdotool({"windowfocus", "--sync", other_window});
    }
    QTest::qWait(2000);
    program.type(QStringLiteral("echo hi"));
    program.keys({"Return"});
    QTest::qWait(1500);
    ASSERT_TRUE(program.alive()) << program.errors();
    EXPECT_EQ(program.boxes().size(), before) << program.boxes().join('\n').toStdString();
    const QString seen = QString::fromLatin1(other.readAllStandardOutput());
    EXPECT_TRUE(seen.contains(QLatin1String("keysym 0x68, h")) && seen.contains(QLatin1String("keysym 0x69, i")))
        << "the keys went to the other program";

    // Back in the window: F2 is a move, with its one box.
    program.xdotool({GetParam() == Desktop::openbox ? "windowactivate" : "windowfocus", "--sync", program.window()});
    QTest::qWait(1000);
    program.keys({"F2"});
    ASSERT_TRUE(program.boxes_reach(before + 1)) << program.errors();
    EXPECT_EQ(program.boxes().last(), "critical|Invalid Entry|\"Min Bid\" must be an amount with at most two decimals.");
    program.keys({"Return"});
    QTest::qWait(800);
    program.type(QStringLiteral("5,55"));
    program.keys({"F2"});
    QTest::qWait(1000);
    EXPECT_EQ(program.boxes().size(), before + 1) << program.boxes().join('\n').toStdString();
    EXPECT_EQ(stored_min_bid(made.book, 55500), 55500) << "the correction landed and was stored";
    EXPECT_TRUE(program.alive()) << program.errors();
}

INSTANTIATE_TEST_SUITE_P(BothDesktops, KeyboardElsewhereOnTheProgram, ::testing::Values(Desktop::bare, Desktop::openbox),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param == Desktop::bare ? "Bare" : "Openbox");
                         });
