// The Trading reply readers: the reply envelope, errors, pages of items and
// of sales, and the listing-type rules that turn an item into the book's forms.
#include "ebayapi/ebay_errors.h"
#include "ebayapi/get_seller_transactions_call.h"
#include "ebayapi/trading_call.h"
#include "ebayapi/trading_item.h"
#include "ebayapi/trading_transaction.h"
#include "fuzz_support.h"
#include "trading_replies.h"
#include "platform/net/http_client.h"
#include "sellerimport/listing_rows.h"

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ebayapi::TradingReply reply = fuzz::read_trading_reply_of(fuzz::bytes_of(data, size));
        ebayapi::first_trading_error(*reply.document);
        const pugi::xml_node root = reply.root();
        for (const pugi::xml_node item : root.child("ItemArray").children("Item"))
            sellerimport::listed_item(ebayapi::read_trading_item(item));
        if (const pugi::xml_node item = root.child("Item"))
            sellerimport::listed_item(ebayapi::read_trading_item(item));
        ebayapi::read_transactions_page(std::move(reply), 1);
    } catch (const net::TransportError&) {
        // Not XML: the import reports a lost connection.
    }
    return 0;
}
