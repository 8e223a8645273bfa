#pragma once

#include "core/database_conversion.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_load.h"
#include "views/views_window.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTabWidget;
class QVBoxLayout;

namespace gavelry::core {
class AppContext;
}
namespace gavelry::views {
class AuctionViews;
class Housekeeping;
class RecordPanel;
}
namespace gavelry::browser {
class BrowserPage;
}
namespace gavelry::ui {
class InputGate;
class QuitHold;
}
namespace gavelry::navigation {
class ListBar;
class NavigationWiring;
}

namespace gavelry::mainwindow {

class ViewBar;
class WindowStatusBar;


// The main window: menus, the view lists, the list bar area, SSTab1 with its
// ten pages and the status bar. It is a composition: each page is its own
// widget from its subsystem (set_page), and the steps of the load and the
// activation that other subsystems own are seams they fill.
class frmmainfrm : public QMainWindow, public views::ViewsWindow {
    Q_OBJECT
public:
    explicit frmmainfrm(core::AppContext& ctx, QWidget* parent = nullptr);
    ~frmmainfrm() override;

    // What other subsystems plug in. An empty seam does nothing.
    struct Seams {
        // Load: the list bar's groups and items; the report tree; the grid
        // column widths, row colours and list bar colour from the settings.
        std::function<void()> build_list_bar;
        std::function<void()> load_report_list;
        std::function<void()> restore_grid_settings;
        // Load: fills Userid_lst; unset, the window lists the setup rows' ids.
        std::function<void()> load_userid_list;
        // A pick in Userid_lst; unset, the view follows the account picked.
        std::function<void()> Userid_lst_Click;
        // Activation: the modal first-run wizard, the account change and the
        // listing preferences.
        std::function<void()> setupwizard;
        std::function<void()> change_user_id;
        std::function<void()> load_lister_settings;
        // The account's row was read again (no account change): only the
        // Lister's bound boxes and location follow it, so unsaved choices stay.
        std::function<void()> show_lister_row;
        // The listing preferences into the account's setup row, run by the
        // preview, the category import and bulk listing before they read
        // it; false when a box was refused and the command must stop.
        std::function<bool()> save_bulk_listing_values;
        // Rebuilds the Lister page's category tree for the account's saved
        // site ("Load Category Numbers").
        std::function<void()> check_categories;
        // SSTab1 showed another page; the page refresh fills it.
        std::function<void()> tab_refresh;
        // The layout changed: the list bar shows that layout's items.
        std::function<void()> add_remove_listbar_icons;
    };
    Seams seams;

    // Puts a subsystem's widget on a page of SSTab1 in place of what is there
    // (the window takes ownership; the page scrolls when the window is
    // smaller). Give pages before Form_Load, which fills the lists they carry.
    // Pages 0, 1, 2 and 4 (grids, record panel, browser) are composed here.
    void set_page(int page, QWidget* widget);
    QWidget* page(int page) const;
    QTabWidget& SSTab1() const { return *SSTab1_; }
    // Where ctListBar1 goes: an empty column at the window's left.
    QVBoxLayout& list_bar_area() const { return *list_bar_area_; }
    navigation::ListBar& ctListBar1() const { return *list_bar_; }
    // Page refresh, the Setup page lock, the Tab Views and Help items and the
    // list bar; other subsystems fill its page_links() and listbar().commands().
    navigation::NavigationWiring& navigation() const { return *navigation_; }
    ViewBar& view_bar() const { return *view_bar_; }
    WindowStatusBar& Status_bar() const { return *status_bar_; }
    // A menu of the menu bar by object name (File_menu, db_menu, tab_views_mnu, help_menu).
    QMenu* menu(const QString& name) const;

    views::AuctionViews& auction_views() const { return *views_; }
    views::RecordPanel& record_panel() const { return *panel_; }
    // Purge, delete, fee reset, unsubmit and the copies (the list bar's too).
    views::Housekeeping& housekeeping() const { return *housekeeping_; }
    browser::BrowserPage* browser() const { return browser_; }
    core::AppContext& context() const { return ctx_; }
    // Keeps a wiring of the window's pages until the window goes: wirings
    // are deleted first in its destructor, newest first, while the window
    // they reach into is still whole. Returns the wiring.
    template <class Wiring>
    Wiring& adopt(std::unique_ptr<Wiring> wiring)
    {
        Wiring& kept = *wiring;
        wirings_.push_back(std::move(wiring));
        return kept;
    }
    // The help file the help menu opens (set by the load).
    const QString& help_file() const { return help_file_; }

    // Starts the converter for an older book; tests give a recorder.
    void set_launcher(core::ProgramLauncher launch) { launch_ = std::move(launch); }

    // Form_Load: prepares the window before it is shown. False when the
    // program must end at once (the book is of an older layout and the
    // converter has taken over).
    bool Form_Load();
    // Every command of the list bar, the toolbars and the menus ends by
    // reading the view again when it wrote to the book. Form_Load hooks the
    // commands there are by then; a later page's commands call it again
    // (a command already followed is not hooked twice).
    void follow_writing_commands();
    // A followed command was started: its end is taken once it has returned.
    void command_started();
    void after_direct_call();
    void after_command();
    // Form_Activate: run each time the window becomes the active window.
    void Form_Activate();

    // The one way out (Exit menu, the window's close, the list bar's "Quit"):
    // pending edits saved (one question names what could not be),
    // save_user_settings, the backup question by the interval, then the end
    // of the program.
    void exit_program();
    // The end with nothing to save or offer: the first run left without an account.
    void leave_program();
    bool ending() const { return exiting_; }
    bool left_without_account() const { return left_without_account_; }
    // Why the view shown could not be kept for the next start; empty when it was.
    QString save_user_settings();
    // What ends the program; the application's quit unless a test records it.
    void set_program_end(std::function<void()> end) { program_end_ = std::move(end); }
    // Help, "About": the startup form in its About role.
    void about_menu_Click();
    startup* about_box() const { return about_; }

    // The free filter takes the field field_lst shows: a pick, or a selection made in code.
    void field_lst_Click();

    // views::ViewsWindow
    void change_active_buttons() override;
    void add_remove_listbar_icons() override;
    int current_page() const override;
    void set_current_page(int page) override;
    void set_page_enabled(int page, bool enabled) override;
    void tab_refresh() override;
    void set_window_caption(const QString& caption) override;
    void calculate_fee_display() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Hides the window on the display at once, before the program ends.
    void leave_screen();
    void build_menus();
    void add_record_navigators(QWidget& list_page);
    void connect_view_bar();
    void build_navigation();
    // Quit, Exit and the close box made while a call blocks the window run once it ends.
    void hold_ways_out();
    void scroll_page_to_top();
    std::vector<LoadStep> load_steps();

    // Load steps of our own.
    void restore_geometry();
    void fill_fixed_lists();
    void default_userid_list();
    void apply_locale_formatting();
    void show_last_account();
    void restore_view();
    // The restored view's count and total, once the window has been painted.
    void count_after_first_paint();
    void set_schedule_presets();
    void apply_font_sizing();

    core::AppContext& ctx_;
    std::unique_ptr<ui::InputGate> input_gate_;
    std::vector<std::unique_ptr<QObject>> wirings_;
    std::unique_ptr<views::AuctionViews> views_;
    std::unique_ptr<views::RecordPanel> panel_;
    std::unique_ptr<views::Housekeeping> housekeeping_;
    ViewBar* view_bar_ = nullptr;
    QTabWidget* SSTab1_ = nullptr;
    QVBoxLayout* list_bar_area_ = nullptr;
    navigation::ListBar* list_bar_ = nullptr;
    std::unique_ptr<navigation::NavigationWiring> navigation_;
    WindowStatusBar* status_bar_ = nullptr;
    browser::BrowserPage* browser_ = nullptr;
    core::ProgramLauncher launch_;
    QString help_file_;
    bool end_program_ = false;
    bool exiting_ = false;
    bool left_without_account_ = false;
    // Quit's one question named the view that could not be kept, and Yes left it.
    bool view_left_ = false;
    std::function<void()> program_end_;
    ui::QuitHold* quit_hold_ = nullptr;
    QPointer<startup> about_;
    bool activating_ = false;
    QString activated_userid_;
    bool lister_settings_loaded_ = false;
    bool font_sizing_ = false;
    std::vector<QPointer<QObject>> followed_commands_;
    QSize design_size_;
    QFont design_font_;
};

}
