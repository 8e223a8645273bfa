#include "submit/bulk_run.h"

#include "core/app_context.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/legacy_xml_api.h"
#include "platform/cause/cause_words.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "sellerimport/import_failure.h"
#include "ebayapi/api_context.h"
#include "ebayapi/trading_call.h"
#include "submit/auction_number.h"
#include "submit/book_listing.h"
#include "submit/held_listing.h"
#include "submit/listed_uuid.h"
#include "submit/listing_editor_snapshot.h"
#include "submit/listing_rules.h"
#include "submit/request_text.h"
#include "submit/row_uuid.h"

#include <QElapsedTimer>
#include <string_view>

namespace gavelry::submit {

namespace {

const QString verify_verb = QStringLiteral("VerifyAddItem");
const QString add_verb = QStringLiteral("AddItem");

// The first error that stopped the call, as eBay worded it; nullopt when none did.
std::optional<QString> refusal(const pugi::xml_document& reply)
{
    for (const pugi::xml_node error : reply.document_element().child("Errors").children("Error")) {
        if (QString::fromUtf8(error.child_value("SeverityCode")).trimmed() != QLatin1String("1"))
            continue;
        QString text = QString::fromUtf8(error.child_value("LongMessage")).trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(error.child_value("ShortMessage")).trimmed();
        // eBay's refusal reads as on every road: its code, "eBay refused the call." and eBay's words.
        const QString code = QString::fromUtf8(error.child_value("Code")).trimmed();
        const QString refused = code.isEmpty() ? QStringLiteral("eBay refused the call.")
                                               : QStringLiteral("Error %1: eBay refused the call.").arg(code);
        return text.isEmpty() ? refused : refused + QLatin1Char(' ') + text;
    }
    return std::nullopt;
}

// A listing that got no usable answer, in the words of every road; one whose
// answer was lost adds that the row, still tagged under its one UUID, has the
// next run record it rather than list it again.
QString no_answer_reason(const net::TransportError& e, bool sends)
{
    QString text = ebayapi::no_answer_text(e.kind(), e.detail(), sends);
    if (sends && !ebayapi::nothing_sent(e.kind()))
        text += QStringLiteral(" The row stays tagged until eBay's answer is recorded: if eBay listed it, the next Submit Bulk "
                               "Auctions, or an import that finds the listing first, records it, and nothing is listed twice.");
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// eBay's refusal of a row whose earlier post got no answer: that post may have listed it.
QString earlier_post_note()
{
    return QStringLiteral("An earlier post of this listing got no answer and may have listed it: look on eBay before "
                          "posting it again.");
}

bool blank(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

}

QString bulk_post_error_text(const QString& title, const QString& reason)
{
    return QStringLiteral("Error occurred posting auction with title of: ") + title + QStringLiteral(" (") + reason +
           QLatin1Char(')');
}

std::vector<BulkRow> tagged_rows(core::AppContext& ctx, const QString& userid, const QString& order_sql)
{
    std::vector<BulkRow> rows;
    const auto records = ctx.db_main.rows(
        QStringLiteral("SELECT rowid AS row_id, * FROM seller WHERE Bulk_list <> 0 AND username = ? ") +
            order_sql,
        {userid});
    rows.reserve(records.size());
    for (const auto& r : records)
        rows.push_back({r.value(QStringLiteral("row_id")).toLongLong(), r.value(QStringLiteral("Title")).toString(),
                        r.value(QStringLiteral("item")), r.value(QStringLiteral("Bulk_data")).toString(),
                        r.value(QStringLiteral("Bulk_list_siteid")), r, false, QString()});
    return rows;
}

BulkRun::BulkRun(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, net::HttpClient::Options http)
    : ctx_(ctx), secrets_(secrets), http_(std::move(http)), statements_(ctx.db_main)
{
    // One connection to eBay for the whole run, not a handshake a row.
    if (!http_.connections)
        http_.connections = std::make_shared<net::HttpConnections>();
}

void BulkRun::stop_at(const QString& title, const QString& reason, const QString& item_id)
{
    page_.add_failure(title, reason, item_id);
    stop_status_ = bulk_post_error_text(title, reason);
    ctx_.status_bar.show_status(stop_status_);
}

BulkRunResult BulkRun::submit_bulklist_to_ebay_1(bool show_fees, const QString& order_sql)
{
    BulkRunResult result;
    std::vector<BulkRow> rows;
    try {
        rows = tagged_rows(ctx_, ctx_.selection.userid, order_sql);
        setup_ = book_setup_row(ctx_.db_main, ctx_.selection.userid);
    } catch (const std::exception& e) {
        // No row in hand: the text names none, and the earlier page stays.
        stop_at(QString(), QString::fromUtf8(e.what()));
        result.stopped = true;
        return result;
    }
    ctx_.status_bar.show_status(
        QStringLiteral("Validating Auction Details and retrieving auction #, auction fees ..... please wait"));
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        if (!post_row(*row, show_fees, result)) {
            result.stopped = true;
            // Each row the run did not reach is named, so none is thought sent.
            for (auto unsent = std::next(row); unsent != rows.end(); ++unsent)
                page_.add_failure(unsent->title, QStringLiteral("not sent: the run stopped at ") + row->title);
            break;
        }
    }
    result.stop_status = stop_status_;
    // The files kept open for the rows are closed, their copies gone.
    api_.reset();
    reply_file_.reset();
    try {
        QElapsedTimer clock;
        clock.start();
        write_bulk_results(ctx_.database_folder, page_);
        timings_.page += clock.nsecsElapsed();
        result.page_written = true;
    } catch (const BulkPageError& e) {
        result.page_error = QString::fromUtf8(e.what());
        ctx_.status_bar.show_status(result.page_error);
        return result;
    }
    // A refused row is on the page; the run itself went to its end.
    if (!result.stopped)
        ctx_.status_bar.show_status(QString::number(result.posted) +
                                    QStringLiteral(" Auction/s posted successfully ..... Completed"));
    return result;
}

void BulkRun::add_to_page(const pugi::xml_document& reply, const BulkRow& row, bool verification, const QString& note)
{
    QElapsedTimer clock;
    clock.start();
    // Fees in the row's site's currency, times on the user's clock.
    bool known = false;
    const auto site = ebayapi::trading_site(row.site_id.toInt(&known));
    QStringList notes;
    if (!note.isEmpty())
        notes << note;
    if (row.gift_services_not_sent)
        notes << gift_services_not_sent;
    if (!row.pictures_not_sent.isEmpty())
        notes << row.pictures_not_sent;
    page_.add_reply(reply, row.title, verification, notes.join(QLatin1Char(' ')),
                    ReplyShown{ctx_.locale, known && site ? site->currency : QString()});
    timings_.page += clock.nsecsElapsed();
}

std::optional<BulkRow> BulkRun::as_it_stands(const BulkRow& row, const QString& uuid, BulkRunResult& result)
{
    // Each row with its own preferences: its format, site and currency, upgrades, shipping ...
    const Listing listing = listing_for_row(row.seller, setup_);
    const BulkItemData built = create_bulk_item_data(listing, uuid_source(uuid));
    if (!built.problems.isEmpty() || !built.site_id) {
        ++result.refused;
        const QString reason = QStringLiteral("not sent; these fields hold no value eBay can take: ") +
                               built.problems.join(QStringLiteral(", "));
        page_.add_failure(row.title, reason);
        ctx_.status_bar.show_status(bulk_post_error_text(row.title, reason));
        return std::nullopt;
    }
    BulkRow sent = row;
    // The verb keeps the stage the row has reached: verified or not.
    sent.bulk_data = with_verb(built.text, request_verb(row.bulk_data).value_or(QString()));
    sent.site_id = *built.site_id;
    sent.gift_services_not_sent = built.gift_services_not_sent;
    sent.pictures_not_sent = pictures_not_sent(listing, ctx_.folder_file(QStringLiteral("/default.jpg")));
    return sent;
}

bool BulkRun::post_row(const BulkRow& stored, bool show_fees, BulkRunResult& result)
{
    const QString stored_verb = request_verb(stored.bulk_data).value_or(QString());
    const QString verb = show_fees ? stored_verb : add_verb;
    if (verb != verify_verb && verb != add_verb) {
        ++result.refused;
        const QString reason = QStringLiteral("the stored request names no listing call; tag the row again");
        page_.add_failure(stored.title, reason);
        ctx_.status_bar.show_status(bulk_post_error_text(stored.title, reason));
        return true;
    }
    // The row's one UUID, kept in the book before anything is sent.
    QString uuid;
    bool uuid_made = false;
    try {
        uuid = row_uuid(ctx_.db_main, stored.rowid, RowSend::listing, &uuid_made);
    } catch (const db::DbError& e) {
        stop_at(stored.title, QStringLiteral("not sent: the book could not keep the listing's identifier, which stops a "
                                             "second post from listing it twice: ") +
                                  cause::ending(sellerimport::book_failure_cause(e)));
        return false;
    }
    const std::optional<BulkRow> made = as_it_stands(stored, uuid, result);
    if (!made)
        return true;
    const BulkRow& row = *made;
    const int site = row.site_id.toInt();
    // What a listing goes with is kept with its attempt before it goes; a
    // verification lists nothing.
    ListingSend send;
    if (verb == add_verb)
        send = keep_sent_listing(ctx_.db_main, row.rowid, {site, request_duration(row.bulk_data)});

    ebayapi::LegacyReply reply;
    QElapsedTimer clock;
    clock.start();
    try {
        // Made once a run: the account and keys cannot change during it, a
        // keyring may take a round trip for each secret, and the connection
        // and lastrequest.xml stay open from row to row.
        if (!api_) {
            api_.emplace(ctx_, secrets_, http_);
            api_->keep_lastrequest_open();
        }
        if (!keys_)
            keys_ = ebayapi::select_api_keys(ctx_);
        if (!login_)
            login_ = api_->login();
        const ebayapi::ApiKeys& keys = *keys_;
        const ebayapi::AccountLogin& login = *login_;
        if (!mask_) {
            mask_.emplace();
            mask_->add(login.token);
            mask_->add(login.password);
            mask_->add(keys.cert_id);
        }
        // The body's verb matches the call sent.
        api_->request_string = with_verb(with_credentials(row.bulk_data, ctx_.api_menu.use_Auth, login), verb);
        reply = ebayapi::read_legacy_reply(api_->post(keys, login, {verb, QString::number(site), QString()}));
    } catch (const ebayapi::NoTokenStored&) {
        unsent_row_send(ctx_.db_main, row.rowid, RowSend::listing, uuid_made, send);
        stop_at(row.title, QStringLiteral("not sent: this account has no eBay sign-in; sign in, then submit again"));
        ebayapi::ask_for_signin(ctx_);
        return false;
    } catch (const net::TransportError& e) {
        // A post that reached no server sent nothing: it keeps no attempt.
        if (ebayapi::nothing_sent(e.kind()))
            unsent_row_send(ctx_.db_main, row.rowid, RowSend::listing, uuid_made, send);
        stop_at(row.title, no_answer_reason(e, verb == add_verb));
        return false;
    } catch (const std::exception& e) {
        stop_at(row.title, QString::fromUtf8(e.what()));
        return false;
    }

    // Stores eBay's clock offset on the first reply of the program's run;
    // a book that cannot take it leaves it to the next reply.
    const ListingReplyFacts facts = get_auction_number(ctx_, *reply.document);
    timings_.post_and_reply += clock.nsecsElapsed();
    const QString id = QString::fromUtf8(reply.document->document_element().child("Item").child_value("Id")).trimmed();
    const bool verification = id == QLatin1String("0");
    const bool duplicate = verb == add_verb && is_duplicate_uuid_refusal(*reply.document);
    if (duplicate) {
        // Listed by an earlier post whose reply was lost: record that listing.
        if (const auto listed = item_listed_before(row, *reply.document, facts)) {
            ListingReplyFacts listed_before;
            listed_before.item_number = *listed;
            // Recorded as eBay holds it, not as the row was remade for this run.
            const HeldListing held = held_by_ebay(*listed, send.first_sent);
            if (!store_posted(row, show_fees, true, listed_before, result, &held))
                return false;
            pugi::xml_document shown;
            held_listing_reply(shown, facts.ebay_time, *listed);
            add_to_page(shown, row, false, listed_before_text(*listed, RowSend::listing));
            return write_reply_file(row, reply, QStringLiteral("eBay listed the item as number ") + *listed);
        }
    }
    QString done;
    if (const auto refused = refusal(*reply.document)) {
        if (verb == add_verb && !duplicate)
            refused_listing_send(ctx_.db_main, row.rowid, send);
        ++result.refused;
        add_to_page(*reply.document, row, verification, verb == add_verb && !uuid_made ? earlier_post_note() : QString());
        ctx_.status_bar.show_status(bulk_post_error_text(row.title, *refused));
        done = QStringLiteral("eBay refused the listing (") + *refused + QLatin1Char(')');
    } else {
        const bool listed = !verification && reply.document->document_element().child("Item").child("Fees").child("ListingFee");
        if (!store_posted(row, show_fees, listed, facts, result))
            return false;
        add_to_page(*reply.document, row, verification);
        done = listed ? QStringLiteral("eBay listed the item as number ") + facts.item_number
                      : QStringLiteral("eBay verified the listing");
    }
    return write_reply_file(row, reply, done);
}

bool BulkRun::store_posted(const BulkRow& row, bool show_fees, bool listed, const ListingReplyFacts& facts,
                           BulkRunResult& result, const HeldListing* held)
{
    const QString& item_number = facts.item_number;
    QElapsedTimer clock;
    clock.start();
    try {
        if (held)
            store_held(row, *held);
        else
            store_outcome(row, show_fees, listed, facts);
        timings_.transaction += clock.nsecsElapsed();
    } catch (const db::DbError& e) {
        // eBay has done its part: say what it did, and what the book lacks.
        const QString done = listed ? QStringLiteral("eBay listed the item as number ") + item_number
                                    : QStringLiteral("eBay verified the listing");
        stop_at(row.title, done + QStringLiteral(", but the book could not record it: ") +
                               cause::ending(sellerimport::book_failure_cause(e)), listed ? item_number : QString());
        return false;
    } catch (const std::exception& e) {
        stop_at(row.title, QString::fromUtf8(e.what()));
        return false;
    }
    ++result.posted;
    ctx_.status_bar.show_status(QString::number(result.posted) +
                                QStringLiteral(" Auction/s Successfully Validated ..... please wait"));
    return true;
}

std::optional<QString> BulkRun::item_listed_before(const BulkRow& row, const pugi::xml_document& refusal,
                                                   const ListingReplyFacts& facts)
{
    if (auto named = item_named_in_refusal(refusal))
        return named;
    const auto uuid = request_uuid(row.bulk_data);
    if (!uuid)
        return std::nullopt;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx_, secrets_, http_);
        const QDateTime ebay_now = ebayapi::parse_ebay_time(facts.ebay_time).value_or(ctx_.clock.now());
        return find_item_by_uuid(api, *uuid, ebay_now);
    } catch (const std::exception&) {
        // Not found is not listed here: the refusal stands as eBay sent it.
        return std::nullopt;
    }
}

HeldListing BulkRun::held_by_ebay(const QString& item_id, const SentListing& first_sent)
{
    try {
        return held_listing(ebayapi::prepare_api_context(ctx_, secrets_, http_), item_id, first_sent);
    } catch (const std::exception&) {
        return held_as_sent(item_id, first_sent);
    }
}

bool BulkRun::write_reply_file(const BulkRow& row, const ebayapi::LegacyReply& reply, const QString& done)
{
    QElapsedTimer clock;
    clock.start();
    try {
        if (!reply_file_)
            reply_file_.emplace(ctx_.folder_file(QStringLiteral("/verify_auction.xml")));
        reply_file_->write(QString::fromUtf8(reply.text), *mask_);
        timings_.files += clock.nsecsElapsed();
    } catch (const ebayapi::DiagnosticFileError& e) {
        // The row stands as eBay left it; only the reply file is missing.
        ctx_.status_bar.show_status(
            bulk_post_error_text(row.title, done + QStringLiteral(", but its answer could not be kept: ") + QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

void BulkRun::store_outcome(const BulkRow& row, bool show_fees, bool listed, const ListingReplyFacts& facts)
{
    const QString& item_number = facts.item_number;
    const QString stored_verb = request_verb(row.bulk_data).value_or(QString());
    QString bulk_data = row.bulk_data;
    if (stored_verb == verify_verb)
        bulk_data = with_verb(bulk_data, add_verb);
    else if (show_fees && stored_verb == add_verb)
        bulk_data = with_verb(bulk_data, verify_verb);

    // The request was made from the row, so the row already holds what was
    // sent; a row without a duration now holds the one it listed for, and a
    // listed row the start and end eBay gave it.
    db::Transaction transaction(ctx_.db_main);
    if (listed) {
        const bool set_item = blank(row.item) && !item_number.isEmpty() && item_number.toULongLong() > 0;
        const std::optional<QString> duration = request_duration(row.bulk_data);
        statements_.get(QStringLiteral("UPDATE seller SET Bulk_list = 0, pending = 0, Bulk_data = ?, Bulk_list_siteid = ?, "
                                       "currency = coalesce(?, currency), item = CASE WHEN ? THEN ? ELSE item END, "
                                       "Length = coalesce(?, Length), start = coalesce(?, start), \"End\" = coalesce(?, \"End\"), "
                                       "post_uuid = NULL WHERE rowid = ?"))
            .execute({bulk_data, row.site_id, ebayapi::written_currency({}, row.site_id), set_item ? 1 : 0, item_number, duration ? QVariant(*duration) : QVariant(),
                      listing_time(facts.start_time), listing_time(facts.end_time), row.rowid});
        join_rows_of_item(ctx_.db_main, row.rowid);
    } else {
        statements_.get(QStringLiteral("UPDATE seller SET Bulk_data = ?, Bulk_list_siteid = ?, currency = coalesce(?, currency) "
                                       "WHERE rowid = ?"))
            .execute({bulk_data, row.site_id, ebayapi::written_currency({}, row.site_id), row.rowid});
    }
    transaction.commit();
}

// A row an earlier run listed: what eBay holds of it, not the request made
// from the row for this run (its site or duration may have changed since),
// and the stored request stays as it was.
void BulkRun::store_held(const BulkRow& row, const HeldListing& held)
{
    const bool set_item = blank(row.item) && held.item_id.toULongLong() > 0;
    db::Transaction transaction(ctx_.db_main);
    statements_.get(QStringLiteral("UPDATE seller SET Bulk_list = 0, pending = 0, Bulk_list_siteid = coalesce(?, Bulk_list_siteid), "
                                   "currency = coalesce(?, currency), item = CASE WHEN ? THEN ? ELSE item END, "
                                   "Length = coalesce(?, Length), start = coalesce(?, start), \"End\" = coalesce(?, \"End\"), "
                                   "post_uuid = NULL WHERE rowid = ?"))
        .execute({held.site_id ? QVariant(*held.site_id) : QVariant(),
                  held.site_id ? ebayapi::written_currency({}, *held.site_id) : QVariant(), set_item ? 1 : 0, held.item_id,
                  held.duration ? QVariant(*held.duration) : QVariant(), listing_time(held.start_time),
                  listing_time(held.end_time), row.rowid});
    join_rows_of_item(ctx_.db_main, row.rowid);
    transaction.commit();
}

}
