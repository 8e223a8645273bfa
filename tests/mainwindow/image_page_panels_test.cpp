/*
 * Fills a book with one seller and one Bidder auction at fixed times, opens the composed window in
 * either layout on the Image page, and checks the record panels above the pictures. Each panel
 * exists twice, suffix 0 for the seller layout and 1 for the buyer layout, and expect_panels
 * checks that only the layout's copy is shown, with its plain text and, for item, end and price,
 * the time band's colour. The buyer test also changes the row while the page is shown and
 * requeries, to see the panels follow.
 */
#include "composed_window.h"

#include "mainwindow/pages.h"
#include "views/auction_views.h"

#include <QLabel>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("quayside_prints");
const QString seller_title = QStringLiteral("Victorian oak writing slope with brass corners and inkwells, key included, restored");
const QString bidder_title = QStringLiteral("Hornby O gauge tinplate goods wagon, LMS brown, clockwork era, couplings intact, boxed");

// The record panels of the Image page name the auction whose pictures it shows.
class ImagePagePanels : public ::testing::Test {
protected:
    ImagePagePanels()
    {
        test::start_book(book, account);
        // A fixed clock puts the end times in known bands: the seller row ends 30 hours later, the
        // Bidder row 90 minutes later.
        book.clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        // Both tables are emptied so these two rows are the only auctions listed.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        book.db().execute(QStringLiteral("DELETE FROM Bidder"));
        // Ends in 30 hours: the green band.
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, Id, email, Price, "
                                         "\"End\", start) VALUES ('330012447103', ?, ?, 'eBay', 0, 0, 'carol_m_1971', "
                                         "'carol.m@example.com', 12345000, '2026-12-13 16:00:00', '2026-12-06 16:00:00')"),
                          {seller_title, account});
        // Ends in 90 minutes: the red band.
        book.db().execute(QStringLiteral("INSERT INTO Bidder (item, Title, username, site, Completed, watching, Id, email, Price, "
                                         "\"End\", start, Seller_id) VALUES ('220044810002', ?, ?, 'eBay', 0, 0, 'oswestry_rail', "
                                         "'sales@oswestry-rail.example.co.uk', 142500, '2026-12-12 11:30:00', "
                                         "'2026-12-05 11:30:00', 'oswestry_rail')"),
                          {bidder_title, account});
    }

    core::AppContext& ctx() { return book.context(); }

    void open(const QString& layout)
    {
        composed.open();
        test::pick_account(composed.window, account);
        // The layout is switched only when the selection differs from the one asked for.
        if (layout != ctx().selection.auction_type)
            composed.window.auction_views().Auction_type_lst_Click(layout);
        // Listing all auctions after the layout choice requeries so the inserted row becomes
        // current before the page is shown.
        composed.window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        composed.window.set_current_page(mainwindow::image_page);
    }

    // Panels are named base_element, such as SSPanel9_0 for the seller copy.
    QLabel& panel(const char* name, int element) { return composed.w<QLabel>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(element)); }

    // Each panel: shown for its layout only, its text, and whether it takes the band colour.
    void expect_panels(int element, const QStringList& texts, const QColor& band)
    {
        const char* names[] = {"SSPanel9", "SSPanel10", "SSPanel11", "SSPanel12", "SSPanel13", "MhRealInput2"};
        for (int i = 0; i < 6; ++i) {
            QLabel& shown = panel(names[i], element);
            EXPECT_FALSE(shown.isHidden()) << names[i] << "_" << element;
            // 1 - element names the other layout's copy, which must stay hidden.
            EXPECT_TRUE(panel(names[i], 1 - element).isHidden()) << names[i] << "_" << 1 - element;
            EXPECT_EQ(shown.text(), texts[i]) << names[i] << "_" << element;
            // Plain text keeps titles from being read as rich text.
            EXPECT_EQ(shown.textFormat(), Qt::PlainText) << names[i];
        }
        // Item, end and price take the time band's colour.
        for (const char* name : {"SSPanel10", "SSPanel13", "MhRealInput2"})
            EXPECT_EQ(panel(name, element).palette().color(QPalette::WindowText), band) << name << "_" << element;
    }

    test::TempBook book;
    test::ComposedWindow composed{ctx()};
};

TEST_F(ImagePagePanels, TheSellerLayoutShowsTheCurrentSaleAboveItsPictures)
{
    open(QStringLiteral("Seller"));
    // The end reads as on the Contact Details page.
    const QString end = panel("SSPanel16", 0).text();
    ASSERT_FALSE(end.isEmpty());
    // The stored Price 12345000 is expected as $1,234.50, i.e. the shown value is the stored one
    // divided by 10000.
    expect_panels(0, {seller_title, QStringLiteral("330012447103"), QStringLiteral("carol_m_1971"), QStringLiteral("carol.m@example.com"), end,
                      QStringLiteral("$1,234.50")},
                  QColor(0, 128, 0));
}

TEST_F(ImagePagePanels, TheBuyerLayoutShowsTheBoughtItemAndFollowsTheRow)
{
    open(QStringLiteral("Bidder"));
    const QString end = panel("SSPanel16", 1).text();
    ASSERT_FALSE(end.isEmpty());
    expect_panels(1, {bidder_title, QStringLiteral("220044810002"), QStringLiteral("oswestry_rail"),
                      QStringLiteral("sales@oswestry-rail.example.co.uk"), end, QStringLiteral("$14.25")},
                  QColor(255, 0, 0));

    // A change of the row while the page is shown reaches the panels.
    book.db().execute(QStringLiteral("UPDATE Bidder SET Title = 'Meccano outfit No. 6', Price = 385000"));
    // Clicking All Auctions again requeries Bidder; the new price 385000 must then read $38.50.
    composed.window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    EXPECT_EQ(panel("SSPanel9", 1).text(), QStringLiteral("Meccano outfit No. 6"));
    EXPECT_EQ(panel("MhRealInput2", 1).text(), QStringLiteral("$38.50"));
}

}
