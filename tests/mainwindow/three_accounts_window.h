/*
 * Provides a gtest fixture over a temporary book whose seller table is emptied and refilled with
 * six rows, all marked completed, in which three accounts sell one item. It opens the composed
 * window on the list page with the "All Auctions" view, shown and active so key events reach it.
 * Helpers then find a grid column by caption, find this account's row for an item, click a row's
 * cell as a user would, and walk the menu bar by keyboard.
 */
#pragma once

#include "composed_window.h"

#include "mainwindow/pages.h"
#include "platform/db/data_control.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <vector>

namespace gavelry::test {

// The composed window over a book of three accounts that sell the same item,
// shown and active, with the seller's "All Auctions" view.
class ThreeAccountsWindow : public ::testing::Test {
protected:
    // The account shown, and its item that two other accounts also sell.
    const QString account = QStringLiteral("harbourfinds_uk");
    // Three accounts sell this item, so rowid_of filters by account as well to pick this account's
    // row.
    const QString item = QStringLiteral("660000000047");

    explicit ThreeAccountsWindow(TempBook::File file = TempBook::File::writable) : book(file)
    {
        start_book(book, account);
        // Emptying the table first leaves exactly the six rows inserted here.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        struct Row {
            const char* username;
            const char* item;
            qint64 price;
            int trans_comp;
        };
        const Row rows[] = {
            {"harbourfinds_uk", "660000000047", 498000, 0},
            {"oakleigh_collectables", "660000000047", 595000, 0},
            {"tinplate_toys_uk", "660000000047", 395500, 1},
            {"harbourfinds_uk", "660000000052", 125000, 1},
            {"harbourfinds_uk", "660000000053", 87500, 1},
            {"harbourfinds_uk", "660000000054", 42000, 0},
        };
        // The title ends with the item's last two digits, "47" for 660000000047, so rows of one
        // item share a title across accounts while other items differ.
        for (const Row& r : rows)
            book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, Trans_comp, Price, "
                                             "quantity_sold, Id, email, start, \"End\", name, address, transactionid) VALUES (?, ?, ?, "
                                             "'eBay', 1, 1, ?, ?, 1, 'carol_m_1971', 'carol.m@example.com', '2026-03-24 10:15:00', "
                                             "'2026-03-27 19:30:00', 'Carol Meyer', ?, 0)"),
                              {QLatin1String(r.item),
                               QStringLiteral("Brass ship's bell with bracket, 8 inch, marked HMS Ajax, polished, original rope %1")
                                   .arg(QLatin1String(r.item).right(2)),
                               QLatin1String(r.username), r.trans_comp, r.price,
                               QStringLiteral("Carol Meyer\r\nFlat 4\r\n12 Mill Lane\r\nLeeds LS1 4AB\r\nUnited Kingdom")});
        composed.window.resize(1366, 768);
        composed.open();
        pick_account(composed.window, account);
        views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        composed.window.show();
        QApplication::setActiveWindow(&composed.window);
        composed.window.set_current_page(mainwindow::list_page);
    }

    views::AuctionViews& views() { return composed.window.auction_views(); }
    views::AuctionGrid& grid() { return *composed.window.findChild<views::AuctionGrid*>(QStringLiteral("seller_grid")); }
    int column(const char* caption)
    {
        const QAbstractItemModel& cells = *grid().model();
        for (int c = 0; c < cells.columnCount(); ++c)
            if (cells.headerData(c, Qt::Horizontal).toString() == QLatin1String(caption))
                return c;
        // No header matched the caption; on a match the loop above returns the first such column.
        return -1;
    }
    qint64 rowid_of(const QString& of_item)
    {
        return book.db()
            .scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = ? AND username = ?"), {of_item, account})
            .toLongLong();
    }
    // A click on the row's cell of this column, as the user picks it.
    void click_cell(qint64 rowid, int col)
    {
        db::DataControl& rows = views().seller();
        int row = -1;
        // The model row is found by scanning every record for the rowid; ASSERT_GE below fails the
        // test when none matches.
        for (qint64 i = 0; i < rows.record_count(); ++i)
            if (rows.rowid_at(i) == rowid)
                row = int(i);
        ASSERT_GE(row, 0);
        const QModelIndex cell = grid().model()->index(row, col);
        // Scrolling first puts the cell inside the viewport, so its visual rectangle gives a point
        // the click can hit.
        grid().scrollTo(cell);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
        ASSERT_EQ(rows.rowid_at(rows.current_index()), rowid);
    }
    // The menu bar's menus opened with the keyboard, down to the item of
    // that name: Alt and the menu's letter, then arrows and Return.
    void choose_menu_item(const char* menu_letter, const std::vector<QString>& path)
    {
        // Qt::Key codes for letters equal their uppercase character codes, so "f" becomes Alt+F.
        QTest::keyClick(&composed.window, Qt::Key(QChar::fromLatin1(*menu_letter).toUpper().unicode()), Qt::AltModifier);
        for (size_t level = 0; level < path.size(); ++level) {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(open, nullptr) << path[level].toStdString();
            QAction* target = nullptr;
            // An action matches by its own name or, for a submenu entry, by that submenu's name;
            // the last match is kept.
            for (QAction* a : open->actions())
                if (a->objectName() == path[level] || (a->menu() && a->menu()->objectName() == path[level]))
                    target = a;
            ASSERT_NE(target, nullptr) << path[level].toStdString();
            ASSERT_TRUE(target->isEnabled()) << path[level].toStdString();
            // Sixty presses bound the walk, so an action that is never reached ends in the assert
            // below instead of looping.
            for (int step = 0; open->activeAction() != target && step < 60; ++step)
                QTest::keyClick(open, Qt::Key_Down);
            ASSERT_EQ(open->activeAction(), target) << path[level].toStdString();
            // Right opens the submenu at inner levels; Return triggers the last item.
            QTest::keyClick(open, level + 1 < path.size() ? Qt::Key_Right : Qt::Key_Return);
        }
    }

    TempBook book;
    // Declared after book, so book is built first and its context exists when this initializer
    // runs.
    ComposedWindow composed{book.context()};
};

}
