#pragma once

#include "ebayapi/trading_call.h"

#include <QString>
#include <optional>
#include <vector>

namespace gavelry::ebayapi {

// What one page of a paged Trading reply tells the walk.
struct PageSeen {
    bool has_more = false;  // HasMoreItems, HasMoreTransactions
    std::optional<PaginationResult> pagination;
    std::vector<QString> entries;  // the page's entries by id, in order
};

// Follows a paged call from page 1 and decides when to stop, so that no
// reply can keep an import asking for ever: it ends at the last page eBay
// announced, and a page that says there is more but cannot be followed
// (no page count, empty, the previous page again, past the ceiling) stops
// the walk as a transport failure, so the window is asked for again.
class PageWalk {
public:
    // No window of ours holds this many pages of 200: a reply claiming more
    // is not followed to the end.
    static constexpr qint64 most_pages = 1000;

    // The page to ask for.
    int page_number() const { return page_number_; }

    // Before the page's rows are written. Throws net::TransportError when
    // the page repeats the previous one.
    void check(const PageSeen& page) const;

    // After the page's rows are written: true when the next page is to be
    // asked for (page_number() moves on), false after the last page. Throws
    // net::TransportError when eBay says there is more but the walk cannot
    // follow it.
    bool next(const PageSeen& page);

    // The page next() will move to after this one, asked before its rows
    // are written so the next page can be fetched meanwhile; nullopt where
    // next() ends or stops the walk.
    std::optional<int> following(const PageSeen& page) const;

    // The last page the walk can reach as this page stands: the fewer of the
    // pages page 1 announced and those this page announces, at most
    // most_pages. Pages up to it may be fetched ahead; the walk still decides
    // page by page.
    qint64 last_announced(const PageSeen& page) const;

private:
    // What next() does with the page: Last, More, or stop with the reason.
    enum class Step { Last, More, Stop };
    Step step(const PageSeen& page, QString* reason) const;
    qint64 last_page(const PageSeen& page) const;

    int page_number_ = 1;
    qint64 announced_pages_ = 0;  // page 1's TotalNumberOfPages
    std::vector<QString> previous_;
};

}
