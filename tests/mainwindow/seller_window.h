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
#include "lister/widgets/lister_page.h"
#include "platform/ui/scroll_into_view.h"
#include "support/fake_ebay/fake_ebay_responders.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/book_lock.h"
#include "support/fake_ebay_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gavelry::test {

// The seller layout's list bar items, by group and place, counted from 1.
namespace seller_list_bar {
constexpr std::pair<int, int> import_wizard_item{1, 2};
constexpr std::pair<int, int> relist_item{1, 5};
constexpr std::pair<int, int> add_auction_item{2, 2};
constexpr std::pair<int, int> advanced_edit_item{2, 3};
constexpr std::pair<int, int> duplicate_no_id_item{2, 5};
constexpr std::pair<int, int> duplicate_with_id_item{2, 6};
constexpr std::pair<int, int> show_bulk_item{4, 2};
constexpr std::pair<int, int> submit_bulk_item{4, 3};
// The View group's item that shows the Email page's "Bulk Emailing" tab.
constexpr std::pair<int, int> bulk_emailing_item{3, 3};
}

// A command of the seller's layout that stores, sends or moves (the
// buyer's run in the buyer's layout).
inline bool seller_layout_command(const core::CommandTable::Entry& e)
{
    return e.kind != core::CommandKind::shows && !e.name.startsWith(QLatin1String("ctListBar1 buyer")) &&
           e.name != QLatin1String("buyer_grid");
}

// A click on the row in the window's seller grid (the buyer's with `buyer`),
// in its first column shown (the bulk listing columns are hidden outside the
// bulk view).
inline void click_seller_row(mainwindow::frmmainfrm& window, qint64 rowid, bool buyer = false)
{
    window.SSTab1().setCurrentIndex(mainwindow::list_page);
    db::DataControl& rows = buyer ? window.auction_views().Bidder() : window.auction_views().seller();
    int row = -1;
    for (qint64 i = 0; i < rows.record_count(); ++i)
        if (rows.rowid_at(i) == rowid)
            row = int(i);
    ASSERT_GE(row, 0);
    auto& grid = *window.findChild<views::AuctionGrid*>(buyer ? QStringLiteral("buyer_grid") : QStringLiteral("seller_grid"));
    int column = 0;
    while (grid.isColumnHidden(column))
        ++column;
    const QModelIndex cell = grid.model()->index(row, column);
    grid.scrollTo(cell);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    ASSERT_TRUE(rows.has_current());
    ASSERT_EQ(rows.rowid_at(rows.current_index()), rowid);
}

// A listing as a seller types it in the Lister.
struct TypedListing {
    QString title;
    QString category; // empty: not typed
    QString starting_bid;
    QString quantity = QStringLiteral("1");
    QString description;
};

// The window main composes for one seller account whose eBay is the fake
// server on loopback, shown and active at the size of a small laptop's
// screen, so the keyboard leaves a box as it does for a user.
class SellerWindow : public ::testing::Test {
protected:
    SellerWindow(const QString& account, const std::string& token, TempBook::File file)
        : SellerWindow(account, token, QLocale(QLocale::English, QLocale::UnitedStates), file)
    {
    }
    SellerWindow(const QString& account, const std::string& token,
                 const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
                 TempBook::File file = TempBook::File::writable)
        : book(file)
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
    // Min Bid's middle in the window, Auction Details shown at the window's
    // size: where a click on the built program aims.
    QPoint min_bid_in_window()
    {
        show_page(mainwindow::auction_details_page);
        QApplication::processEvents();
        auto& box = w<QLineEdit>("Minbid_txt_0");
        EXPECT_FALSE(box.visibleRegion().isEmpty()) << "Min Bid is in view without scrolling";
        return box.mapTo(&window(), box.rect().center());
    }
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
    void select_row(qint64 rowid) { click_seller_row(window(), rowid); }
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

    // Scrolled to, as the seller scrolls the page, and clicked: a tick or an
    // option on its box, which takes the click wherever its row is stretched.
    void click(const char* name)
    {
        QWidget& control = w<QWidget>(name);
        ui::scroll_into_view(control);
        QApplication::processEvents();
        const bool button = qobject_cast<QAbstractButton*>(&control) && !qobject_cast<QPushButton*>(&control);
        const QPoint at = button ? QPoint(std::min(8, control.width() / 2), control.height() / 2) : control.rect().center();
        QTest::mouseClick(&control, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Types over what the box shows (nothing: empties it), then Enter or Tab.
    void key_in(const char* name, const QString& text, Qt::Key done = Qt::Key_Return)
    {
        QWidget& box = w<QWidget>(name);
        auto* list = qobject_cast<QComboBox*>(&box);
        if (list && !list->isEditable()) {
            // A fixed list is chosen by typing the start of its entry.
            list->setFocus();
            QTest::keyClicks(list, text);
            QApplication::processEvents();
            ASSERT_EQ(list->currentText(), text);
            return;
        }
        QLineEdit& line = list ? *list->lineEdit() : static_cast<QLineEdit&>(box);
        box.setFocus();
        line.selectAll();
        QTest::keyClick(&line, Qt::Key_Backspace);
        QTest::keyClicks(&line, text);
        QTest::keyClick(&line, done);
        QApplication::processEvents();
    }
    // Another program holds the book until unlock().
    void lock() { lock_ = std::make_unique<HeldBookLock>(book.path()); }
    void unlock() { lock_.reset(); }
    // Types over what the box shows, and stays in it.
    void type_in(QLineEdit& box, const QString& text)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
    }
    // Types the text one key event a character, accents included, as a
    // keyboard sends them (QTest's key clicks take ASCII only).
    static void type_characters(QLineEdit& line, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&line, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&line, &release);
        }
    }
    // A key pressed on the window, as a shortcut.
    void press_key(Qt::Key key)
    {
        QTest::keyClick(&window(), key);
        QApplication::processEvents();
    }
    // The listing's own boxes typed in the Lister, each left with `leave`.
    void type_listing(const TypedListing& l, Qt::Key leave = Qt::Key_Return)
    {
        show_page(mainwindow::lister_page);
        key_in("title_txt_2", l.title, leave);
        if (!l.category.isEmpty())
            key_in("category_no_txt_0", l.category, leave);
        key_in("Minbid_txt_2", l.starting_bid, leave);
        key_in("Quantity_txt_2", l.quantity, leave);
        auto& description = w<QPlainTextEdit>("Description1_txt_2");
        description.setFocus();
        QTest::keyClicks(&description, l.description);
    }
    // Add Auction, then the listing typed in the Lister; the new row.
    qint64 add_listing(const TypedListing& l, Qt::Key leave = Qt::Key_Return)
    {
        click_list_bar(seller_list_bar::add_auction_item);
        const qint64 rowid = current_rowid();
        type_listing(l, leave);
        return rowid;
    }
    // Preview Auction; true when it turned the listing buttons on.
    bool preview_auction()
    {
        show_page(mainwindow::lister_page);
        click("ctbutton_1");
        return listing_button(1).isEnabled();
    }
    // Submit Bulk Auctions: Yes, these auctions; No fees shown, listed at
    // once. The AddItem requests it sent.
    std::vector<fake_ebay::RecordedRequest> submit_bulk()
    {
        const std::size_t before = ebay.requests_for("AddItem").size();
        book.prompter.answers = {core::PromptAnswer::Yes, core::PromptAnswer::No};
        click_list_bar(seller_list_bar::submit_bulk_item);
        QApplication::processEvents();
        auto sent = ebay.requests_for("AddItem");
        sent.erase(sent.begin(), sent.begin() + std::ptrdiff_t(before));
        return sent;
    }
    // A tab of the Lister, the Lister shown.
    void open_lister_tab(const char* name)
    {
        show_page(mainwindow::lister_page);
        QTabWidget& tabs = composed.lister.page().SSTab2();
        tabs.setCurrentWidget(tabs.findChild<QWidget*>(QLatin1String(name)));
    }
    // The listings eBay holds with this title.
    int listed_on_ebay(const std::string& listing_title)
    {
        int n = 0;
        for (const auto& item : ebay.state().items)
            if (item.xml.find("<Title>" + fake_ebay::xml_escape(listing_title) + "</Title>") != std::string::npos)
                ++n;
        return n;
    }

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
    std::unique_ptr<HeldBookLock> lock_;
};

}
