#include "seller_window.h"

#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "views/auction_grid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <tuple>

using namespace gavelry;
using core::ViewTable;

namespace {

const QString seller = QStringLiteral("bitsnbobs_hudson");
const std::string ebay_token = "AgAAAA**bitsnbobs&hudson==";

// The list bar's "Advanced Edit Auction" of the seller layout.
constexpr std::pair<int, int> advanced_edit{2, 3};

// A cell of the four the record page locks outside the advanced edit mode,
// what the user types into it, and what the book then holds in that mode.
struct LockedCell {
    const char* name;
    const char* caption;
    const char* field;
    const char* typed;
    QVariant stored_when_open;
};

const LockedCell locked_cells[] = {
    {"Item", "Item", "item", "123", QStringLiteral("123")},
    {"Price", "Price", "Price", "1", qint64(10000)},
    // A date alone keeps the start's time of day.
    {"Start", "Start", "start", "12/1/26", QStringLiteral("2026-12-01 18:00:00")},
    {"End", "End", "End", "12/2/26 10:00:00", QStringLiteral("2026-12-02 10:00:00")},
};

enum class Mode { normal, advanced_edit };
// How the user reaches the cell: a click and typing over it, or a double click.
enum class Road { typing, double_click };

using LockCase = std::tuple<ViewTable, LockedCell, Mode, Road>;

class GridLocks : public test::SellerWindow, public ::testing::WithParamInterface<LockCase> {
protected:
    GridLocks() : SellerWindow(seller, ebay_token)
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Price, start, End) "
                                         "VALUES ('110588213461', ?, 'eBay', 0, 1, 'Pair of Staffordshire flatback spaniels, mid "
                                         "19th century, 25 cm, no restoration', 1875000, '2026-11-23 18:00:00', "
                                         "'2026-11-30 18:00:00')"),
                          {seller});
        book.db().execute(QStringLiteral("INSERT INTO Bidder (item, Title, username, site, Completed, watching, Id, Price, start, "
                                         "End) VALUES ('220044810001', 'Meccano outfit No. 6 in original red box', ?, 'eBay', "
                                         "0, 0, 'tinplate_tom', 425000, '2026-11-22 20:00:00', '2026-11-29 20:00:00')"),
                          {seller});
        rowids = {book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong(),
                  book.db().scalar(QStringLiteral("SELECT max(rowid) FROM Bidder")).toLongLong()};
        show_status(QStringLiteral("All Auctions"));
        show_page(mainwindow::list_page);
    }

    // The layout as the user picks it in the view bar's type list.
    void show_layout(const QString& layout)
    {
        QComboBox& type = *window().view_bar().Auction_type_lst;
        type.setCurrentIndex(type.findText(layout));
        emit type.activated(type.currentIndex());
        QApplication::processEvents();
        show_status(QStringLiteral("All Auctions"));
    }
    views::AuctionGrid& grid_of(ViewTable t)
    {
        return *window().findChild<views::AuctionGrid*>(t == ViewTable::seller ? QStringLiteral("seller_grid")
                                                                                : QStringLiteral("buyer_grid"));
    }
    QModelIndex cell(views::AuctionGrid& grid, const char* caption)
    {
        int column = 0;
        while (column < grid.model()->columnCount() && grid.model()->headerData(column, Qt::Horizontal).toString() != QLatin1String(caption))
            ++column;
        return grid.model()->index(0, column);
    }
    // The listing's value in the book.
    QVariant stored_in(ViewTable t, const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM %2 WHERE rowid = ?").arg(QLatin1String(field), core::table_name(t)),
                                {t == ViewTable::seller ? rowids.first : rowids.second});
    }
    // The rows of the two listings: the seller's, the buyer's.
    std::pair<qint64, qint64> rowids;
    // A cell's editor has the keyboard.
    static bool editing(views::AuctionGrid& grid)
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus && focus->parentWidget() == grid.viewport();
    }
    // Keys go where the keyboard is, as the user's do.
    void type_keys(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor hands its text over once the event loop turns.
        QApplication::processEvents();
    }
};

TEST_P(GridLocks, TheItemPriceAndDatesEditOnlyInTheAdvancedEditMode)
{
    const auto& [table, locked, mode, road] = GetParam();
    if (mode == Mode::advanced_edit) {
        click_list_bar(advanced_edit);
        ASSERT_EQ(window().current_page(), mainwindow::auction_details_page);
        ASSERT_FALSE(w<QLineEdit>("itemno_txt_0").isReadOnly());
    }
    // The buyer layout has no advanced edit: the seller's does not open its cells.
    if (table == ViewTable::Bidder)
        show_layout(QStringLiteral("Bidder"));
    show_page(mainwindow::list_page);
    views::AuctionGrid& grid = grid_of(table);
    ASSERT_TRUE(grid.isVisible());
    const QModelIndex at = cell(grid, locked.caption);
    ASSERT_TRUE(at.isValid());
    const QVariant before = stored_in(table, locked.field);
    shown().clear();

    grid.scrollTo(at);
    if (road == Road::typing) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at).center());
    } else {
        // A double click is a press, a release and the double click: the
        // test's double click brings only the last, so the first two come first.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at).center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at).center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    }
    const bool opens = table == ViewTable::seller && mode == Mode::advanced_edit;
    EXPECT_EQ(editing(grid), opens && road == Road::double_click);
    type_keys(QLatin1String(locked.typed));

    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(stored_in(table, locked.field), opens ? locked.stored_when_open : before);
    EXPECT_FALSE(editing(grid));
    // The row stays current; no typing moved to another.
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

std::string case_name(const ::testing::TestParamInfo<LockCase>& info)
{
    const auto& [table, locked, mode, road] = info.param;
    return std::string(table == ViewTable::seller ? "Seller" : "Buyer") + locked.name +
           (mode == Mode::normal ? "Normal" : "AdvancedEdit") + (road == Road::typing ? "Typed" : "DoubleClicked");
}

INSTANTIATE_TEST_SUITE_P(BothGrids, GridLocks,
                         ::testing::Combine(::testing::Values(ViewTable::seller, ViewTable::Bidder), ::testing::ValuesIn(locked_cells),
                                            ::testing::Values(Mode::normal, Mode::advanced_edit),
                                            ::testing::Values(Road::typing, Road::double_click)),
                         case_name);

}

namespace {

// A cell the advanced edit opens (its column's caption), text it refuses,
// and the record page's words for it.
struct RefusedCell {
    const char* caption;
    const char* typed;
    const char* words;
};

class DutchListing : public test::SellerWindow {
protected:
    DutchListing() : SellerWindow(seller, ebay_token, QLocale(QLocale::Dutch, QLocale::Netherlands))
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Price, start, End, "
                                         "Status_date) VALUES ('110588213461', ?, 'eBay', 0, 1, 'Paar Staffordshire-honden, midden "
                                         "19e eeuw, 25 cm, ongerestaureerd, met certificaat', 1875000, '2026-11-23 18:00:00', "
                                         "'2026-11-30 18:00:00', '2026-11-24')"),
                          {seller});
        rowid = book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
        show_status(QStringLiteral("All Auctions"));
    }
    QString row_in_book()
    {
        QStringList values;
        for (const char* field : {"item", "Price", "start", "End"})
            values << stored(rowid, field).toString();
        return values.join(QLatin1Char('|'));
    }
    // The listing's cell under the caption opened with a double click, the
    // text typed over it and Enter pressed; its editor, while it stays open.
    QPointer<QLineEdit> type_into_cell(const char* caption, const QString& text)
    {
        views::AuctionGrid& seller_grid = grid();
        int column = 0;
        while (column < seller_grid.model()->columnCount()
               && seller_grid.model()->headerData(column, Qt::Horizontal).toString() != QLatin1String(caption))
            ++column;
        const QModelIndex at = seller_grid.model()->index(grid_row(rowid), column);
        EXPECT_TRUE(at.isValid()) << caption;
        seller_grid.scrollTo(at);
        QTest::mouseClick(seller_grid.viewport(), Qt::LeftButton, {}, seller_grid.visualRect(at).center());
        QTest::mouseDClick(seller_grid.viewport(), Qt::LeftButton, {}, seller_grid.visualRect(at).center());
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(editor, nullptr) << caption;
        if (!editor)
            return editor;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return editor;
    }
    qint64 rowid = -1;
};

}

// In the advanced edit mode the grid's Item, Price and Start cells take what
// the record page's boxes take, and refuse the rest in the record page's
// words: a price with three decimals is no longer stored as 5.555 while the
// cell shows "€ 5,56". The book keeps what it held.
TEST_F(DutchListing, TheOpenCellsRefuseAsTheRecordPageDoesAndStoreNothing)
{
    const RefusedCell cells[] = {
        {"Item", "12AB", "\"Item Number\" must be an eBay item number: digits only."},
        {"Price", "5,555", "\"Price\" must be an amount with at most two decimals."},
        {"Start", "31-02-2027", "\"Start\" must be a date in the form dd-mm-yyyy."},
        {"End", "30-02-2027 10:00", "\"End\" must be a date in the form dd-mm-yyyy."},
    };
    click_list_bar(advanced_edit);
    ASSERT_EQ(window().current_page(), mainwindow::auction_details_page);
    show_page(mainwindow::list_page);
    const QString before = row_in_book();
    for (const RefusedCell& c : cells) {
        SCOPED_TRACE(c.caption);
        shown().clear();
        const QPointer<QLineEdit> editor = type_into_cell(c.caption, QLatin1String(c.typed));
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].title, QStringLiteral("Invalid Entry"));
        EXPECT_EQ(shown()[0].text, QLatin1String(c.words));
        EXPECT_EQ(row_in_book(), before);
        // The text is kept for correction; Escape gives the cell back.
        for (int i = 0; i < 3 && editor && editor->isVisible(); ++i) {
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    // Corrected to two decimals, the price is taken as the cell shows it.
    shown().clear();
    type_into_cell("Price", QStringLiteral("5,55"));
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(stored(rowid, "Price").toLongLong(), 55500);
}

// A Status Date that is no day ("31-02-2027") is refused by name when the
// box is left, as the grid and the report period refuse it: the text stays
// for correction, the keyboard back in the box, and the book keeps its date.
TEST_F(DutchListing, AStatusDateThatIsNoDayIsRefusedByNameAndKeptForCorrection)
{
    select_row(rowid);
    show_page(mainwindow::auction_details_page);
    auto& date = w<QLineEdit>("status_date_txt_0");
    ASSERT_EQ(date.text(), QStringLiteral("24-11-2026"));
    shown().clear();
    key_in("status_date_txt_0", QStringLiteral("31-02-2027"), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Invalid Entry"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("\"Status Date\" must be a date in the form dd-mm-yyyy."));
    EXPECT_EQ(date.text(), QStringLiteral("31-02-2027"));
    EXPECT_EQ(QApplication::focusWidget(), &date);
    window().auction_views().save_data_changed();
    EXPECT_EQ(stored(rowid, "Status_date").toString(), QStringLiteral("2026-11-24"));

    // Corrected, it is taken and shown in the short form.
    shown().clear();
    key_in("status_date_txt_0", QStringLiteral("28-2-2027"), Qt::Key_Tab);
    window().auction_views().save_data_changed();
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(stored(rowid, "Status_date").toString(), QStringLiteral("2027-02-28"));
    EXPECT_EQ(date.text(), QStringLiteral("28-02-2027"));
}
