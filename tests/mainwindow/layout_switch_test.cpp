#include "composed_window.h"

#include "core/saved_view_file.h"
#include "lister/picture_page/picture_view.h"
#include "mainwindow/layout_switch.h"
#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "navigation/list_bar.h"
#include "navigation/listbar_layouts.h"
#include "views/auction_views.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <map>

using namespace gavelry;
using mainwindow::Property;
using mainwindow::Setting;

namespace {

// The window as main composes it, over a book with one seller and one Bidder row.
class LayoutSwitchTest : public ::testing::Test {
protected:
    LayoutSwitchTest()
    {
        test::start_book(book, QStringLiteral("harbourfinds"));
    }

    core::AppContext& ctx() { return book.context(); }
    mainwindow::frmmainfrm& window() { return composed.window; }

    void switch_to(const char* layout)
    {
        ctx().selection.auction_type = QString::fromLatin1(layout);
        window().change_active_buttons();
    }

    // The state a row sets, read back from the control the row names: an
    // action, a submenu's entry or a widget (shown: not hidden by itself).
    bool state(const QString& name, Property property)
    {
        QAction* action = window().findChild<QAction*>(name);
        if (!action)
            if (auto* menu = window().findChild<QMenu*>(name))
                action = menu->menuAction();
        if (action)
            return property == Property::Enabled ? action->isEnabled() : action->isVisible();
        QWidget* widget = window().findChild<QWidget*>(name);
        if (!widget) {
            ADD_FAILURE() << "no control " << name.toStdString();
            return false;
        }
        return property == Property::Enabled ? widget->isEnabled() : !widget->isHidden();
    }

    // Every row of the layout's column holds on the window.
    void expect_column(bool seller, const char* when)
    {
        for (const mainwindow::LayoutRow& row : mainwindow::layout_rows()) {
            const Setting setting = seller ? row.seller : row.buyer;
            if (setting == Setting::unchanged)
                continue;
            const QString name = QString::fromLatin1(row.control);
            if (row.property == Property::VisiblePair) {
                EXPECT_EQ(state(name + QStringLiteral("_0"), Property::Visible), seller) << when << ": " << row.control << "_0";
                EXPECT_EQ(state(name + QStringLiteral("_1"), Property::Visible), !seller) << when << ": " << row.control << "_1";
                continue;
            }
            EXPECT_EQ(state(name, row.property), setting == Setting::on)
                << when << ": " << row.control << (row.property == Property::Visible ? " visible" : " enabled");
        }
    }

    test::TempBook book;
    test::ComposedWindow composed{ctx()};
};

TEST_F(LayoutSwitchTest, EveryControlTheSwitchNamesIsOnTheComposedWindowInBothLayouts)
{
    composed.open();
    for (const char* layout : {"Seller", "Bidder", "Seller"}) {
        const QStringList missing = mainwindow::apply_layout(window(), QString::fromLatin1(layout));
        EXPECT_TRUE(missing.isEmpty()) << layout << ": " << missing.join(u' ').toStdString();
    }
}

TEST_F(LayoutSwitchTest, SellerBuyerSellerSetsEachColumnAndCarriesTheUnchangedOnes)
{
    composed.open();
    switch_to("Seller");
    expect_column(true, "seller");
    auto& slot1 = composed.w<lister::PictureView>(QStringLiteral("PicBuf1_0"));
    auto& slot2 = composed.w<lister::PictureView>(QStringLiteral("PicBuf1_1"));
    EXPECT_EQ(slot1.scaling_mode(), 4);
    EXPECT_EQ(slot1.size(), slot2.size());

    switch_to("Bidder");
    expect_column(false, "buyer");
    EXPECT_EQ(slot1.scaling_mode(), 1);

    switch_to("Seller");
    expect_column(true, "seller again");
    // What only the buyer column sets keeps the buyer's value.
    for (const char* name : {"ctToolBar1_5", "bid_auction_no_lbl", "amount_to_bid", "quantity_bid_for", "bid_before_end_time_txt"})
        EXPECT_TRUE(state(QLatin1String(name), Property::Enabled)) << name;
    EXPECT_FALSE(state(QStringLiteral("bid_btn"), Property::Enabled));
    EXPECT_EQ(slot1.scaling_mode(), 4);
}

// On the Auction Details page a caption stands only beside a box: the
// buyer layout, which has no cost, minimum bid or reserve, hides their captions.
TEST_F(LayoutSwitchTest, NoAuctionDetailsCaptionStandsWithoutItsBox)
{
    composed.open();
    window().show();
    window().SSTab1().setCurrentIndex(mainwindow::auction_details_page);
    for (const char* layout : {"Seller", "Bidder", "Seller"}) {
        SCOPED_TRACE(layout);
        switch_to(layout);
        QApplication::processEvents();
        const bool seller = QLatin1String(layout) == QLatin1String("Seller");
        for (const auto& [caption, box] : {std::pair{"Cost", "Cost_txt"}, {"Min Bid", "Minbid_txt"}, {"Reserve", "Reserve_txt"}}) {
            bool caption_shown = false;
            for (QLabel* label : window().SSTab1().widget(mainwindow::auction_details_page)->findChildren<QLabel*>())
                if (label->text() == QLatin1String(caption) && label->isVisible())
                    caption_shown = true;
            const bool box_shown = composed.w<QWidget>(QLatin1String(box) + QStringLiteral("_0")).isVisible() ||
                                   composed.w<QWidget>(QLatin1String(box) + QStringLiteral("_1")).isVisible();
            EXPECT_EQ(caption_shown, box_shown) << caption;
            EXPECT_EQ(caption_shown, seller) << caption;
        }
    }
}

TEST_F(LayoutSwitchTest, BuyerSellerBuyerLeavesTheBidLabelHidden)
{
    // A window that has only ever shown the buyer layout.
    switch_to("Bidder");
    EXPECT_TRUE(state(QStringLiteral("bid_auction_no_lbl"), Property::Visible));
    EXPECT_FALSE(state(QStringLiteral("qty_lb"), Property::Visible));
    switch_to("Seller");
    switch_to("Bidder");
    EXPECT_FALSE(state(QStringLiteral("bid_auction_no_lbl"), Property::Visible));
    EXPECT_FALSE(state(QStringLiteral("qty_lb"), Property::Visible));
}

// A window that starts in the buyer layout (the view saved at the last quit)
// hides the bid boxes as the bid button is hidden: no bid is ever placed.
// The layouts are then switched from the keyboard in the view bar.
TEST_F(LayoutSwitchTest, TheBidBoxesStayHiddenWhenTheWindowStartsInTheBuyerLayout)
{
    ASSERT_TRUE(core::write_gy_ini(ctx().folder_file(core::gy_ini_name()),
                                   {"Bidder", "harbourfinds", "All Auctions", "Select * From bidder", "eBay"}));
    composed.open();
    window().show();
    QApplication::setActiveWindow(&window());
    ASSERT_EQ(ctx().selection.auction_type, QStringLiteral("Bidder"));
    QTest::keyClick(&window(), Qt::Key_F6);
    ASSERT_EQ(window().current_page(), mainwindow::browser_page);

    const char* const bid_boxes[] = {"amount_to_bid", "qty_lb", "quantity_bid_for", "bid_before_end_time_txt", "bid_btn"};
    auto expect_hidden = [&](const char* when) {
        for (const char* name : bid_boxes)
            EXPECT_FALSE(composed.w<QWidget>(QLatin1String(name)).isVisible()) << when << ": " << name;
    };
    expect_hidden("started as buyer");
    EXPECT_TRUE(composed.w<QWidget>(QStringLiteral("bid_auction_no_lbl")).isVisible());

    QComboBox& type = *window().view_bar().Auction_type_lst;
    for (const char* layout : {"Seller", "Bidder"}) {
        type.setFocus();
        QTest::keyClick(&type, type.currentText() == QLatin1String("Seller") ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(ctx().selection.auction_type, QLatin1String(layout));
        QTest::keyClick(&window(), Qt::Key_F6);
        expect_hidden(layout);
    }
}

// The view saved at the last quit was the buyer's: the window starts with the
// buyer's list bar and the Lister greyed, so the bar's items are the buyer's
// commands and the Lister cannot be reached.
TEST_F(LayoutSwitchTest, AWindowStartedInTheBuyerViewHasTheBuyersListBarAndNoLister)
{
    ASSERT_TRUE(core::write_gy_ini(ctx().folder_file(core::gy_ini_name()),
                                   {"Bidder", "harbourfinds", "All Auctions", "Select * From bidder", "eBay"}));
    composed.open();
    window().resize(1366, 768);
    window().show();
    QApplication::setActiveWindow(&window());
    ASSERT_EQ(ctx().selection.auction_type, QStringLiteral("Bidder"));

    navigation::ListBar& bar = window().ctListBar1();
    const auto groups = navigation::listbar_groups(navigation::ListBarLayout::buyer);
    ASSERT_EQ(bar.group_count(), int(groups.size()));
    for (int g = 1; g <= bar.group_count(); ++g) {
        ASSERT_EQ(bar.item_count(g), int(groups[size_t(g - 1)].items.size())) << g;
        for (int i = 1; i <= bar.item_count(g); ++i)
            EXPECT_EQ(bar.item_caption(g, i), QString::fromLatin1(groups[size_t(g - 1)].items[size_t(i - 1)].caption)) << g << " " << i;
    }
    EXPECT_FALSE(window().SSTab1().isTabEnabled(mainwindow::lister_page));
    QTest::keyClick(&window(), Qt::Key_F7);
    EXPECT_EQ(window().current_page(), mainwindow::list_page);
}

TEST_F(LayoutSwitchTest, AnyTextButSellerIsTheBuyerLayout)
{
    composed.open();
    for (const char* text : {"seller", "", "Bidder", "Seller "}) {
        switch_to("Seller");
        switch_to(text);
        expect_column(false, text);
    }
}

TEST_F(LayoutSwitchTest, ExactlyOnePurgeEntryOfEachCaptionIsEnabled)
{
    composed.open();
    for (const char* layout : {"Seller", "Bidder"}) {
        switch_to(layout);
        QMenu* purge = window().menu("Purge_db_mnu");
        ASSERT_NE(purge, nullptr);
        std::map<QString, int> enabled;
        for (QAction* a : purge->actions())
            enabled[a->text()] += a->isEnabled() ? 1 : 0;
        EXPECT_EQ(enabled["Delete All Completed Auctions (This User Only)"], 1) << layout;
        EXPECT_EQ(enabled["Delete All Completed Auctions (Entire Database)"], 1) << layout;
    }
}

// The submenu holds its eight commands in both layouts, as a seller or buyer
// reads them: the four of the other layout show, disabled.
TEST_F(LayoutSwitchTest, AllEightPurgeCommandsShowInEachLayoutTheOtherLayoutsDisabled)
{
    composed.open();
    const std::map<QString, bool> seller_table = {
        {"purge_nobid_mnu", true},          {"purge_nobid_1_mnu", true},
        {"purge_complete_3_mnu", true},     {"purge_complete_1_mnu", true},
        {"purge_unsuccess_bid_mnu", false}, {"purge_unsuccess_bid_1_mnu", false},
        {"purge_complete_4_mnu", false},    {"purge_complete_2_mnu", false},
    };
    for (const char* layout : {"Seller", "Bidder", "Seller"}) {
        switch_to(layout);
        const bool seller = QLatin1String(layout) == QLatin1String("Seller");
        int shown = 0;
        for (QAction* a : window().menu("Purge_db_mnu")->actions()) {
            const auto it = seller_table.find(a->objectName());
            if (it == seller_table.end())
                continue;
            shown += a->isVisible() ? 1 : 0;
            EXPECT_TRUE(a->isVisible()) << layout << ": " << a->objectName().toStdString();
            EXPECT_EQ(a->isEnabled(), it->second == seller) << layout << ": " << a->objectName().toStdString();
        }
        EXPECT_EQ(shown, 8) << layout;
    }
}

}
