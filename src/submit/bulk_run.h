#pragma once

#include "ebayapi/account_login.h"
#include "platform/net/http_client.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/legacy_xml_api.h"
#include "platform/db/database.h"
#include "submit/auction_number.h"
#include "submit/bulk_results.h"
#include "submit/held_listing.h"
#include "submit/row_uuid.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::submit {

// A tagged seller row as the run reads it: the request and site it is sent
// with are made from `seller` when it is sent.
struct BulkRow {
    qint64 rowid = 0;
    QString title;
    QVariant item;
    QString bulk_data;
    QVariant site_id;
    db::Record seller;
    // The request as made leaves out gift services the seller ticked.
    bool gift_services_not_sent = false;
    // Which pictures from files did not go with the request (pictures_not_sent).
    QString pictures_not_sent;
};

// The account's tagged rows in the view's order ("ORDER BY ..." from the
// program's own sort, or empty).
std::vector<BulkRow> tagged_rows(core::AppContext& ctx, const QString& userid, const QString& order_sql);

// Where a run spent its time, in nanoseconds.
struct BulkRunTimings {
    qint64 post_and_reply = 0;  // building the body, the round trip, reading the reply
    qint64 transaction = 0;     // the row's update
    qint64 files = 0;           // verify_auction.xml of each row
    qint64 page = 0;            // building and writing the results page
};

struct BulkRunResult {
    int posted = 0;      // verifications and listings eBay accepted
    int refused = 0;     // replies with an error of severity 1
    bool stopped = false;  // a transport or file failure ended the run
    bool page_written = false;
    QString page_error;  // why the results page could not be written
    // What stopped the run, as the status said it: shown again once the
    // results page has taken the status bar.
    QString stop_status;
};

// One bulk run: posts every tagged row of the current account, one after
// the other, each as the row and the preferences it was tagged with stand
// when the run starts, writes each outcome to its row at once and builds
// the results page. A refusal leaves its row and the run goes on; a failure on the way
// (no answer, an answer that is not eBay's reply) leaves its row and stops
// the run, as the next row would meet it again.
class BulkRun {
public:
    BulkRun(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, net::HttpClient::Options http = {});

    // show_fees: a stored VerifyAddItem only verifies (and becomes AddItem);
    // otherwise every row is listed.
    BulkRunResult submit_bulklist_to_ebay_1(bool show_fees, const QString& order_sql);

    const BulkResultsPage& page() const { return page_; }
    const BulkRunTimings& timings() const { return timings_; }

private:
    // False when the run must stop.
    bool post_row(const BulkRow& row, bool show_fees, BulkRunResult& result);
    // The row with the request made again from it under its UUID; nullopt when it has a
    // problem, which is on the page.
    std::optional<BulkRow> as_it_stands(const BulkRow& row, const QString& uuid, BulkRunResult& result);
    // `held`: the listing an earlier post made, as eBay holds it.
    bool store_posted(const BulkRow& row, bool show_fees, bool listed, const ListingReplyFacts& facts, BulkRunResult& result,
                      const HeldListing* held = nullptr);
    HeldListing held_by_ebay(const QString& item_id, const SentListing& first_sent);
    void store_held(const BulkRow& row, const HeldListing& held);
    // `done` says what eBay did, for a file that cannot be written.
    bool write_reply_file(const BulkRow& row, const ebayapi::LegacyReply& reply, const QString& done);
    // The item an earlier post of the row listed, after eBay refused its UUID.
    std::optional<QString> item_listed_before(const BulkRow& row, const pugi::xml_document& refusal,
                                              const ListingReplyFacts& facts);
    void store_outcome(const BulkRow& row, bool show_fees, bool listed, const ListingReplyFacts& facts);
    // The run stops at the row: its failure on the page (with eBay's number
    // when eBay listed it) and in the status.
    void stop_at(const QString& title, const QString& reason, const QString& item_id = {});
    QString stop_status_;
    void add_to_page(const pugi::xml_document& reply, const BulkRow& row, bool verification, const QString& note = {});

    core::AppContext& ctx_;
    const ebayapi::CredentialSource& secrets_;
    net::HttpClient::Options http_;
    BulkResultsPage page_;
    BulkRunTimings timings_;
    // The account's listing preferences as the run found them.
    db::Record setup_;
    // The row updates, prepared once a run.
    db::StatementCache statements_;
    // Kept for the run: the call (its connection and lastrequest.xml), the
    // account's keys and secrets, and verify_auction.xml.
    std::optional<ebayapi::LegacyXmlApi> api_;
    std::optional<ebayapi::ApiKeys> keys_;
    std::optional<ebayapi::AccountLogin> login_;
    std::optional<ebayapi::SecretMask> mask_;
    std::optional<ebayapi::DiagnosticFile> reply_file_;
};

// "Error occurred posting auction with title of: T (reason)"
QString bulk_post_error_text(const QString& title, const QString& reason);

}
