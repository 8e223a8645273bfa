/*
 * Google Test cases for the auction grid. They cover the model over a view's data control
 * (captions, tips, formatted cells, and edits that are saved or refused) and the grid widget
 * (header-click sorting and its arrow, column widths kept in settings, row colours, and tips on
 * cut cells). They also cover the free helpers that fit cell text, quote refused input and map a
 * sort order back to a column. Most tests use the ViewsTest fixture's book (database, prompter,
 * status bar, settings, locale) and its views, call show(type, user, site, filter) to load rows,
 * then build a model or grid over *views. Models and grids built before a requery must follow it,
 * because both read through the views' data controls.
 */
#include "views_fixture.h"

#include "core/setting_values.h"
#include "platform/db/data_control.h"
#include "views/auction_grid.h"
#include "views/auction_grid_model.h"
#include "views/grid_cell_delegate.h"
#include "views/grid_columns.h"

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace gavelry;
using gavelry::test::ViewsTest;
using core::ViewTable;

namespace {

// Column positions in the seller grid's model. The header cases below bear out three of them: 5
// has caption "AE", 6 has "BN" and 12 has "Price".
constexpr int seller_item = 3;
constexpr int seller_title = 4;
constexpr int seller_ae = 5;
constexpr int seller_bn = 6;
constexpr int seller_end = 11;
constexpr int seller_price = 12;
constexpr int seller_status_date = 16;

// One header expectation: which grid, which model column, the DisplayRole caption and the
// ToolTipRole text. The name becomes the test's suffix through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct HeaderCase {
    const char* name;
    ViewTable grid;
    int column;
    const char* caption;
    const char* tip; // nullptr: no tip
};

// Pairs the ViewsTest fixture (book and views) with a HeaderCase parameter, so each case gets
// fresh fixture state.
class GridHeaders : public ViewsTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(GridHeaders, ShowTheCaptionAndTheTipOfTheColumn)
{
    const HeaderCase& c = GetParam();
    // A model needs no show() to answer header data; captions and tips depend only on the grid and
    // the column.
    views::AuctionGridModel model(*views, c.grid);
    EXPECT_EQ(model.headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString(), c.caption);
    const QVariant tip = model.headerData(c.column, Qt::Horizontal, Qt::ToolTipRole);
    // A column without a tip must return an invalid QVariant, not an empty string, so the view
    // shows no tooltip at all.
    if (c.tip)
        EXPECT_EQ(tip.toString(), c.tip);
    else
        EXPECT_FALSE(tip.isValid());
}

INSTANTIATE_TEST_SUITE_P(
    BothGrids, GridHeaders,
    ::testing::Values(HeaderCase{"SellerBulkList", ViewTable::seller, 0, "Bulk List", nullptr},
                      HeaderCase{"SellerAe", ViewTable::seller, 5, "AE", "Auction Ended"},
                      HeaderCase{"SellerBn", ViewTable::seller, 6, "BN", "Bidder Notified"},
                      HeaderCase{"SellerPrice", ViewTable::seller, 12, "Price", "Auction Price"},
                      HeaderCase{"SellerRating", ViewTable::seller, 15, "rating", "Feedback Rating"},
                      HeaderCase{"SellerLastUpdated", ViewTable::seller, 17, "Last Updated", "Last time data imported"},
                      HeaderCase{"BuyerCategory", ViewTable::Bidder, 1, "Cat#", nullptr},
                      HeaderCase{"BuyerSc", ViewTable::Bidder, 5, "SC", "Seller Contacted"},
                      HeaderCase{"BuyerPs", ViewTable::Bidder, 7, "PS", "Payment Sent"},
                      HeaderCase{"BuyerSellerId", ViewTable::Bidder, 13, "Seller ID", "Seller ID"},
                      HeaderCase{"BuyerName", ViewTable::Bidder, 15, "Name", "Seller Name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewsTest, TheGridShowsCurrencyCheckBoxesAndDatesAndNoTipsOnRows)
{
    // Gives the in-progress item a start date and a rating, so the start column (10) and the
    // rating column (15) have text in row 0. Row 1 keeps an empty start, which must show as "".
    book.db().execute("UPDATE seller SET start = '2026-11-20', rating = 12 WHERE item = ?", {item_of("bob99", "eBay", "prog")});
    show("Seller", "bob99", "eBay", "All Auctions");
    views::AuctionGridModel model(*views, ViewTable::seller);
    // bob99 has six eBay rows under "All Auctions", and the seller grid has 18 columns, 0 to 17.
    ASSERT_EQ(model.rowCount(), 6);
    ASSERT_EQ(model.columnCount(), 18);
    auto text = [&](int row, int column) { return model.data(model.index(row, column)).toString(); };
    // Newest end first: prog, then endprog.
    EXPECT_EQ(text(0, seller_item), item_of("bob99", "eBay", "prog"));
    // Stored prices are shown as currency with grouping and two decimals; row 2 holds the largest
    // one.
    EXPECT_EQ(text(0, seller_price), "$15.00");
    EXPECT_EQ(text(2, seller_price), "$200,000.00");
    // The end column shows a date with its time of day, while the start column shows only the date
    // for a start stored without a time.
    EXPECT_EQ(text(0, seller_end), "11/28/26 10:00:00");
    EXPECT_EQ(text(0, 10), "11/20/26");
    EXPECT_EQ(text(0, 15), "12");
    EXPECT_EQ(text(1, 10), "");
    // AE is a check box: unchecked for the running item in row 0 and checked for the ended one in
    // row 1. It is also user-checkable, so a click can toggle it.
    EXPECT_EQ(model.data(model.index(0, seller_ae), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(1, seller_ae), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.flags(model.index(1, seller_ae)) & Qt::ItemIsUserCheckable);
    // Ordinary cells answer no CheckStateRole, and row cells give no tooltip of their own.
    EXPECT_FALSE(model.data(model.index(0, seller_price), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, seller_title), Qt::ToolTipRole).isValid());
}

TEST_F(ViewsTest, TheModelFollowsEveryRequeryOfItsDataControl)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    // The buyer model is built before the type switch, so it can only get its one row by following
    // the data control's requery.
    views::AuctionGridModel model(*views, ViewTable::seller);
    views::AuctionGridModel buyer(*views, ViewTable::Bidder);
    // Filtering to "Auctions in Progress" leaves only the running item, so the seller model must
    // shrink to 1 row without being rebuilt.
    views->Auction_status_lst_Click("Auctions in Progress");
    EXPECT_EQ(model.rowCount(), 1);
    views->Auction_type_lst_Click("Bidder");
    EXPECT_EQ(buyer.rowCount(), 1);
    // In the buyer grid the item is column 2, not 3 as in the seller grid.
    EXPECT_EQ(buyer.data(buyer.index(0, 2)).toString(), item_of("bob99", "eBay", "prog"));
}

// One edit typed into row 1 of the seller grid: the column, the value and role passed to setData,
// the database field to read back, and the value expected there.
struct EditCase {
    const char* name;
    int column;
    QVariant typed;
    int role;
    const char* field;
    // When stored is invalid, the edit must be refused and the prompter must show exactly this
    // title and text.
    QVariant stored; // invalid: the value is refused and the row kept
    // The refusal's title and text, for a refused value.
    const char* title = "";
    const char* refusal = "";
};

class GridEdits : public ViewsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(GridEdits, SaveTheRowOrRefuseTheValue)
{
    const EditCase& c = GetParam();
    show("Seller", "bob99", "eBay", "All Auctions");
    views::AuctionGridModel model(*views, ViewTable::seller);
    const QString item = item_of("bob99", "eBay", "endprog");
    // field is spliced into the SQL text; it comes only from the fixed cases, and "End" arrives
    // already quoted.
    const QVariant before = book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = ?").arg(c.field), {item});

    // Row 1 is endprog, the item read back; rows are ordered newest end first.
    const bool saved = model.setData(model.index(1, c.column), c.typed, c.role);

    const QVariant after = book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = ?").arg(c.field), {item});
    if (c.stored.isValid()) {
        EXPECT_TRUE(saved);
        EXPECT_EQ(after, c.stored);
        EXPECT_TRUE(book.prompter.shown.empty());
        // A saved edit leaves the data control on the edited row, 1.
        EXPECT_EQ(views->seller().current_index(), 1);
    } else {
        EXPECT_FALSE(saved);
        EXPECT_EQ(after, before);
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].title, QLatin1String(c.title));
        EXPECT_EQ(book.prompter.shown[0].text, QLatin1String(c.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SellerGrid, GridEdits,
    ::testing::Values(
        EditCase{"Title", seller_title, QString("Brass lamp, boxed"), Qt::EditRole, "Title", QString("Brass lamp, boxed")},
        EditCase{"PriceInTheRegionalForm", seller_price, QString("$1,012.50"), Qt::EditRole, "Price", qint64(10125000)},
        EditCase{"PricePlain", seller_price, QString("12.5"), Qt::EditRole, "Price", qint64(125000)},
        // The price says it as the record page's price box does.
        EditCase{"PriceThatIsNoAmount", seller_price, QString("lots"), Qt::EditRole, "Price", QVariant(), "Invalid Entry",
                 "\"Price\" must be a number."},
        EditCase{"PriceWithThreeDecimals", seller_price, QString("12.505"), Qt::EditRole, "Price", QVariant(), "Invalid Entry",
                 "\"Price\" must be an amount with at most two decimals."},
        EditCase{"StatusDateThatIsNoDate", seller_status_date, QString("2/30/26"), Qt::EditRole, "Status_date", QVariant(),
                 "Data Type Conversion Error", "The column \"Status Date\" cannot take \"2/30/26\": it is not a valid value."},
        EditCase{"EndAsTheGridShowsIt", seller_end, QString("12/1/26 09:30:00"), Qt::EditRole, "\"End\"",
                 QString("2026-12-01 09:30:00")},
        // A date alone keeps the end's time of day.
        EditCase{"EndDateOnly", seller_end, QString("12/1/2026"), Qt::EditRole, "\"End\"", QString("2026-12-01 10:00:00")},
        EditCase{"TickBn", seller_bn, int(Qt::Checked), Qt::CheckStateRole, "Contact", qint64(1)},
        EditCase{"UntickAe", seller_ae, int(Qt::Unchecked), Qt::CheckStateRole, "Completed", qint64(0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewsTest, APriceTypedInTheGridUpdatesTheViewTotal)
{
    show("Seller", "bob99", "eBay", "Auctions Ended - Transaction Completed");
    // Only completed auctions are loaded, so the status bar total is the sum of their prices.
    ASSERT_EQ(book.status_bar.total(), "Total: 262,143.99");
    views::AuctionGridModel model(*views, ViewTable::seller);
    // setData defaults to EditRole. Row 1's price held 62,143.99, so the total becomes 262,143.99
    // − 62,143.99 + 62,144.00 = 262,144.00. The total is recomputed on a grid edit, not only on a
    // requery.
    ASSERT_TRUE(model.setData(model.index(1, seller_price), QString("62,144.00")));
    EXPECT_EQ(book.status_bar.total(), "Total: 262,144.00");
}

TEST_F(ViewsTest, AnEditorClosedWithoutAChangeWritesNothing)
{
    // Gives the end a seconds value of 59 that the test must find unchanged afterwards.
    book.db().execute("UPDATE seller SET \"End\" = '2026-11-27 10:00:59' WHERE item = ?", {item_of("bob99", "eBay", "endprog")});
    show("Seller", "bob99", "eBay", "All Auctions");
    views::AuctionGridModel model(*views, ViewTable::seller);
    const QModelIndex end = model.index(1, seller_end);
    // Writing back the cell's own EditRole value, as an editor closed without a change does, still
    // reports success but must leave the stored text exactly as it was.
    ASSERT_TRUE(model.setData(end, model.data(end, Qt::EditRole)));
    EXPECT_EQ(book.db().scalar("SELECT \"End\" FROM seller WHERE item = ?", {item_of("bob99", "eBay", "endprog")}).toString(),
              "2026-11-27 10:00:59");
}

class GridWidget : public ViewsTest {
protected:
    // Builds a real, shown seller grid, 1200 by 400 so that all columns are laid out. It waits for
    // exposure because header geometry and mouse clicks need a mapped window.
    GridWidget()
    {
        show("Seller", "bob99", "eBay", "All Auctions");
        grid = std::make_unique<views::AuctionGrid>(*views, ViewTable::seller);
        grid->resize(1200, 400);
        grid->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    void click_header(int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        // The click point is the middle of the section in viewport coordinates;
        // sectionViewportPosition already allows for horizontal scrolling.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    QString cell(int row, int column)
    {
        // Reads the grid's own model, so the text is what the widget shows after any sort.
        auto& m = grid->grid_model();
        return m.data(m.index(row, column)).toString();
    }

    std::unique_ptr<views::AuctionGrid> grid;
};

TEST_F(GridWidget, HeaderClicksSortDescendingFirstThenAscendingOnAnyColumn)
{
    // A first click on Price sorts descending: $200,000.00 first and $1.00 last of the six rows.
    // The indicator marks Price descending, and the current cell moves to the clicked column.
    click_header(seller_price);
    EXPECT_EQ(views->sort_direction(), "desc");
    EXPECT_EQ(cell(0, seller_price), "$200,000.00");
    EXPECT_EQ(cell(5, seller_price), "$1.00");
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), seller_price);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(grid->currentIndex().column(), seller_price);

    // A click on another column, Title, comes out ascending: the direction flips from the previous
    // click, not per column.
    click_header(seller_title);
    EXPECT_EQ(views->sort_direction(), "asc");
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Sorting reorders rows only; the record count and the total of all six prices stay the same.
    EXPECT_EQ(book.status_bar.status(), "Records Returned: 6");
    EXPECT_EQ(book.status_bar.total(), "Total: 262,171.98");
}

TEST_F(GridWidget, ASortTheBuyerTableLacksLeavesTheArrowOnTheEndAgain)
{
    // Sorts the seller grid by rating, a column the buyer grid does not have.
    click_header(15); // rating
    ASSERT_EQ(grid->horizontalHeader()->sortIndicatorSection(), 15);
    // Switching to Bidder and back cannot keep a rating sort, so the seller grid shows the end
    // column descending again, with the running item first.
    views->Auction_type_lst_Click("Bidder");
    views->Auction_type_lst_Click("Seller");
    EXPECT_TRUE(grid->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), seller_end);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(cell(0, seller_item), item_of("bob99", "eBay", "prog"));
}

TEST_F(GridWidget, BeforeAnyClickTheArrowShowsTheNewestEndFirst)
{
    // The grid's horizontal header is a views::SortHeader, and arrow() reports the sort indicator
    // it paints for a section.
    auto* header = static_cast<views::SortHeader*>(grid->horizontalHeader());
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), seller_end);
    // With no click yet, only the end column carries an arrow, pointing down.
    EXPECT_EQ(header->arrow(seller_end), QStyleOptionHeader::SortDown);
    EXPECT_EQ(header->arrow(seller_price), QStyleOptionHeader::None);
}

TEST_F(GridWidget, TheArrowPointsDownOverRowsInDescendingOrderAndUpOverAscending)
{
    auto* header = static_cast<views::SortHeader*>(grid->horizontalHeader());
    click_header(seller_price);
    ASSERT_EQ(cell(0, seller_price), "$200,000.00");
    // The arrow follows the rows: down when the largest price is first, up after a second click on
    // Price brings $1.00 to the top. The end column loses its arrow.
    EXPECT_EQ(header->arrow(seller_price), QStyleOptionHeader::SortDown);
    EXPECT_EQ(header->arrow(seller_end), QStyleOptionHeader::None);
    click_header(seller_price);
    ASSERT_EQ(cell(0, seller_price), "$1.00");
    EXPECT_EQ(header->arrow(seller_price), QStyleOptionHeader::SortUp);
}

TEST_F(GridWidget, EachGridShowsTheSortItsRowsAreInAcrossLayoutSwitches)
{
    // Buyer grid positions: title is 3 and price is 11, unlike the seller grid's 4 and 12.
    constexpr int buyer_title = 3;
    constexpr int buyer_price = 11;
    views::AuctionGrid buyer(*views, ViewTable::Bidder);
    // One sort serves both grids. A descending price sort from the seller header puts the buyer
    // grid's arrow on its own price column, 11.
    click_header(seller_price); // desc, and the buyer rows take the same order
    views->Auction_type_lst_Click("Bidder");
    EXPECT_EQ(buyer.horizontalHeader()->sortIndicatorSection(), buyer_price);
    EXPECT_EQ(buyer.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // A click on the buyer title gives ascending order (direction flips), and the seller grid must
    // then show its title column, 4, ascending.
    views->header_click(ViewTable::Bidder, buyer_title); // asc
    views->Auction_type_lst_Click("Seller");
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), seller_title);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QStringList titles;
    for (int row = 0; row < grid->grid_model().rowCount(); ++row)
        titles << cell(row, seller_title);
    QStringList sorted = titles;
    // The titles read top to bottom must already be in case-insensitive order, so the arrow
    // matches the actual rows.
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(titles, sorted);
}

TEST_F(ViewsTest, TheStartAndEndColumnsShowAWholeDateAndTimeInTheRegionsForm)
{
    // A UK locale writes day/month/year with a four-digit year, the longest form checked here.
    book.context().locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    book.db().execute("UPDATE seller SET start = '2026-11-20 08:15:42'");
    show("Seller", "bob99", "eBay", "All Auctions");
    views::AuctionGrid grid(*views, ViewTable::seller);
    // A person who reads a larger font.
    QFont larger = grid.font();
    // A font 1.5 times larger, applied before restore_column_widths, so the widths must be worked
    // out from this font.
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    grid.setFont(larger);
    grid.restore_column_widths();
    auto& m = grid.grid_model();
    for (const int column : {10, seller_end}) {
        const QString text = m.data(m.index(0, column)).toString();
        ASSERT_EQ(text.size(), 19) << text.toStdString(); // 28/11/2026 10:00:00
        // Each column must be strictly wider than its 19-character text in the grid's font, so
        // nothing is cut.
        EXPECT_GT(grid.horizontalHeader()->sectionSize(column), grid.fontMetrics().horizontalAdvance(text)) << column;
    }
}

// A seven-figure price shows whole in the designed Price column, in the
// region's form; cut in a column the seller narrowed, it shows whole as the
// cell's tip. A cell shown whole has no tip.
TEST_F(ViewsTest, ASevenFigurePriceShowsWholeInTheColumnOrInItsTip)
{
    // Dutch form: 12345678900 ten-thousandths is 1234567.89, written "1.234.567,89" with dots for
    // grouping and a comma for decimals.
    book.context().locale = QLocale(QLocale::Dutch, QLocale::Netherlands);
    book.db().execute("UPDATE seller SET Price = 12345678900 WHERE item = ?", {item_of("bob99", "eBay", "prog")});
    show("Seller", "bob99", "eBay", "All Auctions");
    views::AuctionGrid grid(*views, ViewTable::seller);
    grid.resize(1600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto& m = grid.grid_model();
    const QModelIndex price = m.index(0, seller_price);
    const QString whole = m.data(price).toString();
    ASSERT_TRUE(whole.contains(QStringLiteral("1.234.567,89"))) << whole.toStdString();
    // At its designed width, Price is wider than the seven-figure text.
    EXPECT_GT(grid.horizontalHeader()->sectionSize(seller_price), grid.fontMetrics().horizontalAdvance(whole));

    // Hides any earlier tip, then sends the viewport a ToolTip help event at the cell's centre,
    // with its global position. It returns the text only if a tip is visible.
    auto tip_over = [&](const QModelIndex& cell) {
        QToolTip::hideText();
        const QPoint at = grid.visualRect(cell).center();
        QHelpEvent hover(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tip_over(price), QString());
    // Narrows Price to two thirds of the long text. The other row's short price still fits and
    // gets no tip; the cut one gets its whole text as the tip.
    grid.horizontalHeader()->resizeSection(seller_price, grid.fontMetrics().horizontalAdvance(whole) * 2 / 3);
    EXPECT_EQ(tip_over(m.index(1, seller_price)), QString()) << "a short price fits";
    EXPECT_EQ(tip_over(price), whole);
}

// Eight- and nine-figure prices, in the region's form with their sign, in
// a column too narrow for them: each is set narrower, whole, sign and digits,
// in the room the column has; a title too long is still cut.
TEST_F(ViewsTest, AFigureTooWideForItsColumnIsSetNarrowerNeverCut)
{
    // Two locales times two prices, eight and nine figures, each with the prog row set to siteid
    // 3. SCOPED_TRACE labels failures with the locale and price.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German, QLocale::Germany)})
        for (const qint64 price : {qint64(1234567800), qint64(12345678900)}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(price));
            book.context().locale = locale;
            book.db().execute("UPDATE seller SET Price = ?, siteid = 3 WHERE item = ?", {price, item_of("bob99", "eBay", "prog")});
            show("Seller", "bob99", "eBay", "All Auctions");
            views::AuctionGridModel m(*views, ViewTable::seller);
            const QString whole = m.data(m.index(0, seller_price)).toString();
            // The shown text must carry this currency character, so the fit below is checked with
            // sign and digits.
            ASSERT_TRUE(whole.contains(QChar(0x00A3))) << whole.toStdString();
            const QFont font = QApplication::font();
            // Offers only two thirds of the text's width in the application font.
            const int room = QFontMetrics(font).horizontalAdvance(whole) * 2 / 3;
            const views::CellText shown = views::fitted_cell_text(whole, font, Qt::ElideRight, room);
            // The fitted text is the whole string, uncut. It fits in the room with the returned
            // font, whose point size is unchanged.
            EXPECT_EQ(shown.text, whole);
            EXPECT_LE(QFontMetrics(shown.font).horizontalAdvance(shown.text), room);
            EXPECT_EQ(shown.font.pointSizeF(), font.pointSizeF());
        }
    const QString title = QStringLiteral("Victorian brass carriage clock with original key, working 8-day movement");
    const QFont font = QApplication::font();
    // At half its width, a long title is cut with an ellipsis at the end, as Qt::ElideRight asks.
    const views::CellText cut = views::fitted_cell_text(title, font, Qt::ElideRight, QFontMetrics(font).horizontalAdvance(title) / 2);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026))) << cut.text.toStdString();
}

// A refused text is quoted up to 40 characters, whatever was typed, after
// the column's name.
TEST(GridRefusal, NamesTheColumnAndQuotesAtMostFortyCharacters)
{
    // Uses the seller Price column only for its caption in the message.
    const views::GridColumn& price = views::grid_columns(ViewTable::seller)[seller_price];
    const QString forty(40, QLatin1Char('9'));
    // A single code point outside the Basic Multilingual Plane, held in QString as two UTF-16
    // units.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    struct Case {
        QString typed;
        QString quoted;
    };
    // Cases: short text as typed; exactly 40 units untouched; 41 units become 40 plus an ellipsis;
    // 5000 units likewise become 40 plus an ellipsis. Thirty-nine '1's followed by the smile put
    // its two halves at units 40 and 41; the cut keeps 39 and adds the ellipsis, so no half
    // character is shown.
    for (const Case& c : {Case{QStringLiteral("lots"), QStringLiteral("lots")}, Case{forty, forty},
                          Case{forty + QLatin1Char('x'), forty + QChar(0x2026)},
                          Case{QString(5000, QLatin1Char('7')), QString(40, QLatin1Char('7')) + QChar(0x2026)},
                          // A character of two halves across the cut is left out whole.
                          Case{QString(39, QLatin1Char('1')) + smile + QStringLiteral("2"), QString(39, QLatin1Char('1')) + QChar(0x2026)}}) {
        // Streams the typed length on failure to tell the cases apart.
        EXPECT_EQ(views::cell_refusal(price, c.typed),
                  QStringLiteral("The column \"Price\" cannot take \"%1\": it is not a valid value.").arg(c.quoted))
            << c.typed.size();
    }
}

TEST_F(ViewsTest, FiveThousandCharactersTypedIntoACellAreRefusedInAShortBox)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    views::AuctionGridModel model(*views, ViewTable::seller);
    // 5000 nines plus an 'x' are not a date, so the edit is refused and nothing is saved.
    EXPECT_FALSE(model.setData(model.index(1, seller_status_date), QString(5000, QLatin1Char('9')) + QLatin1Char('x')));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Data Type Conversion Error");
    // The box quotes only the first 40 nines and an ellipsis, keeping the prompt short.
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("The column \"Status Date\" cannot take \"%1\u2026\": it is not a valid value.")
                                               .arg(QString(40, QLatin1Char('9'))));
}

TEST(GridSort, TheArrowsColumnIsTheOneWhoseClickGivesTheOrder)
{
    using views::sorted_column;
    // sorted_column maps a SortOrder back to the grid column and direction its arrow belongs on.
    // The default order, newest end first, lands on the end column, descending.
    EXPECT_EQ(sorted_column(ViewTable::seller, views::SortOrder::by_end_desc())->column, seller_end);
    EXPECT_TRUE(sorted_column(ViewTable::seller, views::SortOrder::by_end_desc())->descending);
    // column_sort builds the order a click on a column gives, here AE ascending; sorted_column
    // must map it back to the same column and direction.
    const auto ae = sorted_column(ViewTable::seller, *views::column_sort(ViewTable::seller, seller_ae, false));
    ASSERT_TRUE(ae);
    EXPECT_EQ(ae->column, seller_ae);
    EXPECT_FALSE(ae->descending);
    // The buyer grid has no rating column.
    EXPECT_FALSE(sorted_column(ViewTable::Bidder, *views::column_sort(ViewTable::seller, 15, true)));
}

TEST_F(GridWidget, ClickingARowMakesItCurrentAfterSavingThePendingEdit)
{
    // Remembers the current record's item, then types a comment into the data control without
    // saving.
    const QString first = views->seller().value("item").toString();
    views->seller().set_value("Comments", "typed in the panel");
    const QRect row2 = grid->visualRect(grid->grid_model().index(2, seller_title));
    // Clicking a cell in row 2 first saves the pending comment to the row that was current, then
    // moves the data control to row 2.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row2.center());
    EXPECT_EQ(views->seller().current_index(), 2);
    EXPECT_EQ(book.db().scalar("SELECT Comments FROM seller WHERE item = ?", {first}).toString(), "typed in the panel");

    // And the grid follows the data control when code moves it.
    views->records_returned();
    // After records_returned, the grid's current row is 0.
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(GridWidget, ADraggedColumnWidthIsKeptAndRestoredAfterARestart)
{
    QHeaderView* header = grid->horizontalHeader();
    // The last pixel of the Title section is its resize handle. Pressing there and moving 40 px
    // right drags the width.
    const int edge = header->sectionViewportPosition(seller_title) + header->sectionSize(seller_title) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
    const int dragged = header->sectionSize(seller_title);
    ASSERT_NE(dragged, views::grid_columns(ViewTable::seller)[seller_title].width);
    // Writes the settings to their file so a second store can read them.
    book.settings.sync();

    // The next run: a fresh settings store over the same file, new views and grids.
    core::SettingsStore again(book.settings.file_name());
    // Widths are kept per grid under the group "Sellergrid" with the column number as key. Nothing
    // is written to "Buyergrid".
    EXPECT_TRUE(again.contains("Sellergrid", QString::number(seller_title)));
    EXPECT_FALSE(again.contains("Buyergrid", QString::number(seller_title)));
    // The grid is destroyed before the views it was built over, then fresh views are made on the
    // same context.
    grid.reset();
    views.reset();
    views = std::make_unique<views::AuctionViews>(book.context());
    views::AuctionGrid restarted(*views, ViewTable::seller);
    // Only the dragged column takes its kept width; the item column is back at its designed width.
    EXPECT_EQ(restarted.horizontalHeader()->sectionSize(seller_title), dragged);
    EXPECT_EQ(restarted.horizontalHeader()->sectionSize(seller_item), views::grid_columns(ViewTable::seller)[seller_item].width);
    views::AuctionGrid buyer(*views, ViewTable::Bidder);
    // The buyer grid's column 4 keeps its own designed width, untouched by the seller's drag.
    EXPECT_EQ(buyer.horizontalHeader()->sectionSize(seller_title), views::grid_columns(ViewTable::Bidder)[seller_title].width);
}

TEST_F(GridWidget, ABulkColumnsShowAndHideIsNoWidthToKeep)
{
    // Columns 0 and 2 start hidden; the item column is visible.
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_FALSE(grid->isColumnHidden(seller_item));
    grid->set_bulk_columns_visible(true);
    EXPECT_FALSE(grid->isColumnHidden(0));
    grid->set_bulk_columns_visible(false);
    book.settings.sync();
    // Showing and hiding bulk columns stores no width for column 0.
    EXPECT_FALSE(book.settings.contains("Sellergrid", "0"));
}

TEST_F(ViewsTest, RowColoursComeFromTheSettingsOrStayAsDesigned)
{
    // The even colour is a valid setting and becomes the Base colour. The odd one cannot be read
    // as a colour, so AlternateBase falls back to the designed odd colour.
    book.settings.set(core::setting::evengrid, core::colour_setting_text(QColor(255, 0, 0)));
    book.settings.set(core::setting::oddgrid, "not a colour");
    views::AuctionGrid grid(*views, ViewTable::Bidder);
    // The grid turns alternating row colours on, so both colours are used.
    EXPECT_TRUE(grid.alternatingRowColors());
    EXPECT_EQ(grid.palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(grid.palette().color(QPalette::AlternateBase), views::designed_row_colours().odd);
}

}

// While its rows are read again on a thread of their own, an amount whose
// row is not read yet shows blank (never the regional sign of a currency
// it may not be in), and is painted again once the row is read.
TEST_F(ViewsTest, AnAmountWhoseRowIsNotReadYetIsBlankUntilReadThenPaintedAgain)
{
    {
        // Adds 80 bob99 rows in one transaction, with items "1900000" followed by a zero-padded
        // five-digit number. Each row has siteid 77 and price 1618800, which is 161.88, so row 70
        // is well past the first rows.
        db::Transaction tx(book.db());
        for (int i = 0; i < 80; ++i)
            book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, siteid, Price, \"End\") "
                                             "VALUES (?, 'bob99', 'eBay', 77, 1618800, '2026-10-01 10:00:00')"),
                              {QStringLiteral("1900000%1").arg(i, 5, 10, QChar('0'))});
        tx.commit();
    }
    show("Seller", "bob99", "eBay", "All Auctions");
    views::AuctionGridModel model(*views, ViewTable::seller);
    ASSERT_GT(model.rowCount(), 70);
    // Row 70 is a cell the reader reaches late.
    const QModelIndex far = model.index(70, seller_price);
    db::DataControl& rows = views->seller();
    // An order no index gives: the view is read whole, off this thread.
    rows.set_record_source(rows.table(), rows.where(), QStringLiteral("ORDER BY rating DESC"));
    // set_own_thread_from(0) is called before refresh() so the refresh below goes through the wait
    // hook.
    rows.set_own_thread_from(0);
    QString while_read = QStringLiteral("(not asked)");
    // The wait hook receives an ended() test. It samples the far cell once while rows are still
    // being read, then pumps events every 5 ms until the read ends, so queued signals from the
    // thread are delivered.
    rows.set_wait([&](const std::function<bool()>& ended) {
        while_read = model.data(far).toString();
        while (!ended())
            QTest::qWait(5);
    });
    // Records every dataChanged signal, the repaint request for cells whose rows have now been
    // read.
    QSignalSpy repainted(&model, &QAbstractItemModel::dataChanged);

    rows.refresh();

    EXPECT_TRUE(rows.keeps_order()) << "the view was not read whole";
    // During the read, the amount must be blank, not the placeholder and not any currency text.
    EXPECT_EQ(while_read, QString());
    // Waits up to 2000 ms for a repaint. The first changed range must run from a row at or above
    // 70 to one at or below it, so it covers row 70.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repainted.isEmpty(); }, 2000)) << "the blank amount was never painted again";
    EXPECT_LE(repainted.first().at(0).toModelIndex().row(), 70);
    EXPECT_GE(repainted.first().at(1).toModelIndex().row(), 70);
    // Once read, the row's siteid-77 price shows as €161.88.
    EXPECT_EQ(model.data(far).toString(), QStringLiteral("€161.88"));
}
