#include "lister/widgets/lister_wiring.h"

#include "core/app_context.h"
#include "lister/preferences/code_tables.h"
#include "lister/preferences/listing_lists.h"
#include "lister/preferences/shipping_services.h"
#include "lister/preferences/site_currency.h"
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
    show_prices_in_site_currency();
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
        const auto bound = std::find_if(bound_boxes().begin(), bound_boxes().end(),
                                        [box = box](const BoundBox& b) { return b.box == box; });
        const BoxForm form = bound != bound_boxes().end() ? bound->form : BoxForm::number;
        // Named as the user leaves the box; while it holds no number (or a
        // cost it does not take) no command passes the gate, and the save writes nothing.
        ui::watch_typed_box(
            ctx.typed_boxes, *edit, box_caption(box), QStringLiteral("Listing Preferences"), core::TypedKind::number,
            [&ctx, form](const QString& text) { return number_box_value(text, ctx.locale, form).has_value(); },
            [&ctx, form](const QString& text) { return money_box_beyond(text, ctx.locale, form); });
        if (form == BoxForm::money)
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
    keep_shipping_service_of_site();
}

void ListerWiring::show_prices_in_site_currency()
{
    auto* site = page_->findChild<QComboBox*>(QStringLiteral("country_loc_combo"));
    if (!site)
        return;
    // A listing's prices are in its site's currency, in the user's number form.
    const auto sign = [site] { return site_currency_sign(site->currentText()); };
    views::RecordPanel& panel = window_.record_panel();
    panel.show_amounts_in({QStringLiteral("Minbid_txt_2"), QStringLiteral("Reserve_txt_2"), QStringLiteral("buy_it_now_txt")},
                          sign);
    connect(site, &QComboBox::currentTextChanged, this, [&panel] { panel.reshow_amounts_in_currency(); });
    panel.reshow_amounts_in_currency();
}

void ListerWiring::keep_shipping_service_of_site()
{
    core::AppContext& ctx = window_.context();
    auto* service = page_->findChild<QComboBox*>(QStringLiteral("Shipping_service_combo"));
    auto* site = page_->findChild<QComboBox*>(QStringLiteral("country_loc_combo"));
    if (!service || !site)
        return;
    // Only its entries: a service eBay does not know lists nothing.
    if (QLineEdit* line = service->lineEdit()) {
        line->setObjectName(service->objectName() + QStringLiteral("_line"));
        ui::watch_typed_box(ctx.typed_boxes, *line, QStringLiteral("Shipping Service"), QStringLiteral("Listing Preferences"),
                            core::TypedKind::list_entry, [](const QString& text) { return is_shipping_service(text); });
    }
    // A listing starts at the service chosen last, or at its site's first
    // when that one is another site's.
    const auto follow_site = [service, site] {
        const QString wanted = shipping_service_for_site(service->currentText(), site->currentText());
        if (wanted != service->currentText())
            service->setCurrentIndex(service->findText(wanted, Qt::MatchExactly));
    };
    connect(site, &QComboBox::currentTextChanged, service, follow_site);
    follow_site();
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
        ctx.prompter.critical(core::typed_refusal(values.refused_box, core::TypedKind::number, values.refused_why),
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
