#pragma once

namespace gavelry::core {
class AppContext;
}
namespace gavelry::ebayapi {
class CredentialSource;
}

namespace gavelry::buyerimport {

// The transaction id of the current buyer row's item: its sales modified from
// 28 days back to a day ahead (GetItemTransactions); the last one's id goes
// into the row's transactionid. Without a sale the row keeps its id. False
// when the call or the book failed (its box shown).
bool import_bidder_transactionid_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets);

// The step of "Send Feedback" between storing the comment and leaving the
// feedback: in the buyer layout, a fixed-price purchase ("7" or "9") gets its
// transaction id first; anything else asks eBay nothing. False when getting
// it failed: the feedback is not posted without it.
bool transaction_id_before_feedback(core::AppContext& ctx, const ebayapi::CredentialSource& secrets);

}
