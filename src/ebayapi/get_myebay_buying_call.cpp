/*
 * Fetches the buyer's four My eBay lists page by page. elements writes one request that asks for a
 * chosen page of each list or leaves the list out. read_page appends one reply's entries to the
 * shared BuyingLists through a table of element names. Execute loops, asking again only for lists
 * whose last page came back non-empty and reported more pages. Each round replaces lists.reply
 * with the latest reply and counts one request.
 */
#include "ebayapi/get_myebay_buying_call.h"

#include "ebayapi/reply_fields.h"
#include "ebayapi/xml_text.h"

#include <algorithm>
#include <limits>

namespace gavelry::ebayapi {

namespace {

// The element names leading from the reply's root to a list's entries; item is null when the entry
// element is itself the listing.
struct ListNames {
    const char* container;
    const char* array;
    const char* entry;
    // Below the entry, where the listing is.
    const char* item;
};

// Indexed by the List enum (Watch, Bid, Lost, Won), so the rows must stay in that order.
constexpr ListNames list_names[GetMyeBayBuyingCall::list_count] = {
    {"WatchList", "ItemArray", "Item", nullptr},
    {"BidList", "ItemArray", "Item", nullptr},
    {"LostList", "ItemArray", "Item", nullptr},
    {"WonList", "OrderTransactionArray", "OrderTransaction", "Transaction/Item"},
};

BuyingItem read_buying_item(pugi::xml_node item)
{
    BuyingItem b;
    b.item = read_trading_item(item);
    b.quantity_won = integer_at(item, "BiddingDetails/QuantityWon");
    b.max_bid = money_at(item, "BiddingDetails/MaxBid");
    b.transaction_max_bid = money_at(item, "Transaction/Item/BiddingDetails/MaxBid");
    return b;
}

// Maps a List index to its field; any index past Lost falls to won.
std::optional<std::vector<BuyingItem>>& list_of(BuyingLists& lists, int list)
{
    switch (list) {
    case GetMyeBayBuyingCall::Watch: return lists.watch;
    case GetMyeBayBuyingCall::Bid: return lists.bid;
    case GetMyeBayBuyingCall::Lost: return lists.lost;
    default: return lists.won;
    }
}

}

QString GetMyeBayBuyingCall::elements(const Pages& pages)
{
    QString text = QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>");
    // eBay's sequence has the won list before the lost one.
    for (int i : {Watch, Bid, Won, Lost}) {
        const QString name = QString::fromLatin1(list_names[i].container);
        text += QLatin1Char('<') + name + QLatin1Char('>');
        // A page of 0 sends Include false, so eBay leaves that list out of the reply.
        if (pages[size_t(i)] > 0)
            text += QStringLiteral("<Include>true</Include><Pagination>") +
                    xml_element(u"EntriesPerPage", QString::number(entries_per_page)) +
                    xml_element(u"PageNumber", QString::number(pages[size_t(i)])) + QStringLiteral("</Pagination>");
        else
            text += QStringLiteral("<Include>false</Include>");
        text += QStringLiteral("</") + name + QLatin1Char('>');
    }
    return text;
}

GetMyeBayBuyingCall::PageRead GetMyeBayBuyingCall::read_page(const TradingReply& reply, BuyingLists& lists)
{
    PageRead read;
    const pugi::xml_node root = reply.root();
    for (int i = 0; i < list_count; ++i) {
        const ListNames& names = list_names[i];
        const pugi::xml_node container = root.child(names.container);
        if (!container)
            continue;
        auto& list = list_of(lists, i);
        // The first page of a list the reply holds turns nullopt into an empty vector, so a list
        // sent empty differs from one never sent.
        if (!list)
            list.emplace();
        for (pugi::xml_node entry : container.child(names.array).children(names.entry)) {
            const pugi::xml_node item = names.item ? entry.first_element_by_path(names.item) : entry;
            // An entry without its listing keeps its place but names no item.
            list->push_back(item ? read_buying_item(item) : BuyingItem{});
            ++read.entries[size_t(i)];
        }
        // A missing TotalNumberOfPages counts as one page; the value is clamped into int range, so
        // a negative count becomes 0.
        read.total_pages[size_t(i)] = int(std::clamp<qint64>(
            integer_at(container, "PaginationResult/TotalNumberOfPages").value_or(1), 0, std::numeric_limits<int>::max()));
    }
    return read;
}

BuyingLists GetMyeBayBuyingCall::Execute()
{
    BuyingLists lists;
    // Every list starts at page 1 in the first request.
    Pages wanted{1, 1, 1, 1};
    for (;;) {
        lists.reply = execute(elements(wanted));
        ++lists.requests;
        const PageRead read = read_page(lists.reply, lists);
        Pages next{};
        bool more = false;
        for (size_t i = 0; i < size_t(list_count); ++i) {
            // A page that brought nothing ends its list, whatever the count says.
            if (wanted[i] > 0 && read.entries[i] > 0 && read.total_pages[i] > wanted[i]) {
                next[i] = wanted[i] + 1;
                more = true;
            }
        }
        // The loop ends once no list needs another page; lists keeps only the last reply.
        if (!more)
            return lists;
        wanted = next;
    }
}

}
