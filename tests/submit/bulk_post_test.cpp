/*
 * Posts the stored Australia fixed-price request through the legacy XML API to the fake eBay
 * server, then checks both the reply document and what the fake recorded. Each test goes through
 * post(), which adds the account's login and the chosen verb to the stored text before sending it.
 * The verb decides whether the fake only verifies (VerifyAddItem) or lists (AddItem). The fixture
 * supplies ctx(), credentials, token and the production fake, whose requests and state the tests
 * read back.
 */
#include "ebayapi/ebay_fixture.h"
#include "submit_fixture.h"

#include "ebayapi/legacy_xml_api.h"
#include "submit/request_text.h"

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

class BulkPostTest : public test::EbayFixture {
public:
    // Builds the text the way a bulk run sends it: credentials from a fresh login first, then the
    // verb. The same login and the selected keys go to send with the verb and site "15", which the
    // first test sees again as the X-EBAY-API-SITEID header.
    LegacyReply post(const QString& stored, const QString& verb)
    {
        LegacyXmlApi api(ctx(), credentials);
        const ApiKeys keys = select_api_keys(ctx());
        const AccountLogin login = api.login();
        api.request_string = submit::with_verb(submit::with_credentials(stored, true, login), verb);
        return api.send(keys, login, {verb, QStringLiteral("15"), QStringLiteral("/verify_auction.xml")});
    }
    // Reads the golden request on each call. An empty result means the golden file was not read,
    // which the first test asserts against before posting.
    QString australia() const { return QString::fromUtf8(test::golden("fixed_price_australia.xml")); }
};

// Takes the text of the first element at a slash path. With pugixml, a missing element gives an
// empty string, so a comparison fails plainly instead of throwing.
std::string text_at(const LegacyReply& reply, const char* path)
{
    return reply.document->first_element_by_path(path).text().get();
}

}

TEST_F(BulkPostTest, TheStoredRequestVerifiedWithCredentialsGetsItemIdZero)
{
    ASSERT_FALSE(australia().isEmpty());
    const LegacyReply reply = post(australia(), QStringLiteral("VerifyAddItem"));

    // A verification lists nothing, so the fake answers with Id 0 and its default listing fee of
    // 0.30.
    EXPECT_EQ(text_at(reply, "eBay/Item/Id"), "0");
    EXPECT_EQ(text_at(reply, "eBay/Item/Fees/ListingFee"), "0.30");
    EXPECT_FALSE(reply.document->first_element_by_path("eBay/Errors"));
    EXPECT_FALSE(text_at(reply, "eBay/EBayTime").empty());
    const auto sent = production.requests_for("VerifyAddItem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("X-EBAY-API-SITEID"), "15");
    EXPECT_EQ(sent[0].body_value("/request/RequestToken"), token);
    EXPECT_TRUE(production.state().items.empty()) << "a verification lists nothing";
}

TEST_F(BulkPostTest, AddItemListsTheItemWithTheScriptedFees)
{
    // Scripted fees replace the fake's defaults, so the 1.35 read back shows that the reply's fees
    // come from the fake's state.
    production.edit([](fake_ebay::State& s) { s.legacy_listing_fees = {{"InsertionFee", "1.10"}, {"ListingFee", "1.35"}}; });
    const LegacyReply reply = post(australia(), QStringLiteral("AddItem"));

    // 300000000001 is the first id the fake hands out, and the fake's state then holds exactly
    // that one item.
    EXPECT_EQ(text_at(reply, "eBay/Item/Id"), "300000000001");
    EXPECT_EQ(text_at(reply, "eBay/Item/Fees/ListingFee"), "1.35");
    ASSERT_EQ(production.state().items.size(), 1u);
    EXPECT_EQ(production.state().items[0].item_id, "300000000001");
}

TEST_F(BulkPostTest, AnEmptyTitleGetsAnErrorOfSeverityOne)
{
    QString stored = australia();
    // Guards the replace below: if the golden title ever differs, replace would change nothing and
    // a valid title would be posted.
    ASSERT_TRUE(stored.contains("<Title><![CDATA[Brass lamp]]></Title>"));
    stored.replace(QStringLiteral("<Title><![CDATA[Brass lamp]]></Title>"), QStringLiteral("<Title><![CDATA[]]></Title>"));
    const LegacyReply reply = post(stored, QStringLiteral("VerifyAddItem"));

    // An empty CDATA title must come back as an error with this message and no Item element at
    // all.
    EXPECT_EQ(text_at(reply, "eBay/Errors/Error/SeverityCode"), "1");
    EXPECT_EQ(text_at(reply, "eBay/Errors/Error/LongMessage"), "Input data for tag <Title> is invalid or missing.");
    EXPECT_FALSE(reply.document->first_element_by_path("eBay/Item"));
}
