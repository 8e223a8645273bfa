#pragma once

namespace gavelry::core {
class AppContext;
}
namespace gavelry::ebayapi {
class CredentialSource;
}

namespace gavelry::sellerimport {

// "Get Auction Details" in the seller layout: the current row's item is
// fetched again (GetItem) and its listing row rewritten; sale rows of the
// item are left alone and no row is added. Afterwards the view is the one
// the user had, standing on the refreshed row.
void import_seller_getitem_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets);

}
