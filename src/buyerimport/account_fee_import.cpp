#include "buyerimport/account_fee_import.h"

#include "buyerimport/account_fee_writer.h"
#include "buyerimport/account_statement.h"
#include "core/app_context.h"
#include "core/ebay_time.h"
#include "core/setting_values.h"
#include "ebayapi/api_context.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/ebay_clock.h"
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_xml_api.h"
#include "ebayapi/trading_call.h"
#include "platform/cause/cause_words.h"
#include "platform/db/database.h"
#include "platform/net/http_client.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"

#include <QTimeZone>

namespace gavelry::buyerimport {

namespace {

constexpr int same_day_days = 2;
const QString all_auctions = QStringLiteral("All Auctions");

}

QString fee_import_end_text(bool completed, qint64 fees_added)
{
    return (completed ? QStringLiteral("Importing Fees Completed.  ") : QStringLiteral("Importing Fees Stopped.  ")) +
           QString::number(fees_added) + QStringLiteral(" Auction Fees Added.  ");
}

AccountFeeImport::AccountFeeImport(core::AppContext& ctx, const ebayapi::CredentialSource& secrets,
                                   net::HttpClient::Options http)
    : ctx_(ctx), secrets_(secrets), http_(std::move(http))
{
}

void AccountFeeImport::import_account_API()
{
    counts_ = {};
    item_in_hand_.clear();
    sellerimport::ImportRun run(ctx_);

    // The entries are looked for among all the account's rows: the view shows them all.
    ctx_.selection.status = all_auctions;
    if (ctx_.views)
        ctx_.views->show_status_list();
    ctx_.status_bar.show_status(QStringLiteral("Updating Account Fees ....."));

    End end = End::Stopped;
    try {
        end = run_pages(run);
    } catch (...) {
        const sellerimport::ImportFailure failure = sellerimport::current_failure();
        run.normal_pointer();
        sellerimport::report_listing_import_failure(ctx_, failure, item_in_hand_, kept());
    }

    counts_.completed = end == End::Completed;
    ctx_.import_writing_flag = false;
    ctx_.status_bar.show_status(fee_import_end_text(counts_.completed, counts_.fees_added));
    run.normal_pointer();
    // A stopped run leaves the start where it was, so the next run asks again
    // for the pages this one missed.
    if (counts_.completed)
        ctx_.settings.set_date_time(core::setting::account_modtime, next_start_, ctx_.selection.userid);
    // The view's Total is that of the rows now shown, also after a stop.
    if (ctx_.views) {
        ctx_.views->auction_filter();
        ctx_.views->sum_grid();
    }
}

QDateTime AccountFeeImport::window_start(const QDateTime& now) const
{
    const auto stored = ctx_.settings.get_date_time(core::setting::account_modtime, now, ctx_.locale, ctx_.selection.userid);
    // A start today or later (or no date at all) asks for the last two days.
    if (!stored || stored->date().daysTo(now.date()) < 1)
        return now.addDays(-same_day_days);
    return *stored;
}

AccountFeeImport::End AccountFeeImport::run_pages(sellerimport::ImportRun& run)
{
    // Every page in one transaction, begun with the first page's entries: a
    // run that stops keeps nothing.
    std::optional<db::Transaction> transaction;
    qint64 fees_added = 0;
    const End end = read_pages(run, transaction, fees_added);
    if (end == End::Completed) {
        if (transaction)
            transaction->commit();
        counts_.fees_added = fees_added;
    }
    return end;
}

AccountFeeImport::End AccountFeeImport::read_pages(sellerimport::ImportRun& run, std::optional<db::Transaction>& transaction,
                                                   qint64& fees_added)
{
    const ebayapi::ApiKeys keys = ebayapi::select_api_keys(ctx_);
    ebayapi::LegacyXmlApi api(ctx_, secrets_, http_);

    // The window is eBay's time: measured first when no reply has measured it
    // in this run.
    const ebayapi::ApiContext time_api = this->time_api(api);
    const QDateTime begin = window_start(ebayapi::ebay_now(ctx_, time_api));
    next_start_ = begin;
    ctx_.from_date_string = core::setting_date_time_text(begin);

    qint64 page_number = 1;
    double total_pages = 1;
    // A reply naming a page other than the one asked for leaves pages of the
    // window unread: the run may go on, but it did not complete.
    bool every_page_read = true;
    for (;;) {
        const ebayapi::AccountLogin login = api.login();
        api.request_string = account_request_body({ctx_.api_menu.use_Auth, login, page_number, begin, ebayapi::ebay_now(ctx_, time_api)});
        // The reply check every call passes: a web page, a cut or unreadable
        // reply, an HTTP error or no answer throws, and is told as such.
        const ebayapi::LegacyReply reply = api.send(keys, login,
                                                    {.call_name = QStringLiteral("GetAccount"),
                                                     .site = QStringLiteral("0"),
                                                     .reply_file = QStringLiteral("/account.xml"),
                                                     .write_lastrequest = true,
                                                     .copy_reply_file = QStringLiteral("/last_seller_import.xml")});
        const AccountPage page = read_account_page(*reply.document);
        if (page.ebay_time) {
            if (const auto ebay_time = ebayapi::parse_ebay_time(*page.ebay_time)) {
                next_start_ = *ebay_time;
                ctx_.from_date_string = core::setting_date_time_text(*ebay_time);
            }
            take_clock_offset(*page.ebay_time);
        }
        if (!page.ebay_time || !page.has_account) {
            // eBay's error reply carries no statement.
            run.normal_pointer();
            const auto error = ebayapi::first_error_element(*reply.document);
            if (!error)
                throw net::TransportError(net::TransportFailure::NotXml, cause::answer_without_statement());
            ebayapi::ebay_error_msgbox(ctx_, *error, ebayapi::ErrorBoxForm::Import);
            return End::Stopped;
        }

        if (!transaction)
            transaction.emplace(ctx_.db_main);
        fees_added += apply_page(page, run);
        ++counts_.pages;

        const qint64 sent = page_number;
        if (page.page_number && *page.page_number != sent)
            every_page_read = false;
        page_number = page.page_number.value_or(sent) + 1;
        if (page.total_pages)
            total_pages = *page.total_pages;
        ctx_.status_bar.show_status(QStringLiteral("Updating Account Fees wait ... retrieving more data ... page ") +
                                    QString::number(page_number));
        // A reply that names the page sent, or an earlier one, would ask for the same pages forever.
        if (page_number <= sent || double(page_number) > total_pages)
            return every_page_read ? End::Completed : End::Stopped;
    }
}

sellerimport::ImportKept AccountFeeImport::kept() const
{
    // Set once the fees are committed: what it holds was kept.
    return {sellerimport::ImportKept::Rows::AuctionFees, counts_.fees_added};
}

ebayapi::ApiContext AccountFeeImport::time_api(ebayapi::LegacyXmlApi& api) const
{
    // Signed in as the statement requests are.
    ebayapi::ApiContext time_api = ebayapi::prepare_api_context(ctx_, secrets_, http_);
    if (!ctx_.api_menu.use_Auth) {
        const ebayapi::AccountLogin login = api.login();
        time_api.password_login = ebayapi::ApiContext::PasswordLogin{login.userid, login.password};
    }
    return time_api;
}

QDateTime AccountFeeImport::ebay_now_before_run()
{
    try {
        ebayapi::LegacyXmlApi api(ctx_, secrets_, http_);
        return ebayapi::ebay_now(ctx_, time_api(api));
    } catch (const std::exception&) {
        return ebayapi::ebay_now_as_known(ctx_);
    }
}

void AccountFeeImport::take_clock_offset(const QString& ebay_time)
{
    if (ctx_.clock_offset_taken)
        return;
    // Taken even when the time is unreadable: one try per program run.
    ctx_.clock_offset_taken = true;
    const auto ebay = ebayapi::parse_ebay_time(ebay_time);
    if (!ebay)
        return;
    core::store_clock_offset(ctx_, *ebay);
}

qint64 AccountFeeImport::apply_page(const AccountPage& page, sellerimport::ImportRun& run)
{
    AccountFeeWriter writer(ctx_.db_main, ctx_.selection.userid, core::setting_date_time_text(ctx_.clock.now()));
    qint64 added = 0;
    run.writing_rows();
    writer.prefetch(page.entries);
    for (const AccountEntry& entry : page.entries) {
        item_in_hand_ = entry.item;
        if (writer.apply(entry)) {
            ++added;
            ctx_.status_bar.show_status(QStringLiteral("Auction fee added for auction number ") + entry.item);
        }
    }
    item_in_hand_.clear();
    ctx_.import_writing_flag = false;
    return added;
}

}
