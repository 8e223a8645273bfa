/*
 * Runs the seller import commands by calling hooks in a fixed order, skipping any hook that is
 * unset. The transaction imports first set their start from the eBay clock.
 */
#include "sellerimport/import_commands.h"

#include "core/app_context.h"
#include "core/setting_values.h"
#include "ebayapi/ebay_clock.h"

#include <array>

namespace gavelry::sellerimport {

namespace {

void run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

}

ImportCommands::ImportCommands(core::AppContext& ctx, ImportCommandHooks hooks) : ctx_(ctx), hooks_(std::move(hooks)) {}

void ImportCommands::import_sell_btn()
{
    // Cleared before the days dialog, so only a cancel there stops this import, not one left over
    // from before.
    ctx_.import_cancelled = false;
    run(hooks_.show_import_days_frm);
    if (ctx_.import_cancelled) {
        ctx_.status_bar.show_status(QStringLiteral("Importing Auctions Cancelled"));
        return;
    }
    run(hooks_.show_list_page);
    run(hooks_.import_sellerlisting_API);
}

void ImportCommands::import_transactions_period(int item)
{
    // Items 2 to 7 pick a day count: item 4 gives days[2], 7 days back. Items out of range do
    // nothing.
    static constexpr std::array<int, 6> days = {1, 2, 7, 14, 21, 28};
    if (item == 0) {
        run(hooks_.show_list_page);
        run(hooks_.import_seller_transactions_API);
    } else if (item == 1) {
        // The single auction's import stores nothing; the start stays for
        // whichever import reads it next.
        ctx_.from_date_string = core::setting_date_time_text(ebay_now().addDays(-28));
        run(hooks_.show_list_page);
        run(hooks_.import_seller_transactions_singleauctiononly_API);
    } else if (item >= 2 && item < 2 + int(days.size())) {
        transactions_since_days(days[size_t(item - 2)]);
    }
}

void ImportCommands::transactions_since_days(int days)
{
    const QDateTime start = ebay_now().addDays(-days);
    ctx_.from_date_string = core::setting_date_time_text(start);
    // Unlike item 1, this start is also stored for the selected user.
    ctx_.settings.set_date_time(core::setting::sellertransaction_modtime, start, ctx_.selection.userid);
    run(hooks_.show_list_page);
    run(hooks_.import_seller_transactions_API);
}

QDateTime ImportCommands::ebay_now() const
{
    // A set ebay_now hook replaces the known eBay clock.
    return hooks_.ebay_now ? hooks_.ebay_now() : ebayapi::ebay_now_as_known(ctx_);
}

}
