/*
 * Checks how big the main window opens and where it opens. Two pure functions get fixed numbers:
 * first_start_size fits the contents' wanted size between the designed size and the screen, and
 * reachable_position keeps a stored place unless it cannot be reached. The fixture tests then load
 * the window with stored, absent or broken Screen settings. They check its size and place, that
 * several controls are wide enough for their texts, and that the contact page reopens at its top.
 */
#include "main_window_fixture.h"

#include "core/setting_values.h"
#include "mainwindow/window_load.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

struct SizeCase {
    const char* name;
    QSize wanted;
    QSize available;
    QSize expected;
};

TEST(FirstStartSize, TheContentsAskWithinTheScreenAndNeverBelowTheDesign)
{
    // On each side the wanted size is raised to the design and then cut to the screen; e.g.
    // TinyScreen's width of 1224, already above 763, is cut to 640, so the screen wins over the
    // design.
    const QSize designed(763, 600);
    const SizeCase cases[] = {
        {"WideScreen", {1224, 744}, {1366, 744}, {1224, 744}},
        {"NarrowScreen", {1224, 900}, {1024, 744}, {1024, 744}},
        {"SmallContents", {500, 400}, {1366, 744}, {763, 600}},
        {"TinyScreen", {1224, 744}, {640, 480}, {640, 480}},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(mainwindow::first_start_size(c.wanted, designed, c.available), c.expected) << c.name;
}

struct PlaceCase {
    const char* name;
    QPoint stored;
    QPoint expected;
};

// A stored place keeps the window where the seller left it while its top
// edge can be taken hold of on a screen; a place on a screen that is gone
// (left of, right of or below the screens, or far off) is moved the least
// way onto the primary screen.
TEST(ReachablePosition, AStoredPlaceOffEveryScreenOpensOnThePrimaryScreen)
{
    // Off every screen, x is clamped to 0..142 (1366 - 1224) and y to 0..44 (744 - 700) on the
    // primary screen, e.g. -3000,100 becomes 0,44 and 200,-400 becomes 142,0.
    const QSize size(1224, 700);
    const QList<QRect> screens{QRect(0, 0, 1366, 744), QRect(1366, 0, 1920, 1050)};
    const PlaceCase cases[] = {
        {"OnThePrimary", {40, 20}, {40, 20}},
        {"OnTheSecond", {1500, 100}, {1500, 100}},
        {"HangingOverOntoTheSecond", {1250, 30}, {1250, 30}},
        {"LeftOfEveryScreen", {-3000, 100}, {0, 44}},
        {"BelowEveryScreen", {100, 5000}, {100, 44}},
        {"AboveTheScreens", {200, -400}, {142, 0}},
        {"FarOff", {16000000, 16000000}, {142, 44}},
    };
    for (const PlaceCase& c : cases)
        EXPECT_EQ(mainwindow::reachable_position(c.stored, size, screens), c.expected) << c.name;
}

class WindowSizes : public MainWindowTest {
protected:
    mainwindow::frmmainfrm& shown()
    {
        auto& w = loaded();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
    // The available geometry leaves out areas the desktop reserves, which is the room the window
    // may fill.
    QSize available() { return window().screen()->availableGeometry().size(); }
};

TEST_F(WindowSizes, WithNothingStoredTheWindowAsksForEveryCaptionWithinTheScreen)
{
    auto& w = shown();
    // The tab captions plus the list bar beside them: the window must be at least that wide unless
    // the screen is narrower.
    const int captions = w.SSTab1().tabBar()->sizeHint().width() + w.findChild<QWidget*>("listbar_area")->width();
    EXPECT_GE(w.width(), std::min(captions, available().width()));
    EXPECT_LE(w.width(), available().width());
    EXPECT_LE(w.height(), available().height());
}

TEST_F(WindowSizes, AStoredSizeIsHonoured)
{
    book.settings.set("Screen", "Width", "9000");
    book.settings.set("Screen", "Height", "7500");
    auto& w = loaded();
    // Stored values are twips, converted to pixels at the window's own DPI on each axis.
    EXPECT_EQ(w.width(), core::twips_to_pixels(9000, w.logicalDpiX()));
    EXPECT_EQ(w.height(), core::twips_to_pixels(7500, w.logicalDpiY()));
}

// The window opens on the screen when its stored place is off it (a second
// screen since unplugged).
TEST_F(WindowSizes, AStoredPlaceOffTheScreenOpensOnTheScreen)
{
    book.settings.set("Screen", "Left", "90000");
    book.settings.set("Screen", "Top", "60000");
    auto& w = shown();
    // A strip 20 pixels high, and up to 100 wide, at the window's top-left corner must lie inside
    // the screen so that its top edge can be grabbed.
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(w.pos(), QSize(std::min(w.width(), 100), 20))))
        << w.pos().x() << "," << w.pos().y();
}

// A stored size that is no size (a million 9s, a negative, zero, text)
// opens the window as a first start does, never at whatever size the window
// had before its size was set.
class NoStoredSize : public WindowSizes, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(NoStoredSize, OpensAtTheFirstStartSize)
{
    const auto [width, height] = GetParam();
    // One million nines as text is too big for any integer type.
    const QString nines(1000000, QLatin1Char('9'));
    book.settings.set("Screen", "Width", qstrcmp(width, "nines") == 0 ? nines : QString::fromLatin1(width));
    book.settings.set("Screen", "Height", qstrcmp(height, "nines") == 0 ? nines : QString::fromLatin1(height));
    auto& w = loaded();
    // The designed size is 11445 by 9000 twips; the least size allowed is that, bounded by the
    // screen minus one title bar's height.
    const QSize designed(core::twips_to_pixels(11445, w.logicalDpiX()), core::twips_to_pixels(9000, w.logicalDpiY()));
    const QSize least = designed.boundedTo(available() - QSize(0, w.style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    EXPECT_GE(w.width(), least.width());
    EXPECT_GE(w.height(), least.height());
    EXPECT_LE(w.width(), available().width());
    EXPECT_LE(w.height(), available().height());
}

INSTANTIATE_TEST_SUITE_P(Garbage, NoStoredSize,
                         ::testing::Values(std::pair("nines", "7500"), std::pair("11445", "nines"), std::pair("11445", "-4000"),
                                           std::pair("0", "9000"), std::pair("wide", "tall")));

TEST_F(WindowSizes, TheNavigatorsStatusListAndTimeLeftShowTheirTextsWhole)
{
    auto& w = shown();
    // True when the widget is at least as wide as the text measured in its own font.
    auto whole = [](const QWidget& box, const QString& text) { return box.width() >= box.fontMetrics().horizontalAdvance(text); };
    auto* navigator = w.findChild<QWidget*>("db_seller_action_control");
    auto* caption = navigator->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(whole(*caption, "Navigate Auctions")) << caption->width();
    const QString longest = "Auctions Ended - Transaction in Progress";
    // The longest status text, plus two extra Ms of margin, must fit in the list's width.
    EXPECT_TRUE(whole(list("Auction_status_lst"), longest + "MM")) << list("Auction_status_lst").width();
    auto* left = w.findChild<QLabel*>("calculate_time_left_lbl");
    // The time-left label must fit both the hours form and the days form of its longest text.
    EXPECT_TRUE(whole(*left, "8760:59") && whole(*left, "3650 days")) << left->width();
}

TEST_F(WindowSizes, TheContactDetailsPageOpensAtItsTop)
{
    // A short height of 6000 twips, so that the contact page needs a scroll bar (maximum above 0).
    book.settings.set("Screen", "Width", "11445");
    book.settings.set("Screen", "Height", "6000");
    auto& w = shown();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The keyboard in the grid: a page change hands it to the next box in the chain.
    w.findChild<QWidget*>("seller_grid")->setFocus();
    // On the first visit with the grid focused, the page must not be scrolled by focus moving into
    // it.
    w.SSTab1().setCurrentIndex(2);
    EXPECT_EQ(qobject_cast<QScrollArea*>(w.SSTab1().currentWidget())->verticalScrollBar()->value(), 0)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    w.SSTab1().setCurrentIndex(0);
    for (int page : {2}) {
        w.SSTab1().setCurrentIndex(page);
        auto* area = qobject_cast<QScrollArea*>(w.SSTab1().currentWidget());
        ASSERT_NE(area, nullptr);
        QScrollBar* bar = area->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << page;
        // After scrolling to the bottom, leaving the page and coming back, the page must reopen at
        // 0.
        bar->setValue(bar->maximum());
        w.SSTab1().setCurrentIndex(0);
        w.SSTab1().setCurrentIndex(page);
        EXPECT_EQ(bar->value(), 0) << page;
    }
}

}
