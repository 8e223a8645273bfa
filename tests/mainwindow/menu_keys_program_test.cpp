#include "seller_window.h"

#include "mainwindow/pages.h"
#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QLineEdit>
#include <QTemporaryDir>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");

// The window laid out as the program lays it out, for where Min Bid is.
class MenuKeysOnTheProgram : public test::SellerWindow {
protected:
    MenuKeysOnTheProgram() : SellerWindow(seller, "AgAAAA**catskill&curios==") {}
};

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
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb started no display";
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
