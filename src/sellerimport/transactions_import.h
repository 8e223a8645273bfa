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
QString transactions_end_text(bool completed, qint64 added, qint64 updated, qint64 refused = 0);

}
