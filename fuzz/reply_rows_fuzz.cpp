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

// The sale's fields as the transactions import takes them from the reply.
sellerimport::SaleTransaction sale_of(const ebayapi::TradingTransaction& t)
{
    sellerimport::SaleTransaction s;
    s.item = t.item.item_id.value_or(QString());
    s.title = t.item.title.value_or(QString());
    s.price = t.transaction_price.value_or(core::Money());
    s.quantity = t.quantity_purchased.value_or(0);
    s.transaction_id = t.transaction_id ? t.transaction_id->toLongLong() : 0;
    s.buyer_id = t.buyer_id.value_or(QString());
    s.buyer_email = t.buyer_email.value_or(QString());
    s.buyer_name = t.ship_to_name.value_or(QString());
    s.street1 = t.ship_to_street1.value_or(QString());
    s.insurance = t.insurance_fee.value_or(core::Money());
    s.shipping = t.shipping_cost.value_or(core::Money());
    s.last_modified = t.last_time_modified.value_or(QString());
    return s;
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
            sales.write(sale_of(t));
        sales.take_unreadable_items();
    } catch (const net::TransportError&) {
    }
    return 0;
}
