/*
 * Connects the main window's Qt widgets to the navigation rules and implements NavigationWindow
 * over them. The constructor names the tab control and list bar, routes SSTab1's page changes
 * through enter_page to tab_refresh, and sends list bar clicks and period menu choices through
 * guarded, so an exception is shown to the user instead of leaving the event loop. It then builds
 * the Tab Views, Help and two period menus. Most NavigationWindow methods look a control up by
 * object name under the window at call time and do nothing when none is found. enter_page and its
 * quiet tab switches share entered_ and changing_page_.
 */
#include "navigation/navigation_wiring.h"

#include "core/app_context.h"
#include "core/command_start.h"
#include "core/money.h"
#include "core/setting_values.h"
#include "core/typed_numbers.h"
#include "navigation/list_bar.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCursor>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>

namespace gavelry::navigation {

namespace {

// Null when root is null or no descendant of type T has that object name; findChild searches the
// whole tree below root.
template <class T>
T* named(QWidget* root, const QString& name)
{
    return root ? root->findChild<T*>(name) : nullptr;
}

}

NavigationWiring::NavigationWiring(core::AppContext& ctx, Widgets widgets, PageRefreshLinks links,
                                   ListBarCommands commands, std::function<void()> fill_colour_swatches,
                                   QObject* parent)
    : QObject(parent),
      ctx_(ctx),
      w_(widgets),
      lock_(*this, std::move(fill_colour_swatches)),
      refresh_(ctx, *this, lock_, std::move(links)),
      menus_(ctx, *this),
      listbar_(ctx, *this, *widgets.ctListBar1, std::move(commands),
               [this](PeriodMenu menu, std::span<const PeriodMenuItem> items) { popup(menu, items); })
{
    // The rules and named() reach controls by object name, so both controls get a name when the
    // designer left theirs empty.
    if (w_.SSTab1->objectName().isEmpty())
        w_.SSTab1->setObjectName(QStringLiteral("SSTab1"));
    if (w_.ctListBar1->objectName().isEmpty())
        w_.ctListBar1->setObjectName(QStringLiteral("ctListBar1"));

    // The page shown at construction is the first one a refused move returns to.
    entered_ = w_.SSTab1->currentIndex();
    // When the window already runs tab_refresh itself, nothing is connected, so one change does
    // not refresh twice.
    if (w_.refresh_on_tab_change)
        connect(w_.SSTab1, &QTabWidget::currentChanged, this, [this](int page) {
            // False means the move was refused and the old page is back on screen, so nothing of
            // the new page runs.
            if (enter_page(page))
                tab_refresh();
        });
    ListBar* bar = w_.ctListBar1;
    connect(bar, &ListBar::item_clicked, this,
            [this](int g, int i) { guarded([this, g, i] { listbar_.ctListBar1_ItemClick(g, i); }); });
    connect(bar, &ListBar::item_right_clicked, this,
            [this](int g, int i) { guarded([this, g, i] { listbar_.ctListBar1_RightClick(g, i); }); });
    // Tips only show text and are not guarded.
    connect(bar, &ListBar::tip_requested, this, [this](int g, int i) { listbar_.ctListBar1_TipRequest(g, i); });
    // The bar is optional; its clicks reach eventFilter.
    if (w_.Status_bar)
        w_.Status_bar->installEventFilter(this);
    build_menus();
    // Both period menus exist before any right click can pop one up.
    build_period_menu(PeriodMenu::transactions);
    build_period_menu(PeriodMenu::fees);
}

NavigationWiring::~NavigationWiring() = default;

bool NavigationWiring::enter_page(int page)
{
    // Example: entered_ 2, page 8 leaves; page 2 again, a change made by show_quietly, or an
    // entered_ outside the tab range skips the check and only records the page.
    const bool leaving = page != entered_ && !changing_page_ && entered_ >= 0 && entered_ < w_.SSTab1->count();
    if (leaving) {
        // The rollback clears changing_page_ on every return, including the refused one.
        const QScopedValueRollback entering(changing_page_, true);
        const int from = entered_;
        const auto show_quietly = [this](int p) {
            // Without the blocker, each quiet switch would emit currentChanged and re-enter
            // enter_page and tab_refresh.
            const QSignalBlocker quiet(w_.SSTab1);
            w_.SSTab1->setCurrentIndex(p);
        };
        // Back first: a box of the save, or one the start brings forward,
        // shows over the page it left, which stays still while it is up (a
        // box of Setup's own that the start brings forward opens Setup itself).
        show_quietly(from);
        // Every page change is a move, by key, tab, menu or command: while a
        // box holds refused text the page stays and the box keeps the
        // keyboard. An account rename in Setup saves nothing meanwhile.
        if (!refresh_.rename_pending() && !ctx_.command_start.begin(core::CommandKind::moves))
            return false;
        // The move was accepted, so the new page is shown again, still quietly. On refusal the tab
        // stays on from and entered_ keeps its value.
        show_quietly(page);
    }
    entered_ = page;
    return true;
}

// The saved colour is applied before the seller layout is built.
void NavigationWiring::build_listbar_at_load()
{
    // An empty or unreadable colour leaves the bar its designed colour.
    if (const auto colour = core::colour_from_setting(ctx_.settings.get(core::setting::listbar)))
        w_.ctListBar1->set_background(*colour);
    listbar_.build_at_load();
}

void NavigationWiring::guarded(const std::function<void()>& command)
{
    // Only std::exception is caught; the failure goes to the prompter with an empty title.
    try {
        command();
    } catch (const std::exception& e) {
        core::report_command_failure(ctx_.prompter, QString(), e);
    }
}

void NavigationWiring::build_menus()
{
    // The help menu comes from the caller, else from a search by name, else a new one on the menu
    // bar. With no menu bar it stays null and no Contents item is made.
    if (!w_.help_menu)
        w_.help_menu = named<QMenu>(w_.window, QStringLiteral("help_menu"));
    if (!w_.help_menu && w_.menu_bar) {
        w_.help_menu = w_.menu_bar->addMenu(QStringLiteral("&Help"));
        w_.help_menu->setObjectName(QStringLiteral("help_menu"));
    }

    tab_views_ = named<QMenu>(w_.window, QStringLiteral("tab_views_mnu"));
    if (!tab_views_) {
        // The parent is the menu bar, or the window when there is none, so Qt deletes the menu
        // with it.
        tab_views_ = new QMenu(QStringLiteral("Tab Views"), w_.menu_bar ? static_cast<QWidget*>(w_.menu_bar) : w_.window);
        tab_views_->setObjectName(QStringLiteral("tab_views_mnu"));
        // A null action for insertMenu appends Tab Views at the end of the bar.
        if (w_.menu_bar)
            w_.menu_bar->insertMenu(w_.help_menu ? w_.help_menu->menuAction() : nullptr, tab_views_);
    }
    // n counts from 1 in tab_shortcuts order and is the number tab_shortcut_click receives.
    int n = 1;
    for (const TabShortcut& item : WindowMenus::tab_shortcuts()) {
        const QString name = QLatin1String(item.object_name);
        QAction* action = tab_views_->findChild<QAction*>(name);
        if (!action) {
            action = tab_views_->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(name);
            // Qt's function key codes are consecutive: function_key 3 gives Key_F1 + 2, which is
            // F3.
            action->setShortcut(QKeySequence(Qt::Key_F1 + (item.function_key - 1)));
            // On the window, the shortcut works while the menu is closed.
            if (w_.window)
                w_.window->addAction(action);
        }
        // A shortcut would still reach the action of a disabled menu.
        ctx_.commands.wire(action, &QAction::triggered, core::CommandKind::shows, [this, n] {
            if (tab_views_->isEnabled())
                guarded([this, n] { menus_.tab_shortcut_click(n); });
        });
        ++n;
    }

    // An existing Contents item is reused and gets no new shortcut.
    QAction* contents = named<QAction>(w_.window, QStringLiteral("getstart_menu"));
    if (!contents && w_.help_menu) {
        contents = new QAction(QStringLiteral("Contents"), w_.help_menu);
        contents->setObjectName(QStringLiteral("getstart_menu"));
        contents->setShortcut(QKeySequence(Qt::Key_F1));
        const auto first = w_.help_menu->actions();
        // Inserted before the first item, Contents heads the Help menu; an empty menu gets it
        // appended.
        w_.help_menu->insertAction(first.isEmpty() ? nullptr : first.front(), contents);
        if (w_.window)
            w_.window->addAction(contents);
    }
    if (contents)
        ctx_.commands.wire(contents, &QAction::triggered, core::CommandKind::shows, [this] {
            // Without a help menu, the command runs unconditionally.
            if (!w_.help_menu || w_.help_menu->isEnabled())
                menus_.getstart_menu_Click();
        });
}

void NavigationWiring::build_period_menu(PeriodMenu which)
{
    // Top-level menus without a caption in the old window; here popups only.
    auto* menu = new QMenu(w_.window);
    menu->setObjectName(QLatin1String(period_menu_name(which)));
    int index = 0;
    for (const PeriodMenuItem& item : period_menu_items(which)) {
        // Captionless until the first right click names them.
        QAction* action = menu->addAction(QString());
        action->setObjectName(QLatin1String(item.object_name));
        // index is the item's position in period_menu_items, the same index period_menu_chosen
        // gets.
        ctx_.commands.wire(action, &QAction::triggered, core::CommandKind::stores, [this, which, index] {
            guarded([this, which, index] { listbar_.period_menu_chosen(which, index); });
        });
        ++index;
    }
    (which == PeriodMenu::transactions ? transactions_menu_ : fees_menu_) = menu;
}

QMenu* NavigationWiring::period_menu(PeriodMenu menu) const
{
    return menu == PeriodMenu::transactions ? transactions_menu_ : fees_menu_;
}

void NavigationWiring::popup(PeriodMenu which, std::span<const PeriodMenuItem> items)
{
    QMenu* menu = period_menu(which);
    const auto actions = menu->actions();
    // Captions are set only up to the shorter of the two counts; any further actions keep their
    // old text.
    for (qsizetype i = 0; i < actions.size() && i < static_cast<qsizetype>(items.size()); ++i)
        actions[i]->setText(QString::fromUtf8(items[i].caption));
    // Non-blocking popup at the mouse pointer.
    menu->popup(QCursor::pos());
}

bool NavigationWiring::eventFilter(QObject* watched, QEvent* event)
{
    // A release of any mouse button anywhere on the bar counts. The base filter returns false, so
    // the bar still gets the event.
    if (watched == w_.Status_bar && event->type() == QEvent::MouseButtonRelease)
        menus_.Status_bar_PanelClick();
    return QObject::eventFilter(watched, event);
}

int NavigationWiring::current_page() const
{
    return w_.SSTab1->currentIndex();
}

void NavigationWiring::set_current_page(int page)
{
    // The change itself runs tab_refresh; the page shown already changes nothing.
    w_.SSTab1->setCurrentIndex(page);
}

int NavigationWiring::page_count() const
{
    return w_.SSTab1->count();
}

void NavigationWiring::set_page_enabled(int page, bool enabled)
{
    enable_page(page, enabled);
}

void NavigationWiring::enable_page(int page, bool enabled)
{
    // Example: disabling Setup (8) while it is shown switches to the list page first, whose change
    // runs its own refresh. The list page is never moved off this way.
    if (!enabled && page == w_.SSTab1->currentIndex() && page != list_page)
        w_.SSTab1->setCurrentIndex(list_page);
    w_.SSTab1->setTabEnabled(page, enabled);
}

bool NavigationWiring::page_enabled(int page) const
{
    return w_.SSTab1->isTabEnabled(page);
}

void NavigationWiring::set_tab_help_topic(int topic)
{
    // Kept as the dynamic property "help_topic" on the tab control.
    w_.SSTab1->setProperty("help_topic", topic);
}

void NavigationWiring::set_enabled(const QString& object_name, bool enabled)
{
    // A QMenu is also a QWidget, so menus are tried first: their menu bar action is greyed as
    // well.
    if (auto* menu = named<QMenu>(w_.window, object_name)) {
        menu->menuAction()->setEnabled(enabled);
        menu->setEnabled(enabled);
    } else if (auto* widget = named<QWidget>(w_.window, object_name)) {
        widget->setEnabled(enabled);
    } else if (auto* action = named<QAction>(w_.window, object_name)) {
        action->setEnabled(enabled);
    }
}

void NavigationWiring::set_checked(const QString& object_name, bool checked)
{
    if (auto* box = named<QAbstractButton>(w_.window, object_name))
        box->setChecked(checked);
}

void NavigationWiring::set_navigators_and_filter(bool on)
{
    // The two record navigators and the "Apply Filter" box are set alike.
    for (const char* name : {"db_seller_action_control", "db_bidder_action_control", "Apply_flt_chk"})
        set_enabled(QLatin1String(name), on);
}

void NavigationWiring::set_meter_visible(bool visible)
{
    if (auto* meter = named<QWidget>(w_.window, QStringLiteral("ctMeter1")))
        meter->setVisible(visible);
}

void NavigationWiring::set_busy(bool busy)
{
    // emplace on a held cursor replaces it, so at most one BusyCursor is held; false releases it.
    if (busy)
        busy_.emplace();
    else
        busy_.reset();
}

void NavigationWiring::set_record_button_enabled(int button, bool enabled)
{
    auto* toolbar = named<QToolBar>(w_.window, QStringLiteral("ctToolBar2"));
    if (!toolbar)
        return;
    // Separators are not counted: with actions A, separator, B, button 2 is B. A number past the
    // last button changes nothing.
    int n = 0;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        if (++n == button) {
            action->setEnabled(enabled);
            return;
        }
    }
}

void NavigationWiring::format_currency_panel(const QString& object_name)
{
    // Text that typed_amount cannot read gives nullopt and stays as it is.
    auto reformat = [this](const QString& text) -> std::optional<QString> {
        if (const auto amount = core::typed_amount(text, ctx_.locale))
            return amount->to_currency_string(ctx_.locale);
        return std::nullopt;
    };
    if (auto* label = named<QLabel>(w_.window, object_name)) {
        if (const auto text = reformat(label->text()))
            label->setText(*text);
    } else if (auto* box = named<QLineEdit>(w_.window, object_name)) {
        if (const auto text = reformat(box->text()))
            box->setText(*text);
    }
}

void NavigationWiring::set_report_date(int element, const QDate& date, const QString& text)
{
    // Element 4 names "ctDEdit1_4". A date editor takes the QDate; a plain line edit takes the
    // short-date text.
    const QString name = QStringLiteral("ctDEdit1_%1").arg(element);
    if (auto* editor = named<QDateTimeEdit>(w_.window, name))
        editor->setDate(date);
    else if (auto* box = named<QLineEdit>(w_.window, name))
        box->setText(text);
}

void NavigationWiring::copy_to_clipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first, then set to the text.
    clipboard->clear();
    clipboard->setText(text);
}

void NavigationWiring::open_help_file(const QString& path)
{
    // xdg-open's own failure (no browser) comes back only in its exit status.
    guide_opener_.open(path, [this, path] {
        ctx_.prompter.info(QStringLiteral("No web browser could be started for the user guide. Open this file in one:\n") + path,
                           QStringLiteral("Contents"));
    });
}

}
