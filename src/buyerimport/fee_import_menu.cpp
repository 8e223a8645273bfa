/*
 * Handles a pick in the fee import menu: a dated item counts its start back from eBay's clock and
 * stores it as the import window and the account's stored start, then the list page is shown and
 * the import runs.
 */
#include "buyerimport/fee_import_menu.h"

#include "core/app_context.h"
#include "core/setting_values.h"
#include "ebayapi/ebay_clock.h"

#include <array>

namespace gavelry::buyerimport {

FeeImportMenu::FeeImportMenu(core::AppContext& ctx, FeeImportMenuHooks hooks) : ctx_(ctx), hooks_(std::move(hooks)) {}

void FeeImportMenu::chosen(int item)
{
    static constexpr std::array<int, 4> days = {30, 60, 90, 120};
    if (item < 0 || item > int(days.size()))
        return;
    if (item > 0) {
        const QDateTime now = hooks_.ebay_now ? hooks_.ebay_now() : ebayapi::ebay_now_as_known(ctx_);
        // Item 1 takes days[0], so item 2 counts back 60 days and item 4 counts back 120.
        const QDateTime start = now.addDays(-days[size_t(item - 1)]);
        ctx_.from_date_string = core::setting_date_time_text(start);
        ctx_.settings.set_date_time(core::setting::account_modtime, start, ctx_.selection.userid);
    }
    if (hooks_.show_list_page)
        hooks_.show_list_page();
    if (hooks_.import_account_API)
        hooks_.import_account_API();
}

}
