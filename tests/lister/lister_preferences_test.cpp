/*
 * Exercises the lister preferences page through ListerWindow. The ListerRoundTrip cases store
 * setup fields, open the shop, check what the page shows and check what a save writes back. The
 * ListerPage fixture opens the shop before each test, and its tests click controls to check how
 * those controls constrain one another. The ListerLoad and ListerSave tests cover an empty row,
 * the locale, edits made on the Setup page, and the account commands, after which the lister must
 * show and write the account row the Setup page points at.
 */
#include "lister_fixture.h"

#include <QPushButton>

#include <QLabel>
#include <QDateEdit>
#include <QGroupBox>
#include <QTimeEdit>
#include <functional>
#include <set>
#include <QAbstractButton>
#include <QTabWidget>
#include <QApplication>
#include <QAction>
#include <QFocusEvent>
#include "mainwindow/pages.h"

using namespace gavelry;
using test::ListerWindow;

namespace {

using Fields = std::vector<std::pair<QString, QVariant>>;

// One stored setup row, what the page shows for it, and what a save then
// writes back.
struct RoundTrip {
    const char* name;
    Fields stored;
    std::function<void(ListerWindow&)> shown;
    // Only these fields are read back after the save; the rest of the row is not checked.
    Fields saved;
};

// gtest prints a failing parameter through this function, so each case shows by its name.
void PrintTo(const RoundTrip& c, std::ostream* out)
{
    *out << c.name;
}

// Returns, in the order given, the listed elements that are checked. The payment calls below leave
// out elements 6 and 7, which follow the checkout fields, and element 11.
std::vector<int> ticked(ListerWindow& t, const char* array, std::initializer_list<int> elements)
{
    std::vector<int> on;
    for (const int i : elements)
        if (t.check(array, i).isChecked())
            on.push_back(i);
    return on;
}

const std::vector<RoundTrip> round_trips{
    {"payment_boxes_and_I_will_pay",
     {{"payoption", "mo,visa_mc,escrow_seller,other"}},
     [](ListerWindow& t) {
         // mo, visa_mc and other tick elements 1, 3 and 9, escrow_seller chooses the second escrow
         // option, and the save writes the same text in the same order.
         EXPECT_EQ(ticked(t, "payby_chk", {0, 1, 2, 3, 4, 5, 8, 9, 10}), (std::vector<int>{1, 3, 9}));
         EXPECT_EQ(t.check("payby_chk", 1).text(), "MO/Cashiers cheque");
         EXPECT_EQ(t.check("payby_chk", 3).text(), "Visa/Mastercard");
         EXPECT_EQ(t.check("payby_chk", 9).text(), "Other");
         EXPECT_TRUE(t.option("Escrow_opt", 1).isChecked());
         EXPECT_EQ(t.option("Escrow_opt", 1).text(), "I will pay");
     },
     {{"payoption", "mo,visa_mc,escrow_seller,other"}}},
    {"paypal_buyer_escrow_and_amex",
     {{"payoption", "paypal,Escrow,amex"}},
     [](ListerWindow& t) {
         // Escrow with a capital E chooses the first escrow option, amex ticks element 8, and
         // PayPal fills its box with the account's email.
         EXPECT_EQ(ticked(t, "payby_chk", {0, 1, 2, 3, 4, 5, 8, 9, 10}), (std::vector<int>{0, 8}));
         EXPECT_TRUE(t.option("Escrow_opt", 0).isChecked());
         EXPECT_EQ(t.box("paypal_txt").text(), test::shop_email);
     },
     {{"payoption", "paypal,Escrow,amex"}}},
    {"no_payment_means_no_escrow",
     {{"payoption", QVariant()}},
     [](ListerWindow& t) {
         // No payment means the third escrow option, and the save writes empty text rather than
         // null.
         EXPECT_TRUE(ticked(t, "payby_chk", {0, 1, 2, 3, 4, 5, 8, 9, 10}).empty());
         EXPECT_TRUE(t.option("Escrow_opt", 2).isChecked());
     },
     {{"payoption", ""}}},
    {"no_shipping_terms_are_empty_lists",
     {{"shippay", QVariant()}, {"shipto", QVariant()}, {"shipregion", "canada"}},
     [](ListerWindow& t) {
         // With no destination chosen, the regions are cleared on save even though canada was
         // stored.
         EXPECT_TRUE(ticked(t, "payshipping_chk", {0, 1, 2, 3}).empty());
         for (int i = 0; i < 3; ++i)
             EXPECT_FALSE(t.option("Ship_destination_opt", i).isChecked()) << i;
     },
     {{"shippay", ""}, {"shipto", ""}, {"shipregion", ""}}},
    {"fixed_amount_beats_seller_pays",
     {{"shippay", "buy_fixed,seller"}},
     [](ListerWindow& t) {
         // Seller pays cannot stand with a buyer-pays choice, so only the fixed amount is kept and
         // saved.
         EXPECT_EQ(ticked(t, "payshipping_chk", {0, 1, 2, 3}), (std::vector<int>{1}));
         EXPECT_EQ(t.check("payshipping_chk", 1).text(), "Buyer Pays Fixed Amount");
     },
     {{"shippay", "buy_fixed"}}},
    {"worldwide_drops_the_regions",
     {{"shipto", "intl"}, {"shipregion", "europe"}},
     [](ListerWindow& t) {
         EXPECT_TRUE(t.option("Ship_destination_opt", 1).isChecked());
         EXPECT_EQ(t.option("Ship_destination_opt", 1).text(), "Will ship Worldwide");
         // Worldwide leaves every region box unticked and disabled, and the save empties
         // shipregion.
         for (int i = 0; i < 9; ++i) {
             EXPECT_FALSE(t.check("other_location_chk", i).isChecked()) << i;
             EXPECT_FALSE(t.check("other_location_chk", i).isEnabled()) << i;
         }
     },
     {{"shipto", "intl"}, {"shipregion", ""}}},
    {"site_plus_regions",
     {{"shipto", "Homeplusregions"}, {"shipregion", "canada,asia"}},
     [](ListerWindow& t) {
         EXPECT_TRUE(t.option("Ship_destination_opt", 2).isChecked());
         // canada and asia are elements 0 and 3, and they are written back in their stored order.
         EXPECT_EQ(ticked(t, "other_location_chk", {0, 1, 2, 3, 4, 5, 6, 7, 8}), (std::vector<int>{0, 3}));
         EXPECT_TRUE(t.check("other_location_chk", 8).isEnabled());
     },
     {{"shipto", "Homeplusregions"}, {"shipregion", "canada,asia"}}},
    {"taiwan_is_shown_without_an_entry",
     {{"countrylocation", 196}},
     [](ListerWindow& t) {
         EXPECT_EQ(t.list("country_loc_combo").currentText(), "Taiwan");
         // Code 196 has no list entry, so its text is shown with no index selected, and the code
         // saves unchanged.
         EXPECT_EQ(t.list("country_loc_combo").currentIndex(), -1);
     },
     {{"countrylocation", 196}}},
    {"netherlands_selects_its_entry",
     {{"countrylocation", 146}},
     [](ListerWindow& t) {
         EXPECT_EQ(t.list("country_loc_combo").currentText(), "Netherlands");
         // Code 146 is the list's eleventh entry.
         EXPECT_EQ(t.list("country_loc_combo").currentIndex(), 10);
     },
     {{"countrylocation", 146}}},
    {"site_none_saves_as_united_states",
     {{"countrylocation", 1}},
     [](ListerWindow& t) { EXPECT_EQ(t.list("country_loc_combo").currentText(), "None"); },
     {{"countrylocation", 0}}},
    {"region_milwaukee",
     {{"listregionally", "30"}},
     [](ListerWindow& t) { EXPECT_EQ(t.list("list_region_combo").currentText(), "WI-Milwaukee"); },
     {{"listregionally", "30"}}},
    {"no_state_specified",
     {{"taxstate", " "}},
     [](ListerWindow& t) { EXPECT_EQ(t.list("Ipurhase_Sale_tax_loc_combo").currentText(), "No State Specified"); },
     {{"taxstate", " "}}},
    {"lower_case_state_leaves_the_list",
     {{"taxstate", "wa"}},
     [](ListerWindow& t) { EXPECT_EQ(t.list("Ipurhase_Sale_tax_loc_combo").currentText(), "No Sales Tax"); },
     {{"taxstate", "no"}}},
    {"green_led_counter",
     {{"counter_type", "2"}},
     [](ListerWindow& t) {
         // A stored 2 shows Green Led and the second of the three counter images.
         EXPECT_EQ(t.list("counter_combo").currentText(), "Green Led");
         EXPECT_TRUE(t.w<QLabel>("honestyimage_0").isHidden());
         EXPECT_FALSE(t.w<QLabel>("honestyimage_1").isHidden());
         EXPECT_TRUE(t.w<QLabel>("honestyimage_2").isHidden());
     },
     {{"counter_type", "2"}}},
    {"no_counter_is_kept_apart_from_counter_style",
     {{"counter_type", "none"}},
     [](ListerWindow& t) { EXPECT_EQ(t.list("counter_combo").currentText(), "None"); },
     {{"counter_type", "none"}}},
    {"blank_counter_is_counter_style",
     {{"counter_type", " "}},
     [](ListerWindow& t) { EXPECT_EQ(t.list("counter_combo").currentText(), "Counter Style"); },
     {{"counter_type", " "}}},
    {"store_fixed_price",
     {{"sell_format", "7"}},
     [](ListerWindow& t) {
         // A stored 7 chooses the third sell format, whose text ends in a space.
         EXPECT_TRUE(t.option("Sell_format_opt", 2).isChecked());
         EXPECT_EQ(t.option("Sell_format_opt", 2).text(), "Store Sale Fixed Price ");
     },
     {{"sell_format", "7"}}},
    {"not_in_gallery",
     {{"galleryitem", 0}},
     [](ListerWindow& t) {
         // Saving a gallery choice also writes galleryfeatured, with n when the item is not
         // featured.
         EXPECT_TRUE(t.option("gallery_opt", 0).isChecked());
         EXPECT_EQ(t.option("gallery_opt", 0).text(), "Don't include item in Gallery");
     },
     {{"galleryitem", 0}, {"galleryfeatured", "n"}}},
    {"featured_in_gallery",
     {{"galleryitem", 1}, {"galleryfeatured", "y"}},
     [](ListerWindow& t) { EXPECT_TRUE(t.option("gallery_opt", 2).isChecked()); },
     {{"galleryitem", 1}, {"galleryfeatured", "y"}}},
    {"home_page_featured_only",
     {{"catfeatured", "y"}, {"private", "n"}},
     [](ListerWindow& t) {
         // Only catfeatured is ticked, and the save writes n for boldtitle as well as the stored
         // flags.
         EXPECT_EQ(ticked(t, "display_chk", {0, 1, 2, 3, 4, 5, 6, 7}), (std::vector<int>{3}));
         EXPECT_EQ(t.check("display_chk", 3).text(), "Home Page Featured");
     },
     {{"catfeatured", "y"}, {"private", "n"}, {"boldtitle", "n"}}},
    {"gift_service_and_checkout_flags",
     {{"gifticon", "1"}, {"usecheckout", "y"}, {"ship_cost_in_stax", "y"}, {"buyer_edit_total", "n"}},
     [](ListerWindow& t) {
         EXPECT_EQ(t.list("gift_icon_combo").currentText(), "Gift Service");
         // ship_cost_in_stax y chooses the second shipping cost option, which enables the Instant
         // Purchase frame; usecheckout and buyer_edit_total are shown by payby elements 6 and 7.
         EXPECT_TRUE(t.option("shipping_cost_opt", 1).isChecked());
         EXPECT_TRUE(t.w<QGroupBox>("Frame1_8").isEnabled());
         EXPECT_TRUE(t.check("payby_chk", 6).isChecked());
         EXPECT_FALSE(t.check("payby_chk", 7).isChecked());
     },
     {{"gifticon", "1"}, {"usecheckout", "y"}, {"ship_cost_in_stax", "y"}, {"buyer_edit_total", "n"}}},
    {"amounts_keep_their_values",
     {{"shipfee", 4.5}, {"exshipfee", 1}, {"taxrate", 8.25}, {"insurancefee", 2}, {"returnpolicy", "14 days"}},
     [](ListerWindow& t) {
         // Fees show as currency in the locale with two decimals, while the tax rate shows as a
         // plain number.
         EXPECT_EQ(t.box("Ipurhase_S_and_H_txt").text(), "$4.50");
         EXPECT_EQ(t.box("Ipurhase_Add_ship_txt").text(), "$1.00");
         EXPECT_EQ(t.box("Ipurhase_sales_tax_txt").text(), "8.25");
         EXPECT_EQ(t.box("Ipurhase_return_policy_txt").text(), "14 days");
     },
     {{"shipfee", 4.5}, {"exshipfee", 1}, {"taxrate", 8.25}, {"insurancefee", 2}, {"returnpolicy", "14 days"}}},
    {"amounts_left_alone_keep_what_the_cents_hide",
     {{"shipfee", 4.5555}, {"insurancefee", 1234.5}, {"taxrate", 7.125}},
     [](ListerWindow& t) {
         // 4.5555 shows rounded to $4.56 but, left untouched, saves back at full precision.
         EXPECT_EQ(t.box("Ipurhase_S_and_H_txt").text(), "$4.56");
         EXPECT_EQ(t.box("ship_insure_txt").text(), "$1,234.50");
         // 7.125 shows all its decimals, because the rate box is not cut to two places.
         EXPECT_EQ(t.box("Ipurhase_sales_tax_txt").text(), "7.125");
     },
     {{"shipfee", 4.5555}, {"insurancefee", 1234.5}, {"taxrate", 7.125}}},
};

class ListerRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ListerRoundTrip, StoredRowShowsOnThePageAndSavesBack)
{
    // Each case runs in a fresh window and book, so stored fields never leak between cases.
    const RoundTrip& c = GetParam();
    ListerWindow t;
    t.store(c.stored);
    t.open_shop();
    c.shown(t);
    ASSERT_TRUE(t.save());
    // A save that passes shows no prompt; a refused save names the box, as a later test checks.
    EXPECT_TRUE(t.book.prompter.shown.empty());
    for (const auto& [field, value] : c.saved) {
        const QVariant got = t.stored(field);
        // A whole number such as 1 may come back as an integer where the table holds a double, so
        // if either side is a double the two are compared as doubles.
        if (value.typeId() == QMetaType::Double || got.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), value.toDouble()) << field.toStdString();
        else
            EXPECT_EQ(got.toString(), value.toString()) << field.toStdString();
        // An empty list is stored as the empty text, which a query for '' finds.
        EXPECT_EQ(got.isNull(), value.isNull()) << field.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ListerRoundTrip, ::testing::ValuesIn(round_trips),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

class ListerPage : public ::testing::Test {
protected:
    // Every ListerPage test starts with the shop loaded and shown.
    void SetUp() override { t.open_shop(); }
    ListerWindow t;
};

TEST_F(ListerPage, PayPalTakesTheAccountsAddressAndAnyPaymentClickRefreshesIt)
{
    // Ticking PayPal fills the box with the account's email; any later payment click writes the
    // box again, so once PayPal is unticked the box becomes empty.
    t.check("payby_chk", 0).click();
    EXPECT_EQ(t.box("paypal_txt").text(), test::shop_email);
    t.check("payby_chk", 0).click();
    t.check("payby_chk", 4).click();
    EXPECT_EQ(t.check("payby_chk", 4).text(), "Discover");
    EXPECT_EQ(t.box("paypal_txt").text(), "");
}

TEST_F(ListerPage, TheLowestWhoPaysShippingBoxStays)
{
    // Elements 2 and 0 cannot stand together, and 0 wins whichever is clicked last: ticking 0
    // clears 2, leaving elements 0 and 3.
    t.check("payshipping_chk", 2).click();
    t.check("payshipping_chk", 3).click();
    t.check("payshipping_chk", 0).click();
    EXPECT_EQ(ticked(t, "payshipping_chk", {0, 1, 2, 3}), (std::vector<int>{0, 3}));
    // Seller Pays under Buyer Pays Actual Shipping is taken back at once.
    t.check("payshipping_chk", 2).click();
    EXPECT_EQ(ticked(t, "payshipping_chk", {0, 1, 2, 3}), (std::vector<int>{0, 3}));
}

TEST_F(ListerPage, SiteOnlyDisablesAndUnticksTheRegions)
{
    // Element 2 enables the region boxes. Element 0 clears and disables them, and choosing 2 again
    // enables them without restoring the ticks.
    t.option("Ship_destination_opt", 2).click();
    t.check("other_location_chk", 6).click();
    t.check("other_location_chk", 7).click();
    EXPECT_EQ(ticked(t, "other_location_chk", {0, 1, 2, 3, 4, 5, 6, 7, 8}), (std::vector<int>{6, 7}));
    t.option("Ship_destination_opt", 0).click();
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(t.check("other_location_chk", i).isChecked()) << i;
        EXPECT_FALSE(t.check("other_location_chk", i).isEnabled()) << i;
    }
    t.option("Ship_destination_opt", 2).click();
    EXPECT_TRUE(t.check("other_location_chk", 6).isEnabled());
    EXPECT_FALSE(t.check("other_location_chk", 6).isChecked());
}

TEST_F(ListerPage, ShippingCostsLaterDisablesInstantPurchaseAndKeepsItsValues)
{
    // The second option enables the Instant Purchase frame and the first disables it, while the
    // typed amount stays in its box.
    t.option("shipping_cost_opt", 1).click();
    EXPECT_TRUE(t.w<QGroupBox>("Frame1_8").isEnabled());
    t.box("Ipurhase_S_and_H_txt").setText("4.50");
    t.option("shipping_cost_opt", 0).click();
    EXPECT_EQ(t.option("shipping_cost_opt", 0).text(), "I will provide shipping costs later");
    EXPECT_FALSE(t.w<QGroupBox>("Frame1_8").isEnabled());
    EXPECT_EQ(t.box("Ipurhase_S_and_H_txt").text(), "4.50");
}

TEST_F(ListerPage, AClearedAmountStaysEmptyAndAClearedPolicyIsOneBlank)
{
    // A cleared amount box stays empty, while a cleared return policy turns into a single space,
    // the same text a new account stores for it.
    t.box("Ipurhase_Add_ship_txt").setText("2");
    t.box("Ipurhase_Add_ship_txt").clear();
    EXPECT_EQ(t.box("Ipurhase_Add_ship_txt").text(), "");
    t.box("Ipurhase_return_policy_txt").setText("No returns");
    t.box("Ipurhase_return_policy_txt").clear();
    EXPECT_EQ(t.box("Ipurhase_return_policy_txt").text(), " ");
}

TEST_F(ListerPage, ScheduleTakesEbaysClock)
{
    // Choosing the second schedule option copies the context's clock time into the time box, shown
    // to the minute, and enables both edits. The first option disables the date again but leaves
    // the time.
    t.ctx().ebay_time = QDateTime(QDate(2026, 3, 14), QTime(6, 45, 30));
    EXPECT_FALSE(t.w<QTimeEdit>("ctDEdit1_5").isEnabled());
    t.option("Schedule_opt", 1).click();
    EXPECT_EQ(t.w<QTimeEdit>("ctDEdit1_5").text(), "06:45");
    EXPECT_TRUE(t.w<QTimeEdit>("ctDEdit1_5").isEnabled());
    EXPECT_TRUE(t.w<QDateEdit>("ctDate1").isEnabled());
    t.option("Schedule_opt", 0).click();
    EXPECT_FALSE(t.w<QDateEdit>("ctDate1").isEnabled());
    EXPECT_EQ(t.w<QTimeEdit>("ctDEdit1_5").text(), "06:45");
}

TEST_F(ListerPage, ANumberBoxThatIsNoNumberIsNamedAndNothingIsWritten)
{
    // Other controls are changed first, so the test can show that none of them reach the row when
    // one box is not a number.
    t.option("Sell_format_opt", 1).click();
    t.check("display_chk", 0).click();
    t.box("Ipurhase_sales_tax_txt").setText("7,5%");
    const db::Record before = t.row(test::shop);
    EXPECT_FALSE(t.save());
    ASSERT_EQ(t.book.prompter.shown.size(), 1u);
    EXPECT_EQ(t.book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(t.book.prompter.shown[0].title, "Listing Preferences");
    // The prompt names the box by its label, not by its object name.
    EXPECT_EQ(t.book.prompter.shown[0].text, "\"Sales Tax\" must be a number.");
    // The whole row is compared, so a write to any field would show.
    EXPECT_EQ(t.row(test::shop).values(), before.values());
}

TEST_F(ListerPage, NumberBoxesReadTheLocaleAndAnEmptyOneStoresNull)
{
    // The second shipping cost option enables the frame holding the amount boxes before they are
    // filled.
    t.option("shipping_cost_opt", 1).click();
    // Grouping in the US form reads as 1234.5.
    t.box("Ipurhase_S_and_H_txt").setText("1,234.50");
    t.box("ship_insure_txt").setText("2");
    ASSERT_TRUE(t.save());
    EXPECT_DOUBLE_EQ(t.stored("shipfee").toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(t.stored("insurancefee").toDouble(), 2);
    // A new account's boxes start empty and stay so: nothing typed, nothing stored.
    EXPECT_TRUE(t.stored("exshipfee").isNull());
    EXPECT_TRUE(t.stored("taxrate").isNull());
    EXPECT_EQ(t.stored("returnpolicy").toString(), " ");
}

TEST_F(ListerPage, TheApostropheAccountSavesItsOwnRowOnly)
{
    // The shop's id holds apostrophes, and the save must touch its row only, so the other
    // account's row is compared value for value.
    const db::Record other = t.row("plainseller");
    t.check("display_chk", 4).click();
    ASSERT_TRUE(t.save());
    EXPECT_EQ(t.stored("highlight").toString(), "y");
    EXPECT_EQ(t.row("plainseller").values(), other.values());
    // And loads its own row when picked again after the other account.
    t.pick("plainseller");
    // Picking the other account shows its own row, with no highlight and cod ticked; picking the
    // shop again brings back its saved highlight.
    EXPECT_FALSE(t.check("display_chk", 4).isChecked());
    EXPECT_TRUE(t.check("payby_chk", 5).isChecked());
    t.pick(test::shop);
    EXPECT_TRUE(t.check("display_chk", 4).isChecked());
    EXPECT_FALSE(t.check("payby_chk", 5).isChecked());
}

TEST_F(ListerPage, ClosingTheAboutBoxKeepsAnUnsavedTick)
{
    t.check("display_chk", 5).click();
    // Closing the about box and activating the form again does not reload the preferences over the
    // unsaved tick.
    t.window.about_menu_Click();
    t.window.about_box()->close();
    t.window.Form_Activate();
    EXPECT_TRUE(t.check("display_chk", 5).isChecked());
}

TEST_F(ListerPage, DoNotListRegionallySelectsTheFirstEntryOnSave)
{
    QComboBox& region = t.list("list_region_combo");
    // No entry is selected, but the edit text names an entry; the save selects entry 0 and stores
    // code 0.
    region.setCurrentIndex(-1);
    region.setEditText("Do not list regionally");
    ASSERT_TRUE(t.save());
    EXPECT_EQ(region.currentIndex(), 0);
    EXPECT_EQ(t.stored("listregionally").toString(), "0");
    // The gift list's prompt is no value: nothing written for it.
    EXPECT_TRUE(t.stored("gifticon").isNull());
}

}

namespace {

TEST_F(ListerPage, ThePageIsPageFiveWithItsThreeTabsTipsAndFilledLists)
{
    // The lister is page 5 of the main tab widget, and its list counts match the code tables, with
    // 61 regions among them.
    EXPECT_EQ(t.window.SSTab1().tabText(5), "Lister (F7)");
    EXPECT_EQ(t.window.page(5), &t.lister.page());
    QTabWidget& tabs = t.lister.page().SSTab2();
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), "Display and Formatting");
    EXPECT_EQ(tabs.tabText(1), "Schedule, Location, Payment and Shipping");
    EXPECT_EQ(tabs.tabText(2), "More Shipping Details");
    EXPECT_EQ(t.list("list_region_combo").count(), 61);
    EXPECT_EQ(t.list("list_region_combo").itemText(1), "AZ-Phonenix");
    EXPECT_EQ(t.list("country_loc_combo").count(), 13);
    EXPECT_EQ(t.list("Ipurhase_Sale_tax_loc_combo").count(), 53);
    EXPECT_EQ(t.list("counter_combo").count(), 5);
    EXPECT_EQ(t.list("Shipping_service_combo").count(), 336);
    EXPECT_EQ(t.list("duration_lst_1").count(), 10);
    EXPECT_EQ(t.option("gallery_opt", 1).toolTip(), "Using these features may increase the listing cost");
    EXPECT_EQ(t.check("display_chk", 2).toolTip(), "Hide Userid and Email of Bidders");
    EXPECT_EQ(t.check("display_chk", 7).toolTip(), "Using these features may increase the listing cost");
    EXPECT_EQ(t.check("display_chk", 9).text(), "Use Ebay Picture Services (for picture locations 2 to 6)");
    EXPECT_EQ(t.list("Ipurhase_Sale_tax_loc_combo").toolTip(), "Sales Tax Charged in this State");
    EXPECT_EQ(t.box("Ipurhase_S_and_H_txt").toolTip(), "Shipping and Handling Value in $");
    EXPECT_EQ(t.box("Ipurhase_Add_ship_txt").toolTip(), "Additional Shipping Value in $");
    EXPECT_EQ(t.box("Ipurhase_sales_tax_txt").toolTip(), "Sales Tax Percentage Value");
    EXPECT_EQ(t.box("ship_insure_txt").toolTip(), "Shipping Insurance per Item");
    EXPECT_EQ(t.box("Ipurhase_return_policy_txt").toolTip(), "Add a return policy here");
    EXPECT_EQ(t.w<QGroupBox>("Frame1_8").title(), "Instant Purchase");
    EXPECT_EQ(t.check("payby_chk", 11).text(), "Escrow");
    EXPECT_EQ(t.check("other_location_chk", 8).text(), "Central America/Mexico");
}

TEST_F(ListerPage, TheInsuranceListStandsBesideItsBoxAndIsNeverSaved)
{
    // Two saves with different insurance choices must leave identical rows, and reloading the
    // account must keep the choice that was shown.
    QComboBox& insurance = t.list("insurance_opt_combo");
    QStringList entries;
    for (int i = 0; i < insurance.count(); ++i)
        entries << insurance.itemText(i);
    EXPECT_EQ(entries, (QStringList{"No insurance option", "Not offered", "Optional", "Required", "Included in S&H"}));
    EXPECT_EQ(insurance.currentText(), "No insurance option");
    EXPECT_EQ(insurance.parentWidget(), t.box("ship_insure_txt").parentWidget());

    t.option("shipping_cost_opt", 1).setChecked(true);
    insurance.setCurrentIndex(3);
    ASSERT_TRUE(t.save());
    const db::Record required = t.row(test::shop);
    insurance.setCurrentIndex(1);
    ASSERT_TRUE(t.save());
    EXPECT_EQ(t.row(test::shop).values(), required.values()) << "the choice is in no field";
    t.pick(QStringLiteral("plainseller"));
    t.pick(test::shop);
    EXPECT_EQ(insurance.currentText(), "Not offered") << "loading the preferences leaves it alone";
}

TEST_F(ListerPage, EveryControlFitsAt1366x768)
{
    // The window is shown at 1366 by 768 and each tab is brought forward in turn, with events
    // processed so layouts are applied before sizes are read.
    t.window.resize(1366, 768);
    t.window.show();
    t.window.set_current_page(mainwindow::lister_page);
    QTabWidget& tabs = t.lister.page().SSTab2();
    for (int tab = 0; tab < tabs.count(); ++tab) {
        tabs.setCurrentIndex(tab);
        QApplication::processEvents();
        const QRect shown = tabs.currentWidget()->rect();
        for (QWidget* control : tabs.currentWidget()->findChildren<QWidget*>()) {
            // Only named, visible controls are checked; qt_ names belong to Qt's internal widgets.
            if (control->objectName().isEmpty() || control->objectName().startsWith("qt_") || !control->isVisible())
                continue;
            // The control's rectangle in tab coordinates must lie inside the tab and be at least
            // its minimum size hint.
            const QRect at(control->mapTo(tabs.currentWidget(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(shown.contains(at)) << control->objectName().toStdString() << " on tab " << tab;
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->objectName().toStdString();
            EXPECT_GE(control->height(), control->minimumSizeHint().height()) << control->objectName().toStdString();
        }
    }
    // The window must not grow taller than the 768-pixel screen height.
    EXPECT_LE(t.window.height(), 768);
}

TEST_F(ListerPage, EveryControlIsReachedByTab)
{
    QWidget& page = t.lister.page();
    std::set<QWidget*> chain;
    QWidget* w = &page;
    // The do-while puts the page itself in the set before the walk stops on returning to it.
    do {
        chain.insert(w);
        w = w->nextInFocusChain();
    } while (w != &page);
    for (QWidget* control : page.findChildren<QWidget*>()) {
        // Buttons, lists, line edits and date or time edits count as inputs; each named one with a
        // parent must take tab focus and lie on the focus chain.
        const bool input = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                           qobject_cast<QLineEdit*>(control) || qobject_cast<QDateTimeEdit*>(control);
        if (!input || control->objectName().isEmpty() || control->parent() == nullptr)
            continue;
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
        EXPECT_TRUE(chain.count(control)) << control->objectName().toStdString();
    }
}

TEST(ListerLoad, AnEmptyRowKeepsTheListsAndClearsTheBoxes)
{
    ListerWindow t;
    // The other account gets non-empty preferences first, so the shop's empty row shows which
    // controls it resets and which it leaves alone.
    t.book.db().execute("UPDATE setup SET listregionally = '4', countrylocation = 3, highlight = 'y', usecheckout = 'y' "
                        "WHERE Userid = 'plainseller'");
    t.store({{"countrylocation", QVariant()}});
    // A load without picking shows the other account's values.
    ASSERT_TRUE(t.window.Form_Load());
    t.window.Form_Activate();
    EXPECT_EQ(t.list("list_region_combo").currentText(), "DC-Washington");
    EXPECT_TRUE(t.check("display_chk", 4).isChecked());
    EXPECT_TRUE(t.w<QGroupBox>("Frame1_8").isEnabled());
    t.pick(test::shop);
    // The shop's preference fields are all empty.
    EXPECT_EQ(t.list("list_region_combo").currentText(), "DC-Washington");
    // An account without a site lists on eBay US, as its new auctions are written.
    EXPECT_EQ(t.list("country_loc_combo").currentText(), "United States");
    EXPECT_FALSE(t.check("display_chk", 4).isChecked());
    EXPECT_TRUE(t.option("Escrow_opt", 2).isChecked());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(t.option("Ship_destination_opt", i).isChecked()) << i;
    EXPECT_EQ(t.list("counter_combo").currentText(), "Counter Style");
    // Element 1 only turned off: no option chosen, the frame as it was.
    EXPECT_FALSE(t.option("shipping_cost_opt", 1).isChecked());
    EXPECT_FALSE(t.option("shipping_cost_opt", 0).isChecked());
    EXPECT_TRUE(t.w<QGroupBox>("Frame1_8").isEnabled());
}

TEST(ListerLoad, LowerCaseEscrowIsNoToken)
{
    ListerWindow t;
    // Lower-case escrow ticks nothing and leaves the third escrow option. In shippay, seller is
    // dropped beside buy_actual, which together with descrip gives elements 0 and 3.
    t.store({{"payoption", "escrow"}, {"shippay", "seller,buy_actual,descrip"}});
    t.open_shop();
    EXPECT_TRUE(ticked(t, "payby_chk", {0, 1, 2, 3, 4, 5, 8, 9, 10}).empty());
    EXPECT_TRUE(t.option("Escrow_opt", 2).isChecked());
    EXPECT_EQ(ticked(t, "payshipping_chk", {0, 1, 2, 3}), (std::vector<int>{0, 3}));
}

TEST(ListerSave, TheBoxesReadTheLocaleFirst)
{
    ListerWindow t(QLocale(QLocale::German, QLocale::Germany));
    t.open_shop();
    // In the German locale, 7,5 reads as 7.5 through the locale, and 4.5 reads through the C form.
    t.box("Ipurhase_sales_tax_txt").setText("7,5");
    t.box("Ipurhase_S_and_H_txt").setText("4.5");
    ASSERT_TRUE(t.save());
    EXPECT_DOUBLE_EQ(t.stored("taxrate").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(t.stored("shipfee").toDouble(), 4.5);
    // Shown again in the locale's own form.
    t.pick("plainseller");
    t.pick(test::shop);
    EXPECT_EQ(t.box("Ipurhase_sales_tax_txt").text(), "7,5");
}


TEST(ListerSave, ASetupSaveShowsOnTheListerAndIsNeverWrittenBack)
{
    ListerWindow t;
    t.store({{QStringLiteral("taxrate"), 5}, {QStringLiteral("Location"), QStringLiteral("Leeds")}, {QStringLiteral("name"), QStringLiteral("Bits and Bobs Ltd")}});
    t.open_shop();
    EXPECT_EQ(t.box("Ipurhase_sales_tax_txt").text(), "5");
    EXPECT_EQ(t.box("location_txt_1").text(), "Leeds");

    // Changed and saved on the Setup page.
    t.window.set_current_page(8);
    // On the Setup page, setup_txt_27 holds the tax rate and setup_txt_31 the location, as the
    // lister boxes read back after setup_btn_0 saves.
    t.box("setup_txt_27").setText("9.5");
    t.box("setup_txt_31").setText("Harrogate, North Yorkshire");
    if (t.box("setup_txt_21").text().isEmpty())
        t.box("setup_txt_21").setText("0");
    t.w<QPushButton>(QStringLiteral("setup_btn_0")).click();
    ASSERT_DOUBLE_EQ(t.stored("taxrate").toDouble(), 9.5);

    // The Lister shows the row as stored, and its own save keeps it.
    EXPECT_EQ(t.box("Ipurhase_sales_tax_txt").text(), "9.5");
    EXPECT_EQ(t.box("location_txt_1").text(), "Harrogate, North Yorkshire");
    // The lister's own save leaves the values the Setup page wrote.
    ASSERT_TRUE(t.save());
    EXPECT_DOUBLE_EQ(t.stored("taxrate").toDouble(), 9.5);
    EXPECT_EQ(t.stored("Location").toString(), "Harrogate, North Yorkshire");
}

}

namespace {

// An account command on the Setup page's toolbar, then what the user types.
struct AccountCommand {
    const char* name;
    std::function<void(ListerWindow&)> run;
    // The setup row the Lister shows and writes afterwards.
    const char* row_where;
    const char* taxrate;
    const char* location;
};

void PrintTo(const AccountCommand& c, std::ostream* os) { *os << c.name; }

class AccountCommands : public ::testing::TestWithParam<AccountCommand> {};

// Goes to the Setup page (page 8) and triggers the toolbar action with the given number; the cases
// use 1 to add an account and 2 to rename one.
void account_button(ListerWindow& t, int number)
{
    t.window.set_current_page(8);
    t.w<QAction>(QStringLiteral("ctToolBar5_button_%1").arg(number)).trigger();
}

void type_account(ListerWindow& t, const QString& userid, const char* taxrate, const char* location)
{
    t.box("setup_txt_0").setText(userid);
    // Leaving the box takes the typed id, as a tab to the next box does.
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&t.box("setup_txt_0"), &left);
    t.box("setup_txt_3").setText("Harbour Finds of Whitby");
    t.box("setup_txt_21").setText("0");
    t.box("setup_txt_27").setText(QLatin1String(taxrate));
    t.box("setup_txt_31").setText(QLatin1String(location));
}

// Element 0 saves and leaves Setup, and element 2 cancels.
void click_setup_button(ListerWindow& t, int element) { t.w<QPushButton>(QStringLiteral("setup_btn_%1").arg(element)).click(); }

}

// The Lister's bound boxes follow the account row the Setup page points at,
// so a preferences save writes the shown values onto the shown account only.
TEST_P(AccountCommands, TheListerShowsAndWritesTheAccountRowShown)
{
    const AccountCommand& c = GetParam();
    ListerWindow t;
    t.store({{QStringLiteral("taxrate"), 5}, {QStringLiteral("Location"), QStringLiteral("Leeds")}});
    t.open_shop();
    // The shop row's values are shown before the command, so any change afterwards comes from the
    // command.
    ASSERT_EQ(t.box("Ipurhase_sales_tax_txt").text(), "5");

    c.run(t);

    // The lister's bound boxes now show the row the command left the Setup page on.
    EXPECT_EQ(t.box("Ipurhase_sales_tax_txt").text(), QLatin1String(c.taxrate));
    EXPECT_EQ(t.box("location_txt_1").text(), QLatin1String(c.location));
    ASSERT_TRUE(t.save());
    // row_where is spliced into the SQL from the case table; exactly one row must match, and it
    // must hold the shown location.
    const auto rows = t.book.db().rows(QStringLiteral("SELECT Location FROM setup WHERE ") + QLatin1String(c.row_where));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().value(QStringLiteral("Location")).toString(), QLatin1String(c.location));
    // After a rename no row keeps the shop's id, and after a cancel row_where already is the
    // shop's row, so only the add cases check the shop's row separately.
    if (QLatin1String(c.row_where).contains(QLatin1String("harbourfinds")) || QLatin1String(c.row_where).contains(QLatin1String("NULL"))) {
        // The shop's own row keeps its values.
        EXPECT_DOUBLE_EQ(t.stored("taxrate").toDouble(), 5);
        EXPECT_EQ(t.stored("Location").toString(), "Leeds");
    }
}

// AddCancelled quotes the shop's id with doubled apostrophes, as SQL text requires. RenameSaved
// moves the shop row onto its new id with the typed values.
INSTANTIATE_TEST_SUITE_P(
    ListerSave, AccountCommands,
    ::testing::Values(
        // While the new account is typed the Lister shows its empty row.
        AccountCommand{"AddStarted", [](ListerWindow& t) { account_button(t, 1); }, "Userid IS NULL", "", ""},
        AccountCommand{"AddSaved",
                       [](ListerWindow& t) {
                           account_button(t, 1);
                           type_account(t, QStringLiteral("harbourfinds"), "7.25", "Whitby, North Yorkshire");
                           click_setup_button(t, 0);
                       },
                       "Userid = 'harbourfinds'", "7.25", "Whitby, North Yorkshire"},
        AccountCommand{"AddCancelled",
                       [](ListerWindow& t) {
                           account_button(t, 1);
                           type_account(t, QStringLiteral("harbourfinds"), "7.25", "Whitby, North Yorkshire");
                           click_setup_button(t, 2);
                       },
                       "Userid = 'bits''n''bobs'", "5", "Leeds"},
        AccountCommand{"RenameSaved",
                       [](ListerWindow& t) {
                           account_button(t, 2);
                           type_account(t, QStringLiteral("bitsnbobs-uk"), "8", "Scarborough");
                           click_setup_button(t, 0);
                       },
                       "Userid = 'bitsnbobs-uk'", "8", "Scarborough"}),
    [](const auto& info) { return std::string(info.param.name); });

// A visit to the Setup page, left with Cancel or with Save, keeps the
// choices the user made on the Lister: the move stores them, so an account
// change and back shows them as stored.
TEST(ListerLoad, UnsavedChoicesSurviveASetupVisitAndAnAccountChangeReloadsThem)
{
    // Runs once with Cancel (2) and once with Save (0), each in a fresh window.
    for (const int button : {2, 0}) {
        ListerWindow t;
        t.store({{QStringLiteral("name"), QStringLiteral("Bits and Bobs Ltd")}, {QStringLiteral("shipto"), QStringLiteral("home")},
                 {QStringLiteral("taxrate"), 5}});
        t.open_shop();
        t.window.set_current_page(mainwindow::lister_page);
        t.check("payby_chk", 5).click();
        QComboBox& counter = t.list("counter_combo");
        // Hidden is chosen by its text, so the test does not depend on its index.
        counter.setCurrentIndex(counter.findText(QStringLiteral("Hidden")));
        t.option("Ship_destination_opt", 1).click();

        // F11, then Cancel (2) or Save Settings and Exit Setup (0).
        t.window.set_current_page(8);
        if (t.box("setup_txt_21").text().isEmpty())
            t.box("setup_txt_21").setText("0");
        t.box("setup_txt_27").setText("6.5");
        click_setup_button(t, button);
        t.window.Form_Activate();
        t.window.set_current_page(mainwindow::lister_page);

        EXPECT_TRUE(t.check("payby_chk", 5).isChecked()) << "button " << button;
        EXPECT_EQ(counter.currentText(), "Hidden") << "button " << button;
        EXPECT_TRUE(t.option("Ship_destination_opt", 1).isChecked()) << "button " << button;
        // The bound boxes follow the row as stored.
        EXPECT_EQ(t.box("Ipurhase_sales_tax_txt").text(), button == 0 ? "6.5" : "5") << "button " << button;
        // Going to Setup is a move: the pending choices are stored, nothing typed is lost.
        EXPECT_FALSE(t.stored("payoption").toString().isEmpty()) << "stored by the move to Setup";

        // Another account and back: the stored choices again.
        t.pick(QStringLiteral("plainseller"));
        // The other account's row stores cod, so element 5 stays ticked for it, and its unset
        // counter_type shows Counter Style.
        EXPECT_TRUE(t.check("payby_chk", 5).isChecked()) << "plainseller takes COD";
        EXPECT_EQ(counter.currentText(), "Counter Style");
        t.pick(test::shop);
        // Back on the shop, the choices stored by the move to Setup load again.
        EXPECT_TRUE(t.check("payby_chk", 5).isChecked());
        EXPECT_EQ(counter.currentText(), "Hidden");
        EXPECT_TRUE(t.option("Ship_destination_opt", 1).isChecked());
    }
}
