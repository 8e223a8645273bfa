#include "real_boxes.h"
#include "seller_window.h"

#include "mainwindow/pages.h"
#include "platform/ui/scroll_into_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("rheinufer_antik");
const std::string ebay_token = "AgAAAA**rheinufer&antik==";

// The box left holding text the program refuses, the cursor still in it.
enum class Held { min_bid, region_list, status_date };
// The road the seller takes away from it: one move each.
enum class Road {
    alt_d,
    alt_l,
    alt_h,
    f2,
    f9,
    f11,
    ctrl_tab,
    ctrl_shift_tab,
    tab_click,
    quick_import,
    menu_by_mouse,
    // A click into the box beside it on the same page.
    click_beside,
    // The keyboard handed to the next or the previous box.
    tab_key,
    shift_tab_key,
    // Commands that open a box of their own.
    support_forum,
    forum_menu,
    update_check_menu,
    about_menu
};

struct RoadCase {
    const char* name;
    Held held;
    Road road;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

// What each held box is typed, how it is refused, and its correction, in
// a Dutch desktop's numbers.
struct HeldBox {
    int page;
    QString typed;
    QString title;
    QString refusal;
    QString correction;
};

HeldBox held_box(Held held)
{
    switch (held) {
    case Held::min_bid:
        return {mainwindow::auction_details_page, QStringLiteral("5,555"), QStringLiteral("Invalid Entry"),
                QStringLiteral("\"Min Bid\" must be an amount with at most two decimals."), QStringLiteral("5,55")};
    case Held::status_date:
        return {mainwindow::auction_details_page, QStringLiteral("31-02-2027"), QStringLiteral("Invalid Entry"),
                QStringLiteral("\"Status Date\" must be a date in the form dd-mm-yyyy."), QStringLiteral("28-02-2027")};
    case Held::region_list: break;
    }
    return {mainwindow::lister_page, QStringLiteral("XX-Nirgendwo"), QStringLiteral("Listing Preferences"),
            QStringLiteral("\"List Items Regionally\" must be one of the list's entries."), QStringLiteral("NY-New York")};
}

// The window main composes over a Dutch seller's book with one live auction,
// current; its boxes are the program's own modal message boxes, each
// answered with Return once it is up.
class RefusalBoxRoads : public test::SellerWindow, public ::testing::WithParamInterface<RoadCase> {
protected:
    RefusalBoxRoads() : SellerWindow(seller, ebay_token, QLocale(QLocale::Dutch, QLocale::Netherlands))
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, Minbid, "
                                         "Price, start, \"End\") VALUES ('226734190528', 'Jugendstil Zinnkanne, WMF, um 1905, "
                                         "gepunzt, Höhe 28 cm, kleine Delle am Fuß, sonst sehr gut', ?, 'eBay', 0, 0, "
                                         "1, 120000, 0, '2026-12-12 18:00:00', '2026-12-19 18:00:00')"),
                          {seller});
        rowid = book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        select_row(rowid);
        shown().clear();
        // Every box is the real one, with its own loop, until Return closes it.
        composed.no_dialogs.stop();
    }

    QLineEdit& min_bid() { return w<QLineEdit>("Minbid_txt_0"); }
    QComboBox& region() { return w<QComboBox>("list_region_combo"); }
    QLineEdit& line_of(Held held)
    {
        switch (held) {
        case Held::min_bid: return min_bid();
        case Held::status_date: return w<QLineEdit>("status_date_txt_0");
        case Held::region_list: break;
        }
        return *region().lineEdit();
    }
    // A box beside it on the same page, where the seller clicks next.
    QLineEdit& line_beside(Held held)
    {
        return held == Held::region_list ? *w<QComboBox>("country_loc_combo").lineEdit() : w<QLineEdit>("Reserve_txt_0");
    }
    QVariant stored_region() { return book.db().scalar(QStringLiteral("SELECT listregionally FROM setup WHERE Userid = ?"), {seller}); }

    static QWidget* keyboard() { return QApplication::focusWidget(); }
    static std::string keyboard_name()
    {
        return keyboard() ? keyboard()->metaObject()->className() + std::string(" ") + keyboard()->objectName().toStdString()
                          : std::string("nothing");
    }

    // The box's page by its key, the box clicked, its text typed over; the
    // cursor stays in it.
    void type_into(Held held, const QString& text)
    {
        held_ = held;
        const HeldBox box = held_box(held);
        press_key(box.page == mainwindow::lister_page ? Qt::Key_F7 : Qt::Key_F3);
        ASSERT_EQ(window().current_page(), box.page);
        if (held == Held::region_list)
            open_lister_tab("schedule_tab");
        QLineEdit& line = line_of(held);
        ui::scroll_into_view(line);
        QApplication::processEvents();
        QTest::mouseClick(&line, Qt::LeftButton, {}, line.rect().center());
        QApplication::processEvents();
        ASSERT_TRUE(line.hasFocus()) << keyboard_name();
        QTest::keyClick(keyboard(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(keyboard(), text);
        ASSERT_EQ(line.text(), text);
    }

    // The menu bar's menu opened by its Alt key, then its entry that stores
    // chosen with the arrow keys and Return.
    void by_alt_key(Qt::Key letter, const char* entry, const char* submenu = nullptr)
    {
        QTest::keyClick(keyboard(), letter, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the menu is open";
        EXPECT_TRUE(shown().empty()) << "a menu opened is no leaving: " << shown_texts();
        if (submenu) {
            auto* inner = menu->findChild<QMenu*>(QLatin1String(submenu));
            ASSERT_NE(inner, nullptr);
            menu->setActiveAction(inner->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
            ASSERT_EQ(QApplication::activePopupWidget(), inner);
            menu = inner;
        }
        auto* action = menu->findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    }

    void by_mouse(const char* menu_name, const char* entry)
    {
        QMenuBar& bar = *window().menuBar();
        auto* menu = window().findChild<QMenu*>(QLatin1String(menu_name));
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu->menuAction()).center());
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        EXPECT_TRUE(shown().empty()) << "a menu opened is no leaving: " << shown_texts();
        auto* action = menu->findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    void take(Road road)
    {
        switch (road) {
        case Road::alt_d: by_alt_key(Qt::Key_D, "del_mnu"); break;
        case Road::alt_l: by_alt_key(Qt::Key_L, "update_USA_catno_mnu", "update_catno_mnu"); break;
        case Road::alt_h: by_alt_key(Qt::Key_H, "Servername_mnu"); break;
        case Road::f2: QTest::keyClick(keyboard(), Qt::Key_F2); break;
        case Road::f9: QTest::keyClick(keyboard(), Qt::Key_F9); break;
        case Road::f11: QTest::keyClick(keyboard(), Qt::Key_F11); break;
        case Road::ctrl_tab: QTest::keyClick(keyboard(), Qt::Key_Tab, Qt::ControlModifier); break;
        case Road::ctrl_shift_tab: QTest::keyClick(keyboard(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); break;
        case Road::tab_click: {
            QTabBar& tabs = *window().SSTab1().tabBar();
            QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(mainwindow::list_page).center());
            break;
        }
        case Road::quick_import: click_list_bar({1, 3}); break;
        case Road::menu_by_mouse: by_mouse("db_menu", "del_mnu"); break;
        case Road::click_beside: {
            QLineEdit& beside = line_beside(held_);
            ui::scroll_into_view(beside);
            QApplication::processEvents();
            QTest::mouseClick(&beside, Qt::LeftButton, {}, beside.rect().center());
            break;
        }
        case Road::tab_key: QTest::keyClick(keyboard(), Qt::Key_Tab); break;
        case Road::shift_tab_key: QTest::keyClick(keyboard(), Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Road::support_forum: click_list_bar({3, 7}); break;
        case Road::forum_menu: by_mouse("help_menu", "otwa_mnu"); break;
        case Road::update_check_menu: by_mouse("help_menu", "Servername_mnu"); break;
        case Road::about_menu: by_mouse("help_menu", "about_menu"); break;
        }
        // The event that made the move has ended, and what it left to do.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // F2 after the correction: no box, the list shows, and the book holds it.
    void f2_stores_the_correction(Held held)
    {
        QTest::keyClick(keyboard(), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_EQ(window().current_page(), mainwindow::list_page);
        if (held == Held::min_bid)
            EXPECT_EQ(stored(rowid, "Minbid").toLongLong(), 55500);
        else if (held == Held::status_date)
            EXPECT_EQ(stored(rowid, "Status_date").toString(), QStringLiteral("2027-02-28"));
        else
            EXPECT_EQ(stored_region().toString(), QStringLiteral("34"));
    }

    test::RealBoxes boxes_{book.prompter, window()};
    qint64 rowid = -1;
    Held held_ = Held::min_bid;
};

}

// A menu key, a page key, Ctrl+Tab, a tab, a list bar entry or a menu entry
// taken while a box holds refused text: the program lives, one real box
// names the box, the page stays, nothing is stored or sent, and once the
// desktop gives the window the keyboard back the correction typed goes into
// the refused box, whose text is selected; the next move stores it and goes.
TEST_P(RefusalBoxRoads, OneBoxThePageStaysAndTheCorrectionLandsInTheBox)
{
    const RoadCase& c = GetParam();
    const HeldBox box = held_box(c.held);
    const QVariant bid_before = stored(rowid, "Minbid");
    const QVariant region_before = stored_region();
    type_into(c.held, box.typed);
    if (HasFatalFailure())
        return;
    shown().clear();
    const std::size_t sent = ebay.requests().size();

    take(c.road);
    if (HasFatalFailure())
        return;

    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(boxes_.over_another, 0);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, box.title);
    EXPECT_EQ(shown()[0].text, box.refusal);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu is left open";
    EXPECT_EQ(window().current_page(), box.page);
    EXPECT_EQ(ebay.requests().size(), sent) << "nothing is sent";
    EXPECT_EQ(stored(rowid, "Minbid"), bid_before);
    EXPECT_EQ(stored_region(), region_before);

    // The desktop gives the window the keyboard back after the box.
    QApplication::setActiveWindow(&window());
    QApplication::processEvents();
    QLineEdit& line = line_of(c.held);
    EXPECT_EQ(line.text(), box.typed);
    ASSERT_TRUE(line.hasFocus()) << keyboard_name();
    EXPECT_EQ(line.selectedText(), box.typed);

    shown().clear();
    QTest::keyClicks(keyboard(), box.correction);
    EXPECT_EQ(line.text(), box.correction);
    f2_stores_the_correction(c.held);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoad, RefusalBoxRoads,
    ::testing::Values(RoadCase{"MinBidAltD", Held::min_bid, Road::alt_d}, RoadCase{"MinBidAltL", Held::min_bid, Road::alt_l},
                      RoadCase{"MinBidAltH", Held::min_bid, Road::alt_h}, RoadCase{"MinBidF2", Held::min_bid, Road::f2},
                      RoadCase{"MinBidF9", Held::min_bid, Road::f9}, RoadCase{"MinBidCtrlTab", Held::min_bid, Road::ctrl_tab},
                      RoadCase{"MinBidCtrlShiftTab", Held::min_bid, Road::ctrl_shift_tab},
                      RoadCase{"MinBidTabClick", Held::min_bid, Road::tab_click},
                      RoadCase{"MinBidQuickImport", Held::min_bid, Road::quick_import},
                      RoadCase{"MinBidMenuByMouse", Held::min_bid, Road::menu_by_mouse},
                      RoadCase{"RegionListAltD", Held::region_list, Road::alt_d},
                      RoadCase{"RegionListAltL", Held::region_list, Road::alt_l},
                      RoadCase{"RegionListAltH", Held::region_list, Road::alt_h},
                      RoadCase{"RegionListF2", Held::region_list, Road::f2},
                      RoadCase{"RegionListF9", Held::region_list, Road::f9},
                      RoadCase{"RegionListCtrlTab", Held::region_list, Road::ctrl_tab},
                      RoadCase{"RegionListCtrlShiftTab", Held::region_list, Road::ctrl_shift_tab},
                      RoadCase{"RegionListTabClick", Held::region_list, Road::tab_click},
                      RoadCase{"RegionListQuickImport", Held::region_list, Road::quick_import},
                      RoadCase{"RegionListMenuByMouse", Held::region_list, Road::menu_by_mouse},
                      RoadCase{"StatusDateAltD", Held::status_date, Road::alt_d},
                      RoadCase{"StatusDateAltL", Held::status_date, Road::alt_l},
                      RoadCase{"StatusDateAltH", Held::status_date, Road::alt_h},
                      RoadCase{"StatusDateF2", Held::status_date, Road::f2},
                      RoadCase{"StatusDateF9", Held::status_date, Road::f9},
                      RoadCase{"StatusDateCtrlTab", Held::status_date, Road::ctrl_tab},
                      RoadCase{"StatusDateTabClick", Held::status_date, Road::tab_click},
                      RoadCase{"StatusDateQuickImport", Held::status_date, Road::quick_import},
                      RoadCase{"StatusDateMenuByMouse", Held::status_date, Road::menu_by_mouse}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// A command that opens a box of its own (the Support Forum's "address is not
// set", Check for Updates, About) taken while Min Bid holds refused text: at
// most one box is up at a time, a refusal never opens over another box, the
// page stays, and once the window has the keyboard back the correction typed
// into Min Bid lands there and the next move stores it.
class BoxOverBox : public RefusalBoxRoads {};

TEST_P(BoxOverBox, AtMostOneBoxAtATimeAndTheCorrectionLands)
{
    const RoadCase& c = GetParam();
    type_into(c.held, held_box(c.held).typed);
    if (HasFatalFailure())
        return;
    shown().clear();

    take(c.road);
    if (HasFatalFailure())
        return;
    // The About window is closed as the user closes it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == QLatin1String("About Gavelry"))
            top->close();
    QApplication::processEvents();

    EXPECT_EQ(boxes_.over_another, 0) << shown_texts();
    EXPECT_LE(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(window().current_page(), mainwindow::auction_details_page);
    QApplication::setActiveWindow(&window());
    QApplication::processEvents();
    ASSERT_TRUE(min_bid().hasFocus()) << keyboard_name();
    EXPECT_EQ(min_bid().text(), QStringLiteral("5,555"));

    shown().clear();
    QTest::keyClick(keyboard(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keyboard(), QStringLiteral("5,55"));
    QTest::keyClick(keyboard(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(window().current_page(), mainwindow::list_page);
    EXPECT_EQ(stored(rowid, "Minbid").toLongLong(), 55500);
}

INSTANTIATE_TEST_SUITE_P(
    CommandsWithABox, BoxOverBox,
    ::testing::Values(RoadCase{"SupportForumListBar", Held::min_bid, Road::support_forum},
                      RoadCase{"SupportForumMenu", Held::min_bid, Road::forum_menu},
                      RoadCase{"UpdateCheckMenu", Held::min_bid, Road::update_check_menu},
                      RoadCase{"AboutMenu", Held::min_bid, Road::about_menu}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// Quit from the list bar while the Lister's region list holds text that is
// none of its entries: the one quit question names it and nothing opens over
// it or after it; No keeps the program with the keyboard back in the list.
class QuitOverRefusal : public RefusalBoxRoads {
protected:
    // Return answers the question as the real box does: No.
    QuitOverRefusal() { book.prompter.answer_as_return = true; }
};

TEST_F(QuitOverRefusal, OnlyTheQuitQuestionIsShown)
{
    type_into(Held::region_list, held_box(Held::region_list).typed);
    if (HasFatalFailure())
        return;
    shown().clear();
    click_list_bar({1, 1});
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QTest::qWait(200);

    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to Save"));
    EXPECT_TRUE(shown()[0].text.contains(QLatin1String("List Items Regionally"))) << shown_texts();
    EXPECT_EQ(boxes_.over_another, 0);
    QApplication::setActiveWindow(&window());
    QApplication::processEvents();
    EXPECT_TRUE(region().lineEdit()->hasFocus()) << keyboard_name();
}

// While the refusal's box is up, the page behind it stays the one shown:
// F11 does not mark Setup current, and Ctrl+Tab or Ctrl+Shift+Tab turns
// neither the window's tabs nor the Lister's own; after the box the
// keyboard is back in the refused box, its text selected.
class PageBehindTheBox : public RefusalBoxRoads {};

TEST_P(PageBehindTheBox, StaysThePageShown)
{
    const RoadCase& c = GetParam();
    const HeldBox held = held_box(c.held);
    type_into(c.held, held.typed);
    if (HasFatalFailure())
        return;
    QTabWidget& inner = composed.lister.page().SSTab2();
    const int inner_before = inner.currentIndex();
    std::vector<std::pair<int, int>> behind;
    boxes_.on_box = [&] { behind.emplace_back(window().SSTab1().tabBar()->currentIndex(), inner.tabBar()->currentIndex()); };
    shown().clear();
    take(c.road);
    boxes_.on_box = nullptr;

    ASSERT_EQ(behind.size(), 1u) << shown_texts();
    EXPECT_EQ(behind[0].first, held.page);
    EXPECT_EQ(behind[0].second, inner_before);
    EXPECT_EQ(window().SSTab1().tabBar()->currentIndex(), held.page);
    EXPECT_EQ(inner.currentIndex(), inner_before);
    QApplication::setActiveWindow(&window());
    QApplication::processEvents();
    QLineEdit& line = line_of(c.held);
    EXPECT_TRUE(line.hasFocus()) << keyboard_name();
    EXPECT_EQ(line.selectedText(), held.typed);
}

INSTANTIATE_TEST_SUITE_P(KeysBehindTheBox, PageBehindTheBox,
                         ::testing::Values(RoadCase{"MinBidF11", Held::min_bid, Road::f11},
                                           RoadCase{"RegionListF11", Held::region_list, Road::f11},
                                           RoadCase{"MinBidCtrlTab", Held::min_bid, Road::ctrl_tab},
                                           RoadCase{"MinBidCtrlShiftTab", Held::min_bid, Road::ctrl_shift_tab},
                                           RoadCase{"RegionListCtrlTab", Held::region_list, Road::ctrl_tab},
                                           RoadCase{"RegionListCtrlShiftTab", Held::region_list, Road::ctrl_shift_tab}),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// A menu opened while Min Bid holds refused text is no move: the page
// behind it stays where it was, not a pixel scrolled, and no box is shown;
// closed again, the keyboard is back in Min Bid.
class MenuOverRefusal : public RefusalBoxRoads {};

TEST_P(MenuOverRefusal, MovesNoPage)
{
    const bool by_mouse = GetParam().road == Road::menu_by_mouse;
    type_into(Held::min_bid, held_box(Held::min_bid).typed);
    if (HasFatalFailure())
        return;
    shown().clear();
    auto& area = w<QScrollArea>("auction_details_page_area");
    const QPoint scrolled(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value());
    const QPoint box_at = min_bid().mapTo(&window(), QPoint());

    QMenuBar& bar = *window().menuBar();
    auto* file = window().findChild<QMenu*>(QStringLiteral("File_menu"));
    ASSERT_NE(file, nullptr);
    if (by_mouse)
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(file->menuAction()).center());
    else
        QTest::keyClick(keyboard(), Qt::Key_L, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), file);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QTest::qWait(50);
    EXPECT_EQ(QPoint(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value()), scrolled);
    EXPECT_EQ(min_bid().mapTo(&window(), QPoint()), box_at);

    QTest::keyClick(file, Qt::Key_Escape);
    if (QApplication::activePopupWidget() == nullptr && bar.hasFocus())
        QTest::keyClick(&bar, Qt::Key_Escape);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QApplication::setActiveWindow(&window());
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(QPoint(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value()), scrolled);
    EXPECT_EQ(min_bid().mapTo(&window(), QPoint()), box_at);
    EXPECT_TRUE(min_bid().hasFocus()) << keyboard_name();
    EXPECT_EQ(min_bid().text(), held_box(Held::min_bid).typed);
}

INSTANTIATE_TEST_SUITE_P(FileMenu, MenuOverRefusal,
                         ::testing::Values(RoadCase{"ByMouse", Held::min_bid, Road::menu_by_mouse},
                                           RoadCase{"ByAltKey", Held::min_bid, Road::alt_l}),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// Each move out of a box holding refused text shows its one box, and the same
// move again past the same unchanged text shows its one box again: a click
// into the box beside it, Tab and Shift+Tab. The page stays, the keyboard is
// back in the box with its text selected, and the correction lands.
class MovePastTheSameText : public RefusalBoxRoads {};

TEST_P(MovePastTheSameText, EachMoveShowsItsOneBox)
{
    const RoadCase& c = GetParam();
    const HeldBox held = held_box(c.held);
    type_into(c.held, held.typed);
    if (HasFatalFailure())
        return;
    QLineEdit& line = line_of(c.held);
    for (const char* move : {"the first move", "the same move again"}) {
        SCOPED_TRACE(move);
        shown().clear();
        take(c.road);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(boxes_.over_another, 0);
        EXPECT_EQ(shown()[0].title, held.title);
        EXPECT_EQ(shown()[0].text, held.refusal);
        EXPECT_EQ(window().current_page(), held.page);
        QApplication::setActiveWindow(&window());
        QApplication::processEvents();
        EXPECT_EQ(line.text(), held.typed);
        ASSERT_TRUE(line.hasFocus()) << keyboard_name();
        EXPECT_EQ(line.selectedText(), held.typed);
    }

    shown().clear();
    QTest::keyClicks(keyboard(), held.correction);
    take(c.road);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    f2_stores_the_correction(c.held);
}

INSTANTIATE_TEST_SUITE_P(
    ClickTabShiftTab, MovePastTheSameText,
    ::testing::Values(RoadCase{"MinBidClickBeside", Held::min_bid, Road::click_beside},
                      RoadCase{"MinBidTab", Held::min_bid, Road::tab_key},
                      RoadCase{"MinBidShiftTab", Held::min_bid, Road::shift_tab_key},
                      RoadCase{"StatusDateClickBeside", Held::status_date, Road::click_beside},
                      RoadCase{"StatusDateTab", Held::status_date, Road::tab_key},
                      RoadCase{"RegionListClickBeside", Held::region_list, Road::click_beside},
                      RoadCase{"RegionListTab", Held::region_list, Road::tab_key},
                      RoadCase{"RegionListShiftTab", Held::region_list, Road::shift_tab_key}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// Return in Min Bid, then the row's save that the same key ran, before the
// event loop turns: one move, one box.
TEST_F(MovePastTheSameText, ReturnThenTheRowsSaveIsOneMove)
{
    type_into(Held::min_bid, held_box(Held::min_bid).typed);
    if (HasFatalFailure())
        return;
    shown().clear();
    QTest::keyClick(keyboard(), Qt::Key_Return);
    window().auction_views().save_data_changed();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, held_box(Held::min_bid).refusal);
    EXPECT_EQ(boxes_.over_another, 0);
}

// The keyboard taken from a box holding refused text by the program, not by
// the user, is no move: no box. Its page or its frame hidden by code hands
// the keyboard on as Tab does.
class TakenByCode : public RefusalBoxRoads {
protected:
    void take_by_code(const std::function<void()>& take)
    {
        type_into(Held::min_bid, held_box(Held::min_bid).typed);
        if (HasFatalFailure())
            return;
        shown().clear();
        take();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_FALSE(min_bid().hasFocus());
        EXPECT_TRUE(shown().empty()) << shown_texts();
    }
};

TEST_F(TakenByCode, APageHiddenIsNoMove)
{
    take_by_code([this] { window().SSTab1().currentWidget()->hide(); });
}

TEST_F(TakenByCode, AFrameHiddenIsNoMove)
{
    take_by_code([this] { min_bid().parentWidget()->hide(); });
}

// A click on the arrow of a list beside a box holding refused text is that
// box's move: one box names it, no drop-down is left open, nothing else is
// chosen, and the keyboard is back in the box with its text selected.
TEST_F(MovePastTheSameText, AListsArrowBesideOpensNoDropDown)
{
    const HeldBox held = held_box(Held::min_bid);
    type_into(Held::min_bid, held.typed);
    if (HasFatalFailure())
        return;
    shown().clear();
    auto& duration = w<QComboBox>("duration_lst_0");
    const QString duration_before = duration.currentText();
    ui::scroll_into_view(duration);
    QApplication::processEvents();
    QTest::mouseClick(&duration, Qt::LeftButton, {}, QPoint(duration.width() - 6, duration.height() / 2));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no drop-down is open";
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, held.refusal);
    EXPECT_EQ(boxes_.over_another, 0);
    EXPECT_EQ(duration.currentText(), duration_before);
    QApplication::setActiveWindow(&window());
    QApplication::processEvents();
    ASSERT_TRUE(min_bid().hasFocus()) << keyboard_name();
    EXPECT_EQ(min_bid().selectedText(), held.typed);
}

// Setup's own tabs turned by a click while its tax rate holds refused text:
// one box, the tab shown stays, the keyboard back in the box.
TEST_F(MovePastTheSameText, SetupsTabsStayBehindTheBox)
{
    press_key(Qt::Key_F11);
    ASSERT_EQ(window().current_page(), mainwindow::setup_page);
    QTabWidget& tabs = w<QTabWidget>("SSTab4");
    tabs.setCurrentIndex(3);
    QApplication::processEvents();
    QLineEdit& rate = w<QLineEdit>("setup_txt_27");
    QTest::mouseClick(&rate, Qt::LeftButton, {}, rate.rect().center());
    QTest::keyClick(keyboard(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keyboard(), QStringLiteral("x"));
    shown().clear();
    QTabBar& bar = *tabs.tabBar();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(0).center());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Setup"));
    EXPECT_EQ(tabs.currentIndex(), 3);
    QApplication::setActiveWindow(&window());
    QApplication::processEvents();
    ASSERT_TRUE(rate.hasFocus()) << keyboard_name();
    EXPECT_EQ(rate.selectedText(), QStringLiteral("x"));
}
