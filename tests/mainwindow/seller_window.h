#pragma once

#include "composed_window.h"

#include "browser/browser_page.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"
#include "views/record_pages.h"
#include "mainwindow/view_bar.h"
#include "platform/db/data_control.h"
#include "core/account_secrets.h"
#include "core/command_start.h"
#include "mainwindow/pages.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace gavelry::test {

// The seller layout's list bar items, by group and place, counted from 1.
namespace seller_list_bar {
constexpr std::pair<int, int> import_wizard_item{1, 2};
constexpr std::pair<int, int> relist_item{1, 5};
constexpr std::pair<int, int> add_auction_item{2, 2};
constexpr std::pair<int, int> duplicate_no_id_item{2, 5};
constexpr std::pair<int, int> show_bulk_item{4, 2};
constexpr std::pair<int, int> submit_bulk_item{4, 3};
}

// The window main composes for one seller account whose eBay is the fake
// server on loopback, shown and active at the size of a small laptop's
// screen, so the keyboard leaves a box as it does for a user.
class SellerWindow : public ::testing::Test {
protected:
    SellerWindow(const QString& account, const std::string& token,
                 const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        start_book(book, account, locale);
        book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 0, Location = 'Hudson, New York'"));
        ctx().rs_setup.requery();
        point_production_keys_at(book.settings, ebay);
        ebay.add_token(token);
        core::write_account_secret(ctx(), account, core::AccountSecret::ebay_token, QString::fromStdString(token));
        composed.window.resize(1366, 768);
        composed.open();
        pick_account(composed.window, account);
        window().show();
        QApplication::setActiveWindow(&window());
    }

    core::AppContext& ctx() { return book.context(); }
    mainwindow::frmmainfrm& window() { return composed.window; }
    template <class W>
    W& w(const char* name)
    {
        return composed.w<W>(QLatin1String(name));
    }
    QAction& listing_button(int n) { return *window().browser()->listing_button(n); }
    void show_page(int page) { window().SSTab1().setCurrentIndex(page); }
    std::vector<ScriptedPrompter::Shown>& shown() { return book.prompter.shown; }
    // Every box shown so far, for a failure's message.
    std::string shown_texts() const
    {
        QStringList texts;
        for (const auto& s : book.prompter.shown)
            texts << s.title + QStringLiteral(": ") + s.text;
        return texts.join(QStringLiteral(" | ")).toStdString();
    }
    views::AuctionGrid& grid() { return *window().findChild<views::AuctionGrid*>(QStringLiteral("seller_grid")); }
    // The seller grid's current row, or -1.
    qint64 current_rowid()
    {
        db::DataControl& rows = window().auction_views().seller();
        return rows.has_current() ? rows.rowid_at(rows.current_index()) : -1;
    }
    // The row's place in the seller grid, or -1.
    int grid_row(qint64 rowid)
    {
        db::DataControl& rows = window().auction_views().seller();
        for (qint64 i = 0; i < rows.record_count(); ++i)
            if (rows.rowid_at(i) == rowid)
                return int(i);
        return -1;
    }
    // A click on the row in the seller grid, in its first column shown (the
    // bulk listing columns are hidden outside the bulk view).
    void select_row(qint64 rowid)
    {
        show_page(mainwindow::list_page);
        const int row = grid_row(rowid);
        ASSERT_GE(row, 0);
        int column = 0;
        while (grid().isColumnHidden(column))
            ++column;
        const QModelIndex cell = grid().model()->index(row, column);
        grid().scrollTo(cell);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
        ASSERT_EQ(current_rowid(), rowid);
    }
    QVariant stored(qint64 rowid, const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE rowid = ?").arg(QLatin1String(field)), {rowid});
    }
    // The status list as the user picks it.
    void show_status(const QString& view)
    {
        QComboBox& status = *window().view_bar().Auction_status_lst;
        status.setCurrentIndex(status.findText(view));
        emit status.activated(status.currentIndex());
    }
    // A list bar item by its group and place, counted from 1.
    void click_list_bar(std::pair<int, int> item) { composed.click_list_bar(item.first, item.second); }

    // Presses a command of the window's table as a user reaches it.
    void press(const core::CommandTable::Entry& entry)
    {
        if (auto* action = qobject_cast<QAction*>(entry.control.data())) {
            emit action->triggered(false);
        } else if (auto* tick = qobject_cast<views::ReleaseCheckBox*>(entry.control.data())) {
            emit tick->mouse_released(Qt::LeftButton);
        } else if (auto* button = qobject_cast<QAbstractButton*>(entry.control.data())) {
            emit button->clicked(false);
        } else if (auto* list = qobject_cast<QTreeWidget*>(entry.control.data())) {
            emit list->itemClicked(list->topLevelItem(0), 0);
        } else if (entry.name.endsWith(QLatin1String("_grid"))) {
            // The current row's Bulk List tick.
            QAbstractItemModel& cells = *window().findChild<QAbstractItemView*>(entry.name)->model();
            cells.setData(cells.index(int(window().auction_views().current_data_control().current_index()), 0),
                          Qt::Checked, Qt::CheckStateRole);
        } else if (auto* box = window().findChild<QCheckBox*>(entry.name)) {
            // The mail page's boxes, watched for their release.
            QTest::mouseClick(box, Qt::LeftButton);
        } else {
            const QStringList at = entry.name.split(QLatin1Char(' '));
            ASSERT_EQ(at.size(), 4);
            composed.click_list_bar(at[2].toInt(), at[3].toInt());
        }
    }

    TempBook book;
    fake_ebay::FakeEbayServer ebay;
    ComposedWindow composed{ctx()};
};

}
