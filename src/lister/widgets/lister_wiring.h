#pragma once

#include "core/command_start.h"
#include "lister/preferences/field_rules.h"
#include "lister/preferences/lister_preferences.h"
#include "lister/preferences/listing_preferences.h"

#include <QObject>
#include <memory>
#include <optional>
#include <utility>

namespace gavelry::core {
class CommandStart;
}
namespace gavelry::db {
class DataControl;
}
namespace gavelry::mainwindow {
class frmmainfrm;
}

namespace gavelry::lister {

class CategoryWiring;
class ListerPage;
class ListingEditorWiring;

// Puts the "Lister (F7)" page on SSTab1 page 5 and fills the window's
// listing preference seams. Made before the window's load (which fills the
// page's lists); the window owns it.
class ListerWiring : public QObject {
    Q_OBJECT
public:
    // setup_row: the current account's setup row (setup_datacontrl).
    ListerWiring(mainwindow::frmmainfrm& window, db::DataControl& setup_row);
    ~ListerWiring() override;

    ListerPage& page() { return *page_; }
    ListerFieldRules& rules() { return *rules_; }
    // The category tree, its pick and the category imports.
    CategoryWiring& categories() { return *categories_; }
    // The listing's own fields and commands (new listing, checks, preview).
    ListingEditorWiring& editor() { return *editor_; }

    // The current account's row onto the page; nothing without a row. While
    // a tagged row is current, that row's own preferences instead.
    void load_lister_settings();
    // Only the bound boxes and the location, from the account's row as it is
    // now; nothing while the page holds preferences not yet stored, or shows
    // a tagged row's own.
    void show_lister_row();
    // The page's preferences into whose they are: the current account's row,
    // in one UPDATE, or the tagged row's own. A number box that holds no
    // number is named in a critical box and nothing is written: false, and
    // the calling command stops.
    bool save_bulk_listing_values();
    // The preferences the page shows, as a listing keeps them.
    ListingPreferences shown_preferences();
    // The pending preferences and location, stored where they belong (the
    // start of every storing or moving command); false when the book refused
    // them (said; they stay on the page).
    bool store_pending_preferences();
    // The page shows the current seller row's own preferences while it is
    // tagged with them, else the account's; pending ones are stored first.
    void follow_current_row();

private:
    QString account_email() const;
    // The tagged seller row whose preferences the page should show, with
    // them; -1 for the account's.
    std::pair<qint64, std::optional<ListingPreferences>> current_owner();
    // The page's preferences; `refused` tells a number box holding no number.
    ListingPreferences read_page(bool* refused);
    void show_preferences(const ListingPreferences& p);
    // The Lister's choices no account keeps.
    void show_choices(const ListingPreferences& p);
    void show_account_preferences();
    bool write_preferences(const ListingPreferences& p);
    // Stores them whose they are; throws what the book refused.
    void store_preferences(const ListingPreferences& p);
    // What is pending, as a sentence names it: "listing preferences", "item location".
    QString unsaved_what();
    // What Quit names as left unsaved for the reason: one thing or two.
    core::Unsaved unsaved_as(const QString& reason);
    // Quit's save: no box; what is left and why.
    std::optional<core::Unsaved> save_for_quit();
    // The pending preferences and location dropped: the page shows what is stored.
    void drop_pending();
    bool pending();
    void location_left();
    // The preferences' number boxes join the gate and name a text that is no
    // number when left.
    void refuse_mistyped_numbers();
    // Every list the seller types into takes only its entries, named when
    // left holding other text; a click into one selects its text.
    void refuse_mistyped_entries();
    // Whether a list the seller types into holds typing that is none of its entries.
    bool holds_non_entry() const;
    // The shipping service follows the listing's site.
    void keep_shipping_service_of_site();
    // While the account's preferences are shown, the current seller row's
    // listing site stands in the site list where the row has one, so its
    // amounts show in its currency and it is sent there; pending preferences
    // are stored first. The account keeps its own site until the seller picks one.
    void show_row_site();
    void follow_row_site();
    // The Lister's price and cost boxes show the listing's currency.
    void show_prices_in_site_currency();

    mainwindow::frmmainfrm& window_;
    db::DataControl& setup_row_;
    // The window's command start, which outlives the window.
    core::CommandStart& start_;
    ListerPage* page_;
    std::unique_ptr<ListerFieldRules> rules_;
    std::unique_ptr<ListerPreferences> preferences_;
    CategoryWiring* categories_ = nullptr;
    ListingEditorWiring* editor_;
    // Whose preferences the page shows: -1 the account's, else the rowid of
    // the tagged row that keeps its own.
    qint64 owner_ = -1;
    // The preferences as last shown or stored; the page holds pending ones
    // while it differs. Nothing before the first account is shown.
    std::optional<ListingPreferences> shown_;
    // The Lister's choices the account keeps nowhere, as the page held them
    // for the account while a tagged row's were shown.
    std::optional<ListingPreferences> account_page_;
    bool page_gone_ = false;
    // The sign of the currency the cost boxes show.
    QString cost_sign_;
    // The seller row whose site show_row_site last followed (-2: none since
    // the account's preferences were shown), and the site text it shows in
    // place of the account's, until the site list changes another way.
    qint64 site_row_ = -2;
    std::optional<QString> row_site_;
    bool showing_row_site_ = false;
    bool row_site_due_ = false;
};

ListerWiring& install_lister(mainwindow::frmmainfrm& window, db::DataControl& setup_row);

}
