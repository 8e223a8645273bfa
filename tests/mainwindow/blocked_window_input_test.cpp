#include "three_accounts_window.h"

#include "core/account_secrets.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay/fake_ebay_state.h"
#include "support/fake_ebay_keys.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <functional>

using namespace gavelry;

namespace {

const std::string ebay_token = "AgAAAA**harbour<finds>&token==";
constexpr std::pair<int, int> import_listings{1, 4};

// The seller's window importing from the fake eBay, whose GetSellerList
// answers only after a while: the window is blocked meanwhile.
class BlockedWindowInput : public test::ThreeAccountsWindow {
protected:
    BlockedWindowInput()
    {
        test::point_production_keys_at(book.settings, ebay);
        ebay.add_token(ebay_token);
        core::write_account_secret(book.context(), account, core::AccountSecret::ebay_token, QString::fromStdString(ebay_token));
        fake_ebay::ItemSpec listing;
        listing.item_id = "660000000090";
        listing.title = "Brass ship's bell with bracket, 6 inch, unmarked";
        listing.site = "UK";
        listing.currency = "GBP";
        // Sold: an ended listing without a sale would be complete by rule.
        listing.current_price = "54.00";
        listing.bid_count = 4;
        listing.high_bidder = "quay_curios";
        listing.high_bidder_email = "quay@example.com";
        ebay.add_items({listing});
    }

    // The point of the row's TC box, where a click ticks it.
    QPoint tc_box(qint64 rowid)
    {
        db::DataControl& rows = views().seller();
        int row = -1;
        for (qint64 i = 0; i < rows.record_count(); ++i)
            if (rows.rowid_at(i) == rowid)
                row = int(i);
        const QModelIndex cell = grid().model()->index(row, column("TC"));
        grid().scrollTo(cell);
        QStyleOptionViewItem option;
        option.initFrom(grid().viewport());
        option.rect = grid().visualRect(cell);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return grid().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid().viewport()).center();
    }
    // Clicks and keys as the display sends them: to the window, which finds
    // the control under the pointer or with the keyboard.
    void window_click(QPoint at)
    {
        QTest::mouseClick(composed.window.windowHandle(), Qt::LeftButton, {}, grid().viewport()->mapTo(&composed.window, at));
    }
    void window_key(Qt::Key key) { QTest::keyClick(composed.window.windowHandle(), key); }
    // The import's period form, answered with Import Auctions Now once shown;
    // then the list bar's item that opens it.
    void import_listings_now()
    {
        composed.no_dialogs.stop();
        QTimer form;
        form.setInterval(20);
        QObject::connect(&form, &QTimer::timeout, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown || shown->windowTitle() != QLatin1String("Seller Import Auctions"))
                return;
            form.stop();
            for (auto* button : shown->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Import Auctions Now"))
                    button->click();
        });
        form.start();
        composed.click_list_bar(import_listings.first, import_listings.second);
    }
    // Runs `act` once, as soon as the hourglass shows with no form up: while
    // the call waits.
    void while_the_call_waits(QTimer& poll, const std::function<void()>& act)
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
            const QCursor* pointer = QApplication::overrideCursor();
            if (!pointer || pointer->shape() != Qt::WaitCursor || QApplication::activeModalWidget())
                return;
            poll.stop();
            act();
        });
        poll.start();
    }
    QString ticked()
    {
        return book.db()
            .scalar(QStringLiteral("SELECT group_concat(item || ':' || Trans_comp, ' ') FROM (SELECT item, ifnull(Trans_comp, 0) AS Trans_comp FROM seller ORDER BY rowid)"))
            .toString();
    }

    fake_ebay::FakeEbayServer ebay;
};

// What the seller clicks and presses while the import's call waits for eBay
// does nothing, then or later: no box is ticked on any row (the one clicked,
// nor the new one the view shows there after), the page stays the list.
TEST_F(BlockedWindowInput, ClicksAndKeysMadeWhileACallWaitsAreDropped)
{
    // The click point ticks a box when the window is free.
    const qint64 first = rowid_of(QStringLiteral("660000000054"));
    window_click(tc_box(first));
    QApplication::processEvents();
    ASSERT_EQ(book.db().scalar(QStringLiteral("SELECT Trans_comp FROM seller WHERE rowid = ?"), {first}).toInt(), 1)
        << ticked().toStdString();
    ASSERT_EQ(composed.window.current_page(), mainwindow::list_page);

    const QString before = ticked();
    ebay.fail({.mode = fake_ebay::FailureMode::Delay, .call = "GetSellerList", .delay = std::chrono::milliseconds(1500)});
    const qint64 clicked = rowid_of(QStringLiteral("660000000047"));
    bool busy_shown = false;
    bool input_sent = false;
    QTimer meanwhile;
    while_the_call_waits(meanwhile, [&] {
        busy_shown = true;
        // Through the window, and straight to the control.
        window_click(tc_box(clicked));
        window_key(Qt::Key_F9);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, tc_box(clicked));
        QTest::keyClick(&composed.window, Qt::Key_F9);
        input_sent = true;
    });
    import_listings_now();
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();

    ASSERT_TRUE(input_sent) << "the call did not block the window";
    EXPECT_TRUE(busy_shown);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = '660000000090'")).toInt(), 1)
        << book.status_bar.status().toStdString();
    EXPECT_EQ(ticked().toStdString(), (before + QStringLiteral(" 660000000090:0")).toStdString());
    EXPECT_EQ(composed.window.current_page(), mainwindow::list_page);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}


}
