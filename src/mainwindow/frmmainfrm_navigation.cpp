#include "browser/browser_page.h"
#include "core/app_context.h"
#include "mainwindow/frmmainfrm.h"
#include "navigation/list_bar.h"
#include "navigation/navigation_wiring.h"
#include "platform/ui/menu_choice.h"
#include "platform/ui/quit_hold.h"
#include "views/housekeeping_menus.h"
#include "views/record_panel.h"

#include <QAction>
#include <QMouseEvent>
#include <algorithm>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gavelry::mainwindow {

// The list bar, the page refresh and the Setup page lock, over this window's
// widgets. Commands of subsystems not composed here stay empty until filled
// through navigation().listbar().commands().
void frmmainfrm::build_navigation()
{
    list_bar_ = new navigation::ListBar(list_bar_area_->parentWidget());
    // The bar's designed group; the load adds the rest.
    list_bar_->add_group(QStringLiteral("Tasks"));
    list_bar_area_->addWidget(list_bar_);

    navigation::PageRefreshLinks links;
    links.calculate_fee_display = [this] { panel_->calculate_fee_display(); };
    links.show_auction_type = [this] { panel_->show_auction_type(); };
    links.browser_refresh_for_requests = [this] {
        if (browser_)
            browser_->refresh_for_requests();
    };

    navigation::ListBarCommands commands;
    commands.exit_program = [this] { exit_program(); };
    commands.edit_advanced = [this] { panel_->edit_advanced(); };
    commands.show_seller_row = [this] { panel_->reposition(0); };
    commands.delete_auction = [this] { housekeeping_->auction.delete_auction(); };
    commands.duplicate_auction_noid = [this](const QString& userid, const QString& site) {
        housekeeping_->duplicate.duplicate_auction_noid(userid, site);
    };
    commands.duplicate_auction_withid = [this] { housekeeping_->duplicate.duplicate_auction_withid(); };
    auto browser_command = [this](void (browser::BrowserPageRules::*command)()) {
        return [this, command] {
            if (browser_)
                (browser_->rules().*command)();
        };
    };
    using Rules = browser::BrowserPageRules;
    commands.view_search_page = browser_command(&Rules::view_search_page);
    commands.view_bulkmail = browser_command(&Rules::view_bulkmail);
    commands.view_myebay_page = browser_command(&Rules::view_myebay_page);
    commands.view_account_page = browser_command(&Rules::view_account_page);
    commands.view_system_status_page = browser_command(&Rules::view_system_status_page);
    commands.view_gavelry_support_page = browser_command(&Rules::view_gavelry_support_page);
    commands.view_paypal_home_page = browser_command(&Rules::view_paypal_home_page);

    // SSTab1's change already runs tab_refresh here; the status bar copies by itself.
    navigation_ = std::make_unique<navigation::NavigationWiring>(
        ctx_, navigation::NavigationWiring::Widgets{this, SSTab1_, list_bar_, menuBar(), menu(QStringLiteral("help_menu")), nullptr, false},
        std::move(links), std::move(commands));
    seams.tab_refresh = [this] { navigation_->tab_refresh(); };
    seams.build_list_bar = [this] { navigation_->build_listbar_at_load(); };
    seams.add_remove_listbar_icons = [this] { navigation_->add_remove_listbar_icons(); };
}

void frmmainfrm::hold_ways_out()
{
    quit_hold_ = new ui::QuitHold(*this);
    // File, Exit.
    ctx_.commands.set_quit_hold([this](std::function<void()> road) { return quit_hold_->hold(std::move(road)); });
    // The list bar's Quit, clicked as the bar takes a click: a left release
    // on the item, while the bar is not greyed.
    quit_hold_->add_way_out([this](QObject* target, QEvent* event) -> ui::QuitHold::Road {
        if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton ||
            !navigation_ || !list_bar_->isEnabled())
            return {};
        const auto [group, item] = list_bar_->item_at(target, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (group == 0 || item == 0 || navigation_->listbar().kind_of(group, item) != core::CommandKind::quits)
            return {};
        return [bar = QPointer<navigation::ListBar>(list_bar_), group, item] {
            if (bar)
                bar->click_item(group, item);
        };
    });
    // File, Exit, chosen in its menu as the menu takes it: a click let go on
    // it, Return on it.
    quit_hold_->add_way_out([this](QObject* target, QEvent* event) -> ui::QuitHold::Road {
        QAction* chosen = ui::entry_chosen(target, event);
        if (!chosen)
            return {};
        const std::vector<core::CommandTable::Entry> entries = ctx_.commands.entries();
        if (std::ranges::none_of(entries, [chosen](const core::CommandTable::Entry& e) {
                return e.control == chosen && e.kind == core::CommandKind::quits;
            }))
            return {};
        return [entry = QPointer<QAction>(chosen)] {
            if (entry)
                entry->trigger();
        };
    });
}

}
