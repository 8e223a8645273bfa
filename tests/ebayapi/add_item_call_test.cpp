/*
 * Tests the listing calls against the fixture's production server: each test edits that server's
 * state, sends one call, and reads back both the parsed reply and the request as the server
 * received it. australian_lamp builds the one NewListing the tests share. Its text holds markup
 * characters, its reserve is an empty Money, and it carries shipping insurance, so escaping and
 * currency attributes show up in the body. Two free-standing tests cover trading_item_element
 * leaving out elements with no value and the reply reader refusing a fee that is no amount.
 */
#include "ebayapi/ebay_fixture.h"

#include "ebayapi/add_item_call.h"
#include "ebayapi/api_context.h"

#include <QRegularExpression>

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

NewListing australian_lamp()
{
    NewListing l;
    l.site = QStringLiteral("Australia");
    l.currency = QStringLiteral("AUD");
    l.country = QStringLiteral("AU");
    // The & and <> in title and location check that raw text is escaped exactly once in the
    // request.
    l.title = QStringLiteral("Brass & copper <lamp>");
    l.location = QStringLiteral("Perth & Fremantle");
    l.primary_category = QStringLiteral("1234");
    l.quantity = QStringLiteral("3");
    l.listing_type = QStringLiteral("FixedPriceItem");
    l.listing_duration = QStringLiteral("Days_7");
    // start_price takes the parse result as is, while shipping.cost below dereferences it.
    l.start_price = core::Money::parse_plain(u"14.50");
    // An empty Money: the body below shows it is sent as 0.00, not left out.
    l.reserve_price = core::Money();
    l.ship_to_locations = {QStringLiteral("AU")};
    l.payment_methods = {QStringLiteral("PayPal"), QStringLiteral("Other")};
    NewListing::Shipping shipping;
    shipping.cost = *core::Money::parse_plain(u"4.00");
    shipping.insurance = core::Money::parse_plain(u"1.25");
    l.shipping = shipping;
    return l;
}

// An attribute the XPath finds in a request's body.
std::string attribute_at(const std::string& body, const char* xpath)
{
    pugi::xml_document doc;
    doc.load_buffer(body.data(), body.size());
    // When the XPath matches nothing, pugixml gives an empty node whose attribute value is an
    // empty string, so a miss fails the comparison instead of crashing.
    return doc.select_node(xpath).attribute().value();
}

class AddItemCallTest : public test::EbayFixture {
public:
    // Builds the call context from the fixture's credentials, then overrides the site with the id
    // string that goes into the SITEID header.
    ApiContext api(const char* site)
    {
        ApiContext a = prepare_api_context(ctx(), credentials);
        a.site = QString::fromLatin1(site);
        return a;
    }
};

}

TEST_F(AddItemCallTest, VerifyAddItemSendsTheItemOnItsSiteAndReadsTheFeesInOrder)
{
    production.edit([](fake_ebay::State& s) {
        // Three fees in a set order; the checks below show the reply keeps that order and parses
        // "0.00" as a zero amount.
        s.listing_fees["VerifyAddItem"] = {{"ListingFee", "0.00"}, {"InsertionFee", "0.25"}, {"SubtitleFee", "0.50"}};
    });
    // Site "15" goes into the header, while the body's Site element holds the listing's own site
    // name.
    const ApiContext context = api("15");
    VerifyAddItemCall call(context);
    const ListingCallResult result = call.Execute(australian_lamp());

    // A verification gets item id "0" because nothing is listed.
    EXPECT_EQ(result.item_id, "0");
    ASSERT_EQ(result.fees.size(), 3u);
    EXPECT_EQ(result.fees[0].name, "ListingFee");
    EXPECT_TRUE(result.fees[0].amount.is_zero());
    EXPECT_EQ(result.fees[2].name, "SubtitleFee");
    EXPECT_EQ(result.fees[2].amount.to_plain(), "0.50");

    const auto sent = production.requests_for("VerifyAddItem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("X-EBAY-API-SITEID"), "15");
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/RequesterCredentials/eBayAuthToken"), token);
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/Site"), "Australia");
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/Currency"), "AUD");
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/Country"), "AU");
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/ListingType"), "FixedPriceItem");
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/StartPrice"), "14.50");
    // The currency attribute comes from the listing's currency, for the start price and for the
    // insurance cost alike.
    EXPECT_EQ(attribute_at(sent[0].body, "/VerifyAddItemRequest/Item/StartPrice/@currencyID"), "AUD");
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/ReservePrice"), "0.00");
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/ShipToLocations"), "AU");
    // Raw texts are escaped once: the parsed value is the text as typed.
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/Title"), "Brass & copper <lamp>");
    EXPECT_EQ(sent[0].body_value("/VerifyAddItemRequest/Item/Location"), "Perth & Fremantle");
    EXPECT_EQ(attribute_at(sent[0].body, "//ShippingServiceOptions/ShippingInsuranceCost/@currencyID"), "AUD");
    // Each payment method becomes its own repeated element, in the order given.
    EXPECT_NE(sent[0].body.find("<PaymentMethods>PayPal</PaymentMethods><PaymentMethods>Other</PaymentMethods>"),
              std::string::npos);
    EXPECT_TRUE(production.state().items.empty()) << "a verification lists nothing";
}

TEST_F(AddItemCallTest, AddItemListsTheItemUnderANewNumber)
{
    production.edit([](fake_ebay::State& s) { s.listing_fees["AddItem"] = {{"InsertionFee", "0.25"}, {"ListingFee", "0.75"}}; });
    const ApiContext context = api("15");
    AddItemCall call(context);
    const ListingCallResult result = call.Execute(australian_lamp());

    // The server hands out the first new number, and the item is stored under it.
    EXPECT_EQ(result.item_id, "300000000001");
    ASSERT_EQ(result.fees.size(), 2u);
    EXPECT_EQ(result.fees[1].amount.to_plain(), "0.75");
    ASSERT_EQ(production.state().items.size(), 1u);
    EXPECT_EQ(production.state().items[0].item_id, "300000000001");
}

TEST_F(AddItemCallTest, RelistItemOfAKnownItemGivesTheNewNumberAndAnUnknownOneIsRefused)
{
    // Only the item with this number exists, so the second relist below refers to an unknown item.
    fake_ebay::ItemSpec spec;
    spec.item_id = "150000000042";
    production.add_items({spec});
    const ApiContext context = api("3");
    RelistItemCall call(context);
    const ListingCallResult result = call.Execute(Relisting{.item_id = QStringLiteral("150000000042")});
    EXPECT_EQ(result.item_id, "300000000001");
    // The request names the old item, and the reply gives the new number.
    EXPECT_EQ(production.requests_for("RelistItem")[0].body_value("/RelistItemRequest/Item/ItemID"), "150000000042");

    // The server's refusal comes back as an EbayErrorReply exception, and its first error carries
    // the server's code as text.
    try {
        call.Execute(Relisting{.item_id = QStringLiteral("150000000043")});
        FAIL() << "an unknown item was relisted";
    } catch (const EbayErrorReply& e) {
        EXPECT_EQ(e.error()[0].text, "17");
    }
}

// A text with nothing in it is no value: its element is left out, and a
// category without a number leaves out the whole category.
TEST(TradingItemElement, ElementsWithoutAValueAreLeftOut)
{
    NewListing l = australian_lamp();
    l.primary_category = QString();
    // A category of blanks only counts as no value, just like an empty one.
    l.secondary_category = QStringLiteral(" ");
    l.description = QString();
    l.location = QString();
    l.subtitle = QString();
    l.paypal_email = QString();
    // An empty entry appended to each list must produce no empty element.
    l.payment_methods << QString();
    l.ship_to_locations << QString();
    const QString item = trading_item_element(l);
    EXPECT_FALSE(item.contains(QStringLiteral("Category"))) << item.toStdString();
    for (const char* name : {"<Description>", "<Location>", "<SubTitle>", "<PayPalEmailAddress>"})
        EXPECT_FALSE(item.contains(QLatin1String(name))) << name;
    // Matches any element with nothing between its opening tag, attributes allowed, and its
    // closing tag.
    const QRegularExpression empty(QStringLiteral(R"(<(\w+)(\s[^>]*)?></\1>)"));
    EXPECT_FALSE(item.contains(empty)) << item.toStdString();
    EXPECT_TRUE(item.contains(QStringLiteral("<Title>Brass &amp; copper &lt;lamp&gt;</Title>")));
}

TEST(ListingReply, AFeeThatIsNoAmountMakesTheReplyUntrusted)
{
    const QByteArray body =
        "<?xml version=\"1.0\"?><AddItemResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\"><Ack>Success</Ack>"
        "<ItemID>5</ItemID><Fees><Fee><Name>ListingFee</Name><Fee currencyID=\"USD\">lots</Fee></Fee></Fees></AddItemResponse>";
    // One fee amount that cannot be parsed makes the whole reply throw, instead of dropping that
    // single fee.
    EXPECT_THROW(read_listing_reply(read_trading_reply(body, QStringLiteral("AddItem"))), net::TransportError);
}
