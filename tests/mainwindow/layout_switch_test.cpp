#include "main_window_fixture.h"

#include "mainwindow/layout_switch.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

// The state a layout leaves: shown (not hidden by itself) and enabled.
struct Expect {
    const char* control;
    mainwindow::Property property;
    bool value;
};

constexpr auto V = mainwindow::Property::Visible;
constexpr auto E = mainwindow::Property::Enabled;

class LayoutSwitchTest : public MainWindowTest {
protected:
    // Controls that other pages will bring, made here so every kind of row is exercised.
    void add_stand_ins()
    {
        auto* page = new QWidget;
        for (const char* name : {"bid_auction_no_lbl", "amount_to_bid", "qty_lb", "bid_btn", "PicBuf1_0", "PicBuf1_1", "PicBuf1_5"}) {
            auto* w = new QWidget(page);
            w->setObjectName(QString::fromLatin1(name));
        }
        page->findChild<QWidget*>("amount_to_bid")->hide();
        page->findChild<QWidget*>("bid_btn")->hide();
        page->findChild<QWidget*>("PicBuf1_1")->setFixedSize(120, 90);
        auto* tools = new QToolBar(page);
        tools->setObjectName("ctToolBar8");
        for (int n = 1; n <= 6; ++n)
            tools->addAction(QString::number(n))->setObjectName(QStringLiteral("ctToolBar8_%1").arg(n));
        window().set_page(3, page);
    }

    bool state(const Expect& e)
    {
        const QString name = QString::fromLatin1(e.control);
        if (auto* action = window().findChild<QAction*>(name))
            return e.property == V ? action->isVisible() : action->isEnabled();
        if (auto* menu = window().findChild<QMenu*>(name))
            return e.property == V ? menu->menuAction()->isVisible() : menu->menuAction()->isEnabled();
        QWidget* widget = w(name);
        if (!widget)
            return !e.value;
        return e.property == V ? !widget->isHidden() : widget->isEnabled();
    }

    void expect(std::initializer_list<Expect> rows, const char* when)
    {
        for (const Expect& e : rows)
            EXPECT_EQ(state(e), e.value) << when << ": " << e.control << (e.property == V ? " visible" : " enabled");
    }

    void switch_to(const char* layout)
    {
        ctx().selection.auction_type = QString::fromLatin1(layout);
        window().change_active_buttons();
    }
};

TEST_F(LayoutSwitchTest, SellerBuyerSellerShowsEachColumnAndCarriesTheUnchangedOnes)
{
    add_stand_ins();
    loaded();
    switch_to("Seller");
    const std::initializer_list<Expect> seller{
        {"title_txt_0", V, true},          {"title_txt_1", V, false},        {"duration_lst_0", V, true},
        {"Label1_19", V, true},            {"seller_id_txt", V, false},      {"SSFrame1_6", V, true},
        {"status_date_txt_4", V, true},    {"status_date_txt_5", V, false},  {"ctDEdit1_1", V, false},
        {"ctToolBar3", V, true},           {"bid_auction_no_lbl", V, false}, {"qty_lb", V, false},
        {"ctToolBar8_2", E, true},         {"ctToolBar8_5", E, true},        {"PicBuf1_5", V, true},
        {"purge_nobid_mnu", E, true},      {"purge_complete_4_mnu", E, false}, {"adv_update_mnu", E, true},
        {"del_mnu", E, true},
    };
    expect(seller, "seller");

    switch_to("Bidder");
    expect({
               {"title_txt_0", V, false},       {"title_txt_1", V, true},          {"duration_lst_0", V, false},
               {"seller_id_txt", V, true},      {"Label1_26", V, true},            {"SSFrame1_6", V, false},
               {"status_date_txt_5", V, true},  {"ctDEdit1_1", V, false},          {"ctToolBar3", V, false},
               {"ctToolBar1_5", E, true},       {"bid_auction_no_lbl", E, true},   {"amount_to_bid", E, true},
               {"amount_to_bid", V, false},     {"bid_btn", E, false},             {"ctToolBar8_2", E, false},
               {"ctToolBar8_5", E, true},       {"PicBuf1_5", V, false},           {"PicBuf1_0", V, true},
               {"purge_nobid_mnu", E, false},   {"purge_complete_4_mnu", E, true}, {"adv_update_mnu", E, false},
               {"del_mnu", E, true},
           },
           "buyer");
    EXPECT_EQ(w("PicBuf1_0")->property("scaling_mode").toInt(), 1);

    switch_to("Seller");
    expect(seller, "seller again");
    // What only the buyer column sets keeps the buyer's value.
    expect({{"ctToolBar1_5", E, true}, {"bid_btn", E, false}, {"bid_auction_no_lbl", E, true}, {"amount_to_bid", E, true}},
           "carried over");
    EXPECT_EQ(w("PicBuf1_0")->property("scaling_mode").toInt(), 4);
    EXPECT_EQ(w("PicBuf1_0")->size(), QSize(120, 90));
}

TEST_F(LayoutSwitchTest, BuyerSellerBuyerLeavesTheBidLabelsHidden)
{
    // A window that has only ever shown the buyer layout.
    add_stand_ins();
    switch_to("Bidder");
    expect({{"bid_auction_no_lbl", V, true}, {"qty_lb", V, true}}, "buyer as designed");
    switch_to("Seller");
    switch_to("Bidder");
    expect({{"bid_auction_no_lbl", V, false}, {"qty_lb", V, false}}, "buyer again");
}

TEST_F(LayoutSwitchTest, AnyTextButSellerIsTheBuyerLayout)
{
    loaded();
    for (const char* text : {"seller", "", "Bidder", "Seller "}) {
        switch_to("Seller");
        switch_to(text);
        expect({{"title_txt_0", V, false}, {"title_txt_1", V, true}}, text);
    }
}

TEST_F(LayoutSwitchTest, ControlsNotBuiltYetAreSkippedByName)
{
    QObject empty;
    const QStringList missing = mainwindow::apply_layout(empty, "Seller");
    EXPECT_TRUE(missing.contains("seller_grid"));
    EXPECT_TRUE(missing.contains("itemno_txt_0"));
    EXPECT_TRUE(missing.contains("itemno_txt_1"));
    // Unchanged cells are not looked for.
    EXPECT_FALSE(missing.contains("ctToolBar1_5"));
}

TEST_F(LayoutSwitchTest, ExactlyOnePurgeEntryOfEachCaptionIsEnabled)
{
    loaded();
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

TEST_F(LayoutSwitchTest, EachPurgeCommandShowsOnceInEachLayout)
{
    loaded();
    for (const char* layout : {"Seller", "Bidder"}) {
        switch_to(layout);
        std::map<QString, int> shown;
        for (QAction* a : window().menu("Purge_db_mnu")->actions())
            shown[a->text()] += a->isVisible() ? 1 : 0;
        for (const auto& [caption, count] : shown)
            EXPECT_EQ(count, 1) << layout << ": " << caption.toStdString();
        // The one shown is the one that works in this layout.
        for (QAction* a : window().menu("Purge_db_mnu")->actions()) {
            if (a->text().startsWith("Delete All Completed Auctions")) {
                EXPECT_EQ(a->isVisible(), a->isEnabled()) << layout << ": " << a->objectName().toStdString();
            }
        }
    }
}

}
