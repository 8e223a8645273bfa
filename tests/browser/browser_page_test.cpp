#include "browser/browser_page.h"
#include "platform/browser/browser_view.h"
#include "support/page_server.h"
#include "support/temp_book.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

constexpr int load_wait_ms = 30000;

class BrowserPageTest : public ::testing::Test {
protected:
    BrowserPageTest()
    {
        server.add_page("/aw-cgi/eBayISAPI.dll", "<html><head><title>eBay item 1 2 (Ends soon)</title></head><body>item</body></html>");
        book.settings.set("Browser", "item_host", server.address(""));
        book.context().selection.userid = "No Userid Set";
        page.resize(800, 600);
        page.show();
    }

    browser::BrowserLinks links()
    {
        browser::BrowserLinks l;
        l.current_item = [](bool) { return std::optional<QString>("1234"); };
        return l;
    }

    bool wait_for_document() { return completed.wait(load_wait_ms); }

    QComboBox& address_box() { return *page.findChild<QComboBox*>("ctCombo1"); }

    test::PageServer server;
    test::TempBook book;
    browser::BrowserPage page{book.context(), links()};
    QSignalSpy completed{&page.browser(), &web::BrowserView::document_complete};
};

TEST_F(BrowserPageTest, ATypedAddressLoadsOnceAndTheEventsFillTheBoxLabelAndMeter)
{
    const QString address = server.address("/aw-cgi/eBayISAPI.dll?ViewItem&item=12");
    address_box().lineEdit()->setText(address);
    QTest::keyClick(address_box().lineEdit(), Qt::Key_Return);

    ASSERT_TRUE(wait_for_document());

    EXPECT_EQ(server.requests(), QStringList{"/aw-cgi/eBayISAPI.dll?ViewItem&item=12"});
    ASSERT_EQ(address_box().count(), 1);
    EXPECT_EQ(address_box().itemText(0), address);
    EXPECT_EQ(page.findChild<QLabel*>("bid_auction_no_lbl")->text(), "Auction # 12 of $");
    EXPECT_EQ(page.rules().browsed_item_number(), "12");
    EXPECT_EQ(page.meter().value(), 100);
    EXPECT_EQ(page.meter().maximum(), 100);
    EXPECT_EQ(book.status_bar.status(), "You must setup your ebay user details before continuing.");
}

TEST_F(BrowserPageTest, CurrentAuctionOpensTheConfiguredItemPage)
{
    page.findChild<QAction*>("ctToolBar1_5")->trigger();

    ASSERT_TRUE(wait_for_document());

    EXPECT_EQ(server.requests(), QStringList{"/aw-cgi/eBayISAPI.dll?ViewItem&item=1234"});
    EXPECT_FALSE(page.listing_button(1)->isEnabled());
    EXPECT_FALSE(page.listing_button(2)->isEnabled());
}

// "Current Auction" and "Last Import" pressed twice each: the address box
// lists each page once, the last one visited last.
TEST_F(BrowserPageTest, APageOpenedAgainIsListedOnceInTheAddressBox)
{
    book.context().selection.site = "eBay";
    book.context().selection.auction_type = "Seller";
    QFile import(book.folder() + "/last_seller_import.xml");
    ASSERT_TRUE(import.open(QIODevice::WriteOnly));
    import.write("<?xml version=\"1.0\"?><GetSellerListResponse><Ack>Success</Ack></GetSellerListResponse>");
    import.close();
    for (int press = 0; press < 2; ++press) {
        for (const char* button : {"ctToolBar1_5", "ctToolBar1_4"}) {
            completed.clear();
            page.findChild<QAction*>(button)->trigger();
            ASSERT_TRUE(wait_for_document()) << button;
        }
    }
    QStringList listed;
    for (int i = 0; i < address_box().count(); ++i)
        listed << address_box().itemText(i);
    ASSERT_EQ(listed.size(), 2) << listed.join(u'\n').toStdString();
    EXPECT_TRUE(listed[0].endsWith("ViewItem&item=1234")) << listed[0].toStdString();
    EXPECT_TRUE(listed[1].endsWith("last_seller_import.xml")) << listed[1].toStdString();
}

TEST_F(BrowserPageTest, TheHourglassLastsFromTheRefreshUntilTheDocumentCompletes)
{
    page.refresh_for_requests();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);

    ASSERT_TRUE(wait_for_document());

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(server.requests(), QStringList{"/aw-cgi/eBayISAPI.dll?ViewItem&item=1234"});
}

}
