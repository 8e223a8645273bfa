/*
 * Serves two calls that page through sales changed inside a modification window. Each builds its
 * elements on the shared window_and_page tail, the item call putting ItemID first, executes, and
 * hands the reply to read_transactions_page. That function moves the reply into a TransactionsPage
 * and reads its transactions, optional listing, more flag and page number.
 */
#include "ebayapi/get_seller_transactions_call.h"

#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

namespace {

// The shared tail of both requests: the window, then Pagination with entries per page and page
// number.
QString window_and_page(const QDateTime& from, const QDateTime& to, int page_number, int entries_per_page)
{
    return xml_element(u"ModTimeFrom", ebay_request_time(from)) + xml_element(u"ModTimeTo", ebay_request_time(to)) +
           QStringLiteral("<Pagination>") + xml_element(u"EntriesPerPage", QString::number(entries_per_page)) +
           xml_element(u"PageNumber", QString::number(page_number)) + QStringLiteral("</Pagination>");
}

}

TransactionsPage read_transactions_page(TradingReply reply, int requested_page)
{
    TransactionsPage page;
    page.reply = std::move(reply);
    // Nodes are read from page.reply after the move, since the parameter is left moved-from.
    const pugi::xml_node root = page.reply.root();
    for (pugi::xml_node t : root.child("TransactionArray").children("Transaction"))
        page.transactions.push_back(read_trading_transaction(t));
    // Only an item transactions reply carries an Item beside its sales; otherwise item stays
    // nullopt.
    if (const pugi::xml_node item = root.child("Item"))
        page.item = read_trading_item(item);
    page.has_more_transactions = std::string_view(root.child_value("HasMoreTransactions")) == "true";
    // Falls back to the requested page when the reply has no readable PageNumber.
    page.page_number = root.child("PageNumber").text().as_llong(requested_page);
    return page;
}

QString GetSellerTransactionsCall::elements(const Request& r)
{
    return QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>") +
           window_and_page(r.mod_time_from, r.mod_time_to, r.page_number, r.entries_per_page);
}

TransactionsPage GetSellerTransactionsCall::Execute(const Request& request)
{
    return read_transactions_page(execute(elements(request)), request.page_number);
}

QString GetItemTransactionsCall::elements(const Request& r)
{
    return QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>") + xml_element(u"ItemID", r.item_id) +
           window_and_page(r.mod_time_from, r.mod_time_to, r.page_number, r.entries_per_page);
}

TransactionsPage GetItemTransactionsCall::Execute(const Request& request)
{
    return read_transactions_page(execute(elements(request)), request.page_number);
}

}
