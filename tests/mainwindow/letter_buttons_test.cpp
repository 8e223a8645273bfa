/*
 * Tests the letter buttons and status tick boxes of the auction details page in the composed
 * window. The fixture fills a German-locale book directly: an account with one auction not yet
 * ended, a purchase of that account in Bidder, and a second account with no auctions. It then
 * opens the window on the details page. Each test ticks boxes by mouse, reads which of three
 * letter buttons are not hidden, and checks the book's tables by SQL.
 */
#include "letter_roads.h"

#include "support/book_lock.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("antiquariat_koeln");
const QString title = QStringLiteral("Meissen Porzellan Kaffeekanne Zwiebelmuster, 1. Wahl, sehr guter Zustand um 1900");

// The composed window over an account with one auction and its buyer's
// purchase, and a second account with no auctions at all.
class LetterButtons : public ::testing::Test {
protected:
    LetterButtons()
    {
        test::start_book(book, account, QLocale(QLocale::German, QLocale::Germany));
        // The update runs before the insert, so it sets the address of the existing setup rows
        // only, and the second account keeps its own address.
        book.db().execute(QStringLiteral("UPDATE setup SET UserEmail = 'verkauf@antiquariat-koeln.de'"));
        book.db().execute(QStringLiteral("INSERT INTO setup (Userid, UserEmail) VALUES ('stiller_laden', 'info@stiller-laden.de')"));
        // Every seller row is removed, so the one inserted below is the only auction, and the
        // second account has none.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        // Completed is 0, so the auction has not ended; ticking auction_ended_chk_0 then shows
        // only the winning-bid letter button.
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, email, Id, quantity_sold, "
                                         "Price, \"End\", auction_type) VALUES ('220011223344', ?, ?, 'eBay', 0, 1, "
                                         "'sammler.mueller@example.de', 'porzellan_sammler', 1, 1245000, '2026-12-01 10:00:00', '1')"),
                          {title, account});
        // Completed 0 here is what the refused-tick test expects to find unchanged after its tick
        // fails.
        book.db().execute(QStringLiteral("INSERT INTO Bidder (item, Title, username, site, Completed, Seller_id, Seller_email, \"End\") "
                                         "VALUES ('330099887766', 'Jugendstil Zinnkanne, gemarkt Kayserzinn, Modell 4317, um 1905', ?, "
                                         "'eBay', 0, 'zinn_haendler', 'zinn@example.de', '2026-12-02 18:30:00')"),
                          {account});
        // The setup rows above were written straight to the book, so the setup recordset is read
        // again before the window opens on it.
        ctx().rs_setup.requery();
        composed.window.resize(1366, 768);
        test::open_on_all_auctions(composed, account, mainwindow::auction_details_page);
        QApplication::processEvents();
    }

    core::AppContext& ctx() { return book.context(); }
    template <class W>
    W& w(const char* name)
    {
        return composed.w<W>(QLatin1String(name));
    }
    // The click lands at (6, 6), on the box's indicator, rather than at the widget's centre, which
    // QTest uses when no point is given.
    void tick(const char* box) { QTest::mouseClick(&w<QCheckBox>(box), Qt::LeftButton, {}, QPoint(6, 6)); }
    // The letter buttons shown, by name.
    QStringList buttons()
    {
        QStringList shown;
        // isHidden reports only an explicit hide, so the result does not depend on whether the
        // page itself is visible; the fixed order lets tests compare whole lists.
        for (const char* b : {"send_winning_bid_letter_chk", "payment_received_chk", "goods_sent_chk"})
            if (!w<QPushButton>(b).isHidden())
                shown << QLatin1String(b);
        return shown;
    }
    void show_buyer_view()
    {
        // Switches the listing to the account's purchases; tests then use the widgets ending in
        // _1.
        composed.window.auction_views().Auction_type_lst_Click(QStringLiteral("Bidder"));
        composed.window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        composed.window.set_current_page(mainwindow::auction_details_page);
        QApplication::processEvents();
    }

    test::TempBook book;
    test::ComposedWindow composed{ctx()};
};

// An account without auctions leaves no button and no listing type of the
// auction shown before it.
TEST_F(LetterButtons, AnAccountWithoutAuctionsShowsNoButtonOfTheRowBefore)
{
    tick("auction_ended_chk_0");
    ASSERT_EQ(buttons(), QStringList{QStringLiteral("send_winning_bid_letter_chk")});
    ASSERT_FALSE(w<QLabel>("Label1_94").text().isEmpty());

    // Changing to the account with no rows, then pressing F3, must clear every tick, button and
    // label left by the first auction.
    test::pick_account(composed.window, QStringLiteral("stiller_laden"));
    QTest::keyClick(&composed.window, Qt::Key_F3);

    EXPECT_EQ(composed.window.current_page(), mainwindow::auction_details_page);
    for (const char* box : {"auction_ended_chk_0", "contact_chk_0", "response_chk_0", "payment_chk_0", "trans_comp_chk_0"})
        EXPECT_FALSE(w<QCheckBox>(box).isChecked()) << box;
    EXPECT_EQ(buttons(), QStringList());
    EXPECT_EQ(w<QLabel>("Label1_94").text(), QString());
}

// A button that hides keeps its room: the boxes below stay where the
// seller's pointer is, and a second click there ticks the next box.
TEST_F(LetterButtons, TheStatusBoxesStayStillWhenAButtonHides)
{
    tick("auction_ended_chk_0");
    ASSERT_EQ(buttons(), QStringList{QStringLiteral("send_winning_bid_letter_chk")});
    QApplication::processEvents();
    auto& response = w<QCheckBox>("response_chk_0");
    // The spot is taken in window coordinates before the button hides, so any shift of the boxes
    // would show as a changed position.
    const QPoint spot = response.mapTo(&composed.window, QPoint(6, 6));

    tick("contact_chk_0");
    QApplication::processEvents();
    EXPECT_EQ(buttons(), QStringList());
    EXPECT_EQ(response.mapTo(&composed.window, QPoint(6, 6)), spot);
    // The click goes to whatever widget now sits under the spot, as the seller's pointer would,
    // not to the response box by name.
    QWidget* under = composed.window.childAt(spot);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&composed.window, spot));

    EXPECT_TRUE(response.isChecked());
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Response FROM seller")).toInt(), 1);
}

// A tick the book refused goes back to what the book holds, with the
// letter buttons; after the lock, the next page change writes nothing.
TEST_F(LetterButtons, ATickTheBookRefusedIsTakenBackWithItsButtons)
{
    show_buyer_view();
    const QStringList before = buttons();
    ASSERT_EQ(composed.window.auction_views().Bidder().record_count(), 1);
    book.prompter.shown.clear();
    {
        // The lock is held only for this scope, so exactly one tick meets a busy book and
        // everything after it runs unlocked.
        test::OtherProgramLock other(book.path(), std::chrono::milliseconds(7000));
        tick("auction_ended_chk_1");
    }
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Unable to Save"));
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("The tick \"Auction Ended\" was not stored; it shows again what the book holds.\n"
                                                          "The book is in use by another program."));
    EXPECT_FALSE(w<QCheckBox>("auction_ended_chk_1").isChecked());
    EXPECT_EQ(buttons(), before);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Completed FROM Bidder")).toInt(), 0);

    // F8 then F3 changes page twice; Completed still 0 afterwards shows that the refused tick was
    // not kept and written later.
    QTest::keyClick(&composed.window, Qt::Key_F8);
    QTest::keyClick(&composed.window, Qt::Key_F3);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Completed FROM Bidder")).toInt(), 0);
    EXPECT_FALSE(w<QCheckBox>("auction_ended_chk_1").isChecked());
}

}
