#pragma once

#include "ebayapi/account_login.h"
#include "platform/db/database.h"
#include "platform/net/http_client.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::ebayapi {
struct ApiContext;
class LegacyXmlApi;
}
namespace gavelry::sellerimport {
class ImportRun;
struct ImportKept;
}

namespace gavelry::buyerimport {

struct AccountPage;

// The account fee import: every page of the account statement since
// account_modtime (GetAccount, the legacy XML request), each entry's fee or
// credit added once to the seller row of its item, all pages in one transaction.
// The first reply of the program run sets eBay's hour offset.
class AccountFeeImport {
public:
    AccountFeeImport(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, net::HttpClient::Options http = {});

    // Reports its own failures; a stopped run keeps nothing and leaves
    // account_modtime as it was.
    void import_account_API();

    struct Counts {
        qint64 fees_added = 0;
        qint64 pages = 0;
        bool completed = false;
    };
    const Counts& last_run() const { return counts_; }

    // eBay's clock as the run will see it, for a start picked before it runs:
    // measured when no reply has measured it in this program run, signed in as
    // the statement requests are; the clock as last known when that fails
    // (the run meets the failure again and reports it).
    QDateTime ebay_now_before_run();

private:
    enum class End { Completed, Stopped };
    End run_pages(sellerimport::ImportRun& run);
    End read_pages(sellerimport::ImportRun& run, std::optional<db::Transaction>& transaction, qint64& fees_added);
    QDateTime window_start(const QDateTime& now) const;
    ebayapi::ApiContext time_api(ebayapi::LegacyXmlApi& api) const;
    // The fees this run has committed, for its failure box.
    sellerimport::ImportKept kept() const;
    void take_clock_offset(const QString& ebay_time);
    // Returns how many entries were added.
    qint64 apply_page(const AccountPage& page, sellerimport::ImportRun& run);

    core::AppContext& ctx_;
    const ebayapi::CredentialSource& secrets_;
    net::HttpClient::Options http_;
    Counts counts_;
    QString item_in_hand_;
    QDateTime next_start_;
};

// "Importing Fees Completed.  n Auction Fees Added.  ", or "Stopped".
QString fee_import_end_text(bool completed, qint64 fees_added);

}
