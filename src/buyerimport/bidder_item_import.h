#pragma once

namespace gavelry::core {
class AppContext;
}
namespace gavelry::ebayapi {
class CredentialSource;
}

namespace gavelry::buyerimport {

// "Get Auction Details" in the buyer layout: the current row's item is
// fetched (GetItem) and the account's one row of it rewritten with the
// seller, the high bidder and the reserve; a row in contact keeps its seller,
// bidder, price and last update. With no row or several rows of the item
// nothing is written. Afterwards the view is the one the user had, standing
// on the item.
void import_bidder_getitem_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets);

}
