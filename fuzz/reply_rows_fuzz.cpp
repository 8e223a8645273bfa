// The reply-to-row writers: the listings and sales of a Trading reply written
// into a scratch book, each input in a transaction that is rolled back.
#include "core/schema.h"
#include "ebayapi/get_seller_transactions_call.h"
#include "ebayapi/trading_call.h"
#include "ebayapi/trading_item.h"
#include "ebayapi/trading_transaction.h"
#include "fuzz_support.h"
#include "trading_replies.h"
#include "platform/db/database.h"
#include "platform/net/http_client.h"
#include "sellerimport/listing_rows.h"
#include "sellerimport/sale_rows.h"

using namespace gavelry;

namespace {

db::Database& book()
{
    // Lives as long as the application it needs (see start_qt).
    static db::Database* const db = [] {
        fuzz::start_qt();
        const QString path = fuzz::scratch_folder() + QStringLiteral("/lv.mdb");
        auto* made = new db::Database(db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version));
        // One listing row already there, so some writes are updates.
        made->execute(QStringLiteral("INSERT INTO seller (item, username, transactionid, Price) VALUES ('110000000001', 'alice', 0, 5)"));
        return made;
    }();
    return *db;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    db::Database& db = book();
    try {
        const ebayapi::TradingReply reply = fuzz::read_trading_reply_of(fuzz::bytes_of(data, size));
        const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
        db::Transaction scratch(db);
        std::vector<sellerimport::ListedItem> listed;
        for (const pugi::xml_node item : reply.root().child("ItemArray").children("Item"))
            listed.push_back(sellerimport::listed_item(ebayapi::read_trading_item(item)));
        sellerimport::ListingRowWriter listings(db, QStringLiteral("alice"), QStringLiteral("eBay"), now, 0);
        listings.prefetch(listed);
        for (const sellerimport::ListedItem& l : listed)
            listings.write(l);
        sellerimport::SaleRowWriter sales(db, QStringLiteral("alice"), QStringLiteral("eBay"), now);
        for (const ebayapi::TradingTransaction& t : ebayapi::read_transactions_page(reply, 1).transactions)
            sales.write(sellerimport::sale_transaction(t, t.item));
        sales.take_unreadable_items();
        sales.take_refused_items();
        listings.take_refused_items();
    } catch (const net::TransportError&) {
    }
    return 0;
}
