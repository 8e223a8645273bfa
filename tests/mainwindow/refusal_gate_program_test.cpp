#include "seller_window.h"

#include "mainwindow/pages.h"
#include "navigation/list_bar.h"
#include "platform/db/database.h"
#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <tuple>
#include <vector>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");

enum class Desktop { bare, openbox };
// The box left holding refused text, by the kind of page it is on.
// The costs dialog's own Cost Price, and the grid's cell editor (Price) in
// the advanced edit.
enum class Held { min_bid, reserve, lister_list, setup_amount, cost_price, grid_cell };
// The road out of it that used to pass the gate.
enum class Road {
    charges_click,
    cost_click,
    // A list's arrow beside the box: Duration, the view's Site, a Lister list, Setup's backup interval.
    list_arrow,
    tab_click,
    ctrl_tab,
    // Another X program takes the keyboard; a click straight into a box beside brings it back.
    click_after_other_window,
    // The costs dialog's "Apply Tax" check box of Actual Shipping, which stores when ticked.
    apply_tax_click,
    // The list bar's View item that shows the Email page's "Bulk Emailing" tab.
    bulk_emailing,
    // A click straight into another box (the grid: another cell of the row).
    click_beside
};

enum class Language { en_US, fr_FR };

struct GateCase {
    const char* name;
    Held held;
    Road road;
    Desktop desktop;
    Language language = Language::en_US;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

// A key or a click (twice: a double click) on the built program.
struct Step {
    QString key;
    QPoint at;
    int clicks = 1;
};

// Where the built program is clicked, found on the window laid out in
// process as the program lays it out.
struct Spots {
    // What brings the box in sight: its page's key, its tab, the advanced edit.
    std::vector<Step> reach;
    QPoint box;
    // The box is a grid cell, opened by a double click.
    int box_clicks = 1;
    // The title of the dialog the box, the road and `finish_click` are in
    // (their spots its own); empty: the main window.
    QString dialog;
    // Where the road clicks, in order.
    std::vector<QPoint> road;
    // A box beside it to click into.
    QPoint beside;
    QString typed;
    QString caption;
    QString correction;
    // What the book then holds, or empty: only that no box names it again.
    QString stored;
    qint64 expected = 0;
    // A field a dropped click would have stored (a check box): as it was to the end.
    QString kept;
    // The move that takes the correction: a key, else a click.
    QString finish_key = QStringLiteral("F2");
    QPoint finish_click;
};

const QString the_row = QStringLiteral(" FROM seller WHERE item = '110588213471'");
const QString costs_title = QStringLiteral("Purchase and Sale Costs");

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
    static Step click(QPoint at, int clicks = 1) { return {QString(), at, clicks}; }
    static Step key(const char* name) { return {QLatin1String(name), QPoint(), 1}; }

    // The list bar's group header, then its item (both counted from 1); the
    // group shown before is shown again.
    std::vector<QPoint> list_bar_clicks(int group, int item)
    {
        navigation::ListBar& bar = window().ctListBar1();
        const int was = bar.open_group();
        QPoint header;
        for (QToolButton* b : bar.findChildren<QToolButton*>())
            if (b->isVisible() && b->text() == bar.group_caption(group))
                header = at(*b);
        EXPECT_FALSE(header.isNull()) << "a header for group " << group;
        bar.open(group);
        QTest::qWait(50);
        QWidget& items = *bar.item_list(group)->viewport();
        const QPoint item_at = at(items, bar.item_rect(group, item).center());
        bar.open(was);
        QTest::qWait(50);
        return {header, item_at};
    }
    // The middle of the first row's cell under `caption`, and of the one before it.
    std::pair<QPoint, QPoint> first_row_cells(const char* caption)
    {
        views::AuctionGrid& g = grid();
        g.scrollToTop();
        int column = 0;
        while (column < g.model()->columnCount() && g.model()->headerData(column, Qt::Horizontal).toString() != QLatin1String(caption))
            ++column;
        EXPECT_LT(column, g.model()->columnCount()) << caption;
        int before = column - 1;
        while (before > 0 && g.isColumnHidden(before))
            --before;
        // Columns keep their widths from the left: where the cell is on the
        // program's wider window.
        const auto middle = [&](int c) {
            const QPoint p = g.viewport()->mapTo(&window(), QPoint(g.columnViewportPosition(c) + g.columnWidth(c) / 2,
                                                                   g.verticalHeader()->defaultSectionSize() / 2));
            EXPECT_LT(p.x(), 1366 - 30) << "column " << c << " is in view";
            return p;
        };
        return {middle(column), middle(before)};
    }
    // The costs dialog opened by a click into Cost, as the program opens it:
    // where its Cost Price, Actual Shipping's "Apply Tax" and OK are in it.
    void costs_dialog_spots(Spots& s)
    {
        composed.no_dialogs.stop();
        composed.charges.Cost_txt_Click(0, false);
        QDialog* dialog = composed.charges.purchase_dialog();
        ASSERT_NE(dialog, nullptr) << "the costs dialog opened";
        QTest::qWait(50);
        const auto in_dialog = [dialog](const char* name) {
            auto* w = dialog->findChild<QWidget*>(QLatin1String(name));
            EXPECT_NE(w, nullptr) << name;
            return w ? w->mapTo(dialog, w->rect().center()) : QPoint();
        };
        s.box = in_dialog("charges_0");
        s.road = {in_dialog("applytax_chk_1")};
        s.beside = in_dialog("charges_1");
        s.finish_click = in_dialog("OKButton");
        dialog->done(QDialog::Rejected);
        composed.no_dialogs.start();
    }
    // The built program's one row, here too, current in the grid.
    void the_programs_row()
    {
        test::add_seller_vase(book.db(), seller);
        show_status(QStringLiteral("All Auctions"));
        select_row(book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong());
    }

    Spots spots(const GateCase& c)
    {
        Spots s;
        const bool french = c.language == Language::fr_FR;
        QApplication::processEvents();
        switch (c.held) {
        case Held::min_bid:
        case Held::reserve: {
            show_page(mainwindow::auction_details_page);
            QApplication::processEvents();
            const bool bid = c.held == Held::min_bid;
            s.reach = {key("F3")};
            s.box = at(w<QLineEdit>(bid ? "Minbid_txt_0" : "Reserve_txt_0"));
            s.beside = at(w<QLineEdit>(bid ? "Reserve_txt_0" : "Minbid_txt_0"));
            // In French an amount has a decimal comma, and at most two decimals.
            s.typed = !bid ? QStringLiteral("x") : french ? QStringLiteral("5,555") : QStringLiteral("abc");
            s.caption = bid ? QStringLiteral("\"Min Bid\"") : QStringLiteral("\"Reserve\"");
            s.correction = bid ? QStringLiteral("5.55") : QStringLiteral("7.25");
            if (french)
                s.correction.replace('.', ',');
            s.stored = QStringLiteral("SELECT %1").arg(bid ? "Minbid" : "Reserve") + the_row;
            s.expected = bid ? 55500 : 72500;
            if (c.road == Road::charges_click)
                s.road = {at(w<QLineEdit>("shipping_price_txt_0"))};
            else if (c.road == Road::cost_click)
                s.road = {at(w<QLineEdit>("Cost_txt_0"))};
            else if (c.road == Road::list_arrow && bid) {
                auto& duration = w<QComboBox>("duration_lst_0");
                s.road = {at(duration, arrow_of(duration))};
            } else if (c.road == Road::list_arrow) {
                auto& site = w<QComboBox>("site_lst");
                s.road = {at(site, arrow_of(site))};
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
            s.reach = {key("F7")};
            if (page != tabs.currentIndex())
                s.reach.push_back(click(tab_at(tabs, page)));
            tabs.setCurrentIndex(page);
            QApplication::processEvents();
            s.box = at(box);
            s.typed = QStringLiteral("Foo");
            s.caption = QStringLiteral("\"Add a Counter\"");
            s.correction = QStringLiteral("Green Led");
            // Another list beside it on the same tab: its arrow, or a click into it.
            for (QComboBox* other : tabs.widget(page)->findChildren<QComboBox*>())
                if (other != &list && other->isVisible() && other->isEnabled() && !other->visibleRegion().isEmpty() &&
                    s.road.empty()) {
                    s.road = {at(*other, arrow_of(*other))};
                    s.beside = at(*other, QPoint(other->width() / 3, other->height() / 2));
                }
            if (c.road == Road::tab_click)
                s.road = {tab_at(tabs, other_tab(tabs))};
            break;
        }
        case Held::setup_amount: {
            show_page(mainwindow::setup_page);
            QTabWidget& tabs = w<QTabWidget>("SSTab4");
            // Read before the tax tab shows: the program's wider bar is not scrolled to it.
            const QPoint tax_tab = tab_at(tabs, 3);
            const QPoint first_tab = tab_at(tabs, 0);
            s.reach = {key("F11"), click(tax_tab)};
            tabs.setCurrentIndex(3);
            QApplication::processEvents();
            s.box = at(w<QLineEdit>("setup_txt_27"));
            s.beside = at(w<QLineEdit>("setup_txt_21"));
            s.typed = QStringLiteral("x");
            s.caption = QStringLiteral("\"Sales Tax Percentage Rate\"");
            s.correction = french ? QStringLiteral("6,5") : QStringLiteral("6.5");
            auto& backup = w<QComboBox>("Combo1_1");
            s.road = {c.road == Road::list_arrow ? at(backup, arrow_of(backup)) : first_tab};
            break;
        }
        case Held::cost_price: {
            the_programs_row();
            show_page(mainwindow::auction_details_page);
            QApplication::processEvents();
            s.reach = {key("F3"), click(at(w<QLineEdit>("Cost_txt_0")))};
            s.dialog = costs_title;
            costs_dialog_spots(s);
            s.typed = french ? QStringLiteral("12,505") : QStringLiteral("abc");
            s.caption = QStringLiteral("\"Cost Price\"");
            s.correction = french ? QStringLiteral("12,50") : QStringLiteral("12.50");
            s.stored = QStringLiteral("SELECT cost") + the_row;
            s.expected = 125000;
            s.kept = QStringLiteral("SELECT apply_actualshiptax") + the_row;
            s.finish_key.clear();
            break;
        }
        case Held::grid_cell: {
            the_programs_row();
            // The advanced edit lets the seller type into the grid's cells.
            for (const QPoint& p : list_bar_clicks(test::seller_list_bar::advanced_edit_item.first,
                                                   test::seller_list_bar::advanced_edit_item.second))
                s.reach.push_back(click(p));
            // It shows Auction Details: the grid is on the list's page.
            s.reach.push_back(key("F2"));
            show_page(mainwindow::list_page);
            QTest::qWait(50);
            std::tie(s.box, s.beside) = first_row_cells("Price");
            s.box_clicks = 2;
            s.typed = french ? QStringLiteral("5,555") : QStringLiteral("abc");
            s.caption = QStringLiteral("\"Price\"");
            s.correction = french ? QStringLiteral("5,55") : QStringLiteral("5.55");
            s.stored = QStringLiteral("SELECT Price") + the_row;
            s.expected = 55500;
            // Return takes the cell's text, as a move does.
            s.finish_key = QStringLiteral("Return");
            auto& site = w<QComboBox>("site_lst");
            s.road = {at(site, arrow_of(site))};
            break;
        }
        }
        if (c.road == Road::bulk_emailing)
            s.road = list_bar_clicks(test::seller_list_bar::bulk_emailing_item.first, test::seller_list_bar::bulk_emailing_item.second);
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

// What the book holds for `query` now.
qint64 stored_now(const QString& book, const QString& query)
{
    return db::Database::open_existing(book).scalar(query).toLongLong();
}

// A box holds refused text and the user goes on by a road that used to pass
// the gate: one box names it, visible and alone (no dialog, no drop-down
// left but the dialog the box is in), the book as it was, the tab shown
// stays; answered with Return, the keyboard is back in the box with its text
// selected, so the correction typed next replaces it, and the next move
// passes without a box and stores it.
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
    test::ProgramHome made = test::seller_program_home(home.path(), seller);
    if (c.language == Language::fr_FR) {
        made.env.insert("LC_ALL", "fr_FR.UTF-8");
        made.env.insert("LANG", "fr_FR.UTF-8");
    }
    test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up()) << program.errors();
    for (const Step& step : s.reach) {
        if (!step.key.isEmpty()) {
            program.keys({step.key});
            // A page shows.
            if (step.key.startsWith('F'))
                QTest::qWait(1100);
        } else {
            program.click_at(step.at);
        }
    }
    // The dialog the box is in, once it shows; its spots are its own.
    QString dialog;
    if (!s.dialog.isEmpty()) {
        dialog = program.xdotool({"search", "--sync", "--onlyvisible", "--name", s.dialog}).section('\n', 0, 0);
        ASSERT_FALSE(dialog.isEmpty()) << s.dialog.toStdString() << " shows";
        QTest::qWait(500);
    }
    const auto click_at = [&](const QPoint& at, int clicks = 1) {
        if (dialog.isEmpty() && clicks == 1)
            return program.click_at(at);
        program.xdotool({"mousemove", "--window", dialog.isEmpty() ? program.window() : dialog, QString::number(at.x()),
                         QString::number(at.y())});
        program.xdotool({"click", "--repeat", QString::number(clicks), "1"});
        QTest::qWait(700);
    };
    const int dialogs = dialog.isEmpty() ? 0 : 1;
    click_at(s.box, s.box_clicks);
    program.keys({"ctrl+a"});
    program.type(s.typed);
    const int before = int(program.boxes().size());
    const qint64 held_before = s.stored.isEmpty() ? 0 : stored_now(made.book, s.stored);
    const qint64 kept_before = s.kept.isEmpty() ? 0 : stored_now(made.book, s.kept);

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
        click_at(s.beside);
        break;
    }
    case Road::click_beside: click_at(s.beside); break;
    default:
        for (const QPoint& p : s.road)
            click_at(p);
        break;
    }

    ASSERT_TRUE(program.boxes_reach(before + 1)) << program.errors();
    QTest::qWait(500);
    EXPECT_EQ(program.boxes().size(), before + 1) << program.boxes().join('\n').toStdString();
    EXPECT_TRUE(program.boxes().last().contains(s.caption)) << program.boxes().last().toStdString();
    EXPECT_EQ(program.other_windows().size(), 1 + dialogs) << "the box alone, no dialog or drop-down beside it";
    program.keys({"Return"});
    QTest::qWait(800);
    EXPECT_EQ(program.other_windows().size(), dialogs) << "no dialog or drop-down is left after the box";
    EXPECT_EQ(program.boxes().size(), before + 1) << program.boxes().join('\n').toStdString();
    if (!s.stored.isEmpty()) {
        EXPECT_EQ(stored_once(made.book, s.stored, held_before), held_before) << "the book is as it was";
    }
    if (!s.kept.isEmpty()) {
        EXPECT_EQ(stored_now(made.book, s.kept), kept_before) << "the dropped click stored nothing";
    }

    // The keyboard is back in the box, its text selected: the correction
    // replaces it, and the next move passes without a box.
    program.type(s.correction);
    if (!s.finish_key.isEmpty())
        program.keys({s.finish_key});
    else
        click_at(s.finish_click);
    QTest::qWait(1000);
    EXPECT_EQ(program.boxes().size(), before + 1) << program.boxes().join('\n').toStdString();
    if (!s.stored.isEmpty()) {
        EXPECT_EQ(stored_once(made.book, s.stored, s.expected), s.expected) << "the correction landed and was stored";
    }
    if (!s.kept.isEmpty()) {
        EXPECT_EQ(stored_now(made.book, s.kept), kept_before) << "the dropped click stored nothing";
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
                               Desktop::openbox},
                      GateCase{"ReserveChargesClickBare", Held::reserve, Road::charges_click, Desktop::bare},
                      GateCase{"ReserveClickAfterOtherWindowOpenbox", Held::reserve, Road::click_after_other_window,
                               Desktop::openbox},
                      GateCase{"ReserveBulkEmailingBare", Held::reserve, Road::bulk_emailing, Desktop::bare},
                      GateCase{"MinBidBulkEmailingOpenbox", Held::min_bid, Road::bulk_emailing, Desktop::openbox},
                      GateCase{"ListerListBulkEmailingBare", Held::lister_list, Road::bulk_emailing, Desktop::bare},
                      GateCase{"CostPriceApplyTaxOpenbox", Held::cost_price, Road::apply_tax_click, Desktop::openbox},
                      GateCase{"CostPriceApplyTaxBare", Held::cost_price, Road::apply_tax_click, Desktop::bare},
                      GateCase{"CostPriceApplyTaxFrenchOpenbox", Held::cost_price, Road::apply_tax_click, Desktop::openbox,
                               Language::fr_FR},
                      GateCase{"GridCellSiteArrowBare", Held::grid_cell, Road::list_arrow, Desktop::bare},
                      GateCase{"GridCellSiteArrowOpenbox", Held::grid_cell, Road::list_arrow, Desktop::openbox},
                      GateCase{"GridCellClickBesideBare", Held::grid_cell, Road::click_beside, Desktop::bare},
                      GateCase{"GridCellClickAfterOtherWindowOpenbox", Held::grid_cell, Road::click_after_other_window,
                               Desktop::openbox},
                      GateCase{"GridCellSiteArrowFrenchBare", Held::grid_cell, Road::list_arrow, Desktop::bare,
                               Language::fr_FR},
                      GateCase{"MinBidChargesClickFrenchOpenbox", Held::min_bid, Road::charges_click, Desktop::openbox,
                               Language::fr_FR},
                      GateCase{"MinBidDurationArrowFrenchBare", Held::min_bid, Road::list_arrow, Desktop::bare,
                               Language::fr_FR},
                      GateCase{"ReserveClickBesideFrenchBare", Held::reserve, Road::click_beside, Desktop::bare,
                               Language::fr_FR},
                      GateCase{"SetupAmountTabClickFrenchOpenbox", Held::setup_amount, Road::tab_click, Desktop::openbox,
                               Language::fr_FR}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

