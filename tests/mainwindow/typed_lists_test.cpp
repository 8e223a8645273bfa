#include "bulk_road.h"

#include "lister/preferences/listing_preferences.h"
#include "mainwindow/pages.h"
#include "submit/request_text.h"

#include <QRadioButton>

using namespace gavelry;
using namespace gavelry::test::bulk_road;

namespace {

// A list of the Lister the seller can type into, a text that is none of its
// entries, and one of its entries with what the book keeps and eBay is
// sent for it.
struct TypedList {
    const char* name;
    const char* list;
    const char* tab;
    const char* caption; // as the refusal names it
    const char* title;
    const char* foreign;
    const char* entry;
    const char* field; // of the account's setup row; nullptr: none
    const char* code;
    const char* element; // of the stored bulk request; nullptr: none
    const char* sent;
};

void PrintTo(const TypedList& c, std::ostream* os) { *os << c.name; }

const char* const preferences_title = "Listing Preferences";

const TypedList typed_lists[] = {
    {"Region", "list_region_combo", "schedule_tab", "List Items Regionally", preferences_title, "XX-Nowhere", "NY-New York",
     "listregionally", "34", "Region", "34"},
    {"Site", "country_loc_combo", "schedule_tab", "Country Location (Currency)", preferences_title, "Fooland", "Canada",
     "countrylocation", "2", "SiteId", "2"},
    {"GiftIcon", "gift_icon_combo", "display_tab", "Gift Services", preferences_title, "Bar", "Gift Service", "gifticon", "1",
     "GiftIcon", "1"},
    {"Counter", "counter_combo", "display_tab", "Add a Counter", preferences_title, "Foo", "Honesty Style", "counter_type", "1",
     "Counter", "1"},
    {"SalesTaxState", "Ipurhase_Sale_tax_loc_combo", "shipping_tab", "Sales Tax State", preferences_title, "New Yrok",
     "New York", "taxstate", "NY", nullptr, nullptr},
    {"ShippingService", "Shipping_service_combo", "shipping_tab", "Shipping Service", preferences_title, "UPS Grnd",
     "USPSPriority", nullptr, nullptr, nullptr, nullptr},
    {"Duration", "duration_lst_1", "schedule_tab", "Duration (days)", "Invalid Listing Data", "12 days", "10", nullptr, nullptr,
     "Duration", "10"},
};

class TypedLists : public BulkRoad, public ::testing::WithParamInterface<TypedList> {
protected:
    std::vector<QVariant> account_row()
    {
        const auto rows = book.db().rows(QStringLiteral("SELECT * FROM setup WHERE Userid = ?"), {seller});
        return rows.empty() ? std::vector<QVariant>{} : rows.front().values();
    }
    QLineEdit& line(const TypedList& c) { return *w<QComboBox>(c.list).lineEdit(); }
};

}

// Text that is none of the list's entries is named as the list is left,
// and again by Preview and by Bulk Listing Item, which store and tag
// nothing. Then a click into the list, which shows an entry, and that
// entry's text typed whole: it is taken, stored by Preview and tagged.
TEST_P(TypedLists, ANonEntryIsRefusedByNameAndAnEntryTypedWholeIsTaken)
{
    const TypedList& c = GetParam();
    const qint64 rowid = fill_listing();
    preview();
    ASSERT_TRUE(listing_button(2).isEnabled());
    const auto account = account_row();
    const QString named = QStringLiteral("\"%1\" must be one of the list's entries.").arg(QLatin1String(c.caption));

    open_lister_tab(c.tab);
    shown().clear();
    key_in(c.list, QString::fromUtf8(c.foreign), Qt::Key_Tab);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QLatin1String(c.title));
    EXPECT_EQ(shown()[0].text, named);
    EXPECT_EQ(line(c).text(), QString::fromUtf8(c.foreign)) << "kept for correction";

    shown().clear();
    listing_button(2).trigger();
    QApplication::processEvents();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, named);
    shown().clear();
    click("ctbutton_1");
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, named);
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
    EXPECT_TRUE(stored(rowid, "Bulk_data").toString().isEmpty());
    EXPECT_TRUE(stored(rowid, "listing_prefs").isNull());
    EXPECT_EQ(account_row(), account) << "nothing stored";

    // The entry typed whole, after a click into the text shown, where the
    // seller's mouse lands.
    show_page(lister_tab_page);
    open_lister_tab(c.tab);
    shown().clear();
    key_in(c.list, w<QComboBox>(c.list).itemText(0), Qt::Key_Tab);
    ASSERT_TRUE(shown().empty()) << shown_texts();
    QLineEdit& text = line(c);
    ui::scroll_into_view(text);
    QApplication::processEvents();
    QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(text.width() / 3, text.height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(&text, QString::fromUtf8(c.entry));
    QTest::keyClick(&text, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(w<QComboBox>(c.list).currentText(), QString::fromUtf8(c.entry));

    bulk_listing_item();
    EXPECT_TRUE(shown().empty()) << shown_texts();
    ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
    if (c.field) {
        EXPECT_EQ(preference(c.field).toString(), QLatin1String(c.code));
    }
    if (c.element) {
        EXPECT_EQ(submit::request_element(stored(rowid, "Bulk_data").toString(), QString::fromLatin1(c.element)),
                  QString::fromLatin1(c.sent));
    }
    const auto kept = lister::read_stored_preferences(stored(rowid, "listing_prefs"));
    ASSERT_TRUE(kept);
    if (QLatin1String(c.list) == QLatin1String("Shipping_service_combo")) {
        EXPECT_EQ(kept->shipping_service, QLatin1String(c.entry));
    }
    if (c.field) {
        EXPECT_EQ(kept->field(QLatin1String(c.field)).toString(), QLatin1String(c.code));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListTheListerTypesInto, TypedLists, ::testing::ValuesIn(typed_lists),
                         [](const ::testing::TestParamInfo<TypedList>& info) { return std::string(info.param.name); });

namespace {

class ListerChoices : public BulkRoad {};

}

// "None" is no counter, kept apart from "Counter Style": stored as such,
// shown again as "None", and sent as no counter on the bulk road and by
// Validate/Post.
TEST_F(ListerChoices, NoCounterIsKeptAndSentAsNoCounter)
{
    const qint64 rowid = fill_listing();
    open_lister_tab("display_tab");
    key_in("counter_combo", QStringLiteral("None"), Qt::Key_Tab);
    preview();
    EXPECT_EQ(preference("counter_type").toString(), "none");

    // Shown again from the book, on a new listing.
    fill_listing();
    EXPECT_EQ(w<QComboBox>("counter_combo").currentText(), "None");
    select_row(rowid);
    bulk_listing_item();
    ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
    EXPECT_EQ(submit::request_element(stored(rowid, "Bulk_data").toString(), u"Counter"), QStringLiteral("0"));

    show_page(mainwindow::browser_page);
    listing_button(1).trigger();
    QApplication::processEvents();
    const auto verified = ebay.requests_for("VerifyAddItem");
    ASSERT_FALSE(verified.empty()) << shown_texts();
    EXPECT_EQ(verified.back().body_value("//Item/HitCounter"), "NoHitCounter") << verified.back().body;
}

// A sales tax percent below 0 is refused by name as the box is left and by
// Preview, and the account keeps its rate.
TEST_F(ListerChoices, ANegativeSalesTaxPercentIsRefused)
{
    fill_listing();
    const QVariant rate = preference("taxrate");
    open_lister_tab("shipping_tab");
    shown().clear();
    key_in("Ipurhase_sales_tax_txt", QStringLiteral("-5"), Qt::Key_Tab);
    const QString named = QStringLiteral("\"Sales Tax\" must be a percentage of 0 or more.");
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, named);
    shown().clear();
    click("ctbutton_1");
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, named);
    EXPECT_EQ(preference("taxrate"), rate);

    shown().clear();
    key_in("Ipurhase_sales_tax_txt", QStringLiteral("8.875"), Qt::Key_Tab);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    preview();
    EXPECT_DOUBLE_EQ(preference("taxrate").toDouble(), 8.875);
}

// A tagged listing kept with "I will provide shipping costs later" shows
// that choice when it is current again, after a listing that gives them now.
TEST_F(ListerChoices, ATaggedRowShowsItsKeptShippingCostsChoice)
{
    const qint64 later = fill_listing();
    open_lister_tab("shipping_tab");
    click("shipping_cost_opt_0");
    bulk_listing_item();
    ASSERT_EQ(stored(later, "Bulk_list").toInt(), 1) << shown_texts();

    fill_listing();
    open_lister_tab("shipping_tab");
    ASSERT_TRUE(w<QRadioButton>("shipping_cost_opt_1").isChecked());

    select_row(later);
    open_lister_tab("shipping_tab");
    EXPECT_TRUE(w<QRadioButton>("shipping_cost_opt_0").isChecked());
    EXPECT_FALSE(w<QRadioButton>("shipping_cost_opt_1").isChecked());
}
