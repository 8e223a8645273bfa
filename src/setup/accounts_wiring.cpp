#include "setup/accounts_wiring.h"

#include "platform/ui/busy_cursor.h"

#include "setup/api_keys_dialog.h"

#include "core/app_context.h"
#include "core/setup_page.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"
#include "platform/ui/first_show.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "navigation/navigation_wiring.h"
#include "setup/setup_page_widget.h"
#include "setup/setup_wizard_dialog.h"
#include "setup/window_colours.h"
#include "views/auction_views.h"

#include <QAbstractButton>
#include <QStringList>
#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

namespace gavelry::setup {

AccountsWiring::AccountsWiring(mainwindow::frmmainfrm& window)
    : QObject(&window), window_(window), widget_(new SetupPageWidget)
{
    core::AppContext& ctx = window.context();
    window.set_page(mainwindow::setup_page, widget_);
    accounts_ = std::make_unique<core::Accounts>(ctx, *widget_, links());
    accounts_->read_secrets_when_page_shown();
    ui::when_first_shown(*widget_, [this] { accounts_->setup_page_shown(); });
    page_ = std::make_unique<core::SetupPage>(ctx, *accounts_);
    widget_->connect_rules(*accounts_, *page_);
    apply_window_colours(*widget_, core::stored_window_colours(ctx.settings));

    auto& seams = window.seams;
    seams.load_userid_list = [this] { accounts_->load_userid_list(); };
    seams.Userid_lst_Click = [this] { accounts_->Userid_lst_Click(window_.view_bar().Userid_lst->currentText()); };
    seams.change_user_id = [this] { accounts_->change_user_id(); };
    seams.setupwizard = [this] { show_setup_wizard(); };

    navigation::NavigationWiring& nav = window.navigation();
    nav.page_links().point_setup_datacontrl = [this] { page_->point_setup_datacontrl(); };
    nav.page_links().userid_rename_pending = [this] { return accounts_->renaming_userid; };
    nav.page_links().populate_feedback_grid = [this] {
        widget_->show_feedback_comments(core::saved_feedback_comments(window_.context()));
    };
    nav.fill_colour_swatches() = [this] { page_->fill_colour_swatches(); };
    wire_feedback_grid();

    ctx.commands.wire(widget_->api_keys_button(), &QAbstractButton::clicked, core::CommandKind::shows,
                      [this] { show_api_keys_dialog(); });
    ctx.edit_api_keys = [this] { show_api_keys_dialog(); };

    // Setup's boxes hold what was typed until its Save: Quit names them.
    // Entered, after the page shows the account's values, they are what Setup opened with.
    connect(&window.SSTab1(), &QTabWidget::currentChanged, this, [this](int page) {
        if (page == mainwindow::setup_page)
            setup_opened_with_ = core::read_setup_typing(*widget_);
    });
    ctx.command_start.hold_pending(QStringLiteral("setup"), {[this] { return setup_left_unsaved(); }, [this] {
                                                                 if (setup_opened_with_)
                                                                     core::show_setup_typing(*widget_, *setup_opened_with_);
                                                             }});
}

std::optional<core::Unsaved> AccountsWiring::setup_left_unsaved() const
{
    // Open: shown, the other pages shut until its Save or Cancel.
    const bool open = window_.current_page() == mainwindow::setup_page && !window_.SSTab1().isTabEnabled(mainwindow::list_page);
    if (!open || !setup_opened_with_ || core::read_setup_typing(*widget_) == *setup_opened_with_)
        return std::nullopt;
    // Setup's Save checks the account before it stores anything: Quit does not run it.
    return core::Unsaved{QStringLiteral("the changes typed in Setup"), QStringLiteral("only Setup's Save stores them")};
}

// Kept by the window, which deletes it first: the window is still whole here.
AccountsWiring::~AccountsWiring()
{
    window_.context().edit_api_keys = nullptr;
    window_.context().command_start.release_pending(QStringLiteral("setup"));
}

void AccountsWiring::show_api_keys_dialog()
{
    if (!edit_api_keys(window_.context(), &window_))
        return;
    // The dialog may have changed "Production SDK"; the Help menu's mark follows.
    if (auto* mark = window_.findChild<QAction*>(QStringLiteral("production_apikeys")))
        mark->setChecked(window_.context().api_menu.production_apikeys);
}

void AccountsWiring::wire_feedback_grid()
{
    QTableWidget* grid = widget_->feedback_grid();
    const auto changed = [this](const std::function<void(core::AppContext&)>& write) {
        core::AppContext& ctx = window_.context();
        try {
            write(ctx);
        } catch (const db::DbError& e) {
            ctx.prompter.critical(cause::under(QStringLiteral("The feedback comment was not saved; the list shows what the book holds."),
                                               e.message()),
                                  QStringLiteral("Edit Feedback Comments"));
        } catch (const std::exception& e) {
            ctx.prompter.critical(QString::fromUtf8(e.what()), QStringLiteral("Edit Feedback Comments"));
        }
        // Shown again after the edit has finished with its cell.
        QMetaObject::invokeMethod(
            this,
            [this] {
                core::AppContext& c = window_.context();
                widget_->show_feedback_comments(core::saved_feedback_comments(c));
                if (c.feedback_comments_changed)
                    c.feedback_comments_changed();
            },
            Qt::QueuedConnection);
    };
    connect(grid, &QTableWidget::itemChanged, this, [changed](QTableWidgetItem* item) {
        const QString old_text = item->data(Qt::UserRole).toString();
        const QString new_text = item->text();
        changed([&](core::AppContext& ctx) { core::edit_feedback_comment(ctx, old_text, new_text); });
    });
    if (auto* remove = grid->findChild<QAction*>(QStringLiteral("feedback_grid_delete")))
        window_.context().commands.wire(remove, &QAction::triggered, core::CommandKind::stores, [grid, changed] {
            QTableWidgetItem* item = grid->currentItem();
            if (!item)
                return;
            const QString text = item->data(Qt::UserRole).toString();
            changed([&](core::AppContext& ctx) { core::delete_feedback_comment(ctx, text); });
        });
}

core::AccountLinks AccountsWiring::links()
{
    core::AccountLinks l;
    l.userid_list_changed = [this] { show_userid_list(); };
    l.load_lister_settings = [this] {
        if (window_.seams.load_lister_settings)
            window_.seams.load_lister_settings();
    };
    l.show_lister_row = [this] {
        if (window_.seams.show_lister_row)
            window_.seams.show_lister_row();
    };
    l.which_letter_icon_status_to_display = [this] {
        if (window_.context().letters)
            window_.context().letters->which_letter_icon_status_to_display();
    };
    l.select_page = [this](int page) { window_.set_current_page(page); };
    l.tab_refresh = [this] { window_.tab_refresh(); };
    l.untick_free_filter = [this] { window_.auction_views().untick_free_filter(); };
    l.enable_tabs = [this] { window_.navigation().enable_tabs(); };
    l.apply_colours = [this](const core::WindowColours& c) { apply_window_colours(window_, c); };
    l.shown_colours = [this] { return shown_window_colours(window_, core::stored_window_colours(window_.context().settings)); };
    l.set_busy = [this](bool busy) {
        if (busy)
            busy_.emplace();
        else
            busy_.reset();
    };
    return l;
}

void AccountsWiring::show_userid_list()
{
    QComboBox& list = *window_.view_bar().Userid_lst;
    const QSignalBlocker quiet(&list);
    list.clear();
    list.addItems(accounts_->userid_entries());
    mainwindow::show_list_text(list, window_.context().selection.userid);
}

void AccountsWiring::show_setup_wizard()
{
    // A window on its way out brings no wizard back.
    if (window_.ending())
        return;
    SetupWizardDialog wizard(window_.context(), *accounts_, &window_);
    wizard.show_typed(wizard_typed_);
    {
        // The start's hourglass is not for the wizard: it waits for the user.
        const ui::PointerForQuestion pointer;
        wizard.exec();
    }
    // The keys (F11 and the rest) work at once, without a click into the window.
    window_.activateWindow();
    window_.raise();
    window_.setFocus(Qt::ActiveWindowFocusReason);
    wizard_typed_ = wizard.rules().saved() ? QStringList() : wizard.typed();
    if (wizard.rules().saved() || window_.ending())
        return;
    // Closed without an account, the program can be left from here; Return
    // keeps what was typed, which the wizard shows again.
    const bool typed = std::any_of(wizard_typed_.cbegin(), wizard_typed_.cend(), [](const QString& t) { return !t.isEmpty(); });
    const QString quit = QStringLiteral("Quit Gavelry?");
    const QString title = QStringLiteral("Simple Setup Wizard");
    core::Prompter& prompter = window_.context().prompter;
    if (typed ? prompter.ask_yes_no_default_no(quit, title) : prompter.ask_yes_no(quit, title)) {
        window_.leave_program();
        return;
    }
    // No: the account is still the placeholder; the window's return checks
    // again and brings the wizard back, whether or not the desktop reports
    // the return as a new activation.
    QTimer::singleShot(0, &window_, [window = &window_] { window->Form_Activate(); });
}

AccountsWiring& install_accounts(mainwindow::frmmainfrm& window)
{
    return window.adopt(std::make_unique<AccountsWiring>(window));
}

}
