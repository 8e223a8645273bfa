/*
 * Checks the bid controls of the main window. It covers their designed state after loading, and
 * which of them hide or enable when the selection's auction type changes to Seller or Bidder. It
 * also checks that the bid button does nothing even when forced into view and clicked. No request
 * reaches a local page server, no status is set and no box is shown.
 */
#include "main_window_fixture.h"

#include "support/page_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

class BidPanelTest : public MainWindowTest {
protected:
    void switch_to(const char* layout)
    {
        // change_active_buttons reads the selection's auction_type, so the type must be set before
        // the call.
        ctx().selection.auction_type = QString::fromLatin1(layout);
        window().change_active_buttons();
    }
    // isHidden reads the widget's own hidden flag, so it answers the same whether or not the
    // window is on screen.
    bool hidden(const char* name) { return w(QString::fromLatin1(name))->isHidden(); }
};

TEST_F(BidPanelTest, ThePanelStartsAsDesignedWithTheBidButtonHidden)
{
    loaded();
    EXPECT_EQ(w<QPushButton>("bid_btn")->text(), QStringLiteral("Bid When?"));
    EXPECT_TRUE(hidden("bid_btn"));
    EXPECT_EQ(w<QLineEdit>("amount_to_bid")->text(), QString());
    EXPECT_EQ(w<QLineEdit>("quantity_bid_for")->text(), QStringLiteral("1"));
    EXPECT_EQ(w<QLineEdit>("bid_before_end_time_txt")->text(), QStringLiteral("0"));
    EXPECT_EQ(w<QLineEdit>("bid_before_end_time_txt")->toolTip(), QStringLiteral("0 Means NOW - Numbers are in Minutes"));
    EXPECT_EQ(w<QLabel>("qty_lb")->text(), QStringLiteral("Qty."));
}

TEST_F(BidPanelTest, NoLayoutEverShowsTheBidButtonAndTheSellerLayoutHidesThePanel)
{
    loaded();
    // Each layout appears twice, in alternation, so switching back must restore the same state.
    for (const char* layout : {"Seller", "Bidder", "Seller", "Bidder"}) {
        SCOPED_TRACE(layout);
        switch_to(layout);
        EXPECT_TRUE(hidden("bid_btn"));
        if (QLatin1String(layout) == QLatin1String("Seller")) {
            for (const char* name : {"bid_auction_no_lbl", "qty_lb", "amount_to_bid", "quantity_bid_for", "bid_before_end_time_txt"})
                EXPECT_TRUE(hidden(name)) << name;
        } else {
            // Under Bidder these controls stay enabled but hidden.
            for (const char* name : {"bid_auction_no_lbl", "amount_to_bid", "quantity_bid_for", "bid_before_end_time_txt"})
                EXPECT_TRUE(w(QString::fromLatin1(name))->isEnabled()) << name;
            // No bid is ever placed, so no box asks for one.
            for (const char* name : {"qty_lb", "amount_to_bid", "quantity_bid_for", "bid_before_end_time_txt"})
                EXPECT_TRUE(hidden(name)) << name;
        }
    }
}

TEST_F(BidPanelTest, TheBidButtonAsksNothingOfEbayEvenWhenPressed)
{
    test::PageServer server;
    // Points the item host at the local server, so any request the button sent would be recorded
    // there.
    book.settings.set("Browser", "item_host", server.address(""));
    loaded();
    switch_to("Bidder");
    w<QLineEdit>("amount_to_bid")->setText(QStringLiteral("41.00"));
    // Forced into view, as no code of the program does.
    auto* bid = w<QPushButton>("bid_btn");
    bid->setEnabled(true);
    bid->show();
    QTest::mouseClick(bid, Qt::LeftButton);
    // Gives an asynchronous request time to reach the server before the checks run.
    QTest::qWait(200);

    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().join(' ').toStdString();
    EXPECT_NE(book.status_bar.status(), QStringLiteral("Preparing Bid Process Now"));
    EXPECT_TRUE(book.prompter.shown.empty());
}

}
