#include "real_boxes.h"
#include "seller_window.h"

#include "mainwindow/pages.h"
#include "views/auction_grid.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("bitsnbobs_hudson");
const std::string ebay_token = "AgAAAA**bitsnbobs&hudson==";

constexpr std::pair<int, int> advanced_edit = test::seller_list_bar::advanced_edit_item;

// The cell the advanced edit opens, what is typed into it, its refusal and its correction.
struct HeldCell {
    const char* caption;
    const char* typed;
    const char* refusal;
    const char* correction;
    const char* field;
    QVariant stored;
};

const HeldCell price{"Price", "5,555", "\"Price\" must be an amount with at most two decimals.", "5,55", "Price", qint64(55500)};
const HeldCell item{"Item", "n", "\"Item Number\" must be an eBay item number: digits only.", "110588213999", "item",
                    QStringLiteral("110588213999")};

// The move made once the editor's refusal has been answered.
enum class Move { f3, tab_click, ctrl_tab, click_back, escape, click_other_cell };

struct MoveCase {
    const char* name;
    const HeldCell* cell;
    Move move;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// A Dutch seller's listing in the advanced edit mode, its boxes the program's
// own, answered with Return.
class GridEditorGate : public test::SellerWindow, public ::testing::WithParamInterface<MoveCase> {
protected:
    GridEditorGate() : SellerWindow(seller, ebay_token, QLocale(QLocale::Dutch, QLocale::Netherlands))
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Price, start, End) "
                                         "VALUES ('110588213461', ?, 'eBay', 0, 1, 'Paar Staffordshire-honden, midden 19e eeuw, "
                                         "25 cm, ongerestaureerd, met certificaat', 1875000, '2026-11-23 18:00:00', "
                                         "'2026-11-30 18:00:00')"),
                          {seller});
        rowid = book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
        show_status(QStringLiteral("All Auctions"));
        composed.no_dialogs.stop();
    }

    QModelIndex cell_of(const char* caption)
    {
        views::AuctionGrid& g = grid();
        int column = 0;
        while (column < g.model()->columnCount() && g.model()->headerData(column, Qt::Horizontal).toString() != QLatin1String(caption))
            ++column;
        return g.model()->index(grid_row(rowid), column);
    }
    // The cell opened with a double click, the text typed over it and Return pressed.
    QPointer<QLineEdit> type_into_cell(const HeldCell& cell)
    {
        views::AuctionGrid& g = grid();
        const QModelIndex at = cell_of(cell.caption);
        g.scrollTo(at);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(at).center());
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(at).center());
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            return editor;
        editor->selectAll();
        QTest::keyClicks(editor, QLatin1String(cell.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        return editor;
    }
    // The event that made a move has ended, and what it left to do; the
    // desktop gives the window the keyboard back after a box.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QApplication::setActiveWindow(&window());
        QApplication::processEvents();
    }
    void make(Move move, QLineEdit& editor)
    {
        switch (move) {
        case Move::f3: QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3); break;
        case Move::ctrl_tab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier); break;
        case Move::tab_click: {
            QTabBar& tabs = *window().SSTab1().tabBar();
            QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(mainwindow::auction_details_page).center());
            break;
        }
        case Move::click_back: QTest::mouseClick(&editor, Qt::LeftButton, {}, editor.rect().center()); break;
        case Move::escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case Move::click_other_cell: {
            // The cell beside the edited one, in the same row.
            views::AuctionGrid& g = grid();
            const QModelIndex edited = g.indexAt(editor.geometry().center());
            int column = edited.column() + 1;
            while (column < g.model()->columnCount() && g.isColumnHidden(column))
                ++column;
            if (column >= g.model()->columnCount())
                column = edited.column() - 1;
            const QModelIndex beside = g.model()->index(edited.row(), column);
            g.scrollTo(beside);
            QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(beside).center());
            break;
        }
        }
        settle();
    }

    // The correction typed over the cell's text, Return: no box, and the book holds it.
    void correct(QLineEdit& editor, const HeldCell& cell)
    {
        shown().clear();
        editor.selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(cell.correction));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_EQ(stored(rowid, cell.field), cell.stored);
    }

    test::RealBoxes boxes_{book.prompter, window()};
    qint64 rowid = -1;
};

}

// A refused cell's editor is one more box of the gate: Return names it in one
// box; a page key, a tab click or Ctrl+Tab is a move of its own with its one
// box, the page staying and the keyboard back in the editor, its text
// selected, so the correction typed next lands and Return stores it; a click
// back into the cell shows no box; one Escape drops the edit.
TEST_P(GridEditorGate, OneBoxAMoveTheKeyboardBackInTheCell)
{
    const MoveCase& c = GetParam();
    click_list_bar(advanced_edit);
    show_page(mainwindow::list_page);
    const QVariant before = stored(rowid, c.cell->field);
    shown().clear();
    const QPointer<QLineEdit> editor = type_into_cell(*c.cell);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Invalid Entry"));
    EXPECT_EQ(shown()[0].text, QLatin1String(c.cell->refusal));
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor.data());

    shown().clear();
    make(c.move, *editor);
    EXPECT_EQ(boxes_.over_another, 0);
    EXPECT_EQ(stored(rowid, c.cell->field), before);
    if (c.move == Move::escape) {
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_TRUE(!editor || !editor->isVisible()) << "one Escape drops the edit";
        // The gate holds nothing more: the page key goes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        settle();
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_EQ(window().current_page(), mainwindow::auction_details_page);
        return;
    }
    const std::size_t boxes = c.move == Move::click_back ? 0u : 1u;
    ASSERT_EQ(shown().size(), boxes) << shown_texts();
    if (boxes) {
        EXPECT_EQ(shown()[0].text, QLatin1String(c.cell->refusal));
    }
    EXPECT_EQ(window().current_page(), mainwindow::list_page) << "the page behind the box stays";
    ASSERT_TRUE(editor && editor->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), editor.data()) << "the keyboard is back in the cell";
    EXPECT_EQ(editor->text(), QLatin1String(c.cell->typed));

    // A second click back is no move either.
    if (c.move == Move::click_back) {
        make(c.move, *editor);
        EXPECT_TRUE(shown().empty()) << shown_texts();
    }
    correct(*editor, *c.cell);
}

INSTANTIATE_TEST_SUITE_P(EveryMove, GridEditorGate,
                         ::testing::Values(MoveCase{"PriceF3", &price, Move::f3}, MoveCase{"PriceTabClick", &price, Move::tab_click},
                                           MoveCase{"PriceCtrlTab", &price, Move::ctrl_tab},
                                           MoveCase{"PriceClickBack", &price, Move::click_back},
                                           MoveCase{"PriceEscape", &price, Move::escape}, MoveCase{"ItemF3", &item, Move::f3},
                                           MoveCase{"ItemTabClick", &item, Move::tab_click},
                                           MoveCase{"ItemCtrlTab", &item, Move::ctrl_tab},
                                           MoveCase{"ItemClickBack", &item, Move::click_back},
                                           MoveCase{"ItemEscape", &item, Move::escape}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// A move away from a refused cell made again past the same unchanged text
// is a move of its own: each shows its one box, the page and the cell stay,
// the keyboard is back in the cell, and the correction lands.
class GridMoveAgain : public GridEditorGate {};

TEST_P(GridMoveAgain, EachMoveShowsItsOneBox)
{
    const MoveCase& c = GetParam();
    click_list_bar(advanced_edit);
    show_page(mainwindow::list_page);
    const QPointer<QLineEdit> editor = type_into_cell(*c.cell);
    ASSERT_NE(editor, nullptr);
    for (const char* move : {"the first move", "the same move again"}) {
        SCOPED_TRACE(move);
        shown().clear();
        make(c.move, *editor);
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].text, QLatin1String(c.cell->refusal));
        EXPECT_EQ(boxes_.over_another, 0);
        EXPECT_EQ(window().current_page(), mainwindow::list_page);
        ASSERT_TRUE(editor && editor->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), editor.data());
        EXPECT_EQ(editor->text(), QLatin1String(c.cell->typed));
    }
    correct(*editor, *c.cell);
}

INSTANTIATE_TEST_SUITE_P(ClickKeyOrTab, GridMoveAgain,
                         ::testing::Values(MoveCase{"PriceClickIntoTheGrid", &price, Move::click_other_cell},
                                           MoveCase{"PriceF3", &price, Move::f3},
                                           MoveCase{"PriceTabClick", &price, Move::tab_click},
                                           MoveCase{"ItemClickIntoTheGrid", &item, Move::click_other_cell}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });
