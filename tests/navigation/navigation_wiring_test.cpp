/*
 * Drives NavigationWiring through a shown QMainWindow. The constructor builds tab pages, a list
 * bar, combo boxes, check boxes, line and date editors, a meter, a record toolbar and a status
 * panel under the object names the wiring uses, then builds the list bar and waits for the window
 * to become active. Tests act as a user would, changing tabs, pressing function keys, clicking
 * list bar items or sending a tool tip event, and read what changed on the widgets, the book's
 * status bar and prompter, and the calls the commands recorded.
 */
#include "navigation_fixture.h"

#include "navigation/list_bar.h"
#include "navigation/navigation_wiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace gavelry::test {
namespace {

using navigation::NavigationWiring;
using navigation::PageRefresh;

// A main window with the named controls the navigation touches, wired as
// the program wires it.
class NavigationWiringTest : public ::testing::Test {
protected:
    NavigationWiringTest()
    {
        ctx().db_main.execute(QStringLiteral("UPDATE setup SET Userid = 'alice'"));
        ctx().selection.userid = QStringLiteral("alice");

        for (const char* name : {"File_menu", "db_menu"})
            window.menuBar()->addMenu(QLatin1String(name))->setObjectName(QLatin1String(name));
        QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
        help->setObjectName(QStringLiteral("help_menu"));

        auto* central = new QWidget(&window);
        window.setCentralWidget(central);
        tabs = new QTabWidget(central);
        // The tab order sets the page numbers the tests use: 0 is the list view, 1 details, 2
        // contact, 4 the browser, 7 reports and 8 setup.
        for (const char* caption : {"Multi List View (F2)", "Auction Details (F3)", "Contact Details (F4)", "Image (F5)",
                                    "Browser (F6)", "Lister (F7)", "Email (F8)", "Reports (F9)", "Setup (F11)",
                                    "Adv. Edit"})
            tabs->addTab(new QWidget, QLatin1String(caption));
        bar = new navigation::ListBar(central);
        bar->add_group(QStringLiteral("Tasks"));
        for (const char* name : {"Auction_type_lst", "Userid_lst", "site_lst", "Auction_status_lst"})
            (new QComboBox(central))->setObjectName(QLatin1String(name));
        for (const char* name : {"Apply_flt_chk", "setup_chk_1", "setup_chk_6"})
            (new QCheckBox(central))->setObjectName(QLatin1String(name));
        for (const char* name : {"setup_txt_0", "setup_txt_1", "db_seller_action_control", "db_bidder_action_control"})
            (new QLineEdit(central))->setObjectName(QLatin1String(name));
        (new QProgressBar(central))->setObjectName(QStringLiteral("ctMeter1"));
        auto* record_bar = new QToolBar(central);
        record_bar->setObjectName(QStringLiteral("ctToolBar2"));
        for (const char* caption :
             {"Send Feedback", "Copy Address", "Print Mailing Label", "Print Envelope", "Print Invoice", "Get Name"})
            record_bar->addAction(QLatin1String(caption));
        // Date editors 3 and 4 carry their element number in their names; the reports test reads
        // both.
        for (int element : {3, 4}) {
            auto* editor = new QDateEdit(central);
            editor->setObjectName(QStringLiteral("ctDEdit1_%1").arg(element));
            editor->setDisplayFormat(QStringLiteral("dd/MM/yy"));
        }
        panel = new QLabel(QStringLiteral("Ready"), window.statusBar());
        window.statusBar()->addWidget(panel);

        wiring = std::make_unique<NavigationWiring>(
            ctx(), NavigationWiring::Widgets{&window, tabs, bar, window.menuBar(), nullptr, window.statusBar()},
            navigation::PageRefreshLinks{}, commands());
        wiring->build_listbar_at_load();
        window.resize(900, 700);
        window.show();
        // The key clicks in the tests reach the window's shortcuts only while it is the active
        // window, so the constructor waits for that.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    core::AppContext& ctx() { return book.context(); }

    navigation::ListBarCommands commands()
    {
        navigation::ListBarCommands c;
        c.exit_program = [this] { calls << "exit_program"; };
        c.import_sellerevents_API = [this] { calls << "events"; };
        // Notes the override cursor's shape, or -1 with none, then raises the error flag so the
        // wizard stops after this import.
        c.import_sellerlisting_API = [this] {
            calls << "listing";
            cursor_during_import = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
            ctx().ebay_error_flag = true;
        };
        c.import_seller_transactions_API = [this] { calls << "transactions"; };
        // Throws so a test can check the failure is shown in a message rather than passed on.
        c.add_new_auction = [] { throw std::runtime_error("The book is read-only."); };
        c.import_transactions_period = [this](int item) { calls << QStringLiteral("transactions period %1").arg(item); };
        return c;
    }

    QWidget* control(const char* name) { return window.findChild<QWidget*>(QLatin1String(name)); }

    // Shows group g of the list bar and clicks item i with the button.
    void click_item(int g, int i, Qt::MouseButton button = Qt::LeftButton)
    {
        bar->open(g);
        QApplication::processEvents();
        QListWidget* list = bar->item_list(g);
        QTest::mouseClick(list->viewport(), button, {}, bar->item_rect(g, i).center());
    }

    TempBook book;
    QMainWindow window;
    QTabWidget* tabs = nullptr;
    navigation::ListBar* bar = nullptr;
    QLabel* panel = nullptr;
    QStringList calls;
    // -2 means the listing import never ran, kept apart from -1 for no override cursor.
    int cursor_during_import = -2;
    std::unique_ptr<NavigationWiring> wiring;
};

TEST_F(NavigationWiringTest, EachPageChosenShowsItsStatusAndTheSamePageRunsNothing)
{
    const std::vector<std::pair<int, QString>> pages{
        {1, PageRefresh::details_status}, {2, PageRefresh::client_status}, {3, PageRefresh::image_status},
        {5, PageRefresh::lister_status},  {6, PageRefresh::email_status},  {7, PageRefresh::reports_status},
        {0, PageRefresh::list_status}};
    // The list ends on page 0, and QTabWidget sends no change when the index is already current,
    // so the status set afterwards stays.
    for (const auto& [page, status] : pages) {
        tabs->setCurrentIndex(page);
        EXPECT_EQ(book.status_bar.status(), status) << page;
        EXPECT_EQ(tabs->property("help_topic").toInt(), PageRefresh::help_topic(page));
    }
    book.status_bar.show_status(QStringLiteral("untouched"));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("untouched"));
}

TEST_F(NavigationWiringTest, PageRefreshSetsTheNamedControls)
{
    // The browser page shows the meter and the contact page hides it; on the contact page record
    // action 2 is enabled and action 3 disabled.
    tabs->setCurrentIndex(4);
    EXPECT_TRUE(control("ctMeter1")->isVisible());
    tabs->setCurrentIndex(2);
    EXPECT_FALSE(control("ctMeter1")->isVisible());
    const auto actions = window.findChild<QToolBar*>(QStringLiteral("ctToolBar2"))->actions();
    EXPECT_TRUE(actions[2]->isEnabled());
    EXPECT_FALSE(actions[3]->isEnabled());

    tabs->setCurrentIndex(6);
    EXPECT_FALSE(control("db_seller_action_control")->isEnabled());
    EXPECT_FALSE(control("Apply_flt_chk")->isEnabled());

    // The reports page sets its start editor to one month before the clock and its end editor to
    // the clock's day.
    book.clock.set(QDateTime(QDate(2007, 5, 24), QTime(9, 0)));
    tabs->setCurrentIndex(7);
    EXPECT_TRUE(control("db_bidder_action_control")->isEnabled());
    EXPECT_EQ(window.findChild<QDateEdit*>(QStringLiteral("ctDEdit1_3"))->date(), QDate(2007, 4, 24));
    EXPECT_EQ(window.findChild<QDateEdit*>(QStringLiteral("ctDEdit1_4"))->date(), QDate(2007, 5, 24));
}

TEST_F(NavigationWiringTest, SetupPageLocksTheWindowUntilReleased)
{
    // This setting shows as setup_chk_1 checked once F11 opens the setup page.
    ctx().db_main.execute(QStringLiteral("UPDATE setup SET mailconnecttype = 2"));
    QTest::keyClick(&window, Qt::Key_F11);
    ASSERT_EQ(tabs->currentIndex(), 8);
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("setup_chk_1"))->isChecked());
    EXPECT_EQ(book.status_bar.status(), PageRefresh::setup_status);
    // While setup is open only its own tab stays enabled.
    for (int page = 0; page < tabs->count(); ++page)
        EXPECT_EQ(tabs->isTabEnabled(page), page == 8) << page;
    for (const char* name : {"Auction_type_lst", "Userid_lst", "site_lst", "Auction_status_lst", "ctListBar1",
                             "Apply_flt_chk", "tab_views_mnu", "File_menu", "db_menu", "help_menu", "setup_txt_0"})
        EXPECT_FALSE(control(name)->isEnabled()) << name;

    // The function keys and the list bar do nothing meanwhile.
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(tabs->currentIndex(), 8);

    // enable_tabs releases the lock, returns to the list page and enables the controls again, but
    // leaves the setup text boxes disabled.
    wiring->enable_tabs();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(book.status_bar.status(), PageRefresh::list_status);
    for (int page = 0; page < tabs->count(); ++page)
        EXPECT_TRUE(tabs->isTabEnabled(page)) << page;
    for (const char* name : {"Auction_type_lst", "ctListBar1", "tab_views_mnu", "help_menu", "File_menu"})
        EXPECT_TRUE(control(name)->isEnabled()) << name;
    EXPECT_FALSE(control("setup_txt_0")->isEnabled());
    EXPECT_FALSE(control("setup_txt_1")->isEnabled());
}

TEST_F(NavigationWiringTest, FunctionKeysShowTheirPages)
{
    // F6 comes after F9 so each key changes the page; F10 has no page and leaves the page 0 chosen
    // by F2.
    const std::vector<std::pair<Qt::Key, int>> keys{{Qt::Key_F3, 1}, {Qt::Key_F4, 2}, {Qt::Key_F5, 3},
                                                    {Qt::Key_F7, 5}, {Qt::Key_F8, 6}, {Qt::Key_F9, 7},
                                                    {Qt::Key_F6, 4}, {Qt::Key_F2, 0}};
    for (const auto& [key, page] : keys) {
        QTest::keyClick(&window, key);
        EXPECT_EQ(tabs->currentIndex(), page) << page;
    }
    QTest::keyClick(&window, Qt::Key_F10);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(wiring->tab_views_mnu()->actions().size(), 9);
    EXPECT_EQ(wiring->tab_views_mnu()->title(), QStringLiteral("Tab Views"));
}

TEST_F(NavigationWiringTest, HelpContentsWithoutTheGuideSaysWhereItWasLookedFor)
{
    auto* contents = window.findChild<QAction*>(QStringLiteral("getstart_menu"));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->shortcut(), QKeySequence(Qt::Key_F1));
    // With no guide file where it looks, F1 shows one message ending with the path it tried.
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.endsWith(QStringLiteral("/share/gavelry/guide/index.html")))
        << book.prompter.shown[0].text.toStdString();
}

// A desktop without a web browser: xdg-open fails after it has started, and
// the box names the guide's file so the user can open it by hand.
TEST_F(NavigationWiringTest, HelpContentsWithoutAWebBrowserNamesTheGuidesFile)
{
    QTemporaryDir dir;
    const QString guide = dir.filePath(QStringLiteral("share/gavelry/guide/index.html"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(guide).absolutePath()));
    QFile page(guide);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><title>Gavelry User Guide</title>");
    page.close();
    // A script named xdg-open, placed first on PATH, prints an error and exits 3, so the open
    // starts and then fails.
    QFile opener(dir.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit() + ':' + path);
    wiring->menus().set_user_guide(guide);

    QTest::keyClick(&window, Qt::Key_F1);
    // The failure arrives after the process ends, so the test waits up to five seconds before
    // restoring PATH.
    QTRY_COMPARE_WITH_TIMEOUT(book.prompter.shown.size(), size_t(1), 5000);
    qputenv("PATH", path);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Contents"));
    EXPECT_EQ(book.prompter.shown[0].text,
              QStringLiteral("No web browser could be started for the user guide. Open this file in one:\n") + guide);
}

TEST_F(NavigationWiringTest, ClickOnQuitRunsTheExit)
{
    click_item(3, 1);
    EXPECT_EQ(calls, QStringList{"exit_program"});
}

TEST_F(NavigationWiringTest, ImportWizardStopsAtTheErrorWithTheNormalPointer)
{
    // The events and listing imports run, the listing import sees the wait cursor, and after the
    // stop no override cursor remains.
    click_item(1, 2);
    EXPECT_EQ(calls, QStringList({"events", "listing"}));
    EXPECT_EQ(cursor_during_import, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(NavigationWiringTest, RightClickOpensThePeriodMenuAndItsItemRunsTheImport)
{
    QMenu* menu = wiring->period_menu(navigation::PeriodMenu::transactions);
    // Before any right click the menu's first action has no text; the click fills in the captions.
    EXPECT_TRUE(menu->actions().front()->text().isEmpty());
    click_item(1, 7, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Since Last Month"));
    EXPECT_EQ(menu->actions().last()->objectName(), QStringLiteral("imp_transactions_last28day_update_mnu"));
    // Triggering the third action runs the transactions import with period 2, the action's index.
    menu->actions()[2]->trigger();
    menu->hide();
    EXPECT_EQ(calls, QStringList{"transactions period 2"});
}

TEST_F(NavigationWiringTest, TipFollowsTheItemUnderThePointer)
{
    bar->open(2);
    QApplication::processEvents();
    QListWidget* list = bar->item_list(2);
    const QPoint at = bar->item_rect(2, 4).center();
    // A ToolTip help event at the centre of Database item 4, in viewport and in global
    // coordinates, makes the bar show that item's tip.
    QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &tip);
    EXPECT_EQ(bar->toolTip(), QStringLiteral("Delete Currently Displayed Auction"));
}

TEST_F(NavigationWiringTest, AFailingCommandIsShownNotThrown)
{
    // The exception thrown by add_new_auction is caught; the message names the item's caption and
    // ends with the exception's text.
    click_item(2, 2);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("\"Add Auction\" was not completed.\n"
                                                          "What you typed is kept; the command can be run again.\n"
                                                          "The book is read-only."));
}

TEST_F(NavigationWiringTest, LoadGivesTheListBarItsStoredColour)
{
    const QColor designed = bar->background();
    // Text that is not a colour leaves the designed background; each rebuild starts from the first
    // group and again gives the four seller groups.
    book.settings.set(core::setting::listbar, QStringLiteral("not a colour"));
    bar->clear_to_first_group();
    wiring->build_listbar_at_load();
    EXPECT_EQ(bar->background(), designed);
    EXPECT_EQ(bar->group_count(), 4);

    // Red in the low byte, as the old program kept colours.
    book.settings.set(core::setting::listbar, QStringLiteral("255"));
    bar->clear_to_first_group();
    wiring->build_listbar_at_load();
    EXPECT_EQ(bar->background(), QColor(255, 0, 0));
}

TEST_F(NavigationWiringTest, StatusBarClickCopiesTheFirstPanel)
{
    book.status_bar.show_status(QStringLiteral("Records Returned: 12"));
    // A click on the first panel copies its text to the system clipboard.
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Records Returned: 12"));
}

}
}
