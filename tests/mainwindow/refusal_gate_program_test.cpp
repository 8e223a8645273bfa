#include "seller_window.h"

#include "mainwindow/pages.h"
#include "platform/db/database.h"
#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");

enum class Desktop { bare, openbox };
// The box left holding refused text, by the kind of page it is on.
enum class Held { min_bid, reserve, lister_list, setup_amount };
// The road out of it that used to pass the gate.
enum class Road {
    charges_click,
    cost_click,
    // A list's arrow beside the box: Duration, the view's Site, a Lister list, Setup's backup interval.
    list_arrow,
    tab_click,
    ctrl_tab,
    // Another X program takes the keyboard; a click straight into a box beside brings it back.
    click_after_other_window
};

struct GateCase {
    const char* name;
    Held held;
    Road road;
    Desktop desktop;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

// Where the built program is clicked, found on the window laid out in
// process as the program lays it out.
struct Spots {
    const char* page_key;
    // The inner tab the box is on, clicked first; null: none.
    std::optional<QPoint> inner_tab;
    QPoint box;
    // Where the road clicks.
    QPoint road;
    // A box beside it to click into.
    QPoint beside;
    QString typed;
    QString caption;
    QString correction;
    // What the book then holds, or empty: only that no box names it again.
    QString stored;
    qint64 expected = 0;
};

class RefusalGateOnTheProgram : public test::SellerWindow, public ::testing::WithParamInterface<GateCase> {
protected:
    RefusalGateOnTheProgram() : SellerWindow(seller, "AgAAAA**catskill&curios==") {}

    QPoint at(const QWidget& w, std::optional<QPoint> inside = std::nullopt)
    {
        EXPECT_FALSE(w.visibleRegion().isEmpty()) << w.objectName().toStdString() << " is in view";
        return w.mapTo(&window(), inside.value_or(w.rect().center()));
    }
    static QPoint arrow_of(const QComboBox& list) { return {list.width() - 6, list.height() / 2}; }
    QPoint tab_at(QTabWidget& tabs, int index) { return at(*tabs.tabBar(), tabs.tabBar()->tabRect(index).center()); }
    // The tab of `tabs` other than the one shown, first from the left.
    static int other_tab(QTabWidget& tabs) { return tabs.currentIndex() == 0 ? 1 : 0; }

    Spots spots(const GateCase& c)
    {
        Spots s;
        QApplication::processEvents();
        switch (c.held) {
        case Held::min_bid:
        case Held::reserve: {
            show_page(mainwindow::auction_details_page);
            QApplication::processEvents();
            const bool bid = c.held == Held::min_bid;
            s.page_key = "F3";
            s.box = at(w<QLineEdit>(bid ? "Minbid_txt_0" : "Reserve_txt_0"));
            s.beside = at(w<QLineEdit>(bid ? "Reserve_txt_0" : "Minbid_txt_0"));
            s.typed = bid ? QStringLiteral("abc") : QStringLiteral("x");
            s.caption = bid ? QStringLiteral("\"Min Bid\"") : QStringLiteral("\"Reserve\"");
            s.correction = bid ? QStringLiteral("5.55") : QStringLiteral("7.25");
            s.stored = QStringLiteral("SELECT %1 FROM seller WHERE item = '110588213471'").arg(bid ? "Minbid" : "Reserve");
            s.expected = bid ? 55500 : 72500;
            if (c.road == Road::charges_click)
                s.road = at(w<QLineEdit>("shipping_price_txt_0"));
            else if (c.road == Road::cost_click)
                s.road = at(w<QLineEdit>("Cost_txt_0"));
            else if (c.road == Road::list_arrow && bid) {
                auto& duration = w<QComboBox>("duration_lst_0");
                s.road = at(duration, arrow_of(duration));
            } else if (c.road == Road::list_arrow) {
                auto& site = w<QComboBox>("site_lst");
                s.road = at(site, arrow_of(site));
            }
            break;
        }
        case Held::lister_list: {
            show_page(mainwindow::lister_page);
            QApplication::processEvents();
            // A list the seller types into, refused by name as amounts are.
            auto& list = w<QComboBox>("counter_combo");
            QLineEdit& box = *list.lineEdit();
            QTabWidget& tabs = w<QTabWidget>("SSTab2");
            int page = 0;
            while (page < tabs.count() && !tabs.widget(page)->isAncestorOf(&box))
                ++page;
            EXPECT_LT(page, tabs.count());
            if (page != tabs.currentIndex())
                s.inner_tab = tab_at(tabs, page);
            tabs.setCurrentIndex(page);
            QApplication::processEvents();
            s.page_key = "F7";
            s.box = at(box);
            s.typed = QStringLiteral("Foo");
            s.caption = QStringLiteral("\"Add a Counter\"");
            s.correction = QStringLiteral("Green Led");
            // Another list beside it on the same tab: its arrow, or a click into it.
            for (QComboBox* other : tabs.widget(page)->findChildren<QComboBox*>())
                if (other != &list && other->isVisible() && other->isEnabled() && !other->visibleRegion().isEmpty() &&
                    s.road.isNull()) {
                    s.road = at(*other, arrow_of(*other));
                    s.beside = at(*other, QPoint(other->width() / 3, other->height() / 2));
                }
            if (c.road == Road::tab_click)
                s.road = tab_at(tabs, other_tab(tabs));
            break;
        }
        case Held::setup_amount: {
            show_page(mainwindow::setup_page);
            QTabWidget& tabs = w<QTabWidget>("SSTab4");
            s.inner_tab = tab_at(tabs, 3);
            tabs.setCurrentIndex(3);
            QApplication::processEvents();
            s.page_key = "F11";
            s.box = at(w<QLineEdit>("setup_txt_27"));
            s.beside = at(w<QLineEdit>("setup_txt_21"));
            s.typed = QStringLiteral("x");
            s.caption = QStringLiteral("\"Sales Tax Percentage Rate\"");
            s.correction = QStringLiteral("6.5");
            auto& backup = w<QComboBox>("Combo1_1");
            s.road = c.road == Road::list_arrow ? at(backup, arrow_of(backup)) : *s.inner_tab - QPoint(tabs.tabBar()->tabRect(3).center().x() - tabs.tabBar()->tabRect(0).center().x(), 0);
            break;
        }
        }
        return s;
    }
};

// What the book holds for `query` once it is `expected`, waited for up to ten seconds.
qint64 stored_once(const QString& book, const QString& query, qint64 expected)
{
    qint64 value = 0;
    const QDeadlineTimer deadline(10000);
    do {
        db::Database db = db::Database::open_existing(book);
        value = db.scalar(query).toLongLong();
        if (value != expected)
            QTest::qWait(300);
    } while (value != expected && !deadline.hasExpired());
    return value;
}

}

// A box holds refused text and the user goes on by a road that used to pass
// the gate: one box names it, visible and alone (no dialog, no drop-down
// left), the book as it was, the tab shown stays; answered with Return, the
// keyboard is back in the box with its text selected, so the correction
// typed next replaces it, and the next move passes without a box.
TEST_P(RefusalGateOnTheProgram, OneBoxAndTheCorrectionLands)
{
    const GateCase& c = GetParam();
    if (!test::display_tools_found())
        GTEST_SKIP() << "Xvfb and xdotool run this test";
    if (c.desktop == Desktop::openbox && QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    if (c.road == Road::click_after_other_window && QStandardPaths::findExecutable("xev").isEmpty())
        GTEST_SKIP() << "xev is the other program";
    const Spots s = spots(c);
    if (HasFailure())
        return;

    test::OwnDisplay display(c.desktop == Desktop::openbox ? test::OwnDisplay::Manager::openbox : test::OwnDisplay::Manager::none);
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb started a display";
    QTemporaryDir home;
    const test::ProgramHome made = test::seller_program_home(home.path(), seller);
    test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up()) << program.errors();
    program.keys({QLatin1String(s.page_key)});
    QTest::qWait(1500);
    if (s.inner_tab)
        program.click_at(*s.inner_tab);
    program.click_at(s.box);
    program.keys({"ctrl+a"});
    program.type(s.typed);
    const int before = int(program.boxes().size());
    const qint64 held_before = s.stored.isEmpty() ? 0 : db::Database::open_existing(made.book).scalar(s.stored).toLongLong();

    switch (c.road) {
    case Road::ctrl_tab: program.keys({"ctrl+Tab"}); break;
    case Road::click_after_other_window: {
        display.run(QStringLiteral("xev"), {"-geometry", "300x200+1000+500"});
        const QString other = program.xdotool({"search", "--sync", "--onlyvisible", "--name", "Event Tester"}).section('\n', 0, 0);
        ASSERT_FALSE(other.isEmpty()) << "xev shows its window";
        if (c.desktop == Desktop::openbox) {
            program.xdotool({"mousemove", "1100", "600"});
            program.xdotool({"click", "1"});
        } else {
            program.xdotool({"windowfocus", "--sync", other});
        }
        QTest::qWait(1000);
        program.type(QStringLiteral("hi"));
        ASSERT_EQ(program.boxes().size(), before) << "another program taking the keyboard is no leaving";
        program.click_at(s.beside);
        break;
    }
    default: program.click_at(s.road); break;
    }

    ASSERT_TRUE(program.boxes_reach(before + 1)) << program.errors();
    QTest::qWait(500);
    EXPECT_EQ(program.boxes().size(), before + 1) << program.boxes().join('\n').toStdString();
    EXPECT_TRUE(program.boxes().last().contains(s.caption)) << program.boxes().last().toStdString();
    EXPECT_EQ(program.other_windows().size(), 1) << "the box alone, no dialog or drop-down beside it";
    program.keys({"Return"});
    QTest::qWait(800);
    EXPECT_TRUE(program.other_windows().isEmpty()) << "no dialog or drop-down is left after the box";
    EXPECT_EQ(program.boxes().size(), before + 1) << program.boxes().join('\n').toStdString();
    if (!s.stored.isEmpty()) {
        EXPECT_EQ(stored_once(made.book, s.stored, held_before), held_before) << "the book is as it was";
    }

    // The keyboard is back in the box, its text selected: the correction
    // replaces it, and the next move passes without a box.
    program.type(s.correction);
    program.keys({"F2"});
    QTest::qWait(1000);
    EXPECT_EQ(program.boxes().size(), before + 1) << program.boxes().join('\n').toStdString();
    if (!s.stored.isEmpty()) {
        EXPECT_EQ(stored_once(made.book, s.stored, s.expected), s.expected) << "the correction landed and was stored";
    }
    EXPECT_TRUE(program.alive()) << program.errors();
}

INSTANTIATE_TEST_SUITE_P(
    EachRoadOnceAKind, RefusalGateOnTheProgram,
    ::testing::Values(GateCase{"MinBidChargesClickOpenbox", Held::min_bid, Road::charges_click, Desktop::openbox},
                      GateCase{"MinBidChargesClickBare", Held::min_bid, Road::charges_click, Desktop::bare},
                      GateCase{"ReserveCostClickOpenbox", Held::reserve, Road::cost_click, Desktop::openbox},
                      GateCase{"MinBidDurationArrowBare", Held::min_bid, Road::list_arrow, Desktop::bare},
                      GateCase{"ReserveSiteArrowOpenbox", Held::reserve, Road::list_arrow, Desktop::openbox},
                      GateCase{"MinBidClickAfterOtherWindowBare", Held::min_bid, Road::click_after_other_window, Desktop::bare},
                      GateCase{"ListerListArrowOpenbox", Held::lister_list, Road::list_arrow, Desktop::openbox},
                      GateCase{"ListerListTabClickBare", Held::lister_list, Road::tab_click, Desktop::bare},
                      GateCase{"ListerListClickAfterOtherWindowBare", Held::lister_list, Road::click_after_other_window,
                               Desktop::bare},
                      GateCase{"SetupAmountBackupArrowBare", Held::setup_amount, Road::list_arrow, Desktop::bare},
                      GateCase{"SetupAmountTabClickOpenbox", Held::setup_amount, Road::tab_click, Desktop::openbox},
                      GateCase{"SetupAmountTabClickBare", Held::setup_amount, Road::tab_click, Desktop::bare},
                      GateCase{"SetupAmountCtrlTabBare", Held::setup_amount, Road::ctrl_tab, Desktop::bare},
                      GateCase{"SetupAmountClickAfterOtherWindowBare", Held::setup_amount, Road::click_after_other_window,
                               Desktop::bare},
                      GateCase{"SetupAmountBackupArrowOpenbox", Held::setup_amount, Road::list_arrow, Desktop::openbox},
                      GateCase{"ListerListClickAfterOtherWindowOpenbox", Held::lister_list, Road::click_after_other_window,
                               Desktop::openbox}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

