#include "seller_window.h"

#include "mainwindow/pages.h"
#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTemporaryDir>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");

// The window laid out as the program lays it out, for where Min Bid is.
class MenuKeysOnTheProgram : public test::SellerWindow {
protected:
    MenuKeysOnTheProgram() : SellerWindow(seller, "AgAAAA**catskill&curios==") {}
};

// How far the picture `after` is moved down from `before` (both `width`
// pixels a row), within twelve pixels either way: the move that matches
// best, no move where none matches better.
int moved_down(const std::vector<unsigned long>& before, const std::vector<unsigned long>& after, int width)
{
    const int height = int(before.size()) / width;
    int best = 0;
    long fewest = -1;
    for (int dy : {0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8, 9, -9, 10, -10, 11, -11, 12, -12}) {
        long differ = 0;
        for (int y = 12; y < height - 12; ++y)
            for (int x = 0; x < width; ++x)
                differ += before[std::size_t(y * width + x)] != after[std::size_t((y + dy) * width + x)] ? 1 : 0;
        if (fewest < 0 || differ < fewest) {
            fewest = differ;
            best = dy;
        }
    }
    return best;
}

}

// The menu bar's Alt keys typed on the built program while Min Bid holds
// an amount it refuses, the cursor still in it, its box the desktop's own:
// the menu opens over the box without a box of its own, its first entry is
// chosen with Return, and the program lives through it; Delete Auction
// (Alt+D) stops at the one box naming Min Bid, answered with Return.
TEST_F(MenuKeysOnTheProgram, AltKeysOverARefusedBoxLeaveTheProgramRunning)
{
    if (!test::display_tools_found())
        GTEST_SKIP() << "Xvfb and xdotool run this test";
    const QPoint min_bid = min_bid_in_window();
    test::OwnDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << display.failure();
    QTemporaryDir home;
    test::ProgramOnDisplay program(display.name(), test::seller_program_home(home.path(), seller).env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up()) << program.errors();
    program.keys({"F3"});
    // Auction Details laid out before the first click on Min Bid, on a loaded machine too.
    QTest::qWait(1500);

    struct AltKey {
        const char* key;
        // The first entry stores, and stops at the box.
        bool stops;
    };
    for (const AltKey& alt : {AltKey{"alt+l", false}, AltKey{"alt+d", true}, AltKey{"alt+h", false}}) {
        SCOPED_TRACE(alt.key);
        const int before = int(program.boxes().size());
        program.click_at(min_bid);
        program.keys({"ctrl+a"});
        program.type(QStringLiteral("5.555"));
        program.keys({alt.key});
        ASSERT_TRUE(program.alive()) << program.errors();
        EXPECT_EQ(program.boxes().size(), before) << "a menu opened is no leaving";
        program.keys({"Return"});
        if (alt.stops) {
            ASSERT_TRUE(program.boxes_reach(before + 1)) << program.errors();
            EXPECT_EQ(program.boxes().last(), "critical|Invalid Entry|\"Min Bid\" must be an amount with at most two decimals.");
            program.keys({"Return"});
        }
        QTest::qWait(500);
        ASSERT_TRUE(program.alive()) << program.errors();
        // The refusal's box, once at most; an entry may say something of its own
        // (Help's guide where no browser starts), which is no refusal.
        const QStringList after = program.boxes().mid(before);
        EXPECT_EQ(after.filter(QStringLiteral("critical|Invalid Entry|")).size(), alt.stops ? 1 : 0) << program.boxes().join('\n').toStdString();
        // Whatever the entry opened is closed again.
        program.keys({"Escape"});
    }
    EXPECT_TRUE(program.alive());
}

// The File menu opened by mouse while Min Bid holds an amount it refuses,
// the cursor still in it, before the refusal is named: no box, and Auction
// Details behind the menu stays where it was, not a pixel scrolled, while the
// menu is open and once Escape has closed it.
TEST_F(MenuKeysOnTheProgram, AMenuOpenedOverARefusedBoxMovesNoPage)
{
    if (!test::display_tools_found())
        GTEST_SKIP() << "Xvfb and xdotool run this test";
    if (!test::close_requests_built())
        GTEST_SKIP() << "this build reads no window's pixels";
    const QPoint min_bid = min_bid_in_window();
    QMenuBar& bar = *window().menuBar();
    auto* file = window().findChild<QMenu*>(QStringLiteral("File_menu"));
    ASSERT_NE(file, nullptr);
    const QRect file_title = bar.actionGeometry(file->menuAction()).translated(bar.mapTo(&window(), QPoint()));
    // The page beside the menu, which opens under its title.
    auto& area = w<QScrollArea>("auction_details_page_area");
    QRect page(area.viewport()->mapTo(&window(), QPoint()), area.viewport()->size());
    page.setLeft(std::max(page.left(), file_title.left() + file->sizeHint().width() + 20));
    ASSERT_GT(page.width(), 200);
    ASSERT_GT(page.height(), 200);

    test::OwnDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << display.failure();
    QTemporaryDir home;
    test::ProgramOnDisplay program(display.name(), test::seller_program_home(home.path(), seller).env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up()) << program.errors();
    program.keys({"F3"});
    QTest::qWait(1500);
    program.click_at(min_bid);
    program.keys({"ctrl+a"});
    program.type(QStringLiteral("5.555"));
    QTest::qWait(500);
    const int before = int(program.boxes().size());
    const auto shown = program.pixels(page);
    ASSERT_EQ(shown.size(), std::size_t(page.width()) * std::size_t(page.height()));

    program.click_at(file_title.center());
    QTest::qWait(1000);
    const auto under_menu = program.pixels(page);
    // The second Escape leaves the menu bar, which the first hands the keyboard to.
    program.keys({"Escape", "Escape"});
    QTest::qWait(1000);
    const auto after_menu = program.pixels(page);
    ASSERT_TRUE(program.alive()) << program.errors();
    EXPECT_EQ(program.boxes().size(), before) << program.boxes().join('\n').toStdString();
    ASSERT_EQ(under_menu.size(), shown.size());
    ASSERT_EQ(after_menu.size(), shown.size());
    EXPECT_EQ(moved_down(shown, under_menu, page.width()), 0) << "the page moved as the menu opened";
    EXPECT_EQ(moved_down(shown, after_menu, page.width()), 0) << "the page moved as the menu closed";
}
