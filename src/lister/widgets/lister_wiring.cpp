#include "lister/widgets/lister_wiring.h"

#include "core/app_context.h"
#include "lister/preferences/code_tables.h"
#include "lister/preferences/listing_lists.h"
#include "lister/preferences/new_listing.h"
#include "lister/preferences/shipping_services.h"
#include "lister/preferences/site_currency.h"
#include "lister/widgets/category_wiring.h"
#include "lister/widgets/lister_page.h"
#include "lister/widgets/listing_editor.h"
#include "lister/widgets/listing_editor_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "platform/db/db_error.h"
#include "platform/db/data_control.h"
#include "platform/ui/typed_box.h"
#include "platform/ui/wheel_with_focus.h"
#include "views/auction_views.h"
#include "views/record_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>
#include <QSignalBlocker>
#include <QTimeEdit>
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
    : QObject(&window), window_(window), setup_row_(setup_row), start_(window.context().command_start), page_(new ListerPage)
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
    if (auto* site = page_->findChild<QComboBox*>(QStringLiteral("country_loc_combo")))
        connect(site, &QComboBox::currentTextChanged, this, [this] {
            if (!showing_row_site_)
                row_site_.reset();
        });
    // A location left on a tagged row's page is that row's, stored with its
    // other preferences by the next command.
    editor_->location_left = [this] { location_left(); };
    start_.set_preference_saver([this] { return store_pending_preferences(); });
    start_.hold_pending(QStringLiteral("lister"), {[this] { return save_for_quit(); }, [this] { drop_pending(); }});
    connect(page_, &QObject::destroyed, this, [this] {
        page_gone_ = true;
        start_.set_preference_saver({});
        start_.release_pending(QStringLiteral("lister"));
    });
    const auto follow = [this](core::ViewTable table) {
        if (table == core::ViewTable::seller)
            follow_current_row();
    };
    connect(&window.auction_views(), &views::AuctionViews::current_row_changed, this, follow);
    connect(&window.auction_views(), &views::AuctionViews::view_refreshed, this, follow);
    connect(&window.auction_views(), &views::AuctionViews::row_saved, this,
            [follow](core::ViewTable table, qint64) { follow(table); });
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
            [this, &ctx, form](const QString& text) {
                return number_box_value(text, ctx.locale, form, preferences_->money_sign()).has_value();
            },
            [this, &ctx, form](const QString& text) { return money_box_beyond(text, ctx.locale, form, preferences_->money_sign()); });
        if (form == BoxForm::money)
            connect(edit, &QLineEdit::editingFinished, edit, [this, &ctx, edit] {
                const QString shown = left_amount_text(edit->text(), ctx.locale, preferences_->money_sign());
                if (shown != edit->text())
                    edit->setText(shown);
            });
    }
    refuse_mistyped_entries();
    keep_shipping_service_of_site();
}

void ListerWiring::refuse_mistyped_entries()
{
    core::AppContext& ctx = window_.context();
    // Each list the seller types into takes only its entries: a text that is
    // none would store and send another value than the one shown.
    for (const ListingList& list : listing_lists()) {
        auto* box = page_->findChild<QComboBox*>(QLatin1String(list.object_name));
        QLineEdit* line = box ? box->lineEdit() : nullptr;
        if (!line)
            continue;
        line->setObjectName(box->objectName() + QStringLiteral("_line"));
        ui::watch_typed_box(ctx.typed_boxes, *line, QString::fromLatin1(list.caption), QStringLiteral("Listing Preferences"),
                            core::TypedKind::list_entry, [&list](const QString& text) { return takes_typed(list, text); });
    }
    // An entry typed is typed whole, never into the one shown.
    for (QComboBox* box : page_->findChildren<QComboBox*>())
        if (box->isEditable())
            ui::type_over_on_click(*box);
}

bool ListerWiring::holds_non_entry() const
{
    for (const ListingList& list : listing_lists()) {
        const auto* box = page_->findChild<QComboBox*>(QLatin1String(list.object_name));
        const QLineEdit* line = box ? box->lineEdit() : nullptr;
        if (line && line->isModified() && !takes_typed(list, line->text()))
            return true;
    }
    return false;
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
    // So are its costs: shown again in the new site's currency.
    cost_sign_ = preferences_->money_sign();
    connect(site, &QComboBox::currentTextChanged, this, [this] {
        const QString sign = preferences_->money_sign();
        for (const BoundBox& b : bound_boxes())
            if (b.form == BoxForm::money)
                page_->set_text(b.box, left_amount_text(page_->text(b.box), window_.context().locale, sign, cost_sign_));
        cost_sign_ = sign;
    });
}

void ListerWiring::keep_shipping_service_of_site()
{
    auto* service = page_->findChild<QComboBox*>(QStringLiteral("Shipping_service_combo"));
    auto* site = page_->findChild<QComboBox*>(QStringLiteral("country_loc_combo"));
    if (!service || !site)
        return;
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
ListerWiring::~ListerWiring()
{
    if (!page_gone_) {
        start_.set_preference_saver({});
        start_.release_pending(QStringLiteral("lister"));
    }
}

QString ListerWiring::account_email() const
{
    // The Setup page's e-mail box; without that page, the row's own address.
    if (auto* box = window_.findChild<QLineEdit*>(QStringLiteral("setup_txt_2")))
        return box->text();
    return setup_row_.has_current() ? setup_row_.value(QStringLiteral("UserEmail")).toString() : QString();
}

// ---- whose preferences the page shows ----

namespace {

constexpr QLatin1String location_field("Location");

}

ListingPreferences ListerWiring::read_page(bool* refused)
{
    ListingPreferences p;
    const PreferenceValues values = preferences_->preference_values(window_.context().locale);
    if (refused)
        *refused = values.refused();
    p.fields = values.fields;
    // A row's site shown in place of the account's is none of its preferences.
    if (owner_ < 0 && row_site_ && page_->list_text(List::country_loc_combo) == *row_site_)
        p.set_field(QStringLiteral("countrylocation"),
                    setup_row_.has_current() ? setup_row_.value(QStringLiteral("countrylocation")) : QVariant());
    const QString location = editor_->editor().location_txt_1().text();
    p.set_field(location_field, location.isEmpty() ? QVariant() : QVariant(location));
    p.footer = editor_->editor().footerdescription_chk().checkState() == Qt::Checked;
    p.scheduled = page_->chosen(Option::Schedule_opt, 1);
    if (p.scheduled) {
        if (const auto* date = page_->findChild<QDateEdit*>(QStringLiteral("ctDate1")))
            p.schedule_date = date->date();
        if (const auto* time = page_->findChild<QTimeEdit*>(QStringLiteral("ctDEdit1_5")))
            p.schedule_time = time->time().toString(QStringLiteral("HH:mm"));
    }
    if (const auto* insurance = page_->findChild<QComboBox*>(QStringLiteral("insurance_opt_combo")))
        p.insurance = insurance->currentText();
    if (page_->ticked(Check::payby_chk, 0))
        p.paypal = page_->text(Box::paypal_txt);
    p.escrow = page_->ticked(Check::payby_chk, 11);
    p.picture_services = page_->ticked(Check::display_chk, 9);
    if (const auto* service = page_->findChild<QComboBox*>(QStringLiteral("Shipping_service_combo")))
        p.shipping_service = service->currentText();
    return p;
}

ListingPreferences ListerWiring::shown_preferences()
{
    return read_page(nullptr);
}

void ListerWiring::show_choices(const ListingPreferences& p)
{
    // The ticks first: each runs the PayPal rule, which fills in the account's address.
    page_->set_ticked(Check::payby_chk, 11, p.escrow);
    page_->set_ticked(Check::display_chk, 9, p.picture_services);
    editor_->editor().footerdescription_chk().setChecked(p.footer);
    page_->choose(Option::Schedule_opt, p.scheduled ? 1 : 0);
    if (p.scheduled) {
        if (auto* date = page_->findChild<QDateEdit*>(QStringLiteral("ctDate1")))
            date->setDate(p.schedule_date);
        if (auto* time = page_->findChild<QTimeEdit*>(QStringLiteral("ctDEdit1_5")))
            time->setTime(QTime::fromString(p.schedule_time, QStringLiteral("HH:mm")));
    }
    if (auto* insurance = page_->findChild<QComboBox*>(QStringLiteral("insurance_opt_combo")))
        mainwindow::show_list_text(*insurance, p.insurance);
    if (auto* service = page_->findChild<QComboBox*>(QStringLiteral("Shipping_service_combo")))
        mainwindow::show_list_text(*service, p.shipping_service);
    if (p.paypal && page_->ticked(Check::payby_chk, 0))
        page_->set_text(Box::paypal_txt, *p.paypal);
}

void ListerWiring::show_preferences(const ListingPreferences& p)
{
    site_row_ = -2;
    row_site_.reset();
    const db::Record row = with_listing_preferences(setup_row_.has_current() ? setup_row_.current() : db::Record(), p);
    if (!row.is_empty()) {
        preferences_->load_lister_settings(row);
        preferences_->show_bound_boxes(row, window_.context().locale);
    }
    // The row's kept choice shows as kept: "I will provide shipping costs
    // later" too, which loading leaves unchosen.
    if (p.field(QStringLiteral("usecheckout")).toString() == QLatin1String("n"))
        page_->choose(Option::shipping_cost_opt, 0);
    QLineEdit& location = editor_->editor().location_txt_1();
    location.setText(p.field(location_field).toString());
    location.setModified(false);
    show_choices(p);
    shown_ = read_page(nullptr);
}

void ListerWiring::show_account_preferences()
{
    site_row_ = -2;
    row_site_.reset();
    editor_->show_location();
    if (setup_row_.has_current()) {
        preferences_->load_lister_settings(setup_row_.current());
        preferences_->show_bound_boxes(setup_row_.current(), window_.context().locale);
    }
    // The choices no account keeps come back as the page held them for it.
    if (account_page_)
        show_choices(*std::exchange(account_page_, std::nullopt));
    shown_ = read_page(nullptr);
}

std::pair<qint64, std::optional<ListingPreferences>> ListerWiring::current_owner()
{
    db::DataControl& rows = window_.auction_views().seller();
    if (!rows.has_current())
        return {-1, std::nullopt};
    const qint64 rowid = rows.rowid_at(rows.current_index());
    try {
        if (auto kept = tagged_row_preferences(window_.context().db_main, rowid))
            return {rowid, std::move(kept)};
    } catch (const db::DbError&) {
        // Unread: the page stays with whose it shows.
        return {owner_, std::nullopt};
    }
    // Tagged before rows kept their own: it goes with the account's.
    return {-1, std::nullopt};
}

void ListerWiring::follow_current_row()
{
    if (page_gone_)
        return;
    auto [rowid, kept] = current_owner();
    if (rowid == owner_) {
        show_row_site();
        return;
    }
    // What the page holds is stored with whose it is before another's are shown.
    if (pending() && !store_pending_preferences())
        return;
    if (rowid >= 0) {
        if (owner_ < 0)
            account_page_ = read_page(nullptr);
        owner_ = rowid;
        show_preferences(*kept);
    } else {
        owner_ = -1;
        show_account_preferences();
    }
    show_row_site();
}

void ListerWiring::show_row_site()
{
    // Once the event loop is back: a command reading the view again passes
    // through other rows, which must not set the site list.
    if (row_site_due_)
        return;
    row_site_due_ = true;
    QTimer::singleShot(0, this, [this] {
        row_site_due_ = false;
        if (!page_gone_)
            follow_row_site();
    });
}

void ListerWiring::follow_row_site()
{
    if (owner_ >= 0)
        return;
    db::DataControl& rows = window_.auction_views().seller();
    const qint64 rowid = rows.has_current() ? rows.rowid_at(rows.current_index()) : -1;
    if (rowid == site_row_)
        return;
    std::optional<QString> site;
    if (rowid >= 0) {
        const db::Record row = rows.row(rows.current_index());
        site = row_site_text(row.value(QStringLiteral("Bulk_list_siteid")), row.value(QStringLiteral("siteid")));
    }
    // Nothing to change: the page keeps what it holds, pending or not.
    if (!row_site_ && (!site || page_->list_text(List::country_loc_combo) == *site)) {
        site_row_ = rowid;
        return;
    }
    if (pending() && !store_pending_preferences())
        return;
    site_row_ = rowid;
    const QString shown = site.value_or(
        account_site_text(setup_row_.has_current() ? setup_row_.value(QStringLiteral("countrylocation")) : QVariant()));
    {
        const QScopedValueRollback quiet(showing_row_site_, true);
        page_->show_list_text(List::country_loc_combo, shown);
    }
    row_site_ = site;
    if (shown_)
        shown_ = read_page(nullptr);
}

void ListerWiring::load_lister_settings()
{
    auto [rowid, kept] = current_owner();
    if (rowid >= 0 && kept) {
        if (owner_ < 0)
            account_page_ = read_page(nullptr);
        owner_ = rowid;
        show_preferences(*kept);
        return;
    }
    if (rowid >= 0)
        return;
    owner_ = -1;
    show_account_preferences();
    show_row_site();
}

void ListerWiring::show_lister_row()
{
    // A tagged row's own, or preferences not yet stored, stay as shown.
    if (owner_ >= 0 || pending())
        return;
    // An account without a setup row leaves the page as it was.
    editor_->show_location();
    if (setup_row_.has_current())
        preferences_->show_bound_boxes(setup_row_.current(), window_.context().locale);
    if (shown_)
        shown_ = read_page(nullptr);
}

bool ListerWiring::pending()
{
    if (editor_->editor().location_txt_1().isModified())
        return true;
    if (!shown_)
        return false;
    bool refused = false;
    const ListingPreferences now = read_page(&refused);
    return refused || now != *shown_;
}

void ListerWiring::store_preferences(const ListingPreferences& p)
{
    core::AppContext& ctx = window_.context();
    if (owner_ >= 0)
        store_row_preferences(ctx.db_main, owner_, p);
    else if (setup_row_.has_current())
        setup_row_.update_current(p.fields);
    editor_->editor().location_txt_1().setModified(false);
    shown_ = p;
}

bool ListerWiring::write_preferences(const ListingPreferences& p)
{
    core::AppContext& ctx = window_.context();
    try {
        store_preferences(p);
    } catch (const db::DbError& e) {
        // A book that can never take them never holds the seller: the
        // command asks whether to go on without them.
        if (!core::kept_for_retry(e, ctx.db_main)) {
            if (!ctx.prompter.ask_yes_no_default_no(QStringLiteral("The %1 cannot be saved: %2. Leave them unsaved?")
                                                        .arg(unsaved_what(), core::refusal_reason(e, ctx.db_main)),
                                                    QStringLiteral("Listing Preferences"), core::PromptIcon::Warning))
                return false;
            drop_pending();
            return true;
        }
        // The command that asked for the save stops; the boxes keep what was typed.
        // A book that can never be written is not said to save them later.
        const bool never = e.lasting() || ctx.db_main.write_bar() != db::Database::WriteBar::None;
        ctx.prompter.critical(e.with_cause(QStringLiteral("The listing preferences could not be saved.\n"
                                                          "The database was left as it was.\n")
                                           + (never ? QStringLiteral("They are kept on screen, but this book cannot store them.\n")
                                                    : QStringLiteral("They are kept on screen; the next command saves them.\n"))
                                           + e.message()),
                              QStringLiteral("Listing Preferences"));
        return false;
    }
    return true;
}

QString ListerWiring::unsaved_what()
{
    const bool location = editor_->editor().location_txt_1().isModified();
    bool others = false;
    if (shown_) {
        ListingPreferences now = read_page(nullptr);
        now.set_field(location_field, shown_->field(location_field));
        others = now != *shown_;
    }
    if (location && others)
        return QStringLiteral("listing preferences and item location");
    return location ? QStringLiteral("item location") : QStringLiteral("listing preferences");
}

core::Unsaved ListerWiring::unsaved_as(const QString& reason)
{
    const QString what = unsaved_what();
    return {QStringLiteral("the ") + what, reason, what == QLatin1String("item location")};
}

std::optional<core::Unsaved> ListerWiring::save_for_quit()
{
    if (page_gone_ || !pending())
        return std::nullopt;
    bool refused = false;
    const ListingPreferences p = read_page(&refused);
    // Quit names the box itself; what it holds is never stored, nor the
    // preferences around it.
    if (refused || holds_non_entry())
        return unsaved_as(QStringLiteral("one of their boxes holds refused text"));
    core::AppContext& ctx = window_.context();
    try {
        store_preferences(p);
    } catch (const db::DbError& e) {
        return unsaved_as(core::refusal_reason(e, ctx.db_main));
    }
    return std::nullopt;
}

void ListerWiring::drop_pending()
{
    // The page shows again what is stored, whose it is.
    QLineEdit& location = editor_->editor().location_txt_1();
    location.setModified(false);
    if (shown_)
        show_preferences(*shown_);
    else
        editor_->show_location();
    show_row_site();
}

bool ListerWiring::store_pending_preferences()
{
    if (page_gone_ || !pending())
        return true;
    bool refused = false;
    const ListingPreferences p = read_page(&refused);
    // A number box holding no number is named by the gate, which stops the command.
    if (refused)
        return true;
    return write_preferences(p);
}

void ListerWiring::location_left()
{
    if (owner_ >= 0)
        return;
    // Leaving the box is no command: a refusal is said in the status bar,
    // and the next command says it or asks.
    if (!editor_->store_location(false))
        return;
    if (shown_) {
        const QString text = editor_->editor().location_txt_1().text();
        shown_->set_field(location_field, text.isEmpty() ? QVariant() : QVariant(text));
    }
}

bool ListerWiring::save_bulk_listing_values()
{
    core::AppContext& ctx = window_.context();
    bool refused = false;
    const ListingPreferences p = read_page(&refused);
    if (refused) {
        const PreferenceValues values = preferences_->preference_values(ctx.locale);
        ctx.prompter.critical(core::typed_refusal(values.refused_box, core::TypedKind::number, values.refused_why),
                              QStringLiteral("Listing Preferences"));
        return false;
    }
    return write_preferences(p);
}

ListerWiring& install_lister(mainwindow::frmmainfrm& window, db::DataControl& setup_row)
{
    return *new ListerWiring(window, setup_row);
}

}
