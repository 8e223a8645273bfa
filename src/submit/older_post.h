#pragma once

#include "ebayapi/account_login.h"
#include "platform/net/http_client.h"
#include "submit/bulk_item_data.h"
#include "submit/row_uuid.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::submit {

// The listing request of the older posting road: the bulk request as built,
// listed at once (verb AddItem) and with "Good 'Til Cancelled" as eBay's
// older duration code -1.
QString older_road_request(const QString& bulk_request);

class HostedPicturesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request carrying eBay's addresses of the uploaded pictures as
// PictureDetails/PictureURL in place of any typed PictureURL of <request>
// (text in the description is left as it is). Throws HostedPicturesError
// when the request cannot be read as a document.
QString with_hosted_pictures(const QString& request, const QStringList& urls);

// The picture slots' files in slot order, up to the first slot that shows
// the empty-slot picture (or nothing); at most six.
QStringList slot_picture_files(const std::array<QString, 6>& shown, const QString& empty_slot_picture);

// The largest picture eBay's picture service takes.
inline constexpr qint64 largest_picture_bytes = 12 * 1024 * 1024;

// The stylesheet verify_auction.xml names on this road.
QByteArray confirm_item_stylesheet();

// Posts the editor's listing straight to eBay (AddItem) and shows eBay's
// answer as the verification page; the current seller row gets its item
// number and leaves pending only when eBay listed it.
class OlderRoadPost {
public:
    struct Hooks {
        // The editor's listing as the bulk builder makes it, under the row's UUID.
        std::function<BulkItemData(const QString& uuid)> create_bulk_item_data;
        // Listing toolbar buttons 1 and 2 on or off.
        std::function<void(bool)> set_listing_buttons;
        // The picture files to upload; nullopt when the picture-services box
        // is not ticked (the typed picture address is sent instead).
        std::function<std::optional<QStringList>()> picture_files{};
    };

    OlderRoadPost(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, Hooks hooks,
                  net::HttpClient::Options http = {});

    // Posts for the seller row with this rowid.
    void post_new_auction_ebaysdk(qint64 rowid);
    bool sdk_post_succeeded() const { return sdk_post_succeeded_; }
    // Showing the listing page clears it again.
    void clear_post_succeeded() { sdk_post_succeeded_ = false; }

private:
    // The post ends: the listing buttons go off until the next preview.
    void stopped();
    void failed(const QString& reason);
    // No sign-in stored: nothing was sent, and the sign-in is asked for.
    void signin_needed();
    // Asks for the sign-in after a refused login; true when it was one.
    bool refused_login(const QString& code, const QString& short_message, const QString& long_message);
    // eBay's addresses of the files, uploaded in order; nullopt after a
    // failure, which has been shown.
    std::optional<QStringList> upload_pictures(const QStringList& files, const std::optional<int>& site_id);

    core::AppContext& ctx_;
    const ebayapi::CredentialSource& secrets_;
    Hooks hooks_;
    net::HttpClient::Options http_;
    bool sdk_post_succeeded_ = false;
};

}
