#pragma once

#include "seller_window.h"

#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "platform/db/data_control.h"
#include "platform/ui/scroll_into_view.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <vector>

namespace gavelry::test::bulk_road {

using namespace gavelry::test::seller_list_bar;


const QString seller = QStringLiteral("harbour_lane_antiques");
const std::string ebay_token = "AgAAAA**harbour&lane==";
const QString title = QStringLiteral("Pair of Georgian silver candlesticks, hallmarked London 1792, 26 cm, fitted box");

constexpr int lister_tab_page = mainwindow::lister_page;

// The bulk listing as a seller works it in the window main composes: a
// listing typed in the Lister, tagged, and sent by Submit Bulk Auctions to
// the fake eBay on loopback.
class BulkRoad : public test::SellerWindow {
public:
    explicit BulkRoad(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : SellerWindow(seller, ebay_token, locale)
    {
        book.db().execute(QStringLiteral("UPDATE setup SET UserEmail = ?"), {QStringLiteral("sales@harbourlane.example")});
        ctx().rs_setup.requery();
        // Chosen again, as the seller picks the account: its row is read afresh.
        test::pick_account(window(), seller);
    }

    // Add Auction, and everything eBay needs typed in the Lister.
    qint64 fill_listing()
    {
        const qint64 rowid =
            add_listing({title, QStringLiteral("37908"), QStringLiteral("1250.00"), QStringLiteral("1"),
                         QStringLiteral("Cast and chased, with gadrooned bases; maker's mark rubbed, lion passant clear.")});
        click("gallery_opt_0");
        open_lister_tab("shipping_tab");
        click("shipping_cost_opt_1");
        key_in("Ipurhase_S_and_H_txt", QStringLiteral("18.50"));
        open_lister_tab("display_tab");
        return rowid;
    }
    void preview() { ASSERT_TRUE(preview_auction()) << shown_texts(); }
    void bulk_listing_item()
    {
        preview();
        listing_button(2).trigger();
        QApplication::processEvents();
    }
    // Show Bulk Auctions, then the unsubmitted listings with their Bulk List
    // cells, and Space on the current row's cell.
    void tick_bulk_list()
    {
        show_page(mainwindow::list_page);
        click_list_bar(show_bulk_item);
        show_status(QStringLiteral("Unsubmitted Auctions"));
        ASSERT_FALSE(grid().isColumnHidden(0));
        db::DataControl& rows = window().auction_views().seller();
        ASSERT_TRUE(rows.has_current());
        grid().setFocus();
        grid().setCurrentIndex(grid().model()->index(int(rows.current_index()), 0));
        QTest::keyClick(grid().viewport(), Qt::Key_Space);
        QApplication::processEvents();
    }
    // Show Bulk Auctions and the unsubmitted listings, then, as a seller
    // does it with the mouse, a click on the current row and one on its
    // Bulk List tick.
    void click_bulk_list()
    {
        const qint64 rowid = current_rowid();
        show_page(mainwindow::list_page);
        click_list_bar(show_bulk_item);
        show_status(QStringLiteral("Unsubmitted Auctions"));
        ASSERT_FALSE(grid().isColumnHidden(0));
        const int row = grid_row(rowid);
        ASSERT_GE(row, 0);
        int column = 3;
        while (grid().isColumnHidden(column))
            ++column;
        const QModelIndex cell = grid().model()->index(row, column);
        grid().scrollTo(cell);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
        QApplication::processEvents();
        ASSERT_EQ(current_rowid(), rowid);
        // Where the style draws the tick of the cell.
        const QModelIndex tick = grid().model()->index(row, 0);
        grid().scrollTo(tick);
        QStyleOptionViewItem option;
        option.initFrom(grid().viewport());
        option.rect = grid().visualRect(tick);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        option.widget = &grid();
        const QRect box = grid().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid());
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, box.center());
        QApplication::processEvents();
    }
    std::vector<qint64> rows_shown()
    {
        db::DataControl& rows = window().auction_views().seller();
        std::vector<qint64> ids;
        for (qint64 i = 0; i < rows.record_count(); ++i)
            ids.push_back(rows.rowid_at(i));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void show_status(const QString& view)
    {
        SellerWindow::show_status(view);
        QApplication::processEvents();
    }
    QVariant preference(const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM setup WHERE Userid = ?").arg(QLatin1String(field)), {seller});
    }
};

// The two ways a seller tags the row shown in the Lister.
struct TagRoad {
    const char* name;
    void (BulkRoad::*tag)();
};
const TagRoad tag_roads[] = {{"Bulk Listing Item", &BulkRoad::bulk_listing_item}, {"the Bulk List tick", &BulkRoad::tick_bulk_list}};


}
