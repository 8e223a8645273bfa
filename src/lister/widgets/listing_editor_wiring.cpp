#include "lister/widgets/listing_editor_wiring.h"

#include "browser/browser_page.h"
#include "core/app_context.h"
#include "core/typed_numbers.h"
#include "lister/preferences/new_listing.h"
#include "lister/editor/sell_page.h"
#include "lister/preferences/site_currency.h"
#include "lister/widgets/lister_page.h"
#include "lister/widgets/listing_editor.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/data_control.h"
#include "platform/db/db_error.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/control_text.h"
#include "platform/ui/scroll_into_view.h"
#include "views/account_location.h"
#include "views/auction_views.h"
#include "views/housekeeping_hooks.h"
#include "views/record_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gavelry::lister {

namespace {

constexpr int list_page = 0;
constexpr int auction_details_page = 1;
constexpr int browser_page = 4;

constexpr QLatin1String invalid_listing_data("Invalid Listing Data");

}

ListingEditorWiring::ListingEditorWiring(mainwindow::frmmainfrm& window, db::DataControl& setup_row, ListerPage& page)
    : QObject(&window), window_(window), setup_row_(setup_row), page_(page), editor_(new ListingEditor(&page))
{
    // Above the preferences, as the listing comes first.
    if (auto* layout = qobject_cast<QVBoxLayout*>(page.layout()))
        layout->insertWidget(0, editor_);
    // Off until a preview, as the browser page makes them.
    if (browser::BrowserPage* browser = window.browser())
        editor_->show_listing_buttons(browser->listing_button(1), browser->listing_button(2));
    editor_->tab_before(&page.SSTab2());
    window.record_panel().bind_listing_editor();
    read_numbers_in_locale();

    for (int i : {0, 1})
        window.context().commands.wire(&editor_->ctbutton(i), &QPushButton::clicked, core::CommandKind::stores,
                                       [this, i] { ctbutton_Click(i); });
    location_ = &editor_->location_txt_1();
    // Enter stores the box; leaving it stores it however the keyboard came
    // to it. A store the book refused is tried again at the next of either.
    connect(location_, &QLineEdit::returnPressed, this, [this] {
        if (location_->isModified())
            left_location();
    });
    location_->installEventFilter(this);
    // The page's destroyed() comes before its boxes go: from then on the box
    // is only torn down. A typed location was stored as the box was left
    // (Quit hides the window first, which leaves it).
    connect(editor_, &QObject::destroyed, this, [this] {
        location_->removeEventFilter(this);
        QObject::disconnect(location_, nullptr, this, nullptr);
        location_ = nullptr;
    });
    window.navigation().listbar().commands().add_new_auction = [this] { add_new_auction(); };
}

// ---- the number boxes ----

void ListingEditorWiring::read_numbers_in_locale()
{
    const QLocale* locale = &window_.context().locale;
    views::RecordPanel& panel = window_.record_panel();
    // An amount box may stay empty (Null); the quantity may too, and one
    // below 1 is taken: the listing check names either. A price is in whole
    // cents and not below 0, so the book holds what the box shows.
    for (const auto& [box, caption] : {std::pair{"Minbid_txt_2", "Starting Bid"}, std::pair{"Reserve_txt_2", "Reserve Price"},
                                       std::pair{"buy_it_now_txt", "Buy It Now Price"}})
        panel.read_typed_with(QLatin1String(box), QLatin1String(caption), invalid_listing_data,
                              views::amount_reader(*locale, core::MoneyBox::price), core::TypedKind::number,
                              core::MoneyBox::price);
    panel.read_typed_with(QStringLiteral("Quantity_txt_2"), QStringLiteral("Quantity"), invalid_listing_data,
                          views::whole_number_reader(*locale));
    // A duration the list does not offer would list for none, or for one the book does not hold.
    panel.read_typed_with(QStringLiteral("duration_lst_1"), QStringLiteral("Duration (days)"), invalid_listing_data,
                          views::duration_reader());
}

// ---- new listing ----

void ListingEditorWiring::add_new_auction()
{
    core::AppContext& ctx = window_.context();
    qint64 rowid = -1;
    try {
        rowid = insert_new_listing(ctx.db_main, ctx.selection.userid, ctx.selection.site);
    } catch (const db::DbError& e) {
        views::report_book_failure(ctx, QStringLiteral("The new auction could not be added."), QStringLiteral("Add Auction"), e);
        return;
    }
    if (auto* quantity = window_.findChild<QLineEdit*>(QStringLiteral("Quantity_txt_0")))
        quantity->setReadOnly(false);
    window_.auction_views().Auction_status_lst_Click(QStringLiteral("Unsubmitted Auctions"));
    // The view starts at its top, which may be an older draft: the editor
    // must show the new row, or the typing lands on that draft.
    window_.auction_views().command_chose_row(core::ViewTable::seller, rowid);
    // The page first: a hidden box does not keep the focus.
    window_.set_current_page(auction_details_page);
    if (auto* title = window_.findChild<QWidget*>(QStringLiteral("title_txt_0")))
        title->setFocus();
}

// ---- the mandatory checks ----

QString ListingEditorWiring::text_of(const QString& control) const
{
    return ui::control_text(window_.findChild<QWidget*>(control)).value_or(QString());
}

ListingTexts ListingEditorWiring::listing_texts() const
{
    return {text_of(QStringLiteral("category_no_txt_0")), text_of(QStringLiteral("Minbid_txt_2")),
            text_of(QStringLiteral("Quantity_txt_2")),    text_of(QStringLiteral("duration_lst_1")),
            text_of(QStringLiteral("Description1_txt_2")), text_of(QStringLiteral("location_txt_1")),
            site_currency_sign(text_of(QStringLiteral("country_loc_combo")))};
}

void ListingEditorWiring::focus_control(const QString& control)
{
    QWidget* w = window_.findChild<QWidget*>(control);
    if (!w)
        return;
    // The Lister first, which opens at its top: the box is then given the
    // keyboard where the user sees it, and scrolled into view.
    window_.set_current_page(mainwindow::lister_page);
    // A box on another tab of SSTab2 brings its tab forward.
    for (QWidget* child = w; child && child != &page_; child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (stack && qobject_cast<QTabWidget*>(stack->parentWidget()))
            static_cast<QTabWidget*>(stack->parentWidget())->setCurrentWidget(child);
    }
    w->setFocus();
    ui::scroll_into_view(*w);
}

void ListingEditorWiring::check_essential_listing_data()
{
    core::AppContext& ctx = window_.context();
    const auto failure = lister::check_essential_listing_data(listing_texts(), ctx.locale);
    if (!failure) {
        ctx.listing_check_failed = false;
        return;
    }
    ctx.prompter.critical(failure->message, failure->title);
    focus_control(failure->control);
    ctx.listing_check_failed = true;
}

// ---- the preview ----

void ListingEditorWiring::remove_special_characters()
{
    escaped_title_ = escape_listing_text(text_of(QStringLiteral("title_txt_2")));
    escaped_location_ = escape_listing_text(editor_->location_txt_1().text());
}

bool ListingEditorWiring::create_sell_page()
{
    core::AppContext& ctx = window_.context();
    // Greyed counts as not ticked; a Null footer adds nothing.
    QString footer;
    if (editor_->footerdescription_chk().checkState() == Qt::Checked && setup_row_.has_current())
        footer = setup_row_.value(QStringLiteral("description_footer")).toString();
    const QString path = ctx.folder_file(QStringLiteral("/sellitem.htm"));
    const auto failure = write_sell_page(path, sell_page_text(text_of(QStringLiteral("Description1_txt_2")), footer));
    if (failure) {
        ctx.prompter.critical(QStringLiteral("The preview page could not be written.\n%1\n%2").arg(path, *failure),
                              QStringLiteral("Preview Auction"));
        return false;
    }
    return true;
}

void ListingEditorWiring::preview_auction()
{
    core::AppContext& ctx = window_.context();
    ctx.listing_check_failed = false;
    if (window_.seams.save_bulk_listing_values && !window_.seams.save_bulk_listing_values())
        return;
    remove_special_characters();
    if (!create_sell_page())
        return;
    ctx.page_request_flags.preview_page_request = true;
    // Nothing is listed without a row to record it.
    const bool row = window_.auction_views().seller().has_current();
    if (browser::BrowserPage* browser = window_.browser())
        for (int button : {1, 2})
            browser->listing_button(button)->setEnabled(row);
    // Through page 0, so the browser page refreshes even when it is shown.
    window_.set_current_page(list_page);
    window_.set_current_page(browser_page);
}

void ListingEditorWiring::load_category_numbers()
{
    ui::BusyCursor busy;
    if (window_.seams.check_categories)
        window_.seams.check_categories();
    window_.context().status_bar.show_status(QStringLiteral("Loading Auction Categories ..... Completed."));
}

void ListingEditorWiring::ctbutton_Click(int index)
{
    switch (index) {
    case 0: load_category_numbers(); break;
    case 1: preview_auction(); break;
    default: break;
    }
}

// ---- the item location (setup.Location) ----

bool ListingEditorWiring::eventFilter(QObject* watched, QEvent* event)
{
    if (location_ && watched == location_ && event->type() == QEvent::FocusOut && location_->isModified())
        left_location();
    return QObject::eventFilter(watched, event);
}

void ListingEditorWiring::left_location()
{
    if (location_left)
        location_left();
    else
        store_location();
}

void ListingEditorWiring::show_location()
{
    QLineEdit& box = editor_->location_txt_1();
    // What was typed and not stored is never replaced by what the book holds.
    if (box.isModified())
        return;
    box.setText(setup_row_.has_current() ? setup_row_.value(QStringLiteral("Location")).toString() : QString());
    box.setModified(false);
}

bool ListingEditorWiring::store_location(bool say_refusal)
{
    QLineEdit& box = editor_->location_txt_1();
    if (!setup_row_.has_current()) {
        box.setModified(false);
        return true;
    }
    const QString text = box.text();
    try {
        setup_row_.update_current({{QStringLiteral("Location"), text.isEmpty() ? QVariant() : QVariant(text)}});
        box.setModified(false);
    } catch (const db::DbError& e) {
        // Still modified: the box keeps the text and the next command stores
        // it, or asks. Leaving the box is no command: the status bar says it.
        core::AppContext& ctx = window_.context();
        if (say_refusal)
            views::report_book_failure(ctx, QStringLiteral("The item location could not be saved."), QStringLiteral("Item Location"), e);
        else
            ctx.status_bar.show_status(views::location_not_saved_yet(ctx, e));
        return false;
    }
    return true;
}

}
