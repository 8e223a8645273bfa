#pragma once

#include <functional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::ebayapi {
class CredentialSource;
}

namespace gavelry::buyerimport {

// "Update Auctions" in the buyer layout: the buyer's watch, bid, lost and won
// lists (GetMyeBayBuying, every page) become new rows of `Bidder` or bring the
// account's rows up to date, in one transaction; then the view is applied
// again. `show_list_page` brings the list page forward first.
void import_biddingwatchinglist_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets,
                                    const std::function<void()>& show_list_page = {});

}
