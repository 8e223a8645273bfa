#pragma once

#include "lister/preferences/field_rules.h"
#include "lister/preferences/lister_preferences.h"

#include <QObject>
#include <memory>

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

    // The current account's row onto the page; nothing without a row.
    void load_lister_settings();
    // Only the bound boxes and the location, from the row as it is now.
    void show_lister_row();
    // The page's preferences into the current account's row, in one UPDATE.
    // A number box that holds no number is named in a critical box and
    // nothing is written: false, and the calling command stops.
    bool save_bulk_listing_values();

private:
    QString account_email() const;
    // The preferences' number boxes join the gate and name a text that is no
    // number when left.
    void refuse_mistyped_numbers();
    // The shipping service takes only its list's entries and follows the
    // listing's site.
    void keep_shipping_service_of_site();
    // The Lister's price boxes show the listing's currency.
    void show_prices_in_site_currency();

    mainwindow::frmmainfrm& window_;
    db::DataControl& setup_row_;
    ListerPage* page_;
    std::unique_ptr<ListerFieldRules> rules_;
    std::unique_ptr<ListerPreferences> preferences_;
    CategoryWiring* categories_ = nullptr;
    ListingEditorWiring* editor_;
    // The preferences the book refused stay in their boxes until saved or
    // until another account's are loaded.
    bool preferences_unsaved_ = false;
};

ListerWiring& install_lister(mainwindow::frmmainfrm& window, db::DataControl& setup_row);

}
