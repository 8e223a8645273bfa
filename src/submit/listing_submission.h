#pragma once

#include "ebayapi/account_login.h"
#include "ebayapi/add_item_call.h"
#include "platform/net/http_client.h"
#include "lister/preferences/listing_preferences.h"
#include "submit/held_listing.h"
#include "submit/listing_editor_snapshot.h"
#include "submit/older_post.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class Record;
}

namespace gavelry::submit {

// Pages of SSTab1 the commands show.
inline constexpr int list_page = 0;
inline constexpr int lister_page = 5;

// What the listing commands need of the window. An unset link does nothing.
struct ListingSubmissionLinks {
    // The editor's state at the moment of the command.
    std::function<ListingEditorSnapshot()> read_editor;
    // Buttons 1 and 2 of ctToolBar3, on or off together.
    std::function<void(bool on)> set_listing_buttons;
    // Selects a page of SSTab1 (running its refresh when the page changes).
    std::function<void(int page)> select_page;
    // The listing preferences into whose they are (the account's row, or the
    // tagged row's own); false stops the command.
    std::function<bool()> save_bulk_listing_values;
    // The preferences the Lister shows, which a tag keeps with the row.
    std::function<lister::ListingPreferences()> listing_preferences;
    // The escaped title and location taken afresh from the boxes.
    std::function<void()> remove_special_characters;
};

// The listing toolbar's commands and the list bar's relist, over the
// current seller row of ctx.views. Boxes go through ctx.prompter.
class ListingSubmission {
public:
    ListingSubmission(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, ListingSubmissionLinks links,
                      net::HttpClient::Options http = {});

    // ctToolBar3, buttons counted from 1, once they passed the command start.
    void ctToolBar3_ButtonClick(int button);
    // The command start stopped either button: both turn off.
    void listing_stopped();
    // Verifies the editor's listing, asks about its fees and adds it on Yes.
    void validate_auction_ebaysdk();
    // Stores the editor's bulk listing request on the current seller row.
    void bulk_listing_item();
    // Relists the current seller row's item.
    void API_relist_auction();
    // Both listing buttons go off while the seller view has no current row.
    void seller_row_changed();
    // The older posting road button 1 takes after a post on it succeeded.
    OlderRoadPost& older_road() { return older_; }

private:
    std::optional<qint64> current_seller_row() const;
    // What a picture slot without a picture shows.
    QString empty_slot_picture() const;
    // The "no current record" box, the listing buttons off: true without a row.
    bool refuse_without_row();
    void invalid_listing(const QStringList& problems);
    // False when the book refused it (said in a box).
    bool record_new_item(std::optional<qint64> rowid, const HeldListing& listed);
    void post_on_older_road();
    // The UUID the row's post goes with (the one an earlier post left in the
    // book, else a new one kept there first) and what the attempt keeps of
    // the send. nullopt (said) when the book cannot keep them, and nothing
    // may be sent.
    struct PostAttempt {
        QString uuid;
        bool uuid_made = false;  // made for this post, not an earlier one's
        ListingSend send;
    };
    std::optional<PostAttempt> post_attempt(qint64 rowid, const SentListing& sent);
    // The relist's UUID goes once eBay relisted the item; a book that cannot
    // let it go is said with the item number.
    void answered_relist(qint64 rowid, const QString& item_id);

    core::AppContext& ctx_;
    const ebayapi::CredentialSource& secrets_;
    ListingSubmissionLinks links_;
    net::HttpClient::Options http_;
    OlderRoadPost older_;
};

// A relist of a seller row: its item number, the duration it shows, its
// starting bid, reserve, Buy It Now price and quantity, the amounts in the
// currency of the item's site (`site_id`). With a problem nothing may be sent.
struct Relisted {
    ebayapi::Relisting call;
    QStringList problems;
};
Relisted relisting(const db::Record& row, const QVariant& site_id);
// The site a row's item is listed on: the row's own (an imported listing),
// else the one it was listed on from the book, else the account's.
QVariant relist_site(const db::Record& row, const db::Record& setup);

// The refusal of a listing whose boxes eBay cannot take, naming them by the
// captions the user sees: for the row alone (relist), and for the Lister,
// whose two listing buttons are off after it.
QString invalid_entries_text(const QStringList& problems);
QString invalid_listing_text(const QStringList& problems);
// "Listing Fees for this item are as follows: List this item?" and the fee
// lines: each fee above 0 as "Name F", the ListingFee line taken out (its
// line end stays) and made the total; F in the listing's currency, in the
// locale's currency form ("0,30 £").
QString fee_question(const std::vector<ebayapi::ListingFee>& fees, const QLocale& locale, const QString& currency = QString());
// The status after a listing eBay made and the book refused to record.
QString not_recorded_text(const QString& item_id);
// "New auction number is N with listing fee of F."; F is the last
// ListingFee, else nullopt (no_fee_zero: F(0) then).
std::optional<QString> new_auction_text(const QString& item_id, const std::vector<ebayapi::ListingFee>& fees,
                                        const QLocale& locale, bool no_fee_zero, const QString& currency = QString());

}
