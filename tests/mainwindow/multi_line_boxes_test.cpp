#include "seller_window.h"

#include "mainwindow/pages.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

using namespace gavelry;

namespace {

class MultiLineBoxes : public test::SellerWindow {
protected:
    MultiLineBoxes() : SellerWindow(QStringLiteral("linden_antiques"), "AgAAAA**linden&antiques==")
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Price) VALUES "
                                         "('110588213461', 'linden_antiques', 'eBay', 0, 1, 'Pair of Staffordshire flatback "
                                         "spaniels, mid 19th century, 25 cm, no restoration', 1875000)"));
        rowid = book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
        show_status(QStringLiteral("All Auctions"));
    }
    qint64 rowid = -1;
};

}

// Tab moves on from every multi-line box of the window (descriptions,
// addresses, comments, the letter, Setup's address and footer), as from every
// other box: a tab is never typed into what is stored.
TEST_F(MultiLineBoxes, TabMovesOnFromEveryMultiLineBox)
{
    QStringList boxes;
    for (auto* plain : window().findChildren<QPlainTextEdit*>()) {
        boxes << plain->objectName();
        EXPECT_TRUE(plain->tabChangesFocus()) << plain->objectName().toStdString();
    }
    for (auto* rich : window().findChildren<QTextEdit*>())
        EXPECT_TRUE(rich->tabChangesFocus()) << rich->objectName().toStdString();
    for (const char* name : {"hi_bidder_address_txt_0", "Description1_txt_2", "emailletter_txt_0", "setup_txt_4"})
        EXPECT_TRUE(boxes.contains(QLatin1String(name))) << name;

    // Typed on the Contact Details page: the address, then the comments.
    select_row(rowid);
    show_page(mainwindow::contact_details_page);
    auto& address = w<QPlainTextEdit>("hi_bidder_address_txt_0");
    address.setFocus();
    QTest::keyClicks(&address, QStringLiteral("2 Side St"));
    QTest::keyClick(&address, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sam"));
    EXPECT_EQ(address.toPlainText(), QStringLiteral("2 Side St"));
    EXPECT_NE(QApplication::focusWidget(), &address);
    window().auction_views().save_data_changed();
    EXPECT_EQ(stored(rowid, "address").toString(), QStringLiteral("2 Side St"));
}
