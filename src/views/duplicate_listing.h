#pragma once

#include "views/housekeeping_hooks.h"

#include <QString>
#include <optional>
#include <span>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class Record;
}

namespace gavelry::views {

// What a copy writes into one field of its new row.
enum class CopyValue {
    not_written,
    copied,            // the source value, Null included
    empty_text,
    yes,
    no,
    zero,
    target_userid,     // duplicate_target_userid
    target_site,       // duplicate_target_site, only when it names a known site
    view_userid,       // the account shown (Userid_lst)
    view_site,         // the site shown (site_lst)
    whole_number,      // the source as a whole number; 0 when Null or no number
    copied_or_blank,   // the source; a single blank when Null
    copied_or_zero,    // the source; 0 when Null
    duration_or_default, // the source's duration; the one a row without one shows when Null or blank
    listing_site,      // the site the source is listed on: its Bulk_list_siteid, else its siteid
    listing_currency,  // the currency the source's amounts are in, which the copy's are in too
};

struct CopyField {
    const char* field;
    CopyValue without_id;
    CopyValue with_id;
};

// The fields of a copy, in the order they are written.
std::span<const CopyField> copy_fields();

// The two copies of the current seller row: without item number (a new,
// unsubmitted listing under a target account and site) and with item number
// (a second row of an item already on eBay, marked Duplicated so that no
// import ever takes it for the listing).
class DuplicateListing {
public:
    explicit DuplicateListing(core::AppContext& ctx) : ctx_(ctx) {}

    // Account and site of the next copy without item number; they keep their
    // values until the next list bar or menu copy sets them.
    QString duplicate_target_userid;
    QString duplicate_target_site;

    // Each returns the new row's rowid; nothing when no row was added.
    std::optional<qint64> duplicate_auction_noid();
    std::optional<qint64> duplicate_auction_withid();

    // The list bar's "Duplicate Auction No ID": the targets become the
    // account and site it passes (those shown), then the copy is made.
    std::optional<qint64> duplicate_auction_noid(const QString& target_userid, const QString& target_site);
    // The menu's copy without item number: the account shown, on "eBay".
    std::optional<qint64> duplicate_auction_over_menu_Click();

private:
    enum class Kind { without_id, with_id };
    std::optional<qint64> insert_copy(Kind kind, const db::Record& source);
    // Whether the copy is filed under the account and site the window shows.
    bool copy_is_shown_account(qint64 rowid) const;
    // Whether the seller's status view shown holds the row.
    bool status_view_holds(qint64 rowid) const;

    core::AppContext& ctx_;
};

}
