/*
 * Drives PageWalk with scripted replies and checks that every walk ends, either completed or with
 * a TransportError saying why. walk_through calls in the order a caller uses: check the page, ask
 * which page to fetch ahead, read the announced last page, then advance with next. It checks that
 * the page fetched ahead is where the walk goes and never past the announced count. The table
 * pairs each kind of reply with the pages asked and the stop's text.
 */
#include "ebayapi/page_walk.h"

#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

std::vector<QString> entries(int from, int count)
{
    std::vector<QString> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(QString::number(from + i));
    return ids;
}

// nullopt leaves pagination absent; the second PaginationResult field is always 0 here.
PageSeen page(bool has_more, std::optional<qint64> total_pages, std::vector<QString> ids)
{
    PageSeen seen;
    seen.has_more = has_more;
    if (total_pages)
        seen.pagination = PaginationResult{*total_pages, 0};
    seen.entries = std::move(ids);
    return seen;
}

// Feeds pages until the walk ends; returns the pages asked for and the
// text of the stop, if it stopped.
struct WalkEnd {
    int pages_asked = 0;
    QString stopped;
};

WalkEnd walk_through(const std::function<PageSeen(int page_number)>& reply)
{
    PageWalk walk;
    WalkEnd end;
    std::optional<int> ahead;
    try {
        for (;;) {
            // Counted before the reply, so the page that causes a stop is counted too.
            ++end.pages_asked;
            // Cleared each round so the catch sees nullopt if check throws on this page.
            ahead.reset();
            const PageSeen seen = reply(walk.page_number());
            walk.check(seen);
            // The page fetched ahead is always the one the walk goes on to.
            ahead = walk.following(seen);
            const qint64 last = walk.last_announced(seen);
            const bool more = walk.next(seen);
            EXPECT_EQ(ahead, more ? std::optional<int>(walk.page_number()) : std::nullopt);
            if (more) {
                EXPECT_LE(walk.page_number(), last) << "pages fetched ahead stop where the walk must";
            }
            if (!more)
                return end;
        }
    } catch (const net::TransportError& e) {
        end.stopped = e.detail();
        EXPECT_EQ(ahead, std::nullopt) << "no page is fetched ahead of a stop";
    }
    return end;
}

struct WalkCase {
    const char* name;
    std::function<PageSeen(int)> reply;
    int pages_asked;
    const char* stopped;  // part of the stop's text; nullptr: the walk completed
};

class PageWalkRules : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PageWalkRules, EveryWalkEnds)
{
    const WalkCase& c = GetParam();
    const WalkEnd end = walk_through(c.reply);
    EXPECT_EQ(end.pages_asked, c.pages_asked);
    if (c.stopped)
        EXPECT_TRUE(end.stopped.contains(QLatin1String(c.stopped))) << end.stopped.toStdString();
    else
        EXPECT_TRUE(end.stopped.isEmpty()) << end.stopped.toStdString();
}

// more_past_the_page_count stops at the announced 2 pages despite has_more;
// later_pages_announce_more ends after 2, so a larger later count does not extend the walk;
// endless_pages stops at PageWalk::most_pages.
INSTANTIATE_TEST_SUITE_P(
    Table, PageWalkRules,
    ::testing::Values(
        WalkCase{"one_page", [](int) { return page(false, 1, entries(1, 3)); }, 1, nullptr},
        WalkCase{"empty_window", [](int) { return page(false, 0, {}); }, 1, nullptr},
        WalkCase{"three_pages", [](int n) { return page(n < 3, 3, entries(n * 10, 10)); }, 3, nullptr},
        WalkCase{"more_past_the_page_count", [](int n) { return page(true, 2, entries(n * 10, 10)); }, 2, nullptr},
        WalkCase{"later_pages_announce_more", [](int n) { return page(true, n + 1, entries(n * 10, 10)); }, 2, nullptr},
        WalkCase{"more_without_a_page_count", [](int n) { return page(true, std::nullopt, entries(n * 10, 10)); }, 1,
                 "gives no page count"},
        WalkCase{"more_with_a_page_count_of_zero", [](int n) { return page(true, 0, entries(n * 10, 10)); }, 1,
                 "gives no page count"},
        WalkCase{"an_empty_page_saying_more", [](int n) { return page(true, 5, n == 2 ? std::vector<QString>{} : entries(n * 10, 10)); },
                 2, "page 2 holds nothing"},
        WalkCase{"the_same_page_again", [](int) { return page(true, 5, entries(1, 10)); }, 2,
                 "page 2 with the same entries as page 1"},
        WalkCase{"endless_pages", [](int n) { return page(true, 1'000'000'000, entries(n * 10, 10)); },
                 int(PageWalk::most_pages), "more than 1000 pages"}),
    [](const auto& info) { return std::string(info.param.name); });

}
