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
    if (page_number_ > 1 && !page.entries.empty() && page.entries == previous_)
        stop(QStringLiteral("eBay sent page %1 with the same entries as page %2.").arg(page_number_).arg(page_number_ - 1));
}

bool PageWalk::next(const PageSeen& page)
{
    const qint64 total = page.pagination ? page.pagination->total_pages : 0;
    if (page_number_ == 1)
        announced_pages_ = total;
    if (!page.has_more)
        return false;
    if (total <= 0)
        stop(QStringLiteral("eBay's page %1 says there is more but gives no page count.").arg(page_number_));
    if (page.entries.empty())
        stop(QStringLiteral("eBay's page %1 holds nothing but says there is more.").arg(page_number_));
    // Pages announced later than page 1 belong to entries that came after
    // its time stamp, where the next window starts.
    const qint64 last = announced_pages_ > 0 ? std::min(total, announced_pages_) : total;
    if (page_number_ >= last)
        return false;
    if (page_number_ >= most_pages)
        stop(QStringLiteral("eBay's reply has more than %1 pages.").arg(most_pages));
    previous_ = page.entries;
    ++page_number_;
    return true;
}

}
