/*
 * Checks PageBrowser as a page cursor and a zoom: moves are clamped to the report's pages and
 * report whether the page changed, a recount keeps or clamps the current page, and the zoom is
 * worked out from the page size and the room given, either fitted to it or a chosen factor held
 * between set bounds.
 */
#include "reports/page_browser.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

TEST(PageBrowser, TurnsWithinTheReport)
{
    enum Move { Next, Previous, First, Last, GoTo };
    struct Case {
        int count, from;
        Move move;
        int to_arg;
        int expected;
        bool changed;
    };
    // Each case starts at `from` in a report of `count` pages; a move past either end stays put
    // and returns false, while go_to clamps a page out of range (99 to 11, -3 to 0) and still
    // counts that as a change from page 5.
    const Case cases[] = {
        {12, 0, Next, 0, 1, true},       {12, 11, Next, 0, 11, false},  {12, 0, Previous, 0, 0, false},
        {12, 5, Previous, 0, 4, true},   {12, 5, First, 0, 0, true},    {12, 5, Last, 0, 11, true},
        {12, 5, GoTo, 99, 11, true},     {12, 5, GoTo, -3, 0, true},    {1, 0, Next, 0, 0, false},
        {1, 0, Last, 0, 0, false},
    };
    for (const Case& c : cases) {
        PageBrowser b;
        b.reset(c.count);
        b.go_to(c.from);
        bool changed = false;
        switch (c.move) {
        case Next: changed = b.next(); break;
        case Previous: changed = b.previous(); break;
        case First: changed = b.first(); break;
        case Last: changed = b.last(); break;
        case GoTo: changed = b.go_to(c.to_arg); break;
        }
        EXPECT_EQ(b.current(), c.expected) << c.count << " from " << c.from << " move " << c.move;
        EXPECT_EQ(changed, c.changed) << c.count << " from " << c.from << " move " << c.move;
    }
}

TEST(PageBrowser, ARecountKeepsThePageWhereItStillExists)
{
    PageBrowser b;
    b.reset(40);
    b.go_to(30);
    b.recount(35);
    EXPECT_EQ(b.current(), 30);
    // Twelve pages leave no page 30, so the current page falls to the new last one, 11.
    b.recount(12);
    EXPECT_EQ(b.current(), 11);
    EXPECT_TRUE(b.at_last());
    b.reset(3);
    EXPECT_EQ(b.current(), 0);
    EXPECT_EQ(b.fit(), PageBrowser::Fit::Width);
}

TEST(PageBrowser, ZoomFitsTheRoomAndStepsFromWhatIsShown)
{
    const QSizeF letter(816, 1056);  // 8.5 x 11 inches at 96 dpi
    // The border comes off each side, leaving 1000 by 600 for the page: fitting the width gives
    // 1000/816, and fitting the page takes the smaller factor, 600/1056.
    const QSize room(1000 + 2 * PageBrowser::border, 600 + 2 * PageBrowser::border);
    PageBrowser b;
    b.reset(3);
    EXPECT_NEAR(b.zoom(letter, room), 1000 / 816.0, 1e-9);
    b.fit_page();
    EXPECT_NEAR(b.zoom(letter, room), 600 / 1056.0, 1e-9);
    // Zooming starts from the fitted size, not from 100%.
    b.zoom_in();
    EXPECT_NEAR(b.zoom(letter, room), 600 / 1056.0 * 1.25, 1e-9);
    EXPECT_EQ(b.fit(), PageBrowser::Fit::None);
    // A wider room leaves a chosen zoom alone.
    EXPECT_NEAR(b.zoom(letter, QSize(3000, 3000)), 600 / 1056.0 * 1.25, 1e-9);
    // Each step follows a zoom() call, as a step is taken from the zoom last worked out; forty
    // steps of 1.25 run far past both bounds, which then hold the factor.
    for (int i = 0; i < 40; ++i) {
        b.zoom(letter, room);
        b.zoom_out();
    }
    EXPECT_DOUBLE_EQ(b.zoom(letter, room), PageBrowser::smallest);
    for (int i = 0; i < 40; ++i) {
        b.zoom(letter, room);
        b.zoom_in();
    }
    EXPECT_DOUBLE_EQ(b.zoom(letter, room), PageBrowser::largest);
}

}
}
