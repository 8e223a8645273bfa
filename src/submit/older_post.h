#pragma once

#include "ebayapi/account_login.h"
#include "platform/net/http_client.h"
#include "submit/bulk_item_data.h"

#include <QString>
#include <functional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::submit {

// The listing request of the older posting road: the bulk request as built,
// listed at once (verb AddItem) and with "Good 'Til Cancelled" as eBay's
// older duration code -1.
QString older_road_request(const QString& bulk_request);

// The stylesheet verify_auction.xml names on this road.
QByteArray confirm_item_stylesheet();

// Posts the editor's listing straight to eBay (AddItem) and shows eBay's
// answer as the verification page; the current seller row gets its item
// number and leaves pending only when eBay listed it.
class OlderRoadPost {
public:
    struct Hooks {
        // The editor's listing as the bulk builder makes it.
        std::function<BulkItemData()> create_bulk_item_data;
        // Listing toolbar buttons 1 and 2 on or off.
        std::function<void(bool)> set_listing_buttons;
    };

    OlderRoadPost(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, Hooks hooks,
                  net::HttpClient::Options http = {});

    // Posts for the seller row with this rowid.
    void post_new_auction_ebaysdk(qint64 rowid);
    bool sdk_post_succeeded() const { return sdk_post_succeeded_; }
    // Showing the listing page clears it again.
    void clear_post_succeeded() { sdk_post_succeeded_ = false; }

private:
    void failed(const QString& reason);

    core::AppContext& ctx_;
    const ebayapi::CredentialSource& secrets_;
    Hooks hooks_;
    net::HttpClient::Options http_;
    bool sdk_post_succeeded_ = false;
};

}
