#include "mainwindow/frmmainfrm.h"

#include "browser/browser_page.h"
#include "core/app_context.h"
#include "core/ebay_time.h"
#include "core/saved_view_file.h"
#include "core/setting_values.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/api_menu.h"
#include "mainwindow/fixed_lists.h"
#include "mainwindow/layout_switch.h"
#include "mainwindow/pages.h"
#include "mainwindow/shutdown.h"
#include "mainwindow/startup.h"
#include "mainwindow/status_panels.h"
#include "mainwindow/view_bar.h"
#include "navigation/list_bar.h"
#include "navigation/navigation_wiring.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/input_gate.h"
#include "platform/ui/kept_typing.h"
#include "platform/ui/typed_box.h"
#include "views/auction_views.h"
#include "views/housekeeping_menus.h"
#include "views/record_navigator.h"
#include "views/record_pages.h"
#include "views/record_panel.h"
#include "views/views_page.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace gavelry::mainwindow {

namespace {

// Runs `then` once the watched window's first paint has reached the screen:
// two turns of the loop, so what waits for that paint's turn comes first.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget& watched, std::function<void()> then) : QObject(&watched), then_(std::move(then))
    {
        watched.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        });
        return false;
    }

private:
    std::function<void()> then_;
};

// A page scrolls when the window is smaller than the page, so the window
// keeps the size the user gave it.
QScrollArea* scrolled(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("_area"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}

QAction* add_item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QMenu* add_menu(QWidget* parent, QMenu* into, QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* menu = into ? into->addMenu(caption) : bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("_action"));
    Q_UNUSED(parent);
    return menu;
}

// The key set "Production SDK" chooses, read at the moment the sign-in page needs it.
browser::ApiKeyChoice chosen_api_keys(const core::AppContext& ctx)
{
    const bool production = ctx.api_menu.production_apikeys;
    const core::SettingKey& app_id = production ? ebayapi::setting::production_app_id : ebayapi::setting::sandbox_app_id;
    return {production, ctx.settings.get(app_id).trimmed(), QString::fromLatin1(app_id.key)};
}

}

frmmainfrm::frmmainfrm(core::AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), views_(std::make_unique<views::AuctionViews>(ctx))
{
    setObjectName(QStringLiteral("frmmainfrm"));
    views_->set_window(this);
    // A box left for a menu or a drop-down was not left.
    ctx_.typed_boxes.set_elsewhere(&ui::user_elsewhere);
    // Every click, key and wheel passes the gate first.
    input_gate_ = std::make_unique<ui::InputGate>(ctx_.typed_boxes);
    launch_ = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    program_end_ = [] { QCoreApplication::quit(); };
    // A folder that takes no file keeps no view for the next start; the
    // start's notice said so, and Quit does not ask about it again.
    view_left_ = ctx_.db_main.write_bar() == db::Database::WriteBar::Folder;
    // The view kept for the next start is written before Quit's one question,
    // so a disk that refuses it is named there, beside what else is left.
    ctx_.command_start.hold_pending(QStringLiteral("view"), {[this]() -> std::optional<core::Unsaved> {
                                                                  if (view_left_)
                                                                      return std::nullopt;
                                                                  const QString why = save_user_settings();
                                                                  if (why.isEmpty())
                                                                      return std::nullopt;
                                                                  return core::Unsaved{QStringLiteral("the view shown for the next start"), why, true};
                                                              },
                                                              [this] { view_left_ = true; }});

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(4, 4, 4, 0);

    auto* list_bar_column = new QFrame(central);
    list_bar_column->setObjectName(QStringLiteral("listbar_area"));
    list_bar_column->setFixedWidth(150);
    list_bar_area_ = new QVBoxLayout(list_bar_column);
    list_bar_area_->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(list_bar_column);

    auto* right = new QVBoxLayout;
    view_bar_ = new ViewBar(central);
    right->addWidget(view_bar_);
    SSTab1_ = new PageTabs(central);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    right->addWidget(SSTab1_, 1);
    columns->addLayout(right, 1);
    setCentralWidget(central);

    auto* list = new views::ViewsPage(*views_);
    seams.restore_grid_settings = [list] { list->restore_grid_settings(); };
    add_record_navigators(*list);
    auto* details = new views::AuctionDetailsPage;
    auto* contact = new views::ContactDetailsPage;
    auto* time_left = new views::TimeLeftBox(view_bar_);
    view_bar_->extra().addWidget(time_left);

    browser::BrowserLinks links;
    links.select_page = [this](int page) { set_current_page(page); };
    links.current_page = [this] { return current_page(); };
    links.api_keys = [this] { return chosen_api_keys(ctx_); };
    links.set_navigators_and_filter = [this](bool enabled) {
        for (const char* name : {"db_seller_action_control", "db_bidder_action_control", "Apply_flt_chk"})
            if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
                w->setEnabled(enabled);
    };
    browser_ = new browser::BrowserPage(ctx_, std::move(links));

    {
        const QSignalBlocker quiet(SSTab1_);
        for (int page = 0; page < page_count; ++page) {
            QWidget* widget = page == list_page              ? list
                              : page == auction_details_page ? details
                              : page == contact_details_page ? contact
                              : page == browser_page         ? browser_
                                                             : make_stand_in_page(page);
            SSTab1_->addTab(scrolled(widget), page_caption(page));
            SSTab1_->setTabToolTip(page, page_caption(page));
        }
    }
    connect(SSTab1_, &QTabWidget::currentChanged, this, [this](int page) {
        if (navigation_ && !navigation_->enter_page(page))
            return;
        tab_refresh();
        scroll_page_to_top();
    });
    // Asked for while it is shown, the page opens what is asked at once.
    ctx_.show_browser_page = [this] {
        if (current_page() == browser_page)
            tab_refresh();
        else
            set_current_page(browser_page);
    };

    panel_ = std::make_unique<views::RecordPanel>(ctx_, views_->seller(), views_->Bidder(), *details, *contact, *time_left);
    panel_->set_window(this);
    panel_->set_window_hooks({[this] { return current_page(); }, [this](int page) { set_current_page(page); },
                              [this] { tab_refresh(); }});
    panel_->follow(*views_);

    status_bar_ = new WindowStatusBar(this);
    setStatusBar(status_bar_);
    status_bar_->show_texts_of(ctx_.status_bar);

    housekeeping_ = std::make_unique<views::Housekeeping>(ctx_);
    housekeeping_->hooks.select_page = [this](int page) { set_current_page(page); };

    build_menus();
    views::install_housekeeping_menus(*menuBar(), *menu(QStringLiteral("db_menu")), *housekeeping_);
    connect_view_bar();
    build_navigation();
    hold_ways_out();
}

void frmmainfrm::add_record_navigators(QWidget& list_page)
{
    // Above the grids, one per view; the layout switch shows the one of its view.
    auto* row = new QHBoxLayout;
    const double dpi = logicalDpiX();
    row->setContentsMargins(core::twips_to_pixels(230, dpi), core::twips_to_pixels(180, logicalDpiY()), 0, 0);
    const bool bidder = ctx_.selection.layout() == core::ViewTable::Bidder;
    for (const char* name : {"db_seller_action_control", "db_bidder_action_control"}) {
        auto* navigator = new views::RecordNavigator(QString::fromLatin1(name), &list_page);
        // The designed width, or more where the font needs it for "Navigate Auctions".
        navigator->setFixedWidth(std::max(core::twips_to_pixels(3630, dpi), navigator->sizeHint().width()));
        navigator->setVisible((QLatin1String(name) == QLatin1String("db_bidder_action_control")) == bidder);
        row->addWidget(navigator);
    }
    row->addStretch(1);
    if (auto* page = qobject_cast<QBoxLayout*>(list_page.layout()))
        page->insertLayout(0, row);
}

frmmainfrm::~frmmainfrm()
{
    ctx_.commands.set_quit_hold({});
    ctx_.command_start.release_pending(QStringLiteral("view"));
    // Hidden while every part is whole: a shown window is closed by the base
    // destructor, whose grids would then ask the views freed below for rows.
    hide();
    while (!wirings_.empty())
        wirings_.pop_back();
    ctx_.show_browser_page = nullptr;
    navigation_.reset();
    // The panel follows the views; it goes first.
    panel_.reset();
}

void frmmainfrm::build_menus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = add_menu(this, nullptr, bar, "File_menu", QStringLiteral("Fi&le"));
    // The item carries no command: it is shown greyed, and the book is chosen
    // in the settings file (the user guide says how).
    add_item(file, "locate_db_mnu", QStringLiteral("Locate Database"))->setEnabled(false);
    QMenu* catno = add_menu(this, file, bar, "update_catno_mnu", QStringLiteral("Update Category Numbers"));
    add_item(catno, "update_USA_catno_mnu", QStringLiteral("USA"));
    add_item(catno, "update_UK_catno_mnu", QStringLiteral("UK"));
    add_item(catno, "update_CANADIAN_catno_mnu", QStringLiteral("Canada"));
    add_item(catno, "update_AUD_catno_mnu", QStringLiteral("Australia"));
    file->addSeparator();
    ctx_.commands.wire(add_item(file, "Exit_menu", QStringLiteral("Exit")), &QAction::triggered, core::CommandKind::quits,
                       [this] { exit_program(); });

    QMenu* db = add_menu(this, nullptr, bar, "db_menu", QStringLiteral("&Database"));
    add_item(db, "del_mnu", QStringLiteral("Delete Auction"));
    add_item(db, "remove_unsubmit_mnu", QStringLiteral("Remove Unsubmitted Auction Status (this auction only)"));
    QMenu* advanced = add_menu(this, db, bar, "adv_update_mnu", QStringLiteral("Advanced Update"));
    add_item(advanced, "update_ship_cost_mnu",
             QStringLiteral("Remove Cost and Shipping Cost from auctions with No Bids (this userid only)"));
    add_item(advanced, "update_ship_cost_mnu_1", QStringLiteral("Copy Charged Shipping Cost to Actual Shipping Cost (this userid only)"));
    add_item(advanced, "remove_fees_mnu", QStringLiteral("Remove All Fees (this auction only)"));
    QMenu* purge = add_menu(this, db, bar, "Purge_db_mnu", QStringLiteral("Purge Database"));
    const std::pair<const char*, const char*> purges[] = {
        {"purge_nobid_mnu", "Delete All Auctions with No Bids (This User Only)"},
        {"purge_nobid_1_mnu", "Delete All Auctions with No Bids (Entire Database)"},
        {"purge_complete_3_mnu", "Delete All Completed Auctions (This User Only)"},
        {"purge_complete_1_mnu", "Delete All Completed Auctions (Entire Database)"},
        {"purge_unsuccess_bid_mnu", "Delete All Unsuccessful Bidder Auctions (This User Only)"},
        {"purge_unsuccess_bid_1_mnu", "Delete All Unsuccessful Bidder Auctions (Entire Database)"},
        {"purge_complete_4_mnu", "Delete All Completed Auctions (This User Only)"},
        {"purge_complete_2_mnu", "Delete All Completed Auctions (Entire Database)"},
    };
    for (const auto& [name, caption] : purges)
        add_item(purge, name, QString::fromLatin1(caption));
    // Its page holds no controls: the item is shown greyed, as the user guide says.
    add_item(db, "Advanced_import_edit_mnu", QStringLiteral("Advanced Import Edit"))->setEnabled(false);

    QMenu* tabs = add_menu(this, nullptr, bar, "tab_views_mnu", QStringLiteral("Tab Views"));
    const std::pair<const char*, const char*> shortcuts[] = {
        {"Mutiple List", "F2"}, {"Auction Details", "F3"}, {"Contact Details", "F4"}, {"Image", "F5"}, {"Browser", "F6"},
        {"Lister", "F7"},       {"Email", "F8"},           {"Reports", "F9"},         {"Setup", "F11"}};
    int page = 0;
    for (const auto& [caption, key] : shortcuts) {
        const QByteArray name = "tab_shortcuts_" + QByteArray::number(page + 1) + "_mnu";
        // The navigation connects them, so that the Setup page's lock holds.
        add_item(tabs, name.constData(), QString::fromLatin1(caption), QKeySequence(QString::fromLatin1(key)));
        ++page;
    }

    QMenu* help = add_menu(this, nullptr, bar, "help_menu", QStringLiteral("&Help"));
    auto add_api_items = [&](ebayapi::ApiMenuItem::Place place) {
        for (const ebayapi::ApiMenuItem& item : ebayapi::api_menu_items()) {
            if (item.place != place)
                continue;
            QAction* action = add_item(help, item.name, QString::fromLatin1(item.caption));
            action->setVisible(item.shown);
            action->setCheckable(item.checkable);
            const QString name = QString::fromLatin1(item.name);
            if (item.checkable) {
                action->setChecked(ebayapi::api_menu_checked(ctx_.api_menu, name));
                // A switch of the program's own: nothing of the row is stored.
                ctx_.commands.wire(action, &QAction::triggered, core::CommandKind::shows, [this, action, name] {
                    ebayapi::api_menu_toggle(ctx_.api_menu, name);
                    action->setChecked(ebayapi::api_menu_checked(ctx_.api_menu, name));
                });
            }
        }
    };
    add_api_items(ebayapi::ApiMenuItem::Place::Top);
    add_item(help, "getstart_menu", QStringLiteral("Contents"), QKeySequence(Qt::Key_F1));
    add_item(help, "Servername_mnu", QStringLiteral("Check for Updates"));
    // As the list bar's "Gavelry Support Forum": the page, or which setting to fill.
    QAction* forum = add_item(help, "otwa_mnu", QStringLiteral("View Gavelry Forum"));
    ctx_.commands.wire(forum, &QAction::triggered, core::CommandKind::shows, [this] {
        if (browser_)
            browser_->rules().otwa_mnu_Click();
    });
    // The token box's advice when the token is missing points here.
    QAction* login = add_item(help, "secure_login_mnu", QStringLiteral("Secure Login"));
    ctx_.commands.wire(login, &QAction::triggered, core::CommandKind::shows, [this] {
        if (browser_)
            browser_->rules().secure_login_mnu_Click();
    });
    add_api_items(ebayapi::ApiMenuItem::Place::AfterForum);
    help->addSeparator();
    ctx_.commands.wire(add_item(help, "about_menu", QStringLiteral("About")), &QAction::triggered, core::CommandKind::shows,
                       [this] { about_menu_Click(); });
    add_api_items(ebayapi::ApiMenuItem::Place::End);
}

void frmmainfrm::connect_view_bar()
{
    ViewBar& bar = *view_bar_;
    views::AuctionViews& v = *views_;
    connect(bar.Auction_type_lst, &QComboBox::activated, this, [this, &bar] {
        views_->Auction_type_lst_Click(bar.Auction_type_lst->currentText());
        show_list_text(*bar.Auction_type_lst, ctx_.selection.auction_type);
    });
    connect(bar.Auction_status_lst, &QComboBox::activated, this,
            [this, &bar] { views_->Auction_status_lst_Click(bar.Auction_status_lst->currentText()); });
    connect(bar.site_lst, &QComboBox::activated, this, [this, &bar] {
        views_->site_lst_Click(bar.site_lst->currentText());
        // A site the view did not take (a box holds refused text) is not shown.
        show_list_text(*bar.site_lst, ctx_.selection.site);
    });
    connect(bar.Userid_lst, &QComboBox::activated, this, [this, &bar] {
        // Another account is another view.
        if (!ctx_.command_start.begin(core::CommandKind::moves)) {
            show_list_text(*bar.Userid_lst, ctx_.selection.userid);
            return;
        }
        if (seams.Userid_lst_Click) {
            seams.Userid_lst_Click();
            // The pick loaded this account's listing preferences: the next
            // activation must not load them again over unsaved edits.
            activated_userid_ = ctx_.selection.userid;
            return;
        }
        // Until the accounts plug in: the view follows the account picked.
        views_->save_data_changed();
        ctx_.selection.userid = bar.Userid_lst->currentText();
        views_->auction_filter();
        views_->records_returned();
        views_->sum_grid();
    });
    connect(bar.field_lst, &QComboBox::activated, this, [this] { field_lst_Click(); });
    connect(bar.compare_lst, &QComboBox::currentTextChanged, this, [this](const QString& t) { views_->compare_lst_changed(t); });
    connect(bar.Filter_value_txt, &QLineEdit::textChanged, this, [this](const QString& t) { views_->Filter_value_txt_changed(t); });
    connect(&bar, &ViewBar::filter_key_pressed, this, [this](int code) { views_->Filter_value_txt_KeyPress(code); });
    connect(bar.Apply_flt_chk, &QCheckBox::clicked, this, [this](bool ticked) { views_->Apply_flt_chk_Click(ticked); });

    connect(&v, &views::AuctionViews::status_list_changed, this, [&bar](const QStringList& entries, const QString& current) {
        const QSignalBlocker quiet(bar.Auction_status_lst);
        set_list_entries(*bar.Auction_status_lst, entries);
        show_list_text(*bar.Auction_status_lst, current);
    });
    connect(&v, &views::AuctionViews::apply_filter_shown, this, [&bar](bool ticked) {
        const QSignalBlocker quiet(bar.Apply_flt_chk);
        bar.Apply_flt_chk->setChecked(ticked);
    });
    connect(&v, &views::AuctionViews::filter_value_focus_requested, this, [&bar] { bar.Filter_value_txt->setFocus(); });
    // A filter typed on, or a status picked with the keys, while the view is
    // read again is no command on rows: the keys land once it is read.
    ui::KeptTyping::keep_for(*bar.Filter_value_txt);
    ui::KeptTyping::keep_for(*bar.Auction_status_lst);
}

void frmmainfrm::set_page(int page, QWidget* widget)
{
    if (page < 0 || page >= page_count || !widget)
        return;
    const QSignalBlocker quiet(SSTab1_);
    const int shown = SSTab1_->currentIndex();
    const bool adv_edit_shown = SSTab1_->isTabVisible(adv_edit_page);
    QWidget* old = SSTab1_->widget(page);
    SSTab1_->removeTab(page);
    SSTab1_->insertTab(page, scrolled(widget), page_caption(page));
    SSTab1_->setTabToolTip(page, page_caption(page));
    SSTab1_->setTabVisible(adv_edit_page, adv_edit_shown);
    SSTab1_->setCurrentIndex(shown);
    if (old) {
        if (old->isAncestorOf(browser_))
            browser_ = nullptr;
        // Gone now, not at the next event loop turn: the load looks controls up by name.
        delete old;
    }
}

void frmmainfrm::scroll_page_to_top()
{
    // A page opens at its top, whatever box the refresh or the last visit left in view.
    auto* area = qobject_cast<QScrollArea*>(SSTab1_->currentWidget());
    if (!area)
        return;
    QList<QScrollArea*> areas = area->findChildren<QScrollArea*>();
    areas.prepend(area);
    for (QScrollArea* a : areas) {
        a->verticalScrollBar()->setValue(0);
        a->horizontalScrollBar()->setValue(0);
    }
}

QWidget* frmmainfrm::page(int page) const
{
    auto* area = qobject_cast<QScrollArea*>(SSTab1_->widget(page));
    return area ? area->widget() : nullptr;
}

QMenu* frmmainfrm::menu(const QString& name) const
{
    return findChild<QMenu*>(name);
}

std::vector<LoadStep> frmmainfrm::load_steps()
{
    auto seam = [](const std::function<void()>& f) { return [&f] { if (f) f(); }; };
    return {
        {"restore window geometry", [this] { restore_geometry(); }},
        {"hide the Adv. Edit page", [this] { SSTab1_->setTabVisible(adv_edit_page, false); }},
        {"fill the view lists", [this] { fill_fixed_lists(); }},
        {"restore grid widths and colours", seam(seams.restore_grid_settings)},
        {"build the list bar", seam(seams.build_list_bar)},
        {"load_report_list", seam(seams.load_report_list)},
        {"load_userid_list", [this] { seams.load_userid_list ? seams.load_userid_list() : default_userid_list(); }},
        {"locale_formatting", [this] { apply_locale_formatting(); }},
        {"show the last account", [this] { show_last_account(); }},
        {"import_ini_file and the first query", [this] { restore_view(); }},
        {"sum_grid", [this] { views_->sum_grid(); }},
        {"change_active_buttons", [this] { change_active_buttons(); }},
        {"calculate_time", [this] { core::calculate_time(ctx_); }},
        {"switch off the browser meter", [this] { if (browser_) browser_->meter().setVisible(false); }},
        {"check_database_conversion", [this] {
             end_program_ = core::check_database_conversion(ctx_.db_main, ctx_.prompter, ctx_.database_path(), launch_);
         }},
        {"window caption", [this] { set_window_caption(views_->window_caption()); }},
        {"schedule time presets", [this] { set_schedule_presets(); }},
    };
}

bool frmmainfrm::Form_Load()
{
    const ui::BusyCursor busy;
    help_file_ = ctx_.folder_file(QStringLiteral("/GAVELRY V3.chm"));
    const std::vector<LoadStep> steps = load_steps();
    // The converter takes over an older book: nothing after that step runs.
    const auto conversion = std::find_if(steps.begin(), steps.end(), [](const LoadStep& s) {
        return QLatin1String(s.name) == QLatin1String("check_database_conversion");
    });
    run_load_steps({steps.begin(), conversion + 1}, ctx_.prompter);
    if (end_program_)
        return false;
    run_load_steps({conversion + 1, steps.end()}, ctx_.prompter);
    follow_writing_commands();
    design_size_ = size();
    design_font_ = font();
    return true;
}

void frmmainfrm::follow_writing_commands()
{
    const auto followed = [this](QObject* command) {
        for (const QPointer<QObject>& f : followed_commands_)
            if (f == command)
                return true;
        followed_commands_.emplace_back(command);
        return false;
    };
    // Handlers wired after the window loads run after this slot, so the
    // re-read waits for the command to return.
    const auto ended = [this] { command_started(); };
    QList<QAction*> actions = findChildren<QAction*>();
    actions += navigation_->findChildren<QAction*>();
    for (QAction* action : actions)
        if (!action->menu() && !followed(action))
            connect(action, &QAction::triggered, this, ended);
    for (QToolBar* bar : findChildren<QToolBar*>())
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (!button->defaultAction() && !followed(button))
                connect(button, &QToolButton::clicked, this, ended);
    if (!followed(list_bar_)) {
        connect(list_bar_, &navigation::ListBar::item_clicked, this, ended);
        connect(list_bar_, &navigation::ListBar::item_right_clicked, this, ended);
    }
}

namespace {

// Runs `done` when Qt deletes it as it deletes an object deleted later; a
// window that ends first deletes it with nothing run.
class CommandEnd final : public QObject {
public:
    CommandEnd(QObject& window, std::function<void()> done) : QObject(&window), done_(std::move(done)) {}

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::DeferredDelete)
            return QObject::event(e);
        const std::function<void()> done = std::move(done_);
        QObject::event(e);
        done();
        return true;
    }

private:
    std::function<void()> done_;
};

}

void frmmainfrm::command_started()
{
    // The command's end is taken once control is back in the loop or event
    // the command was started from, as Qt deletes an object deleted later:
    // never inside a loop or a turn of the command's own (long work's
    // window, a box, a wait that paints), where the view read again would
    // be one the command is still writing.
    auto* end = new CommandEnd(*this, [this] { after_command(); });
    auto* later = new QDeferredDeleteEvent;
    QCoreApplication::postEvent(end, later);
    if (later->loopLevel() > 0)
        return;
    // A direct call, outside every event and loop: Qt would delete it in the
    // command's own loop. Taken at the first turn back outside every loop.
    QCoreApplication::removePostedEvents(end, QEvent::DeferredDelete);
    delete end;
    after_direct_call();
}

void frmmainfrm::after_direct_call()
{
    QTimer::singleShot(0, this, [this] {
        if (QThread::currentThread()->loopLevel() > 0)
            after_direct_call();
        else
            after_command();
    });
}

void frmmainfrm::after_command()
{
    // A box left open after the command (not its own loop) is answered first.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(100, this, [this] { after_command(); });
        return;
    }
    // A command the start stopped leaves the row as the user left it.
    if (ctx_.command_start.stopped())
        return;
    views_->command_ended();
}

void frmmainfrm::restore_geometry()
{
    const core::WindowGeometry g = core::read_window_geometry(ctx_.settings, ctx_.locale);
    const double dpi = logicalDpiX();
    QSize size = this->size();
    QPoint at = pos();
    // Nothing stored (a first start), or a size that is no size (text, a
    // negative or out-of-range number): the designed 11445 by 9000 twips cut
    // the page captions and lists short, so the window takes what its
    // contents ask for, within the screen less room for a title bar.
    const bool stored_size = ctx_.settings.contains(core::setting::screen_width)
                             && ctx_.settings.contains(core::setting::screen_height) && g.width && g.height
                             && *g.width > 0 && *g.height > 0
                             && core::twips_to_pixels(*g.width, dpi) > 0 && core::twips_to_pixels(*g.height, logicalDpiY()) > 0;
    if (stored_size) {
        size = QSize(core::twips_to_pixels(*g.width, dpi), core::twips_to_pixels(*g.height, logicalDpiY()));
    } else {
        ensurePolished();
        const QSize designed(core::twips_to_pixels(11445, dpi), core::twips_to_pixels(9000, logicalDpiY()));
        QSize available = designed;
        if (const QScreen* s = screen()) {
            const int title_bar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
            available = s->availableGeometry().size() - QSize(0, title_bar);
        }
        QSize wanted = sizeHint();
        // A page's scroll area asks for less than its page: ask for the tallest page whole.
        int tallest = 0;
        for (int i = 0; i < SSTab1_->count(); ++i)
            if (const QWidget* p = page(i))
                tallest = std::max(tallest, p->sizeHint().height());
        if (const QWidget* shown = SSTab1_->currentWidget())
            wanted.rheight() += std::max(0, tallest - shown->sizeHint().height());
        size = first_start_size(wanted, designed, available);
    }
    if (g.left)
        at.setX(core::twips_to_pixels(*g.left, dpi));
    if (g.top)
        at.setY(core::twips_to_pixels(*g.top, logicalDpiY()));
    resize(size);
    // A place stored on a screen that is gone (or text that made it far off) opens on the screen.
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    move(reachable_position(at, size, screens));
}

void frmmainfrm::fill_fixed_lists()
{
    for (const FixedList& list : fixed_lists()) {
        auto* box = findChild<QComboBox*>(QString::fromLatin1(list.object_name));
        if (!box)
            continue;
        const QSignalBlocker quiet(box);
        fill_fixed_list(*box, list.entries);
        if (list.shown_text) {
            show_list_text(*box, QString::fromUtf8(list.shown_text));
            // The signals are quiet here, yet the filter must take the field shown.
            if (box == view_bar_->field_lst)
                field_lst_Click();
            continue;
        }
        // The backup interval: the stored position, none when it is out of range.
        bool ok = false;
        const int index = ctx_.settings.get(core::setting::backupevery).trimmed().toInt(&ok);
        box->setCurrentIndex(ok && index >= 0 && index < box->count() ? index : -1);
    }
}

void frmmainfrm::default_userid_list()
{
    QComboBox& list = *view_bar_->Userid_lst;
    const QSignalBlocker quiet(&list);
    list.clear();
    core::AppContext& c = ctx_;
    for (c.rs_setup.move_first(); !c.rs_setup.eof(); c.rs_setup.move_next())
        list.addItem(c.rs_setup.field(QStringLiteral("Userid")).toString());
    c.rs_setup.move_last();
}

void frmmainfrm::apply_locale_formatting()
{
    const core::LocaleFormatting formatting = core::locale_formatting(ctx_.locale_strings);
    for (const core::EditControlFormat& f : formatting.controls) {
        QWidget* w = findChild<QWidget*>(f.name);
        if (!w)
            continue;
        if (f.decimal_separator)
            w->setProperty("decimal_separator", *f.decimal_separator);
        if (f.text)
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->setText(*f.text);
    }
    for (const QString& name : formatting.date_controls)
        if (auto* edit = findChild<QDateTimeEdit*>(name))
            edit->setDisplayFormat(formatting.dates_day_first ? QStringLiteral("dd/MM/yyyy HH:mm")
                                                              : QStringLiteral("MM/dd/yyyy HH:mm"));
}

void frmmainfrm::show_last_account()
{
    // The last setup row's account; with no rows the list keeps "Userid".
    QString userid = QStringLiteral("Userid");
    if (ctx_.rs_setup.record_count() > 0) {
        ctx_.rs_setup.move_last();
        userid = ctx_.rs_setup.field(QStringLiteral("Userid")).toString();
    }
    ctx_.selection.userid = userid;
    show_list_text(*view_bar_->Userid_lst, userid);
}

void frmmainfrm::count_after_first_paint()
{
    new AfterFirstPaint(*this, [this] { views_->complete_first_query(); });
}

void frmmainfrm::restore_view()
{
    core::ViewSelection& s = ctx_.selection;
    const core::GyIniRead saved = core::read_gy_ini(ctx_.folder_file(core::gy_ini_name()));
    // The window shows with the view's first screen; a large view's count
    // and total come once it has been painted.
    views_->count_after_first_screen();
    count_after_first_paint();
    if (saved.ini_read_failed) {
        views_->load_default_view();
        ctx_.status_bar.show_status(QStringLiteral("Couldn't import ini file. Default values loaded."));
    } else {
        s.auction_type = saved.view.view_type;
        // An account that has gone since keeps the last setup row's (the saved
        // query itself is never run: the view is rebuilt from the lists).
        if (view_bar_->Userid_lst->findText(saved.view.userid, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            s.userid = saved.view.userid;
        s.status = saved.view.status;
        s.site = saved.view.site;
        views_->set_select_clause(s.layout());
        // A status the layout does not offer would leave the view unfiltered
        // under a list text that says otherwise.
        if (!views_->status_entries().contains(s.status))
            s.status = QStringLiteral("All Auctions");
        views_->reset_order_clause();
        views_->auction_filter();
        ctx_.status_bar.show_status(QStringLiteral("Values from last saved query loaded."));
    }
    ViewBar& bar = *view_bar_;
    show_list_text(*bar.Auction_type_lst, s.auction_type);
    show_list_text(*bar.Userid_lst, s.userid);
    {
        const QSignalBlocker quiet(bar.Auction_status_lst);
        bar.Auction_status_lst->clear();
        bar.Auction_status_lst->addItems(views_->status_entries());
    }
    show_list_text(*bar.Auction_status_lst, s.status);
    show_list_text(*bar.site_lst, s.site);
    // The list bar and the Lister's tab follow the layout of the view restored,
    // as a switch of layouts makes them.
    add_remove_listbar_icons();
    set_page_enabled(lister_page, s.seller_layout());
}

void frmmainfrm::set_schedule_presets()
{
    // The boxes are in the seller's clock: the moment they show is the one sent.
    const QDateTime t = core::ebay_time_as_local(ctx_.ebay_time);
    if (!t.isValid())
        return;
    if (auto* time = findChild<QTimeEdit*>(QStringLiteral("ctDEdit1_5")))
        time->setTime(QTime(t.time().hour(), t.time().minute()));
    // The whole date: a control that kept its own year could propose a
    // listing start years in the past.
    if (auto* date = findChild<QDateEdit*>(QStringLiteral("ctDate1")))
        date->setDate(t.date());
}

void frmmainfrm::Form_Activate()
{
    if (activating_)
        return;
    activating_ = true;
    const auto done = qScopeGuard([this] { activating_ = false; });
    try {
        if (ctx_.selection.userid == QLatin1String("No Userid Set") && seams.setupwizard)
            seams.setupwizard();
        // Listing preferences only when the account is new to this window, so an
        // unsaved preference survives a trip to a dialog and back.
        if (!lister_settings_loaded_ || activated_userid_ != ctx_.selection.userid) {
            if (seams.change_user_id)
                seams.change_user_id();
            if (seams.load_lister_settings)
                seams.load_lister_settings();
            lister_settings_loaded_ = true;
            activated_userid_ = ctx_.selection.userid;
        }
        apply_font_sizing();
    } catch (const db::DbError& e) {
        // No setup or Misc row: the activation ends here, as the old window did.
        if (e.code() != db::DbErrorCode::NoCurrentRow)
            ctx_.prompter.critical(QStringLiteral("Error message is: ") + cause::ending(e.message()));
    } catch (const std::exception& e) {
        ctx_.prompter.critical(QStringLiteral("Error message is: ") + error_text(e));
    }
}

void frmmainfrm::apply_font_sizing()
{
    if (ctx_.rs_misc.record_count() == 0)
        return;
    ctx_.rs_misc.move_first();
    const QVariant value = ctx_.rs_misc.field(QStringLiteral("fontsizing"));
    if (value.isNull())
        return;
    font_sizing_ = value.toLongLong() != 0;
    if (!font_sizing_)
        setFont(design_font_);
}

void frmmainfrm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!font_sizing_ || design_size_.isEmpty() || design_font_.pointSizeF() <= 0)
        return;
    const double factor = std::clamp(std::min(double(width()) / design_size_.width(),
                                              double(height()) / design_size_.height()), 0.75, 2.0);
    QFont scaled = design_font_;
    scaled.setPointSizeF(design_font_.pointSizeF() * factor);
    setFont(scaled);
}

void frmmainfrm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmmainfrm::field_lst_Click()
{
    views_->field_lst_select(view_bar_->field_lst->currentText());
}

void frmmainfrm::change_active_buttons()
{
    apply_layout(*this, ctx_.selection.auction_type);
}

void frmmainfrm::add_remove_listbar_icons()
{
    if (seams.add_remove_listbar_icons)
        seams.add_remove_listbar_icons();
}

int frmmainfrm::current_page() const
{
    return SSTab1_->currentIndex();
}

void frmmainfrm::set_current_page(int page)
{
    // Setting the page already shown runs nothing; another page runs tab_refresh.
    SSTab1_->setCurrentIndex(page);
}

void frmmainfrm::set_page_enabled(int page, bool enabled)
{
    if (navigation_)
        navigation_->enable_page(page, enabled);
    else
        SSTab1_->setTabEnabled(page, enabled);
}

void frmmainfrm::tab_refresh()
{
    if (seams.tab_refresh)
        seams.tab_refresh();
}

void frmmainfrm::set_window_caption(const QString& caption)
{
    setWindowTitle(caption);
}

void frmmainfrm::calculate_fee_display()
{
    panel_->calculate_fee_display();
}

}

namespace gavelry::mainwindow {

void frmmainfrm::exit_program()
{
    if (exiting_)
        return;
    // Quit saves what it can and asks once about the rest; only a box
    // holding text it refuses keeps it (a command that started Quit has
    // asked already: nothing is left to ask about).
    if (!ctx_.command_start.begin(core::CommandKind::quits))
        return;
    exiting_ = true;
    const auto* interval = findChild<QComboBox*>(QStringLiteral("Combo1_1"));
    const int backup_interval = interval ? interval->currentIndex() : -1;
    // There is no way back from here: a step that fails is reported and the next one runs.
    const LoadStep steps[] = {
        // A row edited and not yet saved is saved, as a page change would.
        {"save_data_changed", [this] { views_->save_data_changed(); }},
        {"save_user_settings",
         [this] {
             if (const QString why = save_user_settings(); !why.isEmpty() && !view_left_)
                 say_view_not_kept(ctx_, why);
         }},
        {"backup", [this, backup_interval] { offer_backup(ctx_, backup_interval); }},
    };
    run_load_steps(steps, ctx_.prompter, QString());
    leave_screen();
    if (about_)
        about_->close();
    if (program_end_)
        program_end_();
}

void frmmainfrm::leave_screen()
{
    hide();
    // Off the screen now, not after the seconds the end itself takes (the
    // browser's engine, the book's last write): the loop does not turn again
    // to hand the hiding to the display.
    QGuiApplication::sync();
}

void frmmainfrm::leave_program()
{
    if (exiting_)
        return;
    exiting_ = true;
    left_without_account_ = true;
    leave_screen();
    if (program_end_)
        program_end_();
}

QString frmmainfrm::save_user_settings()
{
    // A minimized window stores its normal size.
    if (isMinimized())
        showNormal();
    const double dpi_x = logicalDpiX();
    const double dpi_y = logicalDpiY();
    const WindowPlacement placement{core::pixels_to_twips(width(), dpi_x), core::pixels_to_twips(height(), dpi_y),
                                    core::pixels_to_twips(x(), dpi_x), core::pixels_to_twips(y(), dpi_y)};
    const core::ViewSelection& s = ctx_.selection;
    ShownView view;
    view.seller_record_count = views_->seller().record_count();
    view.free_filter_checked = views_->apply_flt_chk();
    view.auction_type = s.auction_type;
    view.userid = s.userid;
    view.status = s.status;
    view.site = s.site;
    view.query = views_->saved_query_text();
    return mainwindow::save_user_settings(ctx_, placement, view);
}

void frmmainfrm::closeEvent(QCloseEvent* event)
{
    // Closed while a call blocks the window: closed again once it has ended.
    if (quit_hold_->hold([this] { close(); })) {
        event->ignore();
        return;
    }
    // Closing is Quit: it waits while a box holds text it refuses.
    exit_program();
    if (!exiting_) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmmainfrm::about_menu_Click()
{
    if (!about_) {
        about_ = new startup(ctx_.locale, this);
        about_->setAttribute(Qt::WA_DeleteOnClose);
        about_->make_about_box();
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
    about_->Form_Activate();
}

}
