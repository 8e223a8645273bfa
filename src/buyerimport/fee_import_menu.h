#pragma once

#include <QDateTime>
#include <functional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::buyerimport {

// The list page is shown, then the account fee import runs.
struct FeeImportMenuHooks {
    std::function<void()> show_list_page;
    std::function<void()> import_account_API;
    // eBay's clock, from which the dated items count back; unset, the clock
    // as last measured.
    std::function<QDateTime()> ebay_now;
};

// The items of the "Import Auction Fees" right-click menu, from 0 in menu
// order: "Since Last Import" uses the stored start; the others store a
// start 30, 60, 90 or 120 days back first.
class FeeImportMenu {
public:
    FeeImportMenu(core::AppContext& ctx, FeeImportMenuHooks hooks);

    void chosen(int item);

private:
    core::AppContext& ctx_;
    FeeImportMenuHooks hooks_;
};

}
