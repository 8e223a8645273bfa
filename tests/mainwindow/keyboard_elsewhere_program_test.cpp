#include "seller_window.h"

#include "mainwindow/pages.h"
#include "platform/db/database.h"
#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");

// How another program takes the keyboard: focus moved by hand on a bare
// display, or a click under a window manager.
enum class Desktop { bare, openbox };
// The box holding refused text, the cursor still in it.
enum class Held { min_bid, counter_list };

struct ElsewhereCase {
    const char* name;
    Held held;
    Desktop desktop;
};

void PrintTo(const ElsewhereCase& c, std::ostream* os) { *os << c.name; }

// What the box is typed in a Dutch desktop, its one box, its correction and
// what the book then holds.
struct HeldBox {
    const char* page_key;
    QString typed;
    QString refusal;
    QString correction;
    QString stored;
    QVariant expected;
};

HeldBox held_box(Held held)
{
    if (held == Held::min_bid)
        return {"F3", QStringLiteral("5,555"), QStringLiteral("critical|Invalid Entry|\"Min Bid\" must be an amount with at most two decimals."),
                QStringLiteral("5,55"), QStringLiteral("SELECT Minbid FROM seller WHERE item = '110588213471'"), qint64(55500)};
    return {"F7", QStringLiteral("Foo"), QStringLiteral("critical|Listing Preferences|\"Add a Counter\" must be one of the list's entries."),
            QStringLiteral("Green Led"), QStringLiteral("SELECT counter_type FROM setup WHERE Userid = 'catskill_curios'"), qint64(2)};
}

// The window laid out as the program lays it out in a Dutch desktop, for
// where the held box is.
class KeyboardElsewhereOnTheProgram : public test::SellerWindow, public ::testing::WithParamInterface<ElsewhereCase> {
protected:
    KeyboardElsewhereOnTheProgram()
        : SellerWindow(seller, "AgAAAA**catskill&curios==", QLocale(QLocale::Dutch, QLocale::Netherlands))
    {
    }

    // The middle of the box's text in the window, its page shown as it opens.
    QPoint held_in_window(Held held)
    {
        if (held == Held::min_bid)
            return min_bid_in_window();
        show_page(mainwindow::lister_page);
        QApplication::processEvents();
        auto& list = w<QComboBox>("counter_combo");
        EXPECT_FALSE(list.lineEdit()->visibleRegion().isEmpty()) << "the counter list is in view as the Lister opens";
        return list.lineEdit()->mapTo(&window(), list.lineEdit()->rect().center());
    }
};

// The built program in a Dutch desktop on a display of its own.
struct DutchProgram {
    explicit DutchProgram(Desktop desktop)
        : display(desktop == Desktop::openbox ? test::OwnDisplay::Manager::openbox : test::OwnDisplay::Manager::none)
    {
    }

    // Started from a fresh home, the held box's page shown by its key, the
    // box clicked at `at` and typed over; the cursor stays in it.
    void type_into(const HeldBox& held, const QPoint& at)
    {
        made = test::seller_program_home(home.path(), seller);
        made.env.insert("LC_ALL", "nl_NL.UTF-8");
        made.env.insert("LANG", "nl_NL.UTF-8");
        program = std::make_unique<test::ProgramOnDisplay>(display.name(), made.env, home.path() + "/prompts.log");
        ASSERT_TRUE(program->window_up()) << program->errors();
        program->keys({QLatin1String(held.page_key)});
        QTest::qWait(1500);
        program->click_at(at);
        program->keys({"ctrl+a"});
        program->type(held.typed);
    }

    test::OwnDisplay display;
    QTemporaryDir home;
    test::ProgramHome made;
    std::unique_ptr<test::ProgramOnDisplay> program;
};

// What the book holds for `query` once it is `expected`, waited for up to ten seconds.
QVariant stored_once(const QString& book, const QString& query, const QVariant& expected)
{
    QVariant value;
    const QDeadlineTimer deadline(10000);
    do {
        db::Database db = db::Database::open_existing(book);
        value = db.scalar(query);
        if (value.toLongLong() != expected.toLongLong())
            QTest::qWait(300);
    } while (value.toLongLong() != expected.toLongLong() && !deadline.hasExpired());
    return value;
}

}

// A box holds refused text, the cursor still in it; another program takes
// the keyboard and is typed into. That is no leaving: no box, and nothing
// typed there reaches the program. Back in the window, F2 is the move: one
// box, answered with Return, the correction typed next lands in the box and
// the next F2 stores it.
TEST_P(KeyboardElsewhereOnTheProgram, AnotherProgramTakingTheKeyboardShowsNoBoxAndTakesNoKey)
{
    const ElsewhereCase& c = GetParam();
    const HeldBox held = held_box(c.held);
    for (const char* tool : {"Xvfb", "xdotool", "xev"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << "Xvfb, xdotool and xev run this test";
    if (c.desktop == Desktop::openbox && QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    DutchProgram on(c.desktop);
    ASSERT_FALSE(on.display.name().isEmpty()) << on.display.failure();
    on.type_into(held, held_in_window(c.held));
    if (HasFatalFailure())
        return;
    test::ProgramOnDisplay& program = *on.program;
    test::OwnDisplay& display = on.display;
    const test::ProgramHome& made = on.made;
    const int before = int(program.boxes().size());

    // A second program beside the window takes the keyboard and is typed into.
    QProcess& other = display.run(QStringLiteral("xev"), {"-geometry", "360x240+960+480"});
    const QString other_window = program.xdotool({"search", "--sync", "--onlyvisible", "--name", "Event Tester"}).section('\n', 0, 0);
    ASSERT_FALSE(other_window.isEmpty()) << "xev shows its window";
    if (c.desktop == Desktop::openbox) {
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
    program.xdotool({c.desktop == Desktop::openbox ? "windowactivate" : "windowfocus", "--sync", program.window()});
    QTest::qWait(1000);
    program.keys({"F2"});
    ASSERT_TRUE(program.boxes_reach(before + 1)) << program.errors();
    EXPECT_EQ(program.boxes().last(), held.refusal);
    program.keys({"Return"});
    QTest::qWait(800);
    program.type(held.correction);
    program.keys({"F2"});
    QTest::qWait(1000);
    EXPECT_EQ(program.boxes().size(), before + 1) << program.boxes().join('\n').toStdString();
    EXPECT_EQ(stored_once(made.book, held.stored, held.expected).toLongLong(), held.expected.toLongLong())
        << "the correction landed and was stored";
    EXPECT_TRUE(program.alive()) << program.errors();
}

INSTANTIATE_TEST_SUITE_P(BothDesktops, KeyboardElsewhereOnTheProgram,
                         ::testing::Values(ElsewhereCase{"MinBidBare", Held::min_bid, Desktop::bare},
                                           ElsewhereCase{"MinBidOpenbox", Held::min_bid, Desktop::openbox},
                                           ElsewhereCase{"CounterListBare", Held::counter_list, Desktop::bare},
                                           ElsewhereCase{"CounterListOpenbox", Held::counter_list, Desktop::openbox}),
                         [](const ::testing::TestParamInfo<ElsewhereCase>& info) { return std::string(info.param.name); });

namespace {

// Min Bid left twice by a click into Reserve beside it, the same text in it.
class ClickPastOnTheProgram : public KeyboardElsewhereOnTheProgram {
protected:
    QPoint reserve_in_window()
    {
        auto& box = w<QLineEdit>("Reserve_txt_0");
        EXPECT_FALSE(box.visibleRegion().isEmpty()) << "Reserve is in view without scrolling";
        return box.mapTo(&window(), box.rect().center());
    }
};

}

// A click out of Min Bid holding refused text shows its one box, the
// keyboard back in Min Bid; the same click again past the same unchanged
// text is a move of its own and shows its one box again. The correction
// typed next lands in Min Bid, and the click out of it then stores it.
TEST_P(ClickPastOnTheProgram, EachClickPastTheSameTextShowsItsOneBox)
{
    const ElsewhereCase& c = GetParam();
    const HeldBox held = held_box(c.held);
    if (!test::display_tools_found())
        GTEST_SKIP() << "Xvfb and xdotool run this test";
    if (c.desktop == Desktop::openbox && QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    const QPoint min_bid = held_in_window(c.held);
    const QPoint reserve = reserve_in_window();
    DutchProgram on(c.desktop);
    ASSERT_FALSE(on.display.name().isEmpty()) << on.display.failure();
    on.type_into(held, min_bid);
    if (HasFatalFailure())
        return;
    test::ProgramOnDisplay& program = *on.program;
    const int before = int(program.boxes().size());

    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click == 1 ? "the first click" : "the same click again");
        program.click_at(reserve);
        ASSERT_TRUE(program.boxes_reach(before + click)) << program.errors();
        EXPECT_EQ(program.boxes().last(), held.refusal);
        program.keys({"Return"});
        QTest::qWait(800);
        EXPECT_EQ(program.boxes().size(), before + click) << program.boxes().join('\n').toStdString();
    }
    // The keyboard is back in Min Bid, its text selected: the correction replaces it.
    program.type(held.correction);
    program.click_at(reserve);
    program.keys({"F2"});
    QTest::qWait(1000);
    EXPECT_EQ(program.boxes().size(), before + 2) << program.boxes().join('\n').toStdString();
    EXPECT_EQ(stored_once(on.made.book, held.stored, held.expected).toLongLong(), held.expected.toLongLong())
        << "the correction landed and was stored";
    EXPECT_TRUE(program.alive()) << program.errors();
}

INSTANTIATE_TEST_SUITE_P(BothDesktops, ClickPastOnTheProgram,
                         ::testing::Values(ElsewhereCase{"MinBidBare", Held::min_bid, Desktop::bare},
                                           ElsewhereCase{"MinBidOpenbox", Held::min_bid, Desktop::openbox}),
                         [](const ::testing::TestParamInfo<ElsewhereCase>& info) { return std::string(info.param.name); });
