#include "lister/widgets/category_wiring.h"

#include "core/app_context.h"
#include "lister/categories/category_tree.h"
#include "lister/preferences/listing_preferences.h"
#include "lister/preferences/preference_controls.h"
#include "lister/widgets/category_panel.h"
#include "mainwindow/frmmainfrm.h"
#include "platform/db/data_control.h"
#include "platform/db/db_error.h"
#include "platform/ui/busy_cursor.h"
#include "views/auction_views.h"
#include "views/record_panel.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <utility>

namespace gavelry::lister {

CategoryWiring::CategoryWiring(mainwindow::frmmainfrm& window, db::DataControl& setup_row,
                               const PreferenceControls& preferences, CategoryPanel& panel)
    : QObject(&window), window_(window), setup_row_(setup_row), panel_(panel),
      import_(window.context(), CategoryImportLinks{
                                    [&window] {
                                        return !window.seams.save_bulk_listing_values || window.seams.save_bulk_listing_values();
                                    },
                                    [&preferences] { return preferences.list_text(List::country_loc_combo); },
                                    [this] { return listing_site(); },
                                    [this](CategoryTree tree) { panel_.show_tree(std::move(tree)); },
                                    [this](bool on) {
                                        if (on)
                                            busy_ = std::make_unique<ui::BusyCursor>();
                                        else
                                            busy_.reset();
                                    }})
{
    // The boxes are bound like the other editor fields: a pick reaches the
    // row when its edits are saved.
    views::RecordPanel& record = window.record_panel();
    record.bind_written_text(panel.category_no_txt(0), 0, "category_no");
    record.bind_written_text(panel.category_no_txt(1), 0, "category_no2");
    // A typed category is a number: other text is named and reaches no request.
    const QLocale& locale = window.context().locale;
    for (const auto& [box, caption] : {std::pair{0, "Category #"}, std::pair{1, "2nd Category"}})
        record.read_typed_with(panel.category_no_txt(box).objectName(), QLatin1String(caption),
                               QStringLiteral("Invalid Listing Data"), views::category_reader(locale),
                               core::TypedKind::whole_number);
    connect(&panel, &CategoryPanel::category_no_txt_Click, this, &CategoryWiring::category_no_txt_Click);
    connect(&panel, &CategoryPanel::picked, this, &CategoryWiring::picked);

    for (const CategorySite& site : category_sites()) {
        if (auto* item = window.findChild<QAction*>(QLatin1String(site.menu_item)))
            window.context().commands.wire(item, &QAction::triggered, core::CommandKind::stores,
                                           [this, &site] { update_categories(site); });
    }
    window.seams.check_categories = [this] { check_categories(); };
}

// The window's seams are gone by now (the window destroys its children last).
CategoryWiring::~CategoryWiring() = default;

void CategoryWiring::load_categories()
{
    panel_.show_tree(read_category_tree(window_.context().db_main, listing_site()));
}

QVariant CategoryWiring::listing_site()
{
    // A tagged listing shown on the Lister lists on the site it keeps.
    db::DataControl& rows = window_.auction_views().seller();
    if (rows.has_current()) {
        try {
            if (const auto kept = tagged_row_preferences(window_.context().db_main, rows.rowid_at(rows.current_index())))
                if (const QVariant site = kept->field(QStringLiteral("countrylocation")); !site.isNull())
                    return site;
        } catch (const db::DbError&) {
            // Unread: the account's site, as for an untagged row.
        }
    }
    // The site saved in the account's row, not an unsaved pick in the combo.
    return setup_row_.has_current() ? setup_row_.value(QStringLiteral("countrylocation")) : QVariant();
}

bool CategoryWiring::update_categories(const CategorySite& site)
{
    return import_.run(site);
}

void CategoryWiring::picked(bool has_children, qint64 number)
{
    QLineEdit& target = panel_.category_no_txt(second_category_target_ ? 1 : 0);
    // A category with subcategories can't be listed in: "0".
    target.setText(has_children ? QStringLiteral("0") : QString::number(number));
}

CategoryWiring& install_categories(mainwindow::frmmainfrm& window, db::DataControl& setup_row,
                                   const PreferenceControls& preferences, QWidget& lister_page)
{
    auto* panel = new CategoryPanel;
    // Below the preference tabs, ahead of the page's closing stretch.
    if (auto* layout = qobject_cast<QBoxLayout*>(lister_page.layout()))
        layout->insertWidget(std::max(0, layout->count() - 1), panel);
    else
        panel->setParent(&lister_page);
    return *new CategoryWiring(window, setup_row, preferences, *panel);
}

}
