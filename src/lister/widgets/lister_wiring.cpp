#include "lister/widgets/lister_wiring.h"

#include "core/app_context.h"
#include "lister/preferences/code_tables.h"
#include "lister/preferences/listing_lists.h"
#include "lister/widgets/category_wiring.h"
#include "lister/widgets/lister_page.h"
#include "lister/widgets/listing_editor_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "platform/db/db_error.h"
#include "platform/db/data_control.h"
#include "platform/ui/typed_box.h"
#include "platform/ui/wheel_with_focus.h"
#include "views/record_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace gavelry::lister {

namespace {

// The listing editor's fixed lists, each with its entries in order (item
// data in Qt::UserRole) and its starting text.
void fill_listing_lists(QWidget& page)
{
    for (const ListingList& list : listing_lists()) {
        auto* box = page.findChild<QComboBox*>(QLatin1String(list.object_name));
        if (!box)
            continue;
        const QSignalBlocker quiet(box);
        for (const ListingListEntry& entry : list.entries) {
            if (entry.item_data)
                box->addItem(QString::fromUtf8(entry.text), QString::fromUtf8(entry.item_data));
            else
                box->addItem(QString::fromUtf8(entry.text));
        }
        mainwindow::show_list_text(*box, QString::fromUtf8(list.shown_text));
    }
}

}

ListerWiring::ListerWiring(mainwindow::frmmainfrm& window, db::DataControl& setup_row)
    : QObject(&window), window_(window), setup_row_(setup_row), page_(new ListerPage)
{
    window.set_page(mainwindow::lister_page, page_);
    fill_listing_lists(*page_);
    FieldRuleLinks links;
    links.account_email = [this] { return account_email(); };
    links.auction_end_time = [this] { window_.record_panel().auction_end_time(); };
    links.ebay_time = [this] { return window_.context().ebay_time; };
    rules_ = std::make_unique<ListerFieldRules>(*page_, std::move(links));
    preferences_ = std::make_unique<ListerPreferences>(*page_);
    page_->connect_rules(*rules_);
    categories_ = &install_categories(window, setup_row, *page_, *page_);
    editor_ = new ListingEditorWiring(window, setup_row, *page_);
    // Scrolling the page over a list never changes the listing.
    ui::wheel_only_with_focus(*page_);

    refuse_mistyped_numbers();
    window.seams.load_lister_settings = [this] { load_lister_settings(); };
    window.seams.show_lister_row = [this] { show_lister_row(); };
    window.seams.save_bulk_listing_values = [this] { return save_bulk_listing_values(); };
}

void ListerWiring::refuse_mistyped_numbers()
{
    core::AppContext& ctx = window_.context();
    constexpr std::pair<Box, const char*> boxes[] = {{Box::Ipurhase_S_and_H_txt, "Ipurhase_S_and_H_txt"},
                                                      {Box::Ipurhase_Add_ship_txt, "Ipurhase_Add_ship_txt"},
                                                      {Box::Ipurhase_sales_tax_txt, "Ipurhase_sales_tax_txt"},
                                                      {Box::ship_insure_txt, "ship_insure_txt"}};
    for (const auto& [box, name] : boxes) {
        auto* edit = page_->findChild<QLineEdit*>(QLatin1String(name));
        if (!edit)
            continue;
        // Named as the user leaves the box; while it holds no number no
        // command passes the gate, and the save writes nothing.
        ui::watch_typed_box(ctx.typed_boxes, *edit, box_caption(box), QStringLiteral("Listing Preferences"),
                            core::TypedKind::number,
                            [&ctx](const QString& text) { return number_box_value(text, ctx.locale).has_value(); });
        const auto bound = std::find_if(bound_boxes().begin(), bound_boxes().end(),
                                        [box = box](const BoundBox& b) { return b.box == box; });
        if (bound != bound_boxes().end() && bound->form == BoxForm::money)
            connect(edit, &QLineEdit::editingFinished, edit, [&ctx, edit] {
                const QString shown = left_amount_text(edit->text(), ctx.locale);
                if (shown != edit->text())
                    edit->setText(shown);
            });
    }
    // The state charged tax in is one of its list's; a text that is none
    // would send no tax.
    auto* state = page_->findChild<QComboBox*>(QStringLiteral("Ipurhase_Sale_tax_loc_combo"));
    if (QLineEdit* line = state ? state->lineEdit() : nullptr) {
        line->setObjectName(state->objectName() + QStringLiteral("_line"));
        ui::watch_typed_box(ctx.typed_boxes, *line, QStringLiteral("Sales Tax State"), QStringLiteral("Listing Preferences"),
                            core::TypedKind::list_entry, [](const QString& text) {
                                return text.trimmed().isEmpty() || code_of(sales_tax_table, text).has_value();
                            });
    }
}

// A child of the window: it goes with the window, whose seams go first.
ListerWiring::~ListerWiring() = default;

QString ListerWiring::account_email() const
{
    // The Setup page's e-mail box; without that page, the row's own address.
    if (auto* box = window_.findChild<QLineEdit*>(QStringLiteral("setup_txt_2")))
        return box->text();
    return setup_row_.has_current() ? setup_row_.value(QStringLiteral("UserEmail")).toString() : QString();
}

void ListerWiring::load_lister_settings()
{
    preferences_unsaved_ = false;
    show_lister_row();
    if (setup_row_.has_current())
        preferences_->load_lister_settings(setup_row_.current());
}

void ListerWiring::show_lister_row()
{
    // An account without a setup row leaves the page as it was.
    editor_->show_location();
    if (setup_row_.has_current() && !preferences_unsaved_)
        preferences_->show_bound_boxes(setup_row_.current(), window_.context().locale);
}

bool ListerWiring::save_bulk_listing_values()
{
    core::AppContext& ctx = window_.context();
    const PreferenceValues values = preferences_->preference_values(ctx.locale);
    if (values.refused()) {
        ctx.prompter.critical(core::typed_refusal(values.refused_box, core::TypedKind::number),
                              QStringLiteral("Listing Preferences"));
        return false;
    }
    try {
        setup_row_.update_current(values.fields);
        preferences_unsaved_ = false;
    } catch (const db::DbError& e) {
        preferences_unsaved_ = true;
        // The command that asked for the save stops; the boxes keep what was typed.
        ctx.prompter.critical(e.with_cause(QStringLiteral("The listing preferences could not be saved.\n"
                                                          "The database was left as it was.\n") +
                                           e.message()),
                              QStringLiteral("Listing Preferences"));
        return false;
    }
    return true;
}

ListerWiring& install_lister(mainwindow::frmmainfrm& window, db::DataControl& setup_row)
{
    return *new ListerWiring(window, setup_row);
}

}
