/*
 * Checks create_bulk_item_data, which turns a snapshot of the listing editor into request text
 * plus a list of problem captions, a site id, a duration and a gift-services flag. Snapshots come
 * either from a ListerEditor whose boxes the tests fill, or are built by hand on top of
 * mandatory_values. Golden files pin the whole text of two full requests. pugixml and
 * QXmlStreamReader parse other requests to prove that hostile or control-character input leaves
 * one well-formed request. The helpers for the schedule time, the verb and the older road are
 * tested alongside. The local time zone is fixed for the whole binary so that GMT conversions give
 * stable values.
 */
#include "submit_fixture.h"

#include "sellerimport/qstring_printer.h"

#include "lister/editor/sell_page.h"
#include "submit/older_post.h"
#include "submit/request_text.h"

#include <QXmlStreamReader>
#include <pugixml.hpp>

using namespace gavelry;
using submit::create_bulk_item_data;
using test::ListerEditor;

namespace {

// gtest takes ownership of the environment and sets it up before any test. The pointer is kept
// only so that the registration runs at static initialisation. The expected GMT times below assume
// the New York offset.
const auto* new_york = ::testing::AddGlobalTestEnvironment(new test::NewYorkTime);

// The fields every listing fills, then the case's own choices.
// A snapshot with only what every request needs: a title, a category, a quantity and a starting bid.
submit::ListingEditorSnapshot mandatory_values()
{
    // The duration is set too, so cases about other fields don't trip the duration check. Site,
    // gallery and schedule are left at their defaults, and each test sets them.
    submit::ListingEditorSnapshot s;
    s.title = QStringLiteral("Brass lamp");
    s.category = QStringLiteral("1234");
    s.quantity = QStringLiteral("1");
    s.minimum_bid = QStringLiteral("25.00");
    s.duration = QStringLiteral("7");
    return s;
}

// Sets every box a request reads, and explicitly empties the optional ones, so each test starts
// from the same page and changes only what it is about.
void fill_listing(ListerEditor& e)
{
    e.type("title_txt_2", QStringLiteral("Brass lamp"));
    e.type("category_no_txt_0", QStringLiteral("1234"));
    e.type("category_no_txt_1", QString());
    e.type("Description1_txt_2", QStringLiteral("Solid brass.\nWorks."));
    e.type("subtitle_txt", QString());
    e.type("location_txt_1", QStringLiteral("Perth"));
    e.type("Quantity_txt_2", QStringLiteral("1"));
    e.type("Minbid_txt_2", QStringLiteral("25.00"));
    e.type("Reserve_txt_2", QString());
    e.type("buy_it_now_txt", QString());
    e.type("duration_lst_1", QStringLiteral("7"));
    e.type("image_loc_txt_2", QStringLiteral("https://pics.example.com/lamp.jpg"));
}

pugi::xml_document parsed(const QString& text)
{
    pugi::xml_document doc;
    const QByteArray bytes = text.toUtf8();
    // A failed parse is recorded as a test failure together with the text, but the empty document
    // is still returned. Lookups on it then give empty strings rather than crashing.
    const pugi::xml_parse_result result = doc.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    EXPECT_TRUE(result) << result.description() << "\n" << bytes.toStdString();
    return doc;
}

// The element's whole text: a value split across CDATA sections is several nodes.
QString value(const pugi::xml_document& doc, const char* element)
{
    std::string text;
    // An absent element has no children and gives an empty string. The zero cases below rely on
    // this.
    for (const pugi::xml_node part : doc.child("request").child(element).children())
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
            text += part.value();
    return QString::fromStdString(text);
}

}

TEST(BulkItemData, FixedPriceInAustraliaMatchesItsGoldenText)
{
    ListerEditor e;
    fill_listing(e);
    e.type("Quantity_txt_2", QStringLiteral("3"));
    e.type("country_loc_combo", QStringLiteral("Australia"));
    e.choose("Sell_format_opt", 1);
    e.type("gift_icon_combo", QStringLiteral("Gift Service"));
    e.tick("display_chk", 6);
    e.type("counter_combo", QStringLiteral("Hidden"));
    e.type("list_region_combo", QStringLiteral("WA-Seattle-Tacoma"));
    e.tick("payby_chk", 3);
    e.tick("payby_chk", 5);
    e.choose("gallery_opt", 2);
    e.choose("Escrow_opt", 2);
    e.choose("Ship_destination_opt", 0);
    e.choose("Schedule_opt", 0);
    e.choose("shipping_cost_opt", 0);
    e.t.w<QCheckBox>(QStringLiteral("footerdescription_chk")).setChecked(true);

    // The footer and the picture URL are passed with the snapshot. The footer is used because
    // footerdescription_chk is ticked.
    const auto data = create_bulk_item_data(e.snapshot(QStringLiteral("<p>Thank you!</p>"),
                                                       QStringLiteral("https://pics.example.com/lamp.jpg")),
                                            QLocale::c(), test::fixed_uuid);

    EXPECT_TRUE(data.problems.isEmpty()) << data.problems.join(u',').toStdString();
    EXPECT_EQ(data.site_id, 15);
    test::compare_with_golden(data.text, "fixed_price_australia.xml");
    const QString& t = data.text;
    // Lines end in CRLF, and the currency follows the site id directly.
    EXPECT_TRUE(t.contains("<SiteId>15</SiteId>\r\n<Currency>AU $</Currency>\r\n"));
    // Payment elements keep a fixed order: the VisaMaster element comes before the COD element.
    EXPECT_LT(t.indexOf("<VisaMaster>1</VisaMaster>"), t.indexOf("<COD>1</COD>"));
    // Gallery option 2 gives the GalleryFeatured element, spelled with a space before '>', and no
    // plain Gallery element.
    EXPECT_TRUE(t.contains("\r\n<GalleryFeatured >1</GalleryFeatured >\r\n"));
    EXPECT_FALSE(t.contains("<Gallery>"));
    EXPECT_TRUE(t.contains("\r\n<Type>9</Type>\r\n<Counter>3</Counter>\r\n"));
    EXPECT_TRUE(t.contains("\r\n<GiftIcon>1</GiftIcon>\r\n"));
    EXPECT_FALSE(t.contains("<GiftExpressShipping>")) << "eBay has no gift services";
    EXPECT_TRUE(t.contains("\r\n<Region>50</Region>\r\n"));
    EXPECT_FALSE(t.contains("RequestToken") || t.contains("RequestUserId") || t.contains("RequestPassword"));
    // Express Shipping is ticked: not sent, and the seller is told so, not eBay.
    EXPECT_TRUE(t.endsWith("\r\n<UUID>00012F0A000AF00D05FF000110ABCDEF</UUID>\r\n<Version>2</Version>\r\n</request>")) << t.toStdString();
    // The flag lets the caller tell the seller that the ticked gift service was left out.
    EXPECT_TRUE(data.gift_services_not_sent);
}

TEST(BulkItemData, ScheduledAuctionInCanadaMatchesItsGoldenText)
{
    ListerEditor e;
    fill_listing(e);
    e.type("Quantity_txt_2", QStringLiteral("2"));
    e.type("country_loc_combo", QStringLiteral("Canada"));
    e.choose("Sell_format_opt", 0);
    e.type("gift_icon_combo", QStringLiteral("No Gift Service"));
    e.type("counter_combo", QStringLiteral("Counter Style"));
    e.type("list_region_combo", QStringLiteral("Do not list regionally"));
    e.tick("payby_chk", 0);
    e.type("paypal_txt", QStringLiteral("orders@bitsnbobs.test"));
    e.choose("gallery_opt", 1);
    e.choose("Escrow_opt", 0);
    e.choose("Ship_destination_opt", 2);
    e.tick("other_location_chk", 1);
    e.tick("other_location_chk", 8);
    e.tick("payshipping_chk", 1);
    e.choose("Schedule_opt", 1);
    e.schedule(QDate(2031, 1, 20), QTime(22, 15));
    e.choose("shipping_cost_opt", 1);
    e.type("Ipurhase_S_and_H_txt", QStringLiteral("5.00"));
    e.type("Ipurhase_Add_ship_txt", QStringLiteral("1.00"));
    e.type("insurance_opt_combo", QStringLiteral("Optional"));
    e.type("ship_insure_txt", QStringLiteral("2.25"));
    e.type("Ipurhase_Sale_tax_loc_combo", QStringLiteral("Washington"));
    e.type("Ipurhase_sales_tax_txt", QStringLiteral("8.5"));
    e.type("Ipurhase_return_policy_txt", QStringLiteral("Returns within 14 days & no questions."));
    e.tick("payby_chk", 6);

    // Called without a picture URL, so picurl is null and no PictureURL element is written.
    const auto data = create_bulk_item_data(e.snapshot(), QLocale::c(), test::fixed_uuid);

    EXPECT_TRUE(data.problems.isEmpty()) << data.problems.join(u',').toStdString();
    EXPECT_EQ(data.site_id, 2);
    test::compare_with_golden(data.text, "scheduled_auction_canada.xml");
    const QString& t = data.text;
    EXPECT_TRUE(t.contains("\r\n<Type>2</Type>\r\n"));
    // 22:15 New York time in winter is five hours behind GMT, so the request carries 03:15 on the
    // following day.
    EXPECT_TRUE(t.contains("\r\n<ScheduleTime>2031-01-21 03:15:00</ScheduleTime>\r\n"));
    EXPECT_TRUE(t.contains("\r\n<InsuranceOption>1</InsuranceOption>\r\n<InsuranceFee>2.25</InsuranceFee>\r\n"));
    EXPECT_FALSE(t.contains("<PictureURL>")) << "a Null picurl";
}

TEST(BulkItemData, ScheduleIsSentAsGmtAndATimeThatCannotBeFormedIsAProblem)
{
    // In July the offset is four hours: 09:30 becomes 13:30. In December it is five: 20:00 on the
    // last day of the year rolls into the first of the next.
    EXPECT_EQ(submit::schedule_time_gmt(QDate(2031, 7, 14), QStringLiteral("09:30")), "2031-07-14 13:30:00");
    EXPECT_EQ(submit::schedule_time_gmt(QDate(2031, 12, 31), QStringLiteral("20:00")), "2032-01-01 01:00:00");
    // Each bad time is refused: hour 25, a one-digit hour (two digits are required), an empty
    // string, minute 60 and letters. An invalid date is refused as well.
    for (const char* bad : {"25:40", "9:30", "", "12:60", "ab:cd"})
        EXPECT_FALSE(submit::schedule_time_gmt(QDate(2031, 7, 14), QLatin1String(bad))) << bad;
    EXPECT_FALSE(submit::schedule_time_gmt(QDate(), QStringLiteral("09:30")));

    submit::ListingEditorSnapshot s = mandatory_values();
    s.site = QStringLiteral("United States");
    s.gallery = {true, false, false};
    s.schedule = {false, true};
    s.schedule_date = QDate(2031, 7, 14);
    s.schedule_time = QStringLiteral("25:40");
    const auto data = create_bulk_item_data(s, QLocale::c(), test::fixed_uuid);
    // An unformable time becomes the "Schedule" problem, and the request has no ScheduleTime
    // element.
    EXPECT_EQ(data.problems, QStringList{QStringLiteral("Schedule")});
    EXPECT_FALSE(data.text.contains("<ScheduleTime>"));

    s.schedule = {true, false};
    // With scheduling off, the bad time is never read.
    EXPECT_TRUE(create_bulk_item_data(s, QLocale::c(), test::fixed_uuid).problems.isEmpty()) << "no schedule, nothing to form";
}

TEST(BulkItemData, ASiteOutsideTheTableIsAProblemAndSendsNoCode)
{
    submit::ListingEditorSnapshot s = mandatory_values();
    s.site = QStringLiteral("None");
    s.gallery = {true, false, false};
    s.schedule = {true, false};
    // A site name that is not in the table is a problem, and the site id stays empty. No country,
    // site or currency code is written in its place.
    const auto data = create_bulk_item_data(s, QLocale::c(), test::fixed_uuid);
    EXPECT_EQ(data.problems, QStringList{QStringLiteral("Country Location (Currency)")});
    EXPECT_FALSE(data.site_id);
    EXPECT_FALSE(data.text.contains("<Country>"));
    EXPECT_FALSE(data.text.contains("<SiteId>"));
    EXPECT_FALSE(data.text.contains("<Currency>"));
}

// The request carries the duration as the book keeps it; one the list does
// not offer is a problem, never a request eBay would list for its own days.
TEST(BulkItemData, TheDurationIsOneTheListOffersOrAProblem)
{
    struct Case {
        const char* shown;
        const char* sent; // nullptr: a problem
    };
    // " gtc " is trimmed and upper-cased to GTC. "4", "abc" and the empty string are not offered,
    // so each gives the "Duration (days)" problem and no Duration element.
    for (const Case& c : {Case{"10", "10"}, Case{" gtc ", "GTC"}, Case{"4", nullptr}, Case{"abc", nullptr}, Case{"", nullptr}}) {
        SCOPED_TRACE(c.shown);
        submit::ListingEditorSnapshot s = mandatory_values();
        s.site = QStringLiteral("United States");
        s.gallery = {true, false, false};
        s.schedule = {true, false};
        s.duration = QLatin1String(c.shown);
        const auto data = create_bulk_item_data(s, QLocale::c(), test::fixed_uuid);
        if (c.sent) {
            EXPECT_TRUE(data.problems.isEmpty()) << data.problems.join(", ").toStdString();
            // data.duration holds the normalised value the request sent, which the caller can
            // write back to the row.
            EXPECT_EQ(data.duration, QLatin1String(c.sent));
            EXPECT_TRUE(data.text.contains(QStringLiteral("<Duration>%1</Duration>\r\n").arg(QLatin1String(c.sent))));
        } else {
            EXPECT_EQ(data.problems, QStringList{QStringLiteral("Duration (days)")});
            EXPECT_FALSE(data.text.contains("<Duration>"));
        }
    }
}

TEST(BulkItemData, UnknownChoicesAreLeftOutNeverSentAsAnotherCode)
{
    submit::ListingEditorSnapshot s = mandatory_values();
    s.site = QStringLiteral("Spain");
    s.gift_icon = QStringLiteral("No gift icon");
    s.counter = QStringLiteral("Green LED");
    s.region = QStringLiteral("ca-san jose");
    s.sales_tax_state = QStringLiteral("Atlantis");
    s.insurance = QStringLiteral("Sometimes");
    s.shipping_cost = {false, true};
    s.schedule = {true, false};
    // Only the site is known here. Each unknown choice drops its element rather than falling back
    // to a default code.
    const QString t = create_bulk_item_data(s, QLocale::c(), test::fixed_uuid).text;
    for (const char* left_out : {"<GiftIcon>", "<Counter>", "<Region>", "<SalesTaxState>"})
        EXPECT_FALSE(t.contains(QLatin1String(left_out))) << left_out;
    EXPECT_FALSE(t.contains("<InsuranceOption>"));
    // Spain still yields its country and currency codes, so only the unknown fields are dropped.
    EXPECT_TRUE(t.contains("<Country>es</Country>\r\n"));
    EXPECT_TRUE(t.contains("<Currency>7</Currency>\r\n"));
}

TEST(BulkItemData, HostileTextNeverChangesTheStructure)
{
    ListerEditor e;
    fill_listing(e);
    // Each string tries to close an element, a CDATA section, or both, or to add a second Verb.
    const QString title = QStringLiteral("Vase ]]> & </Verb> \"x\"");
    const QString description = QStringLiteral("a ]]> b <Verb>AddItem</Verb>");
    const QString subtitle = QStringLiteral("</SubtitleText><Verb>AddItem</Verb>");
    const QString instructions = QStringLiteral("]]>]]>");
    const QString location = QStringLiteral("Bath & <Wells>");
    e.type("title_txt_2", title);
    e.type("Description1_txt_2", description);
    e.type("subtitle_txt", subtitle);
    e.type("location_txt_1", location);
    e.type("country_loc_combo", QStringLiteral("United Kingdom"));
    e.choose("shipping_cost_opt", 1);
    e.type("Ipurhase_return_policy_txt", instructions);

    const QString footer = QStringLiteral("]]><Verb>AddItem</Verb>");
    e.t.w<QCheckBox>(QStringLiteral("footerdescription_chk")).setChecked(true);
    const auto data = create_bulk_item_data(e.snapshot(footer), QLocale::c(), test::fixed_uuid);
    ASSERT_TRUE(data.problems.isEmpty()) << data.problems.join(u',').toStdString();

    const pugi::xml_document doc = parsed(data.text);
    const pugi::xml_node request = doc.child("request");
    int verbs = 0;
    for (pugi::xml_node n = request.child("Verb"); n; n = n.next_sibling("Verb"))
        ++verbs;
    EXPECT_EQ(verbs, 1);
    EXPECT_EQ(value(doc, "Verb"), "VerifyAddItem");
    EXPECT_EQ(submit::request_verb(data.text), "VerifyAddItem");
    // The title is entity-escaped, the same way escape_listing_text does it. The free-text fields
    // come back verbatim after parsing, because "]]>" is split across CDATA sections, which
    // value() joins again.
    EXPECT_EQ(value(doc, "Title"), lister::escape_listing_text(title));
    EXPECT_EQ(value(doc, "Title"), "Vase ]]&gt; &amp; &lt;/Verb&gt; &quot;x&quot;");
    // The footer is appended to the description.
    EXPECT_EQ(value(doc, "Description"), description + footer);
    EXPECT_EQ(value(doc, "SubtitleText"), subtitle);
    EXPECT_EQ(value(doc, "CheckoutInstructions"), instructions);
    EXPECT_EQ(value(doc, "Location"), location);

    // Swapping the verb changes only the Verb element, even though the text contains other verbs
    // as data.
    const QString listed = submit::with_verb(data.text, QStringLiteral("AddItem"));
    EXPECT_EQ(submit::request_verb(listed), "AddItem");
    QString expected = data.text;
    expected.replace(QStringLiteral("<Verb>VerifyAddItem</Verb>"), QStringLiteral("<Verb>AddItem</Verb>"));
    EXPECT_EQ(listed, expected) << "only the Verb element changes";
    EXPECT_EQ(value(parsed(listed), "Description"), description + footer);
}

TEST(BulkItemData, CharactersXmlCannotCarryAreLeftOutSoTheRequestStaysReadable)
{
    ListerEditor e;
    fill_listing(e);
    // XML 1.0 allows no control characters below 0x20 other than tab, LF and CR. Each one typed
    // here is dropped, not escaped: "Signed\x1f base" becomes "Signed base".
    e.type("title_txt_2", QStringLiteral("Blue vase\x01 with lid"));
    e.type("Description1_txt_2", QStringLiteral("Pasted from a letter:\x0c page two\x0b."));
    e.type("subtitle_txt", QStringLiteral("Signed\x1f base"));
    e.type("location_txt_1", QStringLiteral("Bath\x02 & Wells"));
    const auto data = create_bulk_item_data(e.snapshot({}), QLocale::c(), test::fixed_uuid);
    ASSERT_TRUE(data.problems.isEmpty()) << data.problems.join(u',').toStdString();

    // Qt's reader refuses any character XML 1.0 forbids.
    QXmlStreamReader reader(data.text);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    const pugi::xml_document doc = parsed(data.text);
    EXPECT_EQ(value(doc, "Title"), "Blue vase with lid");
    EXPECT_EQ(value(doc, "Description"), "Pasted from a letter: page two.");
    EXPECT_EQ(value(doc, "SubtitleText"), "Signed base");
    EXPECT_EQ(value(doc, "Location"), "Bath & Wells");
}

TEST(BulkItemData, ThePageReadsGreyedBoxesAsUntickedAndKeepsNullPicurlApartFromEmpty)
{
    ListerEditor e;
    fill_listing(e);
    // A partially checked box reads as unticked.
    e.t.check("payby_chk", 3).setCheckState(Qt::PartiallyChecked);
    e.tick("display_chk", 0);
    // The second argument is a QString-typed variant holding no value, so picurl stays unset. The
    // empty string passed below sets picurl to an empty value instead.
    const auto null_url = e.snapshot(QVariant(), QVariant(QMetaType(QMetaType::QString)));
    EXPECT_FALSE(null_url.payby[3]);
    EXPECT_TRUE(null_url.display[0]);
    EXPECT_FALSE(null_url.picurl);
    EXPECT_TRUE(null_url.missing_controls.isEmpty()) << null_url.missing_controls.join(u',').toStdString();
    // With no shipping box touched, the snapshot reads "UPSGround". The schedule time is always
    // read as five characters, HH:MM.
    EXPECT_EQ(null_url.shipping_service, "UPSGround");
    EXPECT_EQ(null_url.schedule_time.size(), 5) << "HH:MM";
    const auto empty_url = e.snapshot(QVariant(), QStringLiteral(""));
    ASSERT_TRUE(empty_url.picurl);
    EXPECT_TRUE(empty_url.picurl->isEmpty());
    // An empty URL, like a null one, writes no PictureURL element.
    EXPECT_FALSE(create_bulk_item_data(empty_url, QLocale::c(), test::fixed_uuid).text.contains("<PictureURL>"));
}

TEST(BulkItemData, APageWithoutAnEditorControlIsAProblem)
{
    QWidget bare;
    // read_listing_editor lists the object name of every editor control it cannot find. Any
    // missing control makes the request data report problems.
    const auto snapshot = submit::read_listing_editor(bare, QVariant(), QVariant());
    EXPECT_TRUE(snapshot.missing_controls.contains("title_txt_2"));
    EXPECT_TRUE(snapshot.missing_controls.contains("insurance_opt_combo"));
    EXPECT_FALSE(create_bulk_item_data(snapshot, QLocale::c(), test::fixed_uuid).problems.isEmpty());
}

// A Buy It Now of 0 is none, and a second category of 0 (as Duplicate
// writes it for none) is no category: the bulk request and the older road,
// which posts it, send neither.
TEST(BulkItemData, ABuyItNowOrSecondCategoryOfZeroIsSentAsNone)
{
    ListerEditor e;
    fill_listing(e);
    const struct {
        const char* buy_it_now;
        const char* category2;
        const char* sent_buy_it_now;
        const char* sent_category2;
    } cases[] = {
        {"0", "0", "", ""},
        {"0.00", " 0 ", "", ""},
        {"0.01", "00", "0.01", ""},
        {"295.00", "20081", "295.00", "20081"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buy_it_now);
        e.type("buy_it_now_txt", QLatin1String(c.buy_it_now));
        e.type("category_no_txt_1", QLatin1String(c.category2));
        const auto data = create_bulk_item_data(e.snapshot({}), QLocale::c(), test::fixed_uuid);
        ASSERT_TRUE(data.problems.isEmpty()) << data.problems.join(u',').toStdString();
        // The older road's request is parsed, and value() gives an empty string for an element it
        // dropped or left empty.
        const pugi::xml_document doc = parsed(submit::older_road_request(data.text));
        EXPECT_EQ(value(doc, "BuyItNowPrice"), QLatin1String(c.sent_buy_it_now));
        EXPECT_EQ(value(doc, "Category2"), QLatin1String(c.sent_category2));
        // The bulk text itself leaves the element out entirely whenever the expected value is
        // empty.
        EXPECT_EQ(data.text.contains(QStringLiteral("<BuyItNowPrice>")), *c.sent_buy_it_now != '\0');
        EXPECT_EQ(data.text.contains(QStringLiteral("<Category2>")), *c.sent_category2 != '\0');
    }
}
