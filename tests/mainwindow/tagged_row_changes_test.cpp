#include "bulk_road.h"

#include "platform/db/record.h"

#include <QRadioButton>
#include <QTabBar>

using namespace gavelry;
using namespace gavelry::test::bulk_road;

namespace {

// One preference changed on the Lister right after tagging, with the tagged
// row still current, and what eBay is then sent for it.
enum class Made { format, site, counter, upgrade };
struct Change {
    const char* name;
    Made made;
    const char* element; // of the AddItem request
    const char* sent;
};

const Change changes[] = {
    {"format", Made::format, "/request/Type", "1"},
    {"site", Made::site, "/request/SiteId", "16"},
    {"counter", Made::counter, "/request/Counter", "3"},
    {"upgrade", Made::upgrade, "/request/Highlight", "1"},
};

// How the seller comes to the Lister after tagging: F7 is a menu command,
// whose end reads the book again; a click on the page's tab is none, so
// only the tag itself can hand the row back to the Lister.
enum class ToLister { f7, tab };

struct RoadAndChange {
    const char* road;
    void (BulkRoad::*tag)();
    ToLister to_lister;
    Change change;
};

void PrintTo(const RoadAndChange& c, std::ostream* os)
{
    *os << c.road << (c.to_lister == ToLister::f7 ? ", F7, " : ", tab, ") << c.change.name;
}

std::vector<RoadAndChange> roads_and_changes()
{
    const std::pair<const char*, void (BulkRoad::*)()> roads[] = {{"BulkListingItem", &BulkRoad::bulk_listing_item},
                                                                  {"BulkListClick", &BulkRoad::click_bulk_list}};
    std::vector<RoadAndChange> out;
    for (const auto& [road, tag] : roads)
        for (const ToLister to : {ToLister::f7, ToLister::tab})
            for (const Change& c : changes)
                out.push_back({road, tag, to, c});
    return out;
}

// A German seller's listing at a store price on eBay Germany, tagged by
// one road or the other.
class TaggedRowChange : public BulkRoad, public ::testing::WithParamInterface<RoadAndChange> {
protected:
    TaggedRowChange() : BulkRoad(QLocale(QLocale::German, QLocale::Germany)) {}

    // The account's listing preferences as the book holds them.
    std::vector<QVariant> account_row()
    {
        const auto rows = book.db().rows(QStringLiteral("SELECT * FROM setup WHERE Userid = ?"), {seller});
        return rows.empty() ? std::vector<QVariant>{} : rows.front().values();
    }
    void go_to_lister(ToLister to)
    {
        if (to == ToLister::f7) {
            // As the seller presses it, on the grid the tick left with the focus.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &window(), Qt::Key_F7);
            QApplication::processEvents();
            return;
        }
        QTabBar& tabs = *window().SSTab1().tabBar();
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(lister_tab_page).center());
        QApplication::processEvents();
    }
    void make(Made made)
    {
        switch (made) {
        case Made::format:
            click("Sell_format_opt_0");
            ASSERT_TRUE(w<QRadioButton>("Sell_format_opt_0").isChecked());
            break;
        case Made::site:
            open_lister_tab("schedule_tab");
            key_in("country_loc_combo", QStringLiteral("Austria"), Qt::Key_Tab);
            break;
        case Made::counter:
            open_lister_tab("display_tab");
            key_in("counter_combo", QStringLiteral("Hidden"), Qt::Key_Tab);
            break;
        case Made::upgrade:
            open_lister_tab("display_tab");
            click("display_chk_4");
            ASSERT_TRUE(w<QCheckBox>("display_chk_4").isChecked());
            break;
        }
    }
};

}

// Tagged, then to the Lister (F7, or the page's tab) with the row still
// current and one choice changed: the change is the row's. Submit sends it, and the account's preferences stay
// as they were when the row was tagged.
TEST_P(TaggedRowChange, AChangeRightAfterTaggingIsTheRowsAndIsSent)
{
    const RoadAndChange& c = GetParam();
    const qint64 rowid = add_listing({QStringLiteral("Schale K, Porzellan, handbemalt, Meissen um 1900, Durchmesser 24 cm, sehr gut"),
                                      QStringLiteral("37908"), QStringLiteral("6,00"), QStringLiteral("1"),
                                      QStringLiteral("Handbemalte Schale aus Porzellan, ohne Chips, mit Schwertermarke.")});
    show_page(lister_tab_page);
    click("gallery_opt_0");
    click("Sell_format_opt_2");
    open_lister_tab("schedule_tab");
    key_in("country_loc_combo", QStringLiteral("Germany"), Qt::Key_Tab);
    open_lister_tab("shipping_tab");
    click("shipping_cost_opt_1");
    key_in("Ipurhase_S_and_H_txt", QStringLiteral("4,90"), Qt::Key_Tab);

    (this->*c.tag)();
    ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
    ASSERT_FALSE(stored(rowid, "listing_prefs").isNull());
    const auto account = account_row();
    ASSERT_EQ(preference("sell_format").toString(), "7");
    ASSERT_EQ(preference("countrylocation").toInt(), 77);

    go_to_lister(c.to_lister);
    ASSERT_EQ(window().current_page(), lister_tab_page);
    ASSERT_EQ(current_rowid(), rowid);
    EXPECT_TRUE(w<QRadioButton>("Sell_format_opt_2").isChecked());
    make(c.change.made);
    ASSERT_FALSE(HasFailure());

    const auto sent = submit_bulk();
    ASSERT_EQ(sent.size(), 1u) << shown_texts();
    EXPECT_EQ(sent[0].body_value(c.change.element), c.change.sent) << sent[0].body;
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0) << "listed";
    EXPECT_EQ(account_row(), account) << "the account's preferences changed";
}

INSTANTIATE_TEST_SUITE_P(BothRoads, TaggedRowChange, ::testing::ValuesIn(roads_and_changes()),
                         [](const ::testing::TestParamInfo<RoadAndChange>& info) {
                             return std::string(info.param.road) + (info.param.to_lister == ToLister::f7 ? "_F7_" : "_Tab_") +
                                    info.param.change.name;
                         });

// The counter chosen right after the grid's tick, the Lister reached by its
// tab: it stays with the tagged row when the seller adds another listing and
// comes back, and the new listing starts at the account's.
TEST_F(BulkRoad, ACounterChosenAfterTheTickStaysWithItsRow)
{
    const qint64 tagged = add_listing({QStringLiteral("Schale K, Porzellan, handbemalt, Meissen um 1900"), QStringLiteral("37908"),
                                       QStringLiteral("6.00"), QStringLiteral("1"), QStringLiteral("Handbemalte Schale, ohne Chips.")});
    show_page(lister_tab_page);
    click("gallery_opt_0");
    open_lister_tab("shipping_tab");
    click("shipping_cost_opt_1");
    key_in("Ipurhase_S_and_H_txt", QStringLiteral("4.90"), Qt::Key_Tab);
    click_bulk_list();
    ASSERT_EQ(stored(tagged, "Bulk_list").toInt(), 1) << shown_texts();
    const auto account_row = [this] {
        return book.db().rows(QStringLiteral("SELECT * FROM setup WHERE Userid = ?"), {seller}).front().values();
    };
    const auto account = account_row();
    QTabBar& tabs = *window().SSTab1().tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(lister_tab_page).center());
    QApplication::processEvents();
    open_lister_tab("display_tab");
    key_in("counter_combo", QStringLiteral("Green Led"), Qt::Key_Tab);

    click_list_bar(gavelry::test::seller_list_bar::add_auction_item);
    ASSERT_NE(current_rowid(), tagged);
    EXPECT_NE(w<QComboBox>("counter_combo").currentText().toStdString(), "Green Led") << "the new listing took the tagged row's";
    EXPECT_EQ(account_row(), account) << "the account's preferences changed";

    test::click_seller_row(window(), tagged);
    QApplication::processEvents();
    EXPECT_EQ(w<QComboBox>("counter_combo").currentText().toStdString(), "Green Led");
}
