#pragma once

#include <QString>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::ebayapi {
class CredentialSource;
}

namespace gavelry::sellerimport {

// "Get Current Transactions" and the last step of the Import Wizard: every
// sale of the account that changed since the stored start (a start more than
// 30 days back asks for the last 28 days), page by page, one sale row per
// transaction. The first page's time stamp starts the next window once the
// last page is written.
void import_seller_transactions_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets);

// "This Auction Only" and the record toolbar: the sales of the current seller
// row's item over the last 28 days; nothing is stored for the next run.
void import_seller_transactions_singleauctiononly_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets);

// The status text at the end of a transactions import; "Stopped" when it did
// not reach its end.
QString transactions_end_text(bool completed, qint64 added, qint64 updated);

// The items of the "Get Current Transactions" menu, in menu order.
enum class TransactionPeriod {
    SinceLastImport,
    ThisAuctionOnly,
    LastDay,
    Last2Days,
    Last7Days,
    Last14Days,
    Last21Days,
    LastMonth,  // 28 days
};

// What a menu item does before its import: a day count sets the start and
// stores it for the account; "This Auction Only" sets the start alone.
void apply_transaction_period(core::AppContext& ctx, TransactionPeriod period);

// The menu item: its start, then the account or the single-item import.
// `item` is the position in menu order; anything else does nothing.
void import_transactions_period(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, int item);

}
