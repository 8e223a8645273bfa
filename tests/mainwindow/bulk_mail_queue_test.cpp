#include "letter_roads.h"

#include "support/book_lock.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTableView>
#include <QToolBar>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");

// The window main composes over one ended sale whose winning-bid letter is due.
class BulkMailQueue : public ::testing::Test {
protected:
    BulkMailQueue()
    {
        test::start_book(book, account);
        book.db().execute(QStringLiteral("UPDATE setup SET UserEmail = 'sales@harbourfinds.test'"));
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        book.db().execute(
            QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, email, Id, quantity_sold, "
                           "Price, \"End\") VALUES ('110000000001', ?, ?, 'eBay', 1, 1, 'tankard.buyer@example.org', "
                           "'tankardfan', 1, 240000, '2026-12-01 10:00:00')"),
            {QStringLiteral("Victorian solid brass & copper oil lamp, fully restored, with etched glass shade"), account});
        ctx().rs_setup.requery();
        test::open_on_all_auctions(composed, account, mainwindow::auction_details_page);
    }

    core::AppContext& ctx() { return book.context(); }
    template <class W>
    W& w(const char* name)
    {
        return composed.w<W>(QLatin1String(name));
    }
    QAction& bulk_mail_send() { return *w<QToolBar>("ctToolBar4").actions().at(1); }
    qint64 queued() { return test::queued_letters(book.db()); }
    QVariant contact() { return book.db().scalar(QStringLiteral("SELECT Contact FROM seller")); }

    test::TempBook book;
    test::ComposedWindow composed{ctx()};
};

// A recipient box holding two addresses is refused as the letter is queued,
// as Send Now refuses it, and the auction's status stays where it was. The
// corrected address then goes into the queue.
TEST_F(BulkMailQueue, TwoAddressesAreRefusedWhenQueuedAndTheStatusStays)
{
    QTest::mouseClick(&w<QPushButton>("send_winning_bid_letter_chk"), Qt::LeftButton);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    auto& recipient = w<QLineEdit>("emailletter_txt_1");
    ASSERT_EQ(recipient.text(), QStringLiteral("tankard.buyer@example.org"));
    recipient.setFocus();
    QTest::keyClick(&recipient, Qt::Key_End);
    QTest::keyClicks(&recipient, QStringLiteral(", lamps.partner@example.net"));
    const QVariant contact_before = contact();

    bulk_mail_send().trigger();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Unable to Mail"));
    EXPECT_EQ(book.prompter.shown[0].text.toStdString(),
              "\"tankard.buyer@example.org, lamps.partner@example.net\" is not one e-mail address, so no letter is sent to it: "
              "a letter goes to one recipient. Correct the address, then send again.");
    EXPECT_EQ(book.status_bar.status().toStdString(), "Not adding to the Bulk Mailing List: the recipient is not one e-mail address");
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM bulkstatuslog")).toLongLong(), 0);
    EXPECT_EQ(contact(), contact_before);
    EXPECT_EQ(composed.window.current_page(), mainwindow::email_page);

    // The second address typed away, the letter is queued and the status moves on.
    recipient.setFocus();
    QTest::keyClick(&recipient, Qt::Key_End);
    for (int i = 0; i < QStringLiteral(", lamps.partner@example.net").size(); ++i)
        QTest::keyClick(&recipient, Qt::Key_Backspace);
    bulk_mail_send().trigger();
    EXPECT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.status_bar.status().toStdString(), "Auction Added to the Bulk Mailing List");
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT emailtext_to FROM Bulk")).toString(), QStringLiteral("tankard.buyer@example.org"));
    EXPECT_EQ(contact().toInt(), 1);
}

// "View Bulkmail" pressed while the Email page shows its letter shows the
// Bulk Emailing sub-page at once; the next visit by F8 is a visit like any
// other, which leaves the sub-page the seller chose, not the queue again.
TEST_F(BulkMailQueue, ViewBulkmailOnTheEmailPageShowsTheQueueAtOnceAndOnlyOnce)
{
    QTest::keyClick(&composed.window, Qt::Key_F8);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    auto& sub_pages = w<QTabWidget>("SSTab3");
    ASSERT_EQ(sub_pages.currentIndex(), 0);

    composed.click_list_bar(3, 3);
    EXPECT_EQ(composed.window.current_page(), mainwindow::email_page);
    EXPECT_EQ(sub_pages.currentIndex(), 1);
    EXPECT_FALSE(ctx().page_request_flags.bulkmail_page_request);
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown[0].text.toStdString();

    // Back to the letter, away to the list page, and F8.
    QTabBar& tabs = *sub_pages.tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
    ASSERT_EQ(sub_pages.currentIndex(), 0);
    QTest::keyClick(&composed.window, Qt::Key_F2);
    ASSERT_EQ(composed.window.current_page(), mainwindow::list_page);
    QTest::keyClick(&composed.window, Qt::Key_F8);
    EXPECT_EQ(composed.window.current_page(), mainwindow::email_page);
    EXPECT_EQ(sub_pages.currentIndex(), 0);
}

// Delete and Delete All on the Bulk Mailing List meet a book another program
// holds: the box says in the program's words what was not done, never
// SQLite's text or the statement, and the letter stays queued.
TEST_F(BulkMailQueue, DeletesRefusedByABusyBookSayWhatWasNotDoneInPlainWords)
{
    QTest::mouseClick(&w<QPushButton>("send_winning_bid_letter_chk"), Qt::LeftButton);
    bulk_mail_send().trigger();
    ASSERT_EQ(queued(), 1);
    composed.window.set_current_page(mainwindow::email_page);
    w<QTabWidget>("SSTab3").setCurrentIndex(1);
    auto& grid = w<QTableView>("TDBGrid1");
    ASSERT_EQ(grid.model()->rowCount(), 1);
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    book.prompter.shown.clear();

    test::HeldBookLock lock(book.path());
    QTest::keyClick(&grid, Qt::Key_Delete);
    book.prompter.answers = {core::PromptAnswer::Yes};
    QTest::mouseClick(composed.w<QToolBar>(QStringLiteral("ctToolBar7")).widgetForAction(
                          composed.w<QToolBar>(QStringLiteral("ctToolBar7")).actions().at(2)),
                      Qt::LeftButton);
    lock.release();

    std::vector<QString> boxes;
    for (const auto& shown : book.prompter.shown)
        if (shown.icon == core::PromptIcon::Critical)
            boxes.push_back(shown.text);
    ASSERT_EQ(boxes.size(), 2u);
    const char* not_done[] = {"The letter was not deleted.", "The queued letters were not deleted."};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].toStdString(),
                  std::string(not_done[i]) + "\nThe book was left as it was: the book is in use by another program.");
    }
    EXPECT_EQ(queued(), 1);
}

}
