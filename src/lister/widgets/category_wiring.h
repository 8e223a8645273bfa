#pragma once

#include "lister/categories/category_import.h"

#include <QObject>
#include <memory>
#include <optional>

namespace gavelry::db {
class DataControl;
}
namespace gavelry::mainwindow {
class frmmainfrm;
}
namespace gavelry::ui {
class BusyCursor;
}

namespace gavelry::lister {

class CategoryPanel;
class PreferenceControls;

// The category tree on the Lister page, its pick into the category boxes and
// the four category imports of File > "Update Category Numbers". Fills the
// window's check_categories seam ("Load Category Numbers").
class CategoryWiring : public QObject {
    Q_OBJECT
public:
    // setup_row: the current account's setup row (setup_datacontrl);
    // preferences: the Lister page, for the site combo's text.
    CategoryWiring(mainwindow::frmmainfrm& window, db::DataControl& setup_row, const PreferenceControls& preferences,
                   CategoryPanel& panel);
    ~CategoryWiring() override;

    CategoryPanel& panel() const { return panel_; }

    // The tree rebuilt from Categories for the account's saved site.
    void load_categories();
    // What "Load Category Numbers" runs.
    void check_categories() { load_categories(); }
    // One command of the menu: the site's import.
    bool update_categories(const CategorySite& site);

    // A click into category box 0 or 1: the box later picks go to.
    void category_no_txt_Click(int index) { second_category_target_ = index == 1; }
    bool second_category_target() const { return second_category_target_; }

private:
    void picked(bool has_children, qint64 number);
    // The saved site of the listing the Lister shows: a tagged row's own, else the account's.
    QVariant listing_site();

    mainwindow::frmmainfrm& window_;
    db::DataControl& setup_row_;
    CategoryPanel& panel_;
    CategoryImport import_;
    std::unique_ptr<ui::BusyCursor> busy_;
    bool second_category_target_ = false;
};

// Puts the category part on the Lister page and wires it; the window owns it.
CategoryWiring& install_categories(mainwindow::frmmainfrm& window, db::DataControl& setup_row,
                                   const PreferenceControls& preferences, QWidget& lister_page);

}
