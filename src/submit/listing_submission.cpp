#include "submit/listing_submission.h"

#include "core/app_context.h"
#include "core/listing_duration.h"
#include "core/view_services.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/api_context.h"
#include "lister/preferences/code_tables.h"
#include "platform/cause/cause_words.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/record.h"
#include "platform/ui/busy_cursor.h"
#include "sellerimport/import_failure.h"
#include "submit/auction_number.h"
#include "submit/book_listing.h"
#include "submit/bulk_collection.h"
#include "submit/bulk_item_data.h"
#include "submit/held_listing.h"
#include "submit/listed_uuid.h"
#include "submit/listing_codes.h"
#include "submit/listing_rules.h"
#include "submit/listing_uuid.h"
#include "submit/request_text.h"
#include "submit/row_uuid.h"
#include "submit/sdk_listing_item.h"

namespace gavelry::submit {

namespace {

using sellerimport::FailureKind;
using sellerimport::ImportFailure;

const QString listing_fee_name = QStringLiteral("ListingFee");

// The seller view shows the row again after a write behind its back.
void show_written_row(core::AppContext& ctx, qint64 rowid)
{
    if (!ctx.views)
        return;
    ctx.views->seller().refresh();
    ctx.views->seller().move_to_rowid(rowid);
    ctx.views->current_row_written(core::ViewTable::seller);
}

bool blank(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// eBay's time of a reply, else ours: where a listing it lost is looked for.
QDateTime ebay_time_of(core::AppContext& ctx, const ebayapi::TradingReply& reply)
{
    return ebayapi::parse_ebay_time(reply.timestamp).value_or(ctx.clock.now());
}

// eBay's refusal in its one form; a refused or missing token also asks for
// the sign-in page (ebay_error_msgbox). Anything else is told as the imports
// tell it. `sends`: the call that failed asks eBay to list; a lost answer
// says eBay may have.
void report_call_failure(core::AppContext& ctx, const ImportFailure& failure, bool sends)
{
    // The call has ended: its "please wait" goes.
    ctx.status_bar.show_status({});
    if (failure.kind == FailureKind::EbayError && failure.ebay_error) {
        ebayapi::ebay_error_msgbox(ctx, *failure.ebay_error, ebayapi::ErrorBoxForm::Utility);
        return;
    }
    sellerimport::report_general_import_failure(ctx, failure, sends);
}

}

QString invalid_entries_text(const QStringList& problems)
{
    return QStringLiteral("Correct these entries and try again: ") + problems.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString invalid_listing_text(const QStringList& problems)
{
    return invalid_entries_text(problems) + QStringLiteral("\n\nPreview Auction turns Validate/Post Listing and Bulk Listing Item on again.");
}

namespace {

// A fee in the listing's currency, in the user's number form ("0,30 £");
// without a currency in the locale's own.
QString fee_amount(core::Money amount, const QLocale& locale, const QString& currency)
{
    if (currency.isEmpty())
        return amount.to_currency_string(locale);
    // A locale with no currency form of its own writes the code before the plain amount.
    if (locale.currencySymbol().isEmpty())
        return currency + QLatin1Char(' ') + amount.to_plain();
    return amount.to_currency_string(locale, core::currency_sign(currency));
}

}

QString fee_question(const std::vector<ebayapi::ListingFee>& fees, const QLocale& locale, const QString& currency)
{
    QString lines;
    QString total;
    for (const ebayapi::ListingFee& fee : fees) {
        const QString shown = fee.name + QLatin1Char(' ') + fee_amount(fee.amount, locale, currency);
        if (fee.amount > core::Money())
            lines += shown + QLatin1Char('\n');
        if (fee.name == listing_fee_name) {
            lines.remove(shown);
            total = QStringLiteral("Total Listing Fee = ") + fee_amount(fee.amount, locale, currency);
        }
    }
    return QStringLiteral("Listing Fees for this item are as follows: List this item?\n") + lines + QLatin1Char('\n') + total;
}

QString not_recorded_text(const QString& item_id)
{
    return QStringLiteral("eBay listed the item as %1, but the book did not record it.").arg(item_id);
}

std::optional<QString> new_auction_text(const QString& item_id, const std::vector<ebayapi::ListingFee>& fees,
                                        const QLocale& locale, bool no_fee_zero, const QString& currency)
{
    std::optional<core::Money> listing_fee;
    for (const ebayapi::ListingFee& fee : fees)
        if (fee.name == listing_fee_name)
            listing_fee = fee.amount;
    if (!listing_fee && !no_fee_zero)
        return std::nullopt;
    return QStringLiteral("New auction number is ") + item_id + QStringLiteral(" with listing fee of ") +
           fee_amount(listing_fee.value_or(core::Money()), locale, currency) + QLatin1Char('.');
}

ListingSubmission::ListingSubmission(core::AppContext& ctx, const ebayapi::CredentialSource& secrets,
                                     ListingSubmissionLinks links, net::HttpClient::Options http)
    : ctx_(ctx), secrets_(secrets), links_(std::move(links)), http_(std::move(http)),
      older_(ctx, secrets,
             {[this](const QString& uuid) {
                  return create_bulk_item_data(links_.read_editor ? links_.read_editor() : ListingEditorSnapshot{}, ctx_.locale,
                                               uuid_source(uuid));
              },
              [this](bool on) {
                  if (links_.set_listing_buttons)
                      links_.set_listing_buttons(on);
              },
              [this]() -> std::optional<QStringList> {
                  const ListingEditorSnapshot editor = links_.read_editor ? links_.read_editor() : ListingEditorSnapshot{};
                  if (!editor.display[9])
                      return std::nullopt;
                  return slot_picture_files(editor.picture_slots, empty_slot_picture());
              }},
             http_)
{
}

void ListingSubmission::listing_stopped()
{
    // As for a listing with problems: Preview turns them on again.
    if (links_.set_listing_buttons)
        links_.set_listing_buttons(false);
}

void ListingSubmission::ctToolBar3_ButtonClick(int button)
{
    switch (button) {
    case 1:
        if (older_.sdk_post_succeeded())
            post_on_older_road();
        else
            validate_auction_ebaysdk();
        break;
    case 2: bulk_listing_item(); break;
    default: break;
    }
}

QString ListingSubmission::empty_slot_picture() const
{
    return ctx_.folder_file(QStringLiteral("/default.jpg"));
}

std::optional<qint64> ListingSubmission::current_seller_row() const
{
    if (!ctx_.views || !ctx_.views->seller().has_current())
        return std::nullopt;
    db::DataControl& seller = ctx_.views->seller();
    return seller.rowid_at(seller.current_index());
}

void ListingSubmission::seller_row_changed()
{
    if (!current_seller_row() && links_.set_listing_buttons)
        links_.set_listing_buttons(false);
}

void ListingSubmission::invalid_listing(const QStringList& problems)
{
    if (links_.set_listing_buttons)
        links_.set_listing_buttons(false);
    ctx_.prompter.critical(invalid_listing_text(problems), QStringLiteral("Invalid Listing Data"));
}

// No item is listed without the row that records it.
bool ListingSubmission::refuse_without_row()
{
    if (current_seller_row())
        return false;
    if (links_.set_listing_buttons)
        links_.set_listing_buttons(false);
    sellerimport::general_failure_box(ctx_.prompter, sellerimport::failure_number::no_current_record);
    return true;
}

void ListingSubmission::validate_auction_ebaysdk()
{
    if (refuse_without_row())
        return;
    // What the Lister shows, read once: the item and what is said of it come from it.
    const Listing shown = read_listing(links_.read_editor ? links_.read_editor() : ListingEditorSnapshot{}, ctx_.locale);
    const SdkListingItem listing = sdk_listing_item(shown);
    if (!listing.problems.isEmpty()) {
        invalid_listing(listing.problems);
        return;
    }
    const std::optional<qint64> rowid = current_seller_row();

    std::optional<ui::BusyCursor> busy;
    // Set once the listing itself goes to eBay (the fee question's call lists nothing).
    bool adding = false;
    std::optional<PostAttempt> attempt;
    try {
        ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx_, secrets_, http_);
        api.site = QString::number(listing.site_id.value_or(0));
        busy.emplace();
        ctx_.status_bar.show_status(QStringLiteral("Verifying Auction Details and retrieving auction fees..... please wait"));
        ebayapi::VerifyAddItemCall verify(api);
        const ebayapi::ListingCallResult verified = verify.Execute(listing.item);
        busy.reset();
        if (listing.gift_services_not_sent)
            ctx_.status_bar.show_status(gift_services_not_sent);
        // Told once, in the question before anything is listed; the status after it says what was done.
        const QString pictures_left_out = pictures_not_sent(shown, empty_slot_picture());
        QString question = fee_question(verified.fees, ctx_.locale, listing.item.currency.value_or(QString()));
        if (!pictures_left_out.isEmpty())
            question += QStringLiteral("\n\n") + pictures_left_out;
        if (ctx_.prompter.message(core::PromptIcon::Question, QStringLiteral("Additem Fee Charge"), question,
                                  core::PromptButtons::YesNo) != core::PromptAnswer::Yes)
            return;

        if (links_.select_page) {
            links_.select_page(list_page);
            links_.select_page(lister_page);
        }
        attempt = post_attempt(*rowid, {listing.site_id, listing.duration});
        if (!attempt)
            return;
        const QString& uuid = attempt->uuid;
        ebayapi::NewListing item = listing.item;
        item.uuid = uuid;
        busy.emplace();
        ebayapi::AddItemCall add(api);
        ebayapi::ListingCallResult added;
        std::optional<QString> done;
        adding = true;
        try {
            added = add.Execute(item);
        } catch (const ebayapi::EbayErrorReply& refused) {
            // An earlier post whose answer was lost listed it: that listing is the row's.
            const auto listed = item_listed_under(api, *refused.reply().document, uuid, ebay_time_of(ctx_, refused.reply()));
            if (!listed) {
                // The UUID stays: an earlier post whose answer was lost may have listed it.
                if (!is_duplicate_uuid_refusal(*refused.reply().document))
                    refused_listing_send(ctx_.db_main, *rowid, attempt->send);
                throw;
            }
            added.item_id = *listed;
            done = listed_before_text(*listed, RowSend::listing);
        }
        // A listing made earlier is recorded as eBay holds it, not as the Lister shows it now.
        const HeldListing record = done ? held_listing(api, added.item_id, attempt->send.first_sent)
                                        : HeldListing{added.item_id, listing.site_id, listing.duration, added.start_time,
                                                      added.end_time};
        busy.reset();
        if (!record_new_item(rowid, record))
            done = not_recorded_text(added.item_id);
        if (!done)
            done = *new_auction_text(added.item_id, added.fees, ctx_.locale, true, listing.item.currency.value_or(QString()));
        if (listing.gift_services_not_sent)
            *done += QLatin1Char(' ') + gift_services_not_sent;
        ctx_.status_bar.show_status(*done);
        // The listed row may have left the view.
        seller_row_changed();
    } catch (...) {
        const ImportFailure failure = sellerimport::current_failure();
        busy.reset();
        if (links_.set_listing_buttons)
            links_.set_listing_buttons(false);
        // A post that sent nothing keeps no attempt: the next one is a first post.
        if (attempt && sellerimport::nothing_sent(failure))
            unsent_row_send(ctx_.db_main, *rowid, RowSend::listing, attempt->uuid_made, attempt->send);
        report_call_failure(ctx_, failure, adding);
    }
}

// The post leaves the row pending unless eBay listed the item.
void ListingSubmission::post_on_older_road()
{
    if (refuse_without_row())
        return;
    const std::optional<qint64> rowid = current_seller_row();
    ctx_.page_request_flags.verify_page_request = true;
    ctx_.page_request_flags.bulk_results_page_request = false;
    older_.post_new_auction_ebaysdk(*rowid);
    show_written_row(ctx_, *rowid);
    seller_row_changed();
}

// The listed item on its row: its number when the row had none, the
// duration and site it was listed for, the start and end eBay gave it (the
// view's order, its status and End follow them before any import), no
// longer pending and out of the bulk collection (a bulk run would list it
// again); a row an import filed the item on meanwhile is joined into it; its
// post's UUID goes once this is recorded. eBay has listed it whatever the
// book does, so a refusal here names the item number, and the UUID kept
// makes the next post record it without listing it again.
bool ListingSubmission::record_new_item(std::optional<qint64> rowid, const HeldListing& listed)
{
    if (!rowid)
        return true;
    const QString& item_id = listed.item_id;
    try {
        const bool numbered = item_id.toLongLong() > 0;
        db::Transaction tx(ctx_.db_main);
        ctx_.db_main.execute(QStringLiteral("UPDATE seller SET item = CASE WHEN ? AND (item IS NULL OR trim(item) = '') "
                                            "THEN ? ELSE item END, pending = 0, Bulk_list = 0, Length = coalesce(?, Length), "
                                            "Bulk_list_siteid = coalesce(?, Bulk_list_siteid), currency = coalesce(?, currency), "
                                            "start = coalesce(?, start), \"End\" = coalesce(?, \"End\"), post_uuid = NULL "
                                            "WHERE rowid = ?"),
                             {numbered ? 1 : 0, item_id, listed.duration ? QVariant(*listed.duration) : QVariant(),
                              listed.site_id ? QVariant(*listed.site_id) : QVariant(),
                              listed.site_id ? ebayapi::written_currency({}, *listed.site_id) : QVariant(), listing_time(listed.start_time),
                              listing_time(listed.end_time), *rowid});
        join_rows_of_item(ctx_.db_main, *rowid);
        tx.commit();
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(QStringLiteral("eBay listed the item as %1, but the book could not record it: %2\n\n"
                                              "Validate/Post Listing again records it without listing it twice.")
                                   .arg(item_id, cause::ending(sellerimport::book_failure_cause(e))),
                               QStringLiteral("Record New Listing"));
        return false;
    }
    show_written_row(ctx_, *rowid);
    return true;
}

std::optional<ListingSubmission::PostAttempt> ListingSubmission::post_attempt(qint64 rowid, const SentListing& sent)
{
    try {
        PostAttempt attempt;
        attempt.uuid = row_uuid(ctx_.db_main, rowid, RowSend::listing, &attempt.uuid_made);
        attempt.send = keep_sent_listing(ctx_.db_main, rowid, sent);
        return attempt;
    } catch (const db::DbError& e) {
        if (links_.set_listing_buttons)
            links_.set_listing_buttons(false);
        ctx_.prompter.critical(cause::under(QStringLiteral("The listing was not sent: the book could not keep its listing identifier, "
                                              "which stops a second post from listing it twice."),
                                             sellerimport::book_failure_cause(e)),
                               QStringLiteral("Validate/Post Listing"));
        return std::nullopt;
    }
}

void ListingSubmission::bulk_listing_item()
{
    if (links_.save_bulk_listing_values && !links_.save_bulk_listing_values())
        return;
    if (links_.remove_special_characters)
        links_.remove_special_characters();
    const std::optional<qint64> rowid = current_seller_row();
    if (!rowid) {
        sellerimport::general_failure_box(ctx_.prompter, sellerimport::failure_number::no_current_record);
        return;
    }
    // Read as shown: an emptied duration is refused, as Validate/Post
    // Listing and the Bulk List tick refuse it, not tagged for the book's 7.
    const ListingEditorSnapshot editor = links_.read_editor ? links_.read_editor() : ListingEditorSnapshot{};
    // The request is made from the book, as the bulk run makes it again:
    // what the Lister shows is saved first.
    ctx_.views->save_data_changed();
    BulkItemData data;
    try {
        data = tag_request(ctx_.db_main, *rowid, ctx_.selection.userid,
                           links_.listing_preferences ? links_.listing_preferences() : lister::ListingPreferences{});
        if (!core::read_listing_duration(editor.duration) && !data.problems.contains(listing_duration_caption))
            data.problems << listing_duration_caption;
        if (!data.problems.isEmpty() || !data.site_id) {
            invalid_listing(data.problems);
            return;
        }
        db::Transaction tx(ctx_.db_main);
        ctx_.db_main.execute(QStringLiteral("UPDATE seller SET Bulk_list = 1, pending = 1 WHERE rowid = ?"), {*rowid});
        store_bulk_request(ctx_.db_main, *rowid, *data.site_id, data);
        tx.commit();
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(cause::under(QStringLiteral("The auction could not be added to the bulk listing collection."),
                                            sellerimport::book_failure_cause(e)),
                               QStringLiteral("Bulk Listing Item"));
        return;
    }
    show_written_row(ctx_, *rowid);
    if (links_.select_page)
        links_.select_page(lister_page);
    QString added = QStringLiteral("Auction Added to the Bulk Listing Collection");
    if (data.gift_services_not_sent)
        added += QStringLiteral(". ") + gift_services_not_sent;
    if (const QString left_out = pictures_not_sent(read_listing(editor, ctx_.locale), empty_slot_picture());
        !left_out.isEmpty())
        added += QStringLiteral(". ") + left_out;
    ctx_.status_bar.show_status(added);
}

void ListingSubmission::API_relist_auction()
{
    // The row as the book holds it once what the window shows of it is saved.
    const std::optional<qint64> rowid = current_seller_row();
    db::Record row;
    db::Record setup;
    try {
        if (rowid) {
            ctx_.views->save_data_changed();
            row = book_seller_row(ctx_.db_main, *rowid);
        }
        setup = book_setup_row(ctx_.db_main, ctx_.selection.userid);
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(cause::under(QStringLiteral("The auction could not be read from the book."),
                                            sellerimport::book_failure_cause(e)),
                               QStringLiteral("Error"));
        return;
    }
    const QVariant item = row.is_empty() ? QVariant() : row.value(QStringLiteral("item"));
    if (blank(item)) {
        ctx_.prompter.critical(QStringLiteral("This auction has no eBay item number to relist."), QStringLiteral("Error"));
        return;
    }
    const QVariant site = relist_site(row, setup);
    Relisted relisted = relisting(row, site);
    // Relist sends the row, not the Lister: its buttons stay as they are.
    if (!relisted.problems.isEmpty()) {
        ctx_.prompter.critical(invalid_entries_text(relisted.problems), QStringLiteral("Invalid Listing Data"));
        return;
    }
    // Kept in the book while the answer is unknown, so that a second relist,
    // after a restart too, is refused by eBay, not made.
    bool relist_uuid_made = false;
    try {
        relisted.call.uuid = row_uuid(ctx_.db_main, *rowid, RowSend::relist, &relist_uuid_made);
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(cause::under(QStringLiteral("The auction was not relisted: the book could not keep its relist identifier, "
                                              "which stops a second relist from being made."),
                                             sellerimport::book_failure_cause(e)),
                               QStringLiteral("Error"));
        return;
    }

    std::optional<ui::BusyCursor> busy;
    try {
        busy.emplace();
        ctx_.status_bar.show_status(
            QStringLiteral("Relisting Auction Details and retrieving auction #, auction fees ..... please wait"));
        ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx_, secrets_, http_);
        api.site = site.isNull() ? QString() : QString::number(site.toLongLong());
        ebayapi::RelistItemCall relist(api);
        try {
            const ebayapi::ListingCallResult result = relist.Execute(relisted.call);
            busy.reset();
            if (const auto text = new_auction_text(result.item_id, result.fees, ctx_.locale, false, relisted.call.currency))
                ctx_.status_bar.show_status(*text);
            answered_relist(*rowid, result.item_id);
        } catch (const ebayapi::EbayErrorReply& refused) {
            const auto listed = item_listed_under(api, *refused.reply().document, *relisted.call.uuid,
                                                  ebay_time_of(ctx_, refused.reply()));
            busy.reset();
            // Refused: this try relisted nothing, but an earlier one whose
            // answer was lost may have; the UUID stays for the next try.
            if (!listed)
                throw;
            ctx_.status_bar.show_status(listed_before_text(*listed, RowSend::relist));
            answered_relist(*rowid, *listed);
        }
    } catch (...) {
        const ImportFailure failure = sellerimport::current_failure();
        busy.reset();
        // A relist that sent nothing keeps no attempt made for it.
        if (sellerimport::nothing_sent(failure))
            unsent_row_send(ctx_.db_main, *rowid, RowSend::relist, relist_uuid_made);
        report_call_failure(ctx_, failure, true);
    }
}

// eBay relisted the item: the next relist is a new one. A book that cannot
// note it is told with what eBay did; the next relist then only finds it.
void ListingSubmission::answered_relist(qint64 rowid, const QString& item_id)
{
    try {
        forget_row_uuid(ctx_.db_main, rowid, RowSend::relist);
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(QStringLiteral("eBay relisted the item as number %1, but the book could not note that it was "
                                              "answered: %2\n\nUntil it can, Relist Auction on this auction makes no new listing.")
                                   .arg(item_id, cause::ending(sellerimport::book_failure_cause(e))),
                               QStringLiteral("Relist Auction"));
    }
}

QVariant relist_site(const db::Record& row, const db::Record& setup)
{
    for (const char* field : {"siteid", "Bulk_list_siteid"})
        if (row.has_field(QLatin1String(field)) && !blank(row.value(QLatin1String(field))))
            return row.value(QLatin1String(field));
    return setup.is_empty() ? QVariant() : setup.value(QStringLiteral("countrylocation"));
}

Relisted relisting(const db::Record& row, const QVariant& site_id)
{
    Relisted out;
    ebayapi::Relisting& r = out.call;
    r.item_id = row.value(QStringLiteral("item")).toString().trimmed();
    // The duration the row shows; one the list does not offer (an imported listing that ran 4 days) leaves eBay's own.
    if (const std::optional<QString> duration = core::row_listing_duration(row.value(QStringLiteral("Length"))))
        r.listing_duration = core::listing_duration_code(*duration);
    const auto money = [&row](const char* field) -> std::optional<core::Money> {
        const QVariant v = row.value(QLatin1String(field));
        return v.isNull() ? std::nullopt : std::optional<core::Money>(core::Money::from_db(v));
    };
    // The row's prices and quantity, so that the relisted item is what the
    // book shows; a Buy It Now or reserve of 0 (or none) is none.
    r.start_price = money("Minbid");
    if (const auto reserve = money("Reserve"); reserve && *reserve > core::Money())
        r.reserve_price = reserve;
    if (const auto buy_it_now = money("buyitnow"); buy_it_now && *buy_it_now > core::Money())
        r.buy_it_now_price = buy_it_now;
    // An imported listing's row holds the quantity sold, 0 when nothing sold:
    // that is no quantity, and eBay keeps the item's own.
    const QVariant quantity = row.value(QStringLiteral("quantity"));
    if (!quantity.isNull()) {
        bool whole = false;
        const qint64 n = quantity.toLongLong(&whole);
        if (whole && n >= 1 && n <= 2147483647)
            r.quantity = QString::number(n);
        else if (!whole || n != 0)
            out.problems << QStringLiteral("Quantity");
    }
    bool known = false;
    const int site = site_id.toInt(&known);
    const std::optional<QString> shown = known ? lister::site_text(site) : std::nullopt;
    const std::optional<ListingSite> listing = shown ? listing_site(*shown) : std::nullopt;
    if (listing && listing->trading)
        r.currency = listing->trading->currency;
    else if (r.start_price || r.reserve_price || r.buy_it_now_price)
        out.problems << QStringLiteral("Country Location (Currency)");
    return out;
}

}
