/*
 * Exercises the Trading API path of the eBay client against a fake eBay server. An ApiContext is
 * built from the book's context and credentials, GetSellerListCall posts an XML envelope and
 * parses its reply, and failures surface as EbayErrorReply or net::TransportError. The optional
 * call log is opened only while the menu's logging item is checked. The code also covers the pure
 * helpers: read_trading_item, the listing type and site code tables, and the conversion of eBay
 * times into the book's stored form.
 */
#include "ebayapi/get_seller_list_call.h"

#include "ebay_fixture.h"
#include "ebayapi/api_context.h"
#include "ebayapi/code_tables.h"

#include <sys/stat.h>

using namespace gavelry;
using namespace gavelry::ebayapi;
using fake_ebay::FailureMode;

namespace {

class TradingCallTest : public test::EbayFixture {
protected:
    // Builds a context from the current context and the fixture's credentials; the tests call it
    // again after changing either, because a context reflects the state at the moment it is made.
    ApiContext api() { return prepare_api_context(ctx(), credentials); }

    // A fixed window whose bounds reappear digit for digit in the request body, with milliseconds
    // and a Z.
    static GetSellerListCall::Request window()
    {
        GetSellerListCall::Request r;
        r.from = QDateTime(QDate(2026, 11, 20), QTime(0, 0));
        r.to = QDateTime(QDate(2026, 12, 13), QTime(8, 30));
        return r;
    }

    // Adds n items to the production fake with consecutive ids starting at 110000000000; for n = 3
    // the ids end in 0, 1 and 2.
    void add_listings(int n)
    {
        std::vector<fake_ebay::ItemSpec> items;
        for (int i = 0; i < n; ++i) {
            fake_ebay::ItemSpec s;
            s.item_id = std::to_string(110000000000LL + i);
            items.push_back(s);
        }
        production.add_items(items);
    }
};

TEST_F(TradingCallTest, GetSellerListPostsTheTradingEnvelopeWithItsHeaders)
{
    add_listings(1);
    const ApiContext context = api();
    GetSellerListCall call(context);
    const auto result = call.Execute(window());

    // Exactly one request is expected, because a one-item result must not trigger a second page.
    const auto sent = production.requests_for("GetSellerList");
    ASSERT_EQ(sent.size(), 1u);
    // The headers are compared as a vector of pairs, so their order matters as well as their
    // values; the site id is 0 here.
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"X-EBAY-API-COMPATIBILITY-LEVEL", trading_compat_level}, {"X-EBAY-API-DEV-NAME", "devid1"},
        {"X-EBAY-API-APP-NAME", "prodapp"}, {"X-EBAY-API-CERT-NAME", "prodcert"},
        {"X-EBAY-API-CALL-NAME", "GetSellerList"}, {"X-EBAY-API-SITEID", "0"}};
    EXPECT_EQ(sent[0].ebay_headers(), headers);
    // The token appears with its markup characters escaped, and DetailLevel ReturnAll and 200
    // entries per page are sent although the request sets only the window.
    EXPECT_EQ(sent[0].body,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><GetSellerListRequest xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
              "<RequesterCredentials><eBayAuthToken>AgAAAA&lt;tok&gt;&amp;en+/x==</eBayAuthToken></RequesterCredentials>"
              "<DetailLevel>ReturnAll</DetailLevel><StartTimeFrom>2026-11-20T00:00:00.000Z</StartTimeFrom>"
              "<StartTimeTo>2026-12-13T08:30:00.000Z</StartTimeTo>"
              "<Pagination><EntriesPerPage>200</EntriesPerPage><PageNumber>1</PageNumber></Pagination>"
              "</GetSellerListRequest>");

    EXPECT_EQ(result.reply.ack, QStringLiteral("Success"));
    EXPECT_FALSE(result.reply.timestamp.isEmpty());
    ASSERT_TRUE(result.reply.pagination.has_value());
    EXPECT_EQ(result.reply.pagination->total_pages, 1);
    EXPECT_EQ(result.reply.pagination->total_entries, 1);
    EXPECT_FALSE(result.has_more_items);
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].item_id, QStringLiteral("110000000000"));
}

TEST_F(TradingCallTest, PagesFollowHasMoreItemsAndTheEndTimeWindow)
{
    // 250 items at 200 per page make two pages: 200 items on the first and 50 on the second.
    add_listings(250);
    // Every item ends inside the window, so the end-time filter keeps all 250.
    production.edit([](fake_ebay::State& s) {
        for (auto& item : s.items)
            item.end_time = "2026-12-05T10:00:00.000Z";
    });
    const ApiContext context = api();
    GetSellerListCall call(context);
    auto request = window();
    // With by_end_time the window is sent as EndTimeFrom and its partner, as the check on the
    // second request's body shows.
    request.by_end_time = true;
    const auto first = call.Execute(request);
    // The same call object is reused, and only the page number changes between the two Execute
    // calls.
    request.page_number = 2;
    const auto second = call.Execute(request);

    EXPECT_TRUE(first.has_more_items);
    EXPECT_EQ(first.items.size(), 200u);
    EXPECT_EQ(first.reply.pagination->total_pages, 2);
    EXPECT_FALSE(second.has_more_items);
    EXPECT_EQ(second.items.size(), 50u);
    // The result echoes the page number that was asked for.
    EXPECT_EQ(second.page_number, 2);
    const auto sent = production.requests_for("GetSellerList");
    EXPECT_EQ(sent[1].body_value("//EndTimeFrom"), "2026-11-20T00:00:00.000Z");
    EXPECT_EQ(sent[1].body_value("//PageNumber"), "2");
}

TEST_F(TradingCallTest, AnErrorReplyThrowsEbaysFirstError)
{
    // The fake rejects a token it does not know, answering with error 931 and Ack Failure.
    credentials.tokens[QStringLiteral("alice")] = QStringLiteral("not-a-token");
    const ApiContext context = api();
    GetSellerListCall call(context);
    try {
        call.Execute(window());
        FAIL() << "an error reply must throw";
    } catch (const EbayErrorReply& e) {
        // The error's children are compared index by index by name and text, so a change in the
        // order of Code, ShortMessage and LongMessage fails as well.
        const ErrorElement expected = {{QStringLiteral("Code"), QStringLiteral("931")},
                                       {QStringLiteral("ShortMessage"), QStringLiteral("Auth token is invalid.")},
                                       {QStringLiteral("LongMessage"),
                                        QStringLiteral("Validation of the authentication token in API request failed.")}};
        ASSERT_EQ(e.error().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(e.error()[i].name, expected[i].name);
            EXPECT_EQ(e.error()[i].text, expected[i].text);
        }
        EXPECT_EQ(e.reply().ack, QStringLiteral("Failure"));
    }
}

TEST_F(TradingCallTest, NoUsableAnswerIsATransportFailure)
{
    // Each mode is a reply that is broken, of the wrong kind or nested too deep; none may be taken
    // for an eBay answer, so each must become TransportError.
    for (const FailureMode mode : {FailureMode::Http500, FailureMode::TruncatedBody, FailureMode::CutXml,
                                   FailureMode::XhtmlPage, FailureMode::OtherDocument, FailureMode::EmptyBody,
                                   FailureMode::DeepReply}) {
        // The failure is armed for GetSellerList before each fresh context and call; printing
        // int(mode) names the case that did not throw.
        production.fail({mode, "GetSellerList"});
        const ApiContext context = api();
        GetSellerListCall call(context);
        EXPECT_THROW(call.Execute(window()), net::TransportError) << int(mode);
    }
}

TEST_F(TradingCallTest, TheLogHoldsTheCallsWithoutSecretsWhileChecked)
{
    const QString log_path = book.folder() + QStringLiteral("/logfile.txt");
    {
        const ApiContext context = api();
        // With the menu item unchecked the context carries no log, and no file is created.
        EXPECT_FALSE(context.log.has_value());
        GetSellerListCall(context).Execute(window());
    }
    EXPECT_FALSE(QFile::exists(log_path));

    // Checking the item makes the next context open the log at the default path in the book's
    // folder and save that path as the logfile setting.
    ctx().api_menu.logging_mnu = true;
    {
        const ApiContext context = api();
        GetSellerListCall(context).Execute(window());
    }
    EXPECT_EQ(book.settings.get(core::setting::logfile), log_path) << "the default path is saved";
    const QByteArray logged = file("logfile.txt");
    EXPECT_TRUE(logged.contains("GetSellerListRequest"));
    EXPECT_TRUE(logged.contains("GetSellerListResponse"));
    // The token is masked as four asterisks, and neither any piece of the token nor the cert id
    // may appear anywhere in the log.
    EXPECT_TRUE(logged.contains("<eBayAuthToken>****</eBayAuthToken>"));
    EXPECT_FALSE(logged.contains("tok")) << "no form of the token";
    EXPECT_FALSE(logged.contains("prodcert"));
    // The log must be readable and writable by its owner only, mode 0600.
    struct stat st {};
    ::stat(QFile::encodeName(log_path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Unchecking the item again must leave the file byte for byte as it was.
    ctx().api_menu.logging_mnu = false;
    {
        const ApiContext context = api();
        GetSellerListCall(context).Execute(window());
    }
    EXPECT_EQ(file("logfile.txt"), logged) << "unchecked, nothing more is logged";
}

TEST_F(TradingCallTest, AStoredLogPathIsUsedAsItIs)
{
    // A logfile path already stored in the settings is used unchanged instead of the default path.
    const QString elsewhere = book.folder() + QStringLiteral("/calls.log");
    book.settings.set(core::setting::logfile, elsewhere);
    ctx().api_menu.logging_mnu = true;
    const ApiContext context = api();
    ASSERT_TRUE(context.log.has_value());
    EXPECT_EQ(context.log->file_name(), elsewhere);
    EXPECT_EQ(context.timeout_ms(), 90000);
    EXPECT_TRUE(context.eps_server_url.startsWith(QLatin1String("https://")));
}

// read_trading_item parses one Item node with no server involved. A field whose text cannot be
// read, such as Quantity "x" or EndTime "bad", is left empty rather than given a default.
TEST(TradingItem, ReadsEveryMemberFreshAndLeavesTheUnreadableOut)
{
    pugi::xml_document doc;
    doc.load_string("<Item><ItemID>1</ItemID><Title>Lamp &amp; shade</Title><Quantity>x</Quantity>"
                    "<ListingDetails><StartTime>2026-12-01T23:00:00.000Z</StartTime><EndTime>bad</EndTime></ListingDetails>"
                    "<SellingStatus><CurrentPrice currencyID=\"USD\">12.5</CurrentPrice><BidCount>3</BidCount></SellingStatus>"
                    "<ShippingDetails><ShippingServiceOptions><ShippingServiceCost>3.50</ShippingServiceCost>"
                    "<ShippingServiceAdditionalCost>1.00</ShippingServiceAdditionalCost></ShippingServiceOptions>"
                    "</ShippingDetails></Item>");
    const TradingItem item = read_trading_item(doc.document_element());
    // The entity in the title is decoded.
    EXPECT_EQ(item.title, QStringLiteral("Lamp & shade"));
    // The start time is turned into the stored form, with a blank in place of the T and without
    // the fraction or the zone.
    EXPECT_EQ(item.start_time, QStringLiteral("2026-12-01 23:00:00"));
    EXPECT_FALSE(item.end_time.has_value());
    EXPECT_FALSE(item.quantity.has_value());
    EXPECT_EQ(item.bid_count, 3);
    // A price of 12.5 becomes 1250 cents.
    EXPECT_EQ(item.current_price, core::Money::from_cents(1250));
    // Elements absent from the XML give false flags. The ShippingServiceOptions that is present
    // sets has_shipping_option and supplies both costs: 3.50 becomes 350 cents and 1.00 becomes
    // 100.
    EXPECT_FALSE(item.has_high_bidder);
    EXPECT_FALSE(item.has_second_category);
    EXPECT_TRUE(item.has_shipping_option);
    EXPECT_EQ(item.shipping_cost, core::Money::from_cents(350));
    EXPECT_EQ(item.shipping_additional_cost, core::Money::from_cents(100));
    // The reserve price is absent from the XML, so it has no value.
    EXPECT_FALSE(item.reserve_price.has_value());
}

TEST(CodeTables, ListingTypesAndSites)
{
    // Known listing type names map to their codes; an unknown name, or a known one in the wrong
    // case, passes through unchanged.
    const std::vector<std::pair<const char*, const char*>> types = {
        {"Chinese", "1"}, {"Dutch", "2"}, {"Live", "5"}, {"AdType", "6"}, {"StoresFixedPrice", "7"},
        {"PersonalOffer", "8"}, {"FixedPriceItem", "9"}, {"LeadGeneration", "LeadGeneration"}, {"chinese", "chinese"}};
    for (const auto& [name, code] : types)
        EXPECT_EQ(listing_type_code(QString::fromLatin1(name)), QString::fromLatin1(code)) << name;

    // Each site maps both ways, from name to number and back again.
    const std::vector<std::pair<const char*, int>> sites = {
        {"US", 0}, {"Canada", 2}, {"UK", 3}, {"Australia", 15}, {"Germany", 77}, {"eBayMotors", 100}, {"CanadaFrench", 210}};
    for (const auto& [name, number] : sites) {
        EXPECT_EQ(site_number(QString::fromLatin1(name)), number) << name;
        EXPECT_EQ(site_code(number), QString::fromLatin1(name)) << number;
    }
    // An unknown name, or a known one in the wrong case, gives no number rather than a default
    // site.
    EXPECT_FALSE(site_number(QStringLiteral("Atlantis")).has_value());
    EXPECT_FALSE(site_number(QStringLiteral("us")).has_value());
}

TEST(EbayTime, RequestAndStoredForms)
{
    // Request times carry milliseconds and a Z; stored times drop the T, the fraction and the
    // zone, and text that is not a time gives an empty string.
    EXPECT_EQ(ebay_request_time(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("2026-01-02T03:04:05.000Z"));
    EXPECT_EQ(stored_ebay_time(u"2026-12-01T10:00:00.000Z"), QStringLiteral("2026-12-01 10:00:00"));
    EXPECT_EQ(stored_ebay_time(u"2026-12-01T10:00:00Z"), QStringLiteral("2026-12-01 10:00:00"));
    EXPECT_EQ(stored_ebay_time(u"yesterday"), QString());
}

TEST(EbayTime, OnlyAsciiDigitsMakeATime)
{
    // name labels the case in a failure message, text is the eBay string, and stored is the
    // expected result, empty when the input must be rejected.
    struct Case {
        const char* name;
        const char16_t* text;
        const char* stored;
    };
    // Only ASCII digits, real days and hours, and offsets from -14:00 to +14:00 with minutes under
    // 60 are accepted. An offset is subtracted to reach GMT: 15:47 at +02:00 is 13:47, and 22:30
    // at -05:30 is 04:00 the next day, even across the year's end. Surrounding blanks are trimmed,
    // a blank may stand for the T, and a result in year zero or before year one is rejected.
    const Case cases[] = {
        {"fraction_and_zone", u"2026-12-01T10:00:00.123Z", "2026-12-01 10:00:00"},
        {"blank_for_t", u"2026-12-01 10:00:00", "2026-12-01 10:00:00"},
        {"letters_for_year", u"abcd-12-01T10:00:00Z", ""},
        {"signed_year", u"-026-12-01T10:00:00Z", ""},
        {"plus_in_month", u"2026-+1-01T10:00:00Z", ""},
        {"arabic_indic_digits", u"\u0662\u0660\u0662\u0666-12-01T10:00:00Z", ""},
        {"letters_in_fraction", u"2026-12-01T10:00:00.1x", ""},
        {"bare_point", u"2026-12-01T10:00:00.Z", ""},
        {"text_after_zone", u"2026-12-01T10:00:00Zulu", ""},
        {"no_such_day", u"2026-02-30T10:00:00Z", ""},
        {"no_such_hour", u"2026-12-01T24:00:00Z", ""},
        {"blanks_around", u"  2026-12-01T23:59:59.999Z\n", "2026-12-01 23:59:59"},
        {"leap_day", u"2028-02-29T00:00:00.000Z", "2028-02-29 00:00:00"},
        {"early_year", u"0999-01-02T03:04:05Z", "0999-01-02 03:04:05"},
        {"year_zero", u"0000-01-02T03:04:05Z", ""},
        // A zone offset names the GMT time the book keeps.
        {"offset_east", u"2026-12-14T15:47:00.000+02:00", "2026-12-14 13:47:00"},
        {"offset_west_next_day", u"2026-12-31T22:30:00-05:30", "2027-01-01 04:00:00"},
        {"offset_without_colon", u"2026-12-14T15:47:00+0200", "2026-12-14 13:47:00"},
        {"offset_hours_only", u"2026-12-14T00:15:00+01", "2026-12-13 23:15:00"},
        {"offset_zero", u"2026-12-14T15:47:00.000-00:00", "2026-12-14 15:47:00"},
        {"offset_widest", u"2026-12-14T15:47:00+14:00", "2026-12-14 01:47:00"},
        {"offset_too_wide", u"2026-12-14T15:47:00+14:01", ""},
        {"offset_minutes_past_59", u"2026-12-14T15:47:00+02:60", ""},
        {"offset_one_digit", u"2026-12-14T15:47:00+2:00", ""},
        {"offset_and_z", u"2026-12-14T15:47:00+02:00Z", ""},
        {"offset_sign_only", u"2026-12-14T15:47:00+", ""},
        {"offset_before_year_one", u"0001-01-01T00:30:00+01:00", ""},
        {"offset_early_year", u"0999-01-02T03:04:05.250+01:00", "0999-01-02 02:04:05"},
    };
    // The case's name is printed with any mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(stored_ebay_time(QStringView(c.text)), QString::fromLatin1(c.stored)) << c.name;
}

}
