#include "submit/bulk_item_data.h"
#include "submit/listing_rules.h"
#include "submit/request_text.h"
#include "submit/sdk_listing_item.h"
#include "submit_fixture.h"

#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// A French listing of a teapot as the Lister holds it, with the shipping
// costs known: everything eBay needs, in the C form an older book gives.
submit::ListingEditorSnapshot teapot()
{
    submit::ListingEditorSnapshot s;
    s.title = QStringLiteral("Théière en étain, poinçon de Paris vers 1820, anse en bois noirci, très bon état");
    s.category = QStringLiteral("37908");
    s.quantity = QStringLiteral("1");
    s.minimum_bid = QStringLiteral("45.00");
    s.duration = QStringLiteral("7");
    s.site = QStringLiteral("France");
    s.region = QStringLiteral("Do not list regionally");
    s.sell_format = {true, false, false};
    s.gallery = {true, false, false};
    s.escrow = {false, false, true};
    s.ship_destination = {true, false, false};
    s.shipping_cost = {false, true};
    s.schedule = {true, false};
    s.shipping_service = QStringLiteral("FR_ColiposteColissimo");
    s.sales_tax_state = QStringLiteral("No Sales Tax");
    s.insurance = QStringLiteral("No insurance option");
    s.shipping_handling = QStringLiteral("8.50");
    return s;
}

struct Roads {
    submit::SdkListingItem sdk;
    submit::BulkItemData bulk;
};

Roads both_roads(const submit::ListingEditorSnapshot& s)
{
    return {submit::sdk_listing_item(s, QLocale::c()), submit::create_bulk_item_data(s, QLocale::c(), test::fixed_uuid)};
}

}

// What eBay would refuse is named on both roads before anything is sent: an
// amount finer than a cent (a book written before held 12.345), a price
// below 0, a title over 80 characters, no category; a listing without any
// of them passes both.
TEST(ListingRules, WhatEbayWouldRefuseIsNamedOnBothRoads)
{
    struct Case {
        const char* name;
        void (*change)(submit::ListingEditorSnapshot&);
        const char* problem; // nullptr: none on either road
    };
    const Case cases[] = {
        {"as typed", [](submit::ListingEditorSnapshot&) {}, nullptr},
        {"a starting bid finer than a cent", [](submit::ListingEditorSnapshot& s) { s.minimum_bid = QStringLiteral("12.345"); },
         "Starting Bid"},
        {"a negative Buy It Now", [](submit::ListingEditorSnapshot& s) { s.buy_it_now = QStringLiteral("-5"); },
         "Buy It Now Price"},
        {"a negative reserve", [](submit::ListingEditorSnapshot& s) { s.reserve = QStringLiteral("-0.01"); }, "Reserve Price"},
        {"a shipping cost finer than a cent", [](submit::ListingEditorSnapshot& s) { s.shipping_handling = QStringLiteral("8.505"); },
         "Shipping and Handling"},
        {"an 80-character title", [](submit::ListingEditorSnapshot& s) { s.title = QString(80, QChar(u'é')); }, nullptr},
        {"an 81-character title", [](submit::ListingEditorSnapshot& s) { s.title = QString(81, QLatin1Char('a')); },
         "Title (at most 80 characters)"},
        {"no category", [](submit::ListingEditorSnapshot& s) { s.category = QStringLiteral("  "); }, "Category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        submit::ListingEditorSnapshot s = teapot();
        c.change(s);
        const Roads r = both_roads(s);
        if (!c.problem) {
            EXPECT_TRUE(r.sdk.problems.isEmpty()) << r.sdk.problems.join(", ").toStdString();
            EXPECT_TRUE(r.bulk.problems.isEmpty()) << r.bulk.problems.join(", ").toStdString();
            continue;
        }
        EXPECT_TRUE(r.sdk.problems.contains(QLatin1String(c.problem))) << r.sdk.problems.join(", ").toStdString();
        EXPECT_TRUE(r.bulk.problems.contains(QLatin1String(c.problem))) << r.bulk.problems.join(", ").toStdString();
    }
}

// The shipping service sent is one of its list's entries; text typed into
// the list is none.
TEST(ListingRules, AShippingServiceThatIsNoEntryIsNamed)
{
    for (const char* typed : {"UPSGroundFR_ColiposteColissimo", "", "fr_coliposteColissimo"}) {
        SCOPED_TRACE(typed);
        submit::ListingEditorSnapshot s = teapot();
        s.shipping_service = QString::fromUtf8(typed);
        EXPECT_TRUE(submit::sdk_listing_item(s, QLocale::c()).problems.contains(QStringLiteral("Shipping Service")));
    }
    EXPECT_TRUE(submit::sdk_listing_item(teapot(), QLocale::c()).problems.isEmpty());
}

// The insurance choice decides the cost on both roads: only a choice that
// charges it sends one.
TEST(ListingRules, TheInsuranceChoiceDecidesTheCostOnBothRoads)
{
    struct Case {
        const char* choice;
        const char* option_sent; // the bulk road's InsuranceOption; nullptr: none
        bool cost_sent;
    };
    const Case cases[] = {
        {"No insurance option", nullptr, false}, {"Not offered", "0", false}, {"Optional", "1", true},
        {"Required", "2", true},                 {"Included in S&H", "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        submit::ListingEditorSnapshot s = teapot();
        s.insurance = QString::fromLatin1(c.choice);
        s.insurance_fee = QStringLiteral("2.00");
        const Roads r = both_roads(s);
        ASSERT_TRUE(r.sdk.item.shipping.has_value());
        EXPECT_EQ(r.sdk.item.shipping->insurance, c.cost_sent ? std::optional(core::Money::from_cents(200)) : std::nullopt);
        EXPECT_EQ(submit::request_element(r.bulk.text, u"InsuranceOption"),
                  c.option_sent ? std::optional(QString::fromLatin1(c.option_sent)) : std::nullopt);
        EXPECT_EQ(submit::request_element(r.bulk.text, u"InsuranceFee"),
                  c.cost_sent ? std::optional(QStringLiteral("2.00")) : std::nullopt);
    }
}

// "No Sales Tax" sends no tax on either road whatever the percent box
// holds; any other entry sends the same tax on both.
TEST(ListingRules, SalesTaxIsTheSameOnBothRoads)
{
    struct Case {
        const char* state_shown;
        const char* state_sent; // nullptr: no sales tax at all
        const char* percent_sent;
    };
    const Case cases[] = {
        {"No Sales Tax", nullptr, nullptr},
        {"New York", "NY", "5.50"},
        {"No State Specified", "", "5.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state_shown);
        submit::ListingEditorSnapshot s = teapot();
        s.sales_tax_state = QString::fromLatin1(c.state_shown);
        s.sales_tax_percent = QStringLiteral("5.5");
        const Roads r = both_roads(s);
        ASSERT_TRUE(r.sdk.problems.isEmpty()) << r.sdk.problems.join(", ").toStdString();
        const auto& tax = r.sdk.item.shipping->sales_tax;
        if (!c.state_sent) {
            EXPECT_FALSE(tax.has_value());
            EXPECT_FALSE(submit::request_element(r.bulk.text, u"SalesTaxPercent"));
            EXPECT_FALSE(submit::request_element(r.bulk.text, u"SalesTaxState"));
            continue;
        }
        ASSERT_TRUE(tax.has_value());
        EXPECT_EQ(tax->state, QLatin1String(c.state_sent));
        EXPECT_EQ(tax->percent, QLatin1String(c.percent_sent));
        EXPECT_EQ(submit::request_element(r.bulk.text, u"SalesTaxPercent"), QLatin1String(c.percent_sent));
        EXPECT_EQ(submit::request_element(r.bulk.text, u"SalesTaxState").value_or(QString()), QLatin1String(c.state_sent));
    }
}

// The pictures from files in the slots are named as not sent, with "Use Ebay
// Picture Services" ticked or not, each with its own cause; web addresses and
// empty slots are not.
TEST(ListingRules, PicturesFromFilesThatDoNotGoAreNamed)
{
    const QString empty_slot = QStringLiteral("/books/harbour/default.jpg");
    submit::ListingEditorSnapshot s = teapot();
    s.picture_slots = {QStringLiteral("/home/seller/Pictures/teapot front.jpg"), QStringLiteral("https://pics.example.com/t.jpg"),
                       QStringLiteral("/home/seller/Pictures/teapot mark.JPG"), empty_slot, QString(), QString()};
    const QString without = submit::pictures_not_sent(submit::read_listing(s, QLocale::c()), empty_slot);
    EXPECT_EQ(without, QStringLiteral("These pictures were not sent (a picture from a file goes only with \"Use Ebay Picture "
                                      "Services\" ticked): teapot front.jpg, teapot mark.JPG."));
    s.display[9] = true;
    const QString said = submit::pictures_not_sent(submit::read_listing(s, QLocale::c()), empty_slot);
    EXPECT_TRUE(said.contains(QStringLiteral("teapot front.jpg, teapot mark.JPG"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("pics.example.com"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("default.jpg"))) << said.toStdString();
}
