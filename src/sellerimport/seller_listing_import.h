#pragma once

#include "ebayapi/account_login.h"
#include "platform/net/http_client.h"

#include <QString>
#include <QStringList>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::sellerimport {

// The seller listing import: every page of the account's listings that
// started (or, with import_by_end_date, ended) since from_date_string, each
// added to the book or brought up to date, all pages in one transaction. The
// next pages are fetched while a page is written.
class SellerListingImport {
public:
    SellerListingImport(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, net::HttpClient::Options http = {});

    // Reports its own failures; ebay_error_flag is set when eBay refused the call.
    void import_sellerlisting_API();

    struct Counts {
        qint64 added = 0;
        qint64 updated = 0;
        bool completed = false;
        QStringList unreadable_items;  // written without a value that was out of range
        QStringList refused_items;     // not written: eBay's values were impossible
        QStringList filed_items;       // listings whose answer was lost, filed on their waiting rows
    };
    // What the last run stored: nothing when it stopped before its end.
    const Counts& last_run() const { return counts_; }

    static constexpr int entries_per_page = 200;
    // Calls in flight while a page is written: the wait for eBay overlaps
    // the writes.
    static constexpr int pages_ahead = 2;

private:
    core::AppContext& ctx_;
    const ebayapi::CredentialSource& secrets_;
    net::HttpClient::Options http_;
    Counts counts_;
};

}
