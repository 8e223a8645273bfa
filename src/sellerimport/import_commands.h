#pragma once

#include <QDateTime>
#include <functional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::sellerimport {

// What the import commands start; each belongs to the window or to an
// import. One that is unset does nothing.
struct ImportCommandHooks {
    // SSTab1 to the list page (its refresh runs when another page was shown).
    std::function<void()> show_list_page;
    // import_days_frm, modally; it sets import_cancelled, import_by_end_date
    // and from_date_string.
    std::function<void()> show_import_days_frm;
    std::function<void()> import_sellerlisting_API;
    std::function<void()> import_seller_transactions_API;
    std::function<void()> import_seller_transactions_singleauctiononly_API;
    // eBay's clock, from which the periods count back; unset, the clock as
    // last measured.
    std::function<QDateTime()> ebay_now;
};

// "Full Import w/Options" and the popup of "Get Current Transactions".
class ImportCommands {
public:
    ImportCommands(core::AppContext& ctx, ImportCommandHooks hooks);

    // The import period dialog, then the listing import of the window chosen.
    void import_sell_btn();

    // The popup's items by position from 0: "Since Last Import", "This
    // Auction Only", then 1, 2, 7, 14, 21 and 28 days back ("Since Last Month").
    void import_transactions_period(int item);

    // The imports of the other share plug in here once they exist.
    ImportCommandHooks& hooks() { return hooks_; }

private:
    // From now minus this many days, saved as the account's next start.
    void transactions_since_days(int days);
    QDateTime ebay_now() const;

    core::AppContext& ctx_;
    ImportCommandHooks hooks_;
};

}
