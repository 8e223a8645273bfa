/*
 * Follows a paged Trading call one page at a time. For each page the caller calls check before
 * writing its rows, may call following to fetch ahead, and calls next after writing. step makes
 * the one decision that next and following share, so the two always agree. The walk keeps the page
 * number, page 1's announced page count and the previous page's ids. Every refusal is thrown
 * through stop as a TransportError.
 */
#include "ebayapi/page_walk.h"

#include "platform/net/http_client.h"

#include <algorithm>

namespace gavelry::ebayapi {

namespace {

[[noreturn]] void stop(const QString& reason)
{
    throw net::TransportError(net::TransportFailure::Other, reason);
}

}

void PageWalk::check(const PageSeen& page) const
{
    // Only from page 2 on. An empty page is never taken as a repeat.
    if (page_number_ > 1 && !page.entries.empty() && page.entries == previous_)
        stop(QStringLiteral("eBay sent page %1 with the same entries as page %2.").arg(page_number_).arg(page_number_ - 1));
}

qint64 PageWalk::last_page(const PageSeen& page) const
{
    // Pages announced later than page 1 belong to entries that came after
    // its time stamp, where the next window starts.
    const qint64 total = page.pagination ? page.pagination->total_pages : 0;
    // Page 1 uses its own total. Later pages take the smaller count, so if page 1 says 5 pages and
    // page 3 says 7, the walk ends at 5. If page 1 gave 0, each page's own total is used.
    const qint64 announced = page_number_ == 1 ? total : announced_pages_;
    return announced > 0 ? std::min(total, announced) : total;
}

qint64 PageWalk::last_announced(const PageSeen& page) const
{
    return std::min(last_page(page), most_pages);
}

PageWalk::Step PageWalk::step(const PageSeen& page, QString* reason) const
{
    const qint64 total = page.pagination ? page.pagination->total_pages : 0;
    if (!page.has_more)
        return Step::Last;
    if (total <= 0) {
        *reason = QStringLiteral("eBay's page %1 says there is more but gives no page count.").arg(page_number_);
        return Step::Stop;
    }
    if (page.entries.empty()) {
        *reason = QStringLiteral("eBay's page %1 holds nothing but says there is more.").arg(page_number_);
        return Step::Stop;
    }
    // Reaching the last announced page ends the walk quietly, even though has_more is still true.
    if (page_number_ >= last_page(page))
        return Step::Last;
    // The ceiling comes after the last-page test. A reply announcing 1000 pages ends at page 1000
    // as Last, while one announcing 1500 stops there.
    if (page_number_ >= most_pages) {
        *reason = QStringLiteral("eBay's reply has more than %1 pages.").arg(most_pages);
        return Step::Stop;
    }
    return Step::More;
}

bool PageWalk::next(const PageSeen& page)
{
    // Records page 1's count; step and last_page rely on it on later pages.
    if (page_number_ == 1)
        announced_pages_ = page.pagination ? page.pagination->total_pages : 0;
    QString reason;
    switch (step(page, &reason)) {
    case Step::Last: return false;
    case Step::Stop: stop(reason);
    case Step::More: break;
    }
    // Kept so that check can compare the next page with this one.
    previous_ = page.entries;
    ++page_number_;
    return true;
}

std::optional<int> PageWalk::following(const PageSeen& page) const
{
    QString reason;
    if (step(page, &reason) != Step::More)
        return std::nullopt;
    return page_number_ + 1;
}

}
