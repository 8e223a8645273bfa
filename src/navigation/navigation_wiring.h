#pragma once

#include "navigation/listbar_rules.h"
#include "navigation/navigation_window.h"
#include "navigation/page_refresh.h"
#include "navigation/tab_lock.h"
#include "navigation/window_menus.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/desktop_opener.h"

#include <QObject>
#include <functional>
#include <optional>

class QMenu;
class QMenuBar;
class QStatusBar;
class QTabWidget;

namespace gavelry::navigation {

class ListBar;

// Wires the main window's tab control SSTab1, the list bar ctListBar1, the
// "Tab Views" and Help menus, the list bar's period menus and the status bar
// to the navigation rules. Menus and items the window has made already
// (tab_views_mnu and its items, getstart_menu) are used as they are; missing
// ones are made here. Other named controls (lists, menus, navigators,
// Setup boxes, toolbars, the meter) are found below the window by their
// object names when the rules touch them; one that does not exist yet is
// passed over.
class NavigationWiring : public QObject, private NavigationWindow {
    Q_OBJECT
public:
    struct Widgets {
        QWidget* window = nullptr;
        QTabWidget* SSTab1 = nullptr;
        ListBar* ctListBar1 = nullptr;
        // The "Tab Views" menu is added here, before help_menu.
        QMenuBar* menu_bar = nullptr;
        // Gets "Contents" (F1); found by name, or made, when not given.
        QMenu* help_menu = nullptr;
        // Its clicks copy the first panel; none when the bar copies by itself.
        QStatusBar* Status_bar = nullptr;
        // False when the window already runs tab_refresh on every change of SSTab1.
        bool refresh_on_tab_change = true;
    };

    NavigationWiring(core::AppContext& ctx, Widgets widgets, PageRefreshLinks links, ListBarCommands commands,
                     std::function<void()> fill_colour_swatches = {}, QObject* parent = nullptr);
    ~NavigationWiring() override;

    void tab_refresh() { guarded([this] { refresh_.tab_refresh(); }); }
    // SSTab1 has just changed to `page`, by any road (a tab click, a key, a
    // command). Opening Setup is a move: while a box holds refused text the
    // page shown before stays, the box is named and brought forward, and
    // false says that nothing of the new page may run.
    bool enter_page(int page);
    // Enables or disables a tab of SSTab1. The page shown is left for the
    // list page before its tab goes grey: the tab control would otherwise
    // show the next tab, and run that page's checks, of itself.
    void enable_page(int page, bool enabled);
    void disable_tabs() { lock_.disable_tabs(); }
    void enable_tabs() { lock_.enable_tabs(); }
    // The main window's load: the bar's colour from the settings, then the
    // seller layout. Afterwards the layout switch rebuilds it.
    void build_listbar_at_load();
    void add_remove_listbar_icons() { listbar_.add_remove_listbar_icons(); }

    // Where the other subsystems plug in: the page refresh's links, the
    // Setup page's colour boxes and the list bar's commands.
    PageRefreshLinks& page_links() { return refresh_.links(); }
    std::function<void()>& fill_colour_swatches() { return lock_.fill_colour_swatches(); }
    ListBarRules& listbar() { return listbar_; }
    WindowMenus& menus() { return menus_; }
    QMenu* tab_views_mnu() const { return tab_views_; }
    QMenu* period_menu(PeriodMenu menu) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // NavigationWindow
    int current_page() const override;
    void set_current_page(int page) override;
    int page_count() const override;
    void set_page_enabled(int page, bool enabled) override;
    bool page_enabled(int page) const override;
    void set_tab_help_topic(int topic) override;
    void set_enabled(const QString& object_name, bool enabled) override;
    void set_checked(const QString& object_name, bool checked) override;
    void set_navigators_and_filter(bool on) override;
    void set_meter_visible(bool visible) override;
    void set_normal_pointer() override {}
    void set_busy(bool busy) override;
    void set_record_button_enabled(int button, bool enabled) override;
    void format_currency_panel(const QString& object_name) override;
    void set_report_date(int element, const QDate& date, const QString& text) override;
    void copy_to_clipboard(const QString& text) override;
    void open_help_file(const QString& path) override;

    void build_menus();
    void build_period_menu(PeriodMenu menu);
    void popup(PeriodMenu menu, std::span<const PeriodMenuItem> items);
    // A user's command: a failure is shown, not thrown through the event loop.
    void guarded(const std::function<void()>& command);

    core::AppContext& ctx_;
    // The page entered last, where a refused move goes back to.
    int entered_ = 0;
    bool changing_page_ = false;
    Widgets w_;
    QMenu* tab_views_ = nullptr;
    QMenu* transactions_menu_ = nullptr;
    QMenu* fees_menu_ = nullptr;
    std::optional<ui::BusyCursor> busy_;
    TabLock lock_;
    PageRefresh refresh_;
    WindowMenus menus_;
    ListBarRules listbar_;
    ui::DesktopOpener guide_opener_{QStringLiteral("xdg-open"), this};
};

}
