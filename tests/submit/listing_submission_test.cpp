/*
 * Drives the listing editor from the main window through to a fake eBay Trading server, then
 * checks the prompts the scripted prompter recorded, the requests the server recorded and the
 * seller row in the book. The fixture gives the server its developer ids and a token and points
 * the production settings at the server's endpoint. It then inserts one pending seller row, makes
 * it current under Unsubmitted Auctions, shows page 5 and fills an Australian fixed-price listing.
 * Each test then presses the listing buttons, the list bar or the toolbar, or calls the submission
 * objects directly. Separate tests with no fixture build the item, the fee question and the result
 * text straight from an editor snapshot, with no server involved. Amounts are checked as plain
 * decimals in requests and as integers in the row.
 */
#include "submit_fixture.h"

#include <set>

#include "app/bulk_listing.h"
#include "app/listing_commands.h"
#include "lister/widgets/picture_wiring.h"
#include "core/account_secrets.h"
#include "core/typed_numbers.h"
#include "ebayapi/api_context.h"
#include "ebayapi/api_keys.h"
#include "mainwindow/frmmainfrm.h"
#include "navigation/list_bar.h"
#include "navigation/listbar_rules.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/data_control.h"
#include "core/view_services.h"
#include "sellerimport/qstring_printer.h"
#include "browser/browser_page.h"
#include "submit/book_listing.h"
#include "submit/listed_uuid.h"
#include "submit/row_uuid.h"
#include "submit/request_text.h"
#include "submit/sdk_listing_item.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "views/auction_views.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPushButton>

using namespace gavelry;
using test::ListerEditor;

namespace {

// Registers the NewYorkTime environment with gtest during static initialisation; the pointer is
// kept only so the call runs. The schedule expectations rely on it: 9:30 local time in summer is
// sent as 13:30Z, New York being UTC-4 then.
const auto* new_york = ::testing::AddGlobalTestEnvironment(new test::NewYorkTime);

// The ampersand makes the token a check of XML escaping, since it must appear as &amp; in the
// request body. Its prefix "tk-7Q2" is what the log test and the stored bulk request test search
// for, to show the token is left out.
const std::string token = "tk-7Q2&x";

// The shop's listing in the editor, as the acceptance describes it.
void fill_australian_listing(ListerEditor& e)
{
    // Each call overwrites what the boxes hold, so a test can call this again after a page change
    // has refilled them from the row. The ampersand in the title must come back unchanged from the
    // parsed request.
    e.type("title_txt_2", QStringLiteral("Brass & copper lamp"));
    e.type("category_no_txt_0", QStringLiteral("1234"));
    e.type("Description1_txt_2", QStringLiteral("Solid brass."));
    e.type("location_txt_1", QStringLiteral("Perth"));
    e.type("subtitle_txt", QString());
    e.type("image_loc_txt_2", QString());
    e.type("duration_lst_1", QStringLiteral("7"));
    // Australia decides the site: the verify request carries Site Australia, Currency AUD, Country
    // AU and the site-id header 15.
    e.type("country_loc_combo", QStringLiteral("Australia"));
    // Choice 1 goes out as ListingType FixedPriceItem. Tests that want an auction choose 0, which
    // gives Chinese with a quantity of 1 and Dutch with 2.
    e.choose("Sell_format_opt", 1);
    e.type("Quantity_txt_2", QStringLiteral("3"));
    e.type("Minbid_txt_2", QStringLiteral("14.50"));
    e.type("Reserve_txt_2", QStringLiteral("0"));
    // An empty Buy It Now is no price at all, not a price of zero.
    e.type("buy_it_now_txt", QString());
    // Option 0 of each of these three: ship only to the site's own country (ShipToLocations AU),
    // no schedule, and no shipping costs, which leaves the item's shipping unset.
    e.choose("Ship_destination_opt", 0);
    e.choose("Schedule_opt", 0);
    e.choose("shipping_cost_opt", 0);
}

// Each test gets a fresh fixture: a new editor, a new fake server with its own recorded requests,
// and one new pending seller row made current.
class ListingSubmissionTest : public ::testing::Test {
public:
    // The order of steps matters. The fake server must know the dev, app and cert ids and the
    // token before the settings send calls to it. The row must be current before page 5 is shown,
    // because showing the page loads that row into the boxes, which fill_australian_listing then
    // overwrites.
    ListingSubmissionTest()
    {
        server.edit([](fake_ebay::State& s) {
            s.dev_id = "dev";
            s.app_id = "app";
            s.cert_id = "cert";
        });
        server.add_token(token);
        auto& settings = ctx().settings;
        settings.set(ebayapi::setting::production_dev_id, QStringLiteral("dev"));
        settings.set(ebayapi::setting::production_app_id, QStringLiteral("app"));
        settings.set(ebayapi::setting::production_cert_id, QStringLiteral("cert"));
        // The endpoint is read from the server at run time, so every eBay call in these tests goes
        // to the fake server and is recorded there.
        settings.set(ebayapi::setting::production_endpoint, QString::fromStdString(server.endpoint()));
        core::store_ebay_token(ctx(), test::shop, QString::fromStdString(token));
        // One relist test replaces this country location with 999, which relist then refuses as
        // "Country Location (Currency)".
        e.t.book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 3 WHERE Userid = ?"), {test::shop});
        // A null item means the row has no eBay number yet. Together with the pending 1 set by the
        // insert, this lets the unsubmitted view find the row.
        rowid = insert_seller(QVariant());
        make_current(rowid);
        // The lister page first: showing it fills the row's boxes afresh.
        window().set_current_page(5);
        fill_australian_listing(e);
    }

    core::AppContext& ctx() { return e.t.ctx(); }
    mainwindow::frmmainfrm& window() { return e.t.window; }
    // Button 1 is Validate/Post Listing and button 2 is Bulk Listing Item, as the roads in the
    // mistyped-amount test name them.
    QAction& button(int n) { return *window().browser()->listing_button(n); }
    // Each prompt the scripted prompter handles is appended here with its icon, title, text and
    // buttons. Tests clear it so they count only what a later step shows.
    std::vector<test::ScriptedPrompter::Shown>& shown() { return e.t.book.prompter.shown; }

    // Inserts a pending seller row for the test shop with the given item, then reads
    // last_insert_rowid. In SQLite that value is per connection, so it is this insert's id as long
    // as the same database object is used.
    qint64 insert_seller(const QVariant& item)
    {
        e.t.book.db().execute(QStringLiteral("INSERT INTO seller (username, site, Title, item, pending) VALUES (?, 'eBay', 'Lamp', ?, 1)"),
                              {test::shop, item});
        return e.t.book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    // The row made current in the unsubmitted view, as the user would pick it.
    void make_current(qint64 id)
    {
        // Choosing the unsubmitted filter first limits the view to pending rows. move_to_rowid is
        // asserted because otherwise the test would act on whatever row was current. An ASSERT
        // inside a void helper returns only from the helper, so the calling test keeps running
        // after a failure.
        window().auction_views().Auction_status_lst_Click(QStringLiteral("Unsubmitted Auctions"));
        ASSERT_TRUE(ctx().views->seller().move_to_rowid(id));
    }
    QVariant field(const char* name)
    {
        // The column name is pasted into the SQL in double quotes as an identifier, so only
        // literal names from the tests are passed in. A NULL column comes back as a null QVariant,
        // and tests compare it as it is.
        return e.t.book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE rowid = ?").arg(QLatin1String(name)), {rowid});
    }
    // Every box a seller uses, typed as a user types.
    void fill_full_listing()
    {
        // The footer lives in the setup row. Refreshing the setup data control lets the editor see
        // it, and the full-listing tests then find it at the end of the Description that is sent.
        e.t.book.db().execute(QStringLiteral("UPDATE setup SET description_footer = ? WHERE Userid = ?"),
                              {QStringLiteral("<p>Bits'n'Bobs ships within two working days.</p>"), test::shop});
        e.t.accounts.accounts().setup_datacontrl.refresh();
        // key_in types key by key, so the row bound to the box takes the value.
        e.key_in("title_txt_2", QStringLiteral("Victorian solid brass & copper oil lamp, fully restored, with etched glass shade"));
        e.key_in("category_no_txt_0", QStringLiteral("37908"));
        e.type("Description1_txt_2", QStringLiteral("A Victorian oil lamp in solid brass with copper trim.\nRewired for "
                                                     "electricity in 2019; the etched shade is original and free of chips."));
        e.key_in("location_txt_1", QStringLiteral("Hudson, New York"));
        e.type("country_loc_combo", QStringLiteral("United States"));
        e.choose("Sell_format_opt", 0);
        e.key_in("Quantity_txt_2", QStringLiteral("1"));
        e.key_in("Minbid_txt_2", QStringLiteral("99.00"));
        e.key_in("Reserve_txt_2", QStringLiteral("150.00"));
        e.key_in("buy_it_now_txt", QStringLiteral("295.00"));
        // Gallery choice 1 with a filled picture box goes out as PictureDetails/GalleryURL. With
        // the box empty, the same choice gives a problem naming the Picture URL.
        e.choose("gallery_opt", 1);
        e.key_in("image_loc_txt_2", QStringLiteral("https://pics.bitsnbobs.test/victorian-lamp-front.jpg"));
        // The counter caption is sent as HitCounter HonestyStyle.
        e.type("counter_combo", QStringLiteral("Honesty Style"));
        // Boxes 5 and 7 are gift services. They are left out of the request and reported as a note
        // on the status bar, not refused.
        e.tick("display_chk", 5);
        e.tick("display_chk", 7);
        e.type("list_region_combo", QStringLiteral("WA-Seattle-Tacoma"));
        // Destination choice 2 adds the ticked other locations after the site's country. With box
        // 8 ticked, the last ShipToLocations is LatinAmerica, and the bulk request carries
        // ShipToLatinAmerica 1.
        e.choose("Ship_destination_opt", 2);
        e.tick("other_location_chk", 0);
        e.tick("other_location_chk", 8);
        e.choose("Schedule_opt", 1);
        // Under the New York test time zone, this 9:30 summer time is sent as 13:30 UTC in
        // ScheduleTime.
        e.schedule(QDate(2031, 7, 14), QTime(9, 30));
        e.choose("shipping_cost_opt", 1);
        e.key_in("Ipurhase_S_and_H_txt", QStringLiteral("12.50"));
        e.key_in("Ipurhase_Add_ship_txt", QStringLiteral("4.00"));
        // With New York as the tax location, the sales tax is sent with SalesTaxState NY.
        e.key_in("Ipurhase_sales_tax_txt", QStringLiteral("8.875"));
        e.type("Ipurhase_Sale_tax_loc_combo", QStringLiteral("New York"));
        e.type("insurance_opt_combo", QStringLiteral("Optional"));
        e.key_in("ship_insure_txt", QStringLiteral("3.25"));
        // Ticking the footer box makes the setup footer part of the description on every road.
        e.t.w<QCheckBox>(QStringLiteral("footerdescription_chk")).setChecked(true);
    }
    // Turns on buttons 1 and 2, as a successful Preview Auction does, so tests can reach the
    // listing roads without previewing.
    void preview()
    {
        for (int n : {1, 2})
            button(n).setEnabled(true);
    }
    // Both buttons are enabled first because QAction::trigger does nothing on a disabled action. A
    // test that finds a button disabled afterwards is therefore seeing the state the validate road
    // left.
    void validate()
    {
        preview();
        button(1).trigger();
    }

    // Members are built in declaration order. e comes first because commands and bulk are built
    // from ctx() and window(), which read it. The server already exists when the constructor body
    // edits it.
    ListerEditor e{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    fake_ebay::FakeEbayServer server;
    // Tests reach the submission objects, including the older road, through commands, and
    // submit_bulk_auctions_to_ebay through bulk.
    app::ListingCommands commands{ctx(), window(), e.t.lister, e.t.accounts.accounts().setup_datacontrl};
    app::BulkListingWiring bulk{window(), e.t.lister, e.t.accounts.accounts().setup_datacontrl};
    // The constructor body sets this to the inserted row; it is 0 only before that.
    qint64 rowid = 0;
};

}

TEST_F(ListingSubmissionTest, ValidateShowsTheFeesOfTheVerifiedItemAndNoSendsNothingMore)
{
    // The verify call reports three fees. The question lists InsertionFee and SubtitleFee on their
    // own lines and shows ListingFee, here 0.00, as the total.
    server.edit([](fake_ebay::State& s) {
        s.listing_fees["VerifyAddItem"] = {{"ListingFee", "0.00"}, {"InsertionFee", "0.25"}, {"SubtitleFee", "0.50"}};
    });
    // Answering No stops after the verify call: no AddItem is sent, the please-wait text stays on
    // the status bar, and button 1 stays on for another try.
    e.t.book.prompter.answers = {core::PromptAnswer::No};
    validate();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Question);
    EXPECT_EQ(shown()[0].title, "Additem Fee Charge");
    // An Australian listing's fees are in its dollars, in the British form.
    EXPECT_EQ(shown()[0].text, QStringLiteral("Listing Fees for this item are as follows: List this item?\nInsertionFee AU$0.25\n"
                                              "SubtitleFee AU$0.50\n\nTotal Listing Fee = AU$0.00"));
    const auto sent = server.requests_for("VerifyAddItem");
    ASSERT_EQ(sent.size(), 1u);
    // The site-id header follows the Lister's country. Relist sends the account's site, 3,
    // instead.
    EXPECT_EQ(sent[0].header("X-EBAY-API-SITEID"), "15");
    EXPECT_EQ(sent[0].body_value("//Item/Site"), "Australia");
    EXPECT_EQ(sent[0].body_value("//Item/Currency"), "AUD");
    EXPECT_EQ(sent[0].body_value("//Item/Country"), "AU");
    EXPECT_EQ(sent[0].body_value("//Item/ListingType"), "FixedPriceItem");
    EXPECT_EQ(sent[0].body_value("//Item/StartPrice"), "14.50");
    EXPECT_EQ(sent[0].body_value("//Item/ShipToLocations"), "AU");
    EXPECT_EQ(sent[0].body_value("//Item/Title"), "Brass & copper lamp");
    // The raw body is searched because body_value returns parsed text, and the ampersand in the
    // token must appear escaped.
    EXPECT_NE(sent[0].body.find("<eBayAuthToken>tk-7Q2&amp;x</eBayAuthToken>"), std::string::npos);
    EXPECT_TRUE(server.requests_for("AddItem").empty());
    EXPECT_EQ(ctx().status_bar.status(), "Verifying Auction Details and retrieving auction fees..... please wait");
    EXPECT_TRUE(button(1).isEnabled());
}

TEST_F(ListingSubmissionTest, YesAddsTheSameItemAndRecordsItsNumberOnTheRow)
{
    // AddItem's fees include a ListingFee of 0.75, which is the fee quoted in the status text once
    // the item is added.
    server.edit([](fake_ebay::State& s) { s.listing_fees["AddItem"] = {{"InsertionFee", "0.25"}, {"ListingFee", "0.75"}}; });
    validate();

    const auto verified = server.requests_for("VerifyAddItem");
    const auto added = server.requests_for("AddItem");
    ASSERT_EQ(added.size(), 1u);
    // Comparing with the verify request shows that the item added is the one whose fees were asked
    // about.
    EXPECT_EQ(added[0].body_value("//Item/Title"), verified[0].body_value("//Item/Title"));
    EXPECT_EQ(added[0].header("X-EBAY-API-SITEID"), "15");
    // This is the first item number the fake server hands out in these tests. It is written to the
    // row and pending is cleared.
    EXPECT_EQ(field("item").toString(), "300000000001");
    EXPECT_EQ(field("pending").toInt(), 0);
    EXPECT_EQ(ctx().status_bar.status(), "New auction number is 300000000001 with listing fee of AU$0.75.");
    // Only the fee question is shown; the result goes to the status bar, not to a box.
    EXPECT_EQ(shown().size(), 1u) << "only the fee question";
}

// Every box a seller uses, from Preview Auction to the item number in the
// book; the fake server holds the request to eBay's schema.
TEST_F(ListingSubmissionTest, AFullListingGoesFromThePreviewToEbayAndItsNumberToTheBook)
{
    fill_full_listing();
    // ctbutton_1 is Preview Auction; the assertion after it checks that previewing turns on the
    // listing buttons.
    e.t.w<QPushButton>(QStringLiteral("ctbutton_1")).click();
    ASSERT_TRUE(button(1).isEnabled()) << "Preview Auction turns the buttons on";
    window().set_current_page(5);
    button(1).trigger();

    // The one prompt must be the fee question; its text is streamed so that a failing run shows
    // which prompt came instead.
    ASSERT_EQ(shown().size(), 1u) << shown()[0].text.toStdString();
    EXPECT_EQ(shown()[0].title, "Additem Fee Charge") << shown()[0].text.toStdString();
    const auto added = server.requests_for("AddItem");
    ASSERT_EQ(added.size(), 1u);
    const fake_ebay::RecordedRequest& r = added[0];
    EXPECT_EQ(r.body_value("//Item/ReservePrice"), "150.00");
    EXPECT_EQ(r.body_value("//Item/BuyItNowPrice"), "295.00");
    EXPECT_EQ(r.body_value("//Item/StartPrice"), "99.00");
    // Choice 0 with a quantity of 1 is sent as a Chinese auction.
    EXPECT_EQ(r.body_value("//Item/ListingType"), "Chinese");
    EXPECT_EQ(r.body_value("//Item/PictureDetails/GalleryURL"), "https://pics.bitsnbobs.test/victorian-lamp-front.jpg");
    EXPECT_EQ(r.body_value("//Item/HitCounter"), "HonestyStyle");
    EXPECT_EQ(r.body_value("//Item/RegionID"), "50");
    EXPECT_EQ(r.body_value("//Item/ShipToLocations[last()]"), "LatinAmerica");
    EXPECT_EQ(r.body_value("//Item/ScheduleTime"), "2031-07-14T13:30:00.000Z");
    EXPECT_EQ(r.body_value("//ShippingServiceOptions/ShippingInsuranceCost"), "3.25");
    EXPECT_EQ(r.body_value("//SalesTax/SalesTaxState"), "NY");
    EXPECT_TRUE(QString::fromStdString(r.body_value("//Item/Description")).endsWith("two working days.</p>"));
    // The ticked gift boxes do not stop the add; their note is appended to the result on the
    // status bar.
    EXPECT_TRUE(ctx().status_bar.status().endsWith(" Gift services are not offered by eBay and were not sent."))
        << ctx().status_bar.status().toStdString();
    EXPECT_EQ(field("item").toString(), "300000000001");
    EXPECT_EQ(field("pending").toInt(), 0);
    // The expected Reserve goes through Money::parse_plain and to_db, so it is compared with the
    // stored integer form rather than a hand-written number.
    EXPECT_EQ(field("Reserve").toLongLong(), core::Money::parse_plain(u"150.00")->to_db().toLongLong());
}

TEST_F(ListingSubmissionTest, TheSameFullListingTaggedAndBulkRunIsListedWithItsPrices)
{
    fill_full_listing();
    e.t.w<QPushButton>(QStringLiteral("ctbutton_1")).click();
    window().set_current_page(5);
    // Button 2 tags the row for bulk listing without asking anything, so shown() stays empty and
    // Bulk_list becomes 1.
    button(2).trigger();
    ASSERT_TRUE(shown().empty()) << shown()[0].text.toStdString();
    ASSERT_EQ(field("Bulk_list").toInt(), 1);
    // Gift Wrap and Ship to Gift Recipient are ticked.
    EXPECT_EQ(ctx().status_bar.status(), "Auction Added to the Bulk Listing Collection. "
                                         "Gift services are not offered by eBay and were not sent.");

    // Two answers are queued for the questions the bulk run asks; the test then expects exactly
    // one AddItem.
    e.t.book.prompter.answers = {core::PromptAnswer::Yes, core::PromptAnswer::No};
    bulk.bulk().submit_bulk_auctions_to_ebay();

    const auto added = server.requests_for("AddItem");
    ASSERT_EQ(added.size(), 1u);
    // The bulk request is a flat document under /request, not the Trading item, so its prices and
    // flags are read from different paths.
    EXPECT_EQ(added[0].body_value("/request/ReservePrice"), "150.00");
    EXPECT_EQ(added[0].body_value("/request/BuyItNowPrice"), "295.00");
    EXPECT_EQ(added[0].body_value("/request/GalleryURL"), "https://pics.bitsnbobs.test/victorian-lamp-front.jpg");
    EXPECT_EQ(added[0].body_value("/request/GiftWrap"), "") << "eBay has no gift services";
    // The bulk run writes its validation page into the database folder, and the gift note must
    // appear on that page as well.
    QFile page(ctx().database_folder + QStringLiteral("/validateitem_bulk.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Gift services are not offered by eBay and were not sent."));
    EXPECT_EQ(added[0].body_value("/request/ShipToLatinAmerica"), "1");
    EXPECT_TRUE(QString::fromStdString(added[0].body_value("/request/Description")).endsWith("two working days.</p>"));
    EXPECT_EQ(field("item").toString(), "300000000001");
    EXPECT_EQ(field("pending").toInt(), 0);
}

// Once the Lister's edits and preferences are in the book, the request made
// from the book is the one the Lister shows, line for line, and a request
// stored with it is made again the same.
TEST_F(ListingSubmissionTest, TheRequestMadeFromTheBookIsTheOneTheListerShows)
{
    fill_full_listing();
    // Saving the bulk values and the changed data writes the editor's state to the seller and
    // setup rows, so both requests below start from the same values.
    ASSERT_TRUE(window().seams.save_bulk_listing_values());
    ctx().views->save_data_changed();
    const QVariant footer = e.t.accounts.accounts().setup_datacontrl.value(QStringLiteral("description_footer"));
    const submit::ListingEditorSnapshot shown = e.snapshot(footer, field("picurl"));
    // A fixed uuid source makes the generated text reproducible, so two builds can be compared
    // character by character.
    const QString from_lister = submit::create_bulk_item_data(shown, ctx().locale, test::fixed_uuid).text;

    const db::Record seller = submit::book_seller_row(ctx().db_main, rowid);
    const db::Record setup = submit::book_setup_row(ctx().db_main, test::shop);
    const QString from_book =
        submit::bulk_request_from_book(seller, setup, e.t.lister.shown_preferences(), test::fixed_uuid).text;
    EXPECT_EQ(from_book.toStdString(), from_lister.toStdString());

    // The second build reads the choices back from the stored request and footer. It seeds the
    // uuid source with the uuid found in that request, or with an empty string if none is found.
    // Equality shows that a stored request can be made again exactly.
    const QString again = submit::bulk_request_from_book(seller, setup, submit::stored_lister_choices(from_book, footer.toString()),
                                                         submit::uuid_source(submit::request_uuid(from_book).value_or(QString()))).text;
    EXPECT_EQ(again.toStdString(), from_book.toStdString());
}

// The listing read from the book is the value the Lister shows: its amounts
// come straight from the book's fields, never through text in the desktop's
// number form, and a field no box would take is named.
TEST_F(ListingSubmissionTest, TheBookIsReadAsTheValueTheListerShows)
{
    fill_full_listing();
    ASSERT_TRUE(window().seams.save_bulk_listing_values());
    ctx().views->save_data_changed();
    const QVariant footer = e.t.accounts.accounts().setup_datacontrl.value(QStringLiteral("description_footer"));
    const submit::ListingEditorSnapshot page = e.snapshot(footer, field("picurl"));
    const submit::Listing shown = submit::read_listing(page, ctx().locale);
    // The editor's own reading is the reference, so it must have no problems or the comparisons
    // below mean nothing.
    ASSERT_TRUE(shown.problems.isEmpty()) << shown.problems.join(u',').toStdString();

    struct Case {
        const char* name;
        const char* sql; // changes the row; nullptr: as saved
        QVariant value;
        const char* problem; // nullptr: none
    };
    // Amounts are stored at 10000 per currency unit (125000 shows as AU$12.50 in a later test). So
    // from_units(123450) is 12.345, finer than a cent, and from_cents(-500) is minus 5.00. A
    // quantity of 0 is also refused. Each bad case names exactly one box.
    const Case cases[] = {
        {"as saved", nullptr, {}, nullptr},
        {"a starting bid finer than a cent", "UPDATE seller SET Minbid = ? WHERE rowid = ?", core::Money::from_units(123450).to_db(),
         "Starting Bid"},
        {"a negative Buy It Now", "UPDATE seller SET buyitnow = ? WHERE rowid = ?", core::Money::from_cents(-500).to_db(),
         "Buy It Now Price"},
        {"no quantity", "UPDATE seller SET quantity = ? WHERE rowid = ?", 0, "Quantity"},
    };
    const QLocale desktop = QLocale();
    // Under a German default locale, any amount passed through text would be misread, so agreement
    // here shows that book_listing reads the stored integers. The loop has only non-fatal checks,
    // so the desktop locale saved above is always restored after it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is read before each change so that the three fields any case may alter can be
        // put back, and every case starts from the saved row.
        const auto saved = submit::book_seller_row(ctx().db_main, rowid);
        if (c.sql)
            ctx().db_main.execute(QString::fromLatin1(c.sql), {c.value, rowid});
        // Setup and preferences are read fresh each time; only the seller row differs between
        // cases.
        const submit::Listing book = submit::book_listing(submit::book_seller_row(ctx().db_main, rowid),
                                                          submit::book_setup_row(ctx().db_main, test::shop),
                                                          e.t.lister.shown_preferences());
        if (!c.problem) {
            EXPECT_TRUE(book.problems.isEmpty()) << book.problems.join(u',').toStdString();
            EXPECT_EQ(book.quantity, shown.quantity);
            EXPECT_EQ(book.minimum_bid, shown.minimum_bid);
            EXPECT_EQ(book.reserve, shown.reserve);
            EXPECT_EQ(book.buy_it_now, shown.buy_it_now);
            EXPECT_EQ(book.shipping_handling, shown.shipping_handling);
            EXPECT_EQ(book.sales_tax_percent, shown.sales_tax_percent);
            EXPECT_EQ(book.insurance_fee, shown.insurance_fee);
            EXPECT_EQ(book.schedule, shown.schedule);
            EXPECT_EQ(book.format, shown.format);
            EXPECT_EQ(book.description, shown.description);
        } else {
            EXPECT_EQ(book.problems, QStringList{QString::fromLatin1(c.problem)});
        }
        // All three fields are put back each time, which does no harm for cases that changed none
        // or only one of them.
        for (const char* f : {"Minbid", "buyitnow", "quantity"})
            ctx().db_main.execute(QStringLiteral("UPDATE seller SET %1 = ? WHERE rowid = ?").arg(QLatin1String(f)),
                                  {saved.value(QLatin1String(f)), rowid});
    }
    QLocale::setDefault(desktop);
}

TEST_F(ListingSubmissionTest, AfterAnOlderRoadPostButtonOnePostsThatRoadAgainAndAsksForItsPage)
{
    // The older road sends AddItem straight away, with no verify call, and records whether the
    // post succeeded.
    submit::OlderRoadPost& older = commands.submission().older_road();
    older.post_new_auction_ebaysdk(rowid);
    ASSERT_TRUE(older.sdk_post_succeeded());
    // Clearing the item and setting pending again lets the row be posted a second time.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET item = NULL, pending = 1 WHERE rowid = ?"), {rowid});
    // The flag is set beforehand so the test can see the road clear it.
    ctx().page_request_flags.bulk_results_page_request = true;

    // After a successful older-road post, button 1 repeats that road. There is no VerifyAddItem, a
    // second AddItem goes out in the older road's /request form, the verify page is asked for, and
    // the bulk-results request is cleared.
    validate();

    EXPECT_TRUE(server.requests_for("VerifyAddItem").empty());
    const auto added = server.requests_for("AddItem");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].body_value("/request/Verb"), "AddItem");
    EXPECT_FALSE(field("item").toString().isEmpty());
    EXPECT_EQ(field("pending").toInt(), 0);
    EXPECT_TRUE(older.sdk_post_succeeded());
    EXPECT_TRUE(ctx().page_request_flags.verify_page_request);
    EXPECT_FALSE(ctx().page_request_flags.bulk_results_page_request);
}

TEST_F(ListingSubmissionTest, ShowingTheListingPageAgainSendsButtonOneBackToVerifyAndAdd)
{
    submit::OlderRoadPost& older = commands.submission().older_road();
    older.post_new_auction_ebaysdk(rowid);
    ASSERT_TRUE(older.sdk_post_succeeded());
    // Leaving for page 0 and coming back reloads the row into the editor, which is why the listing
    // is filled again. The return also clears the older road's success flag.
    window().set_current_page(0);
    window().set_current_page(5);
    fill_australian_listing(e);

    EXPECT_FALSE(older.sdk_post_succeeded());
    // With the flag cleared, button 1 verifies first again and asks for no verify page.
    validate();
    EXPECT_EQ(server.requests_for("VerifyAddItem").size(), 1u);
    EXPECT_FALSE(ctx().page_request_flags.verify_page_request);
}

TEST_F(ListingSubmissionTest, ARowThatHasAnItemNumberKeepsIt)
{
    // An existing item number survives validate, while pending is still cleared to 0.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET item = '150000000001' WHERE rowid = ?"), {rowid});
    validate();
    EXPECT_EQ(field("item").toString(), "150000000001");
    EXPECT_EQ(field("pending").toInt(), 0);
}

TEST_F(ListingSubmissionTest, ABoxThatIsNoNumberIsNamedAndNothingIsSent)
{
    // Choice 1 brings the shipping boxes into the listing. Every one of them except Shipping and
    // Handling holds a valid number, so exactly one box is named.
    e.choose("shipping_cost_opt", 1);
    e.type("Ipurhase_S_and_H_txt", QStringLiteral("four"));
    e.type("Ipurhase_Add_ship_txt", QStringLiteral("1.00"));
    e.type("Ipurhase_sales_tax_txt", QStringLiteral("0"));
    e.type("ship_insure_txt", QStringLiteral("0"));
    validate();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    // Typed, the box is the gate's: it is named by its caption, its tab brought forward.
    EXPECT_EQ(shown()[0].title, "Listing Preferences");
    EXPECT_EQ(shown()[0].text, "\"Shipping and Handling\" must be a number.");
    // Not even the verify call reaches the server.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(button(1).isEnabled());
    EXPECT_FALSE(button(2).isEnabled());
}

TEST_F(ListingSubmissionTest, AnUnknownTokenIsEbaysErrorAndRequestsTheSignIn)
{
    // The fake server was never given this token, so it answers with error 931. The app shows that
    // as a critical box titled with the code.
    core::store_ebay_token(ctx(), test::shop, QStringLiteral("tk-unknown"));
    validate();

    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, "Error 931");
    EXPECT_EQ(shown()[0].text, "eBay refused the call.\nValidation of the authentication token in API request failed.");
    // The failure asks for the sign-in page, turns button 1 off and leaves the row pending.
    EXPECT_TRUE(ctx().signin_page_request);
    EXPECT_FALSE(button(1).isEnabled());
    EXPECT_EQ(field("pending").toInt(), 1);
}

TEST_F(ListingSubmissionTest, AClosedPortIsOneBoxNamingItsCause)
{
    // Stopping the server closes its port, so the call fails before any eBay answer, and a single
    // critical box says so.
    server.stop();
    validate();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, "eBay Call Failed");
    EXPECT_EQ(shown()[0].text, "The call did not reach eBay: nothing was sent.\nThe server could not be reached.");
    EXPECT_FALSE(button(2).isEnabled());
}

TEST_F(ListingSubmissionTest, LoggedCallsNeverHoldTheToken)
{
    // With logging on, calls are written to logfile.txt in the app folder. The test checks that
    // both verbs are there and the token prefix is not.
    ctx().api_menu.logging_mnu = true;
    validate();
    QFile log(ctx().folder_file(QStringLiteral("/logfile.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("VerifyAddItem"));
    EXPECT_TRUE(text.contains("AddItem"));
    EXPECT_FALSE(text.contains("tk-7Q2"));
}

// ---- relist ----

TEST_F(ListingSubmissionTest, RelistShowsTheNewNumberWithTheLastListingFeeAndChangesNoRow)
{
    // The fake server must know the item being relisted; the row is then given that number.
    fake_ebay::ItemSpec spec;
    spec.item_id = "150000000042";
    server.add_items({spec});
    server.edit([](fake_ebay::State& s) {
        // ListingFee appears twice. The status text quotes the last one, 0.45, in pounds, matching
        // the account's site that is sent in the header.
        s.listing_fees["RelistItem"] = {{"ListingFee", "0.20"}, {"InsertionFee", "0.20"}, {"ListingFee", "0.45"}};
    });
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET item = '150000000042' WHERE rowid = ?"), {rowid});
    // The row was changed behind the view, so the view is refreshed before the row is made current
    // again.
    ctx().views->seller().refresh();
    ctx().views->seller().move_to_rowid(rowid);
    window().navigation().listbar().commands().API_relist_auction();

    // Relist reports the new number only on the status bar. The row keeps its old item number and
    // stays pending.
    EXPECT_EQ(ctx().status_bar.status(), "New auction number is 300000000001 with listing fee of £0.45.");
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(field("item").toString(), "150000000042");
    EXPECT_EQ(field("pending").toInt(), 1);
    const auto sent = server.requests_for("RelistItem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("X-EBAY-API-SITEID"), "3") << "the account's site";
}

TEST_F(ListingSubmissionTest, RelistWithoutAnItemNumberCallsNothing)
{
    ctx().views->seller().refresh();
    ctx().views->seller().move_to_rowid(rowid);
    // A row with a null item is refused before any call is made.
    window().navigation().listbar().commands().API_relist_auction();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, "Error");
    EXPECT_EQ(shown()[0].text, "This auction has no eBay item number to relist.");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ListingSubmissionTest, RelistOfAnItemEbayDoesNotKnowIsItsErrorAndThePleaseWaitGoes)
{
    // 150000000043 was never added to this fixture's server, so eBay's error 17 comes back.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET item = '150000000043' WHERE rowid = ?"), {rowid});
    ctx().views->seller().refresh();
    ctx().views->seller().move_to_rowid(rowid);
    window().navigation().listbar().commands().API_relist_auction();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Error 17");
    EXPECT_TRUE(shown()[0].text.startsWith("eBay refused the call.\n")) << shown()[0].text.toStdString();
    // The call has ended: the bar no longer asks to wait.
    EXPECT_FALSE(ctx().status_bar.status().contains("please wait")) << ctx().status_bar.status().toStdString();
}

// A row relist cannot send names its box and leaves the Lister's buttons
// as Preview left them: nothing there is at fault.
TEST_F(ListingSubmissionTest, ARelistTheRowCannotSendNamesTheEntryAndLeavesTheListingButtons)
{
    // 999 is a country location that relist refuses. Minbid 125000 is 12.50.
    e.t.book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 999 WHERE Userid = ?"), {test::shop});
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET item = '150000000042', Minbid = 125000 WHERE rowid = ?"), {rowid});
    ctx().views->seller().refresh();
    ctx().views->seller().move_to_rowid(rowid);
    preview();
    ASSERT_TRUE(button(1).isEnabled());
    // Earlier prompts are dropped so that only the relist refusal is counted.
    shown().clear();
    window().navigation().listbar().commands().API_relist_auction();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Invalid Listing Data");
    EXPECT_EQ(shown()[0].text, "Correct these entries and try again: Country Location (Currency).");
    EXPECT_TRUE(button(1).isEnabled());
    EXPECT_TRUE(button(2).isEnabled());
    EXPECT_TRUE(server.requests_for("RelistItem").empty());
}

// ---- the toolbar ----

TEST_F(ListingSubmissionTest, ABrowserToolbarPressTurnsBothButtonsOff)
{
    preview();
    // This press on the browser toolbar turns both listing buttons off, even right after preview()
    // turned them on.
    window().findChild<QAction*>(QStringLiteral("ctToolBar1_3"))->trigger();
    EXPECT_FALSE(button(1).isEnabled());
    EXPECT_FALSE(button(2).isEnabled());
}

TEST_F(ListingSubmissionTest, BulkListingItemTagsAnImportedRowAndMakesItPendingAgain)
{
    // The item number marks the row as already listed on eBay; tagging it must still make it
    // pending again.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET item = '150000000042' WHERE rowid = ?"), {rowid});
    // Imported since: no longer pending.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET pending = 0 WHERE rowid = ?"), {rowid});
    // The request is made from the row as the book holds it.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET quantity = 3, Minbid = 145000 WHERE rowid = ?"), {rowid});
    preview();
    // Button 2 builds a VerifyAddItem request from the row as the book holds it, with Minbid
    // 145000 (14.50). It stores that request in Bulk_data, records site 15 and currency AUD from
    // the Lister's country, and leaves page 5 current.
    button(2).trigger();

    EXPECT_TRUE(shown().empty()) << shown()[0].text.toStdString();
    EXPECT_EQ(field("Bulk_list").toInt(), 1);
    EXPECT_EQ(field("pending").toInt(), 1);
    EXPECT_EQ(field("Bulk_list_siteid").toInt(), 15);
    EXPECT_EQ(field("currency").toString(), "AUD") << "the currency of the site it is to be listed on";
    EXPECT_TRUE(field("Bulk_data").toString().contains("<Verb>VerifyAddItem</Verb>"));
    EXPECT_FALSE(field("Bulk_data").toString().contains("tk-7Q2"));
    EXPECT_EQ(ctx().status_bar.status(), "Auction Added to the Bulk Listing Collection");
    EXPECT_EQ(window().current_page(), 5);
}

TEST_F(ListingSubmissionTest, BulkListingItemStopsWhenThePreferencesAreRefused)
{
    // Even with shipping_cost_opt still at 0 from the fixture, the bad text stops the bulk road.
    e.type("Ipurhase_S_and_H_txt", QStringLiteral("four"));
    preview();
    button(2).trigger();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_TRUE(shown()[0].text.contains("Shipping and Handling")) << shown()[0].text.toStdString();
    // Once refused, the row is neither tagged nor given a stored request.
    EXPECT_EQ(field("Bulk_list").toInt(), 0);
    EXPECT_TRUE(field("Bulk_data").isNull());
}

// A box left holding text that is no amount in the user's locale is named
// once, keeps the text and gives the row nothing; every road that would
// store or send it stops, and the corrected text is what eBay gets.
TEST_F(ListingSubmissionTest, AMistypedAmountStopsEveryRoadUntilItIsCorrected)
{
    // The app's locale, not the desktop's, decides how amounts are read: "14,50" below is 14.50 in
    // German.
    ctx().locale = QLocale(QLocale::German, QLocale::Germany);
    e.choose("Sell_format_opt", 0);
    // Shown and active, so the keyboard leaves a box as it does for a user.
    window().show();
    QApplication::setActiveWindow(&window());
    // What the row holds before the mistyping.
    e.key_in("Minbid_txt_2", QStringLiteral("14,50"));
    e.key_in("Quantity_txt_2", QStringLiteral("1"));
    e.key_in("Reserve_txt_2", QStringLiteral("100,00"));
    e.key_in("buy_it_now_txt", QStringLiteral("295,00"));
    // Saved so that the book holds the amounts each refusal must keep unchanged.
    window().auction_views().save_data_changed();
    shown().clear();

    struct Box {
        const char* name;
        int page;
        const char* caption;
        const char* title;
        const char* field;
        const char* typed;
        const char* request; // where the corrected amount is sent
    };
    // The typos use a letter O, a letter S and a trailing x. The page-5 boxes are refused under
    // "Invalid Listing Data" and the page-1 Reserve box under "Invalid Entry", each named by its
    // caption.
    const Box boxes[] = {
        {"Reserve_txt_2", 5, "Reserve Price", "Invalid Listing Data", "Reserve", "15O.00", "//Item/ReservePrice"},
        {"buy_it_now_txt", 5, "Buy It Now Price", "Invalid Listing Data", "buyitnow", "29S.00", "//Item/BuyItNowPrice"},
        {"Reserve_txt_0", 1, "Reserve", "Invalid Entry", "Reserve", "12,5x", "//Item/ReservePrice"},
    };
    // Each road is a way the bad text could leave the box: losing focus, a page change, Preview
    // Auction, button 1 or button 2.
    enum class Road { leave, page, preview, validate, bulk };
    const std::pair<Road, const char*> roads[] = {{Road::leave, "leaving the box"}, {Road::page, "page change"},
                                                  {Road::preview, "Preview Auction"}, {Road::validate, "Validate/Post Listing"},
                                                  {Road::bulk, "Bulk Listing Item"}};
    for (const Box& b : boxes) {
        // The box's own page is shown so the box is visible and can take focus.
        window().set_current_page(b.page);
        auto& box = e.t.w<QLineEdit>(QLatin1String(b.name));
        for (const auto& [road, road_name] : roads) {
            // The preview button is the Lister's.
            if (road == Road::preview && b.page != 5)
                continue;
            const std::string name = std::string(b.name) + ", " + road_name;
            // Snapshots taken before the road: the row field, the stored bulk request and the
            // request count must all be the same afterwards.
            const QVariant before = field(b.field);
            const QVariant bulk_before = field("Bulk_data");
            const std::size_t sent_before = server.requests().size();
            // Both buttons start off, so the check below shows that no road turned button 1 on
            // while a bad amount was in a box.
            for (int n : {1, 2})
                button(n).setEnabled(false);
            // Each road is a later step of the user's.
            QApplication::processEvents();
            // Typed, the keyboard still in the box.
            box.setFocus();
            // Select all and Backspace clear the box by keys, and then the typo is typed, so the
            // box's edit handling sees each change.
            box.selectAll();
            QTest::keyClick(&box, Qt::Key_Backspace);
            QTest::keyClicks(&box, QLatin1String(b.typed));
            switch (road) {
            case Road::leave: QTest::keyClick(&box, Qt::Key_Tab); break;
            case Road::page: window().set_current_page(0); break;
            case Road::preview: QTest::mouseClick(&e.t.w<QPushButton>(QStringLiteral("ctbutton_1")), Qt::LeftButton); break;
            case Road::validate: validate(); break;
            case Road::bulk:
                preview();
                button(2).trigger();
                break;
            }
            // A refusal's box comes once the event that made the move has ended.
            QApplication::processEvents();

            // Exactly one box per road: the same refusal must not be shown twice, once for losing
            // focus and once for the road.
            ASSERT_EQ(shown().size(), 1u) << name << ": " << (shown().empty() ? "" : shown().back().text.toStdString());
            EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical) << name;
            EXPECT_EQ(shown()[0].title, QLatin1String(b.title)) << name;
            EXPECT_EQ(shown()[0].text, QStringLiteral("\"%1\" must be a number.").arg(QLatin1String(b.caption))) << name;
            EXPECT_EQ(box.text(), QLatin1String(b.typed)) << name << ": the typed text stays for correction";
            EXPECT_EQ(field(b.field), before) << name;
            EXPECT_EQ(field("Bulk_data"), bulk_before) << name;
            EXPECT_EQ(server.requests().size(), sent_before) << name << ": nothing is sent";
            EXPECT_FALSE(button(1).isEnabled()) << name;
            // Returning to the box's page shows that the text survived the page change.
            if (road == Road::page)
                window().set_current_page(b.page);
            EXPECT_EQ(box.text(), QLatin1String(b.typed)) << name << ": shown again, the page keeps the text";
            shown().clear();
        }

        // Corrected in the German form, it is stored and listed.
        e.key_in(b.name, QStringLiteral("1.234,50"));
        window().auction_views().save_data_changed();
        EXPECT_EQ(field(b.field).toLongLong(), 12345000) << b.name;
        window().set_current_page(5);
        // No declines the add, so only the verify request is sent.
        e.t.book.prompter.answers = {core::PromptAnswer::No};
        validate();
        const auto verified = server.requests_for("VerifyAddItem");
        ASSERT_FALSE(verified.empty()) << b.name << ": " << (shown().empty() ? "" : shown().back().text.toStdString());
        EXPECT_EQ(verified.back().body_value(b.request), "1234.50") << b.name;
        ASSERT_EQ(shown().size(), 1u) << b.name;
        EXPECT_EQ(shown()[0].title, "Additem Fee Charge");
        shown().clear();
        // Back to a reserve below the price for the next box.
        e.key_in(b.name, QLatin1String(QLatin1String(b.field) == QLatin1String("buyitnow") ? "2.950,00" : "100,00"));
        window().auction_views().save_data_changed();
    }
}

// Leaving the program saves the row: a box still holding text that is no
// amount is named once, in Quit's one question, and gives the row nothing.
TEST_F(ListingSubmissionTest, ExitNamesABoxThatHoldsNoAmountAndStoresNothingOfIt)
{
    // 100.00 in the fixture's UK locale is stored as 1000000, the value Reserve must still hold
    // after quitting.
    e.key_in("Reserve_txt_2", QStringLiteral("100.00"));
    window().set_current_page(1);
    shown().clear();
    auto& reserve = e.t.w<QLineEdit>(QStringLiteral("Reserve_txt_0"));
    reserve.setFocus();
    reserve.selectAll();
    // Typing over the selection on page 1 leaves "12,5x" in the Reserve box, which is no amount in
    // this locale.
    QTest::keyClicks(&reserve, QStringLiteral("12,5x"));
    // Quitting saves the row; the unreadable Reserve becomes part of Quit's first question rather
    // than a separate refusal.
    window().exit_program();
    // The backup offered at Quit follows; no other box names the box.
    ASSERT_FALSE(shown().empty());
    for (const auto& s : shown())
        EXPECT_NE(s.icon, core::PromptIcon::Critical) << s.text.toStdString();
    EXPECT_EQ(shown()[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(shown()[0].text, "Reserve holds text that is no amount. Quit without saving it?");
    EXPECT_EQ(field("Reserve").toLongLong(), 1000000);
}

// The Lister's starting bid and reserve show the listing's currency (an
// Australian listing's dollars) in the locale's currency form, and read it
// back unchanged.
TEST_F(ListingSubmissionTest, TheListersBidAndReserveShowTheListingsCurrencyInTheLocalesForm)
{
    struct Case {
        QLocale locale;
        const char* bid;
        const char* reserve;
    };
    // 12.50 and 1,500.00 Australian dollars come from Minbid 125000 and Reserve 15000000, set
    // below; each locale places the sign and the separators in its own way.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "AU$12.50", "AU$1,500.00"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "AU$12.50", "AU$1,500.00"},
        {QLocale(QLocale::Dutch, QLocale::Netherlands), "AU$ 12,50", "AU$ 1.500,00"},
        {QLocale(QLocale::German, QLocale::Germany), "12,50 AU$", "1.500,00 AU$"},
    };
    e.choose("Sell_format_opt", 0);
    // The amounts typed so far are the row's; the book's below replace them.
    window().auction_views().save_data_changed();
    // These are written straight to the book after saving, so the boxes show them when the page is
    // shown again.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET Minbid = 125000, Reserve = 15000000, quantity = 1 WHERE rowid = ?"), {rowid});
    window().show();
    QApplication::setActiveWindow(&window());
    for (const Case& c : cases) {
        const std::string name = c.locale.name().toStdString();
        ctx().locale = c.locale;
        // The row is made current again and page 5 is shown again so the boxes are redrawn in the
        // new locale.
        make_current(rowid);
        window().set_current_page(0);
        window().set_current_page(5);
        auto& bid = e.t.w<QLineEdit>(QStringLiteral("Minbid_txt_2"));
        auto& reserve = e.t.w<QLineEdit>(QStringLiteral("Reserve_txt_2"));
        // Some locales put a non-breaking space between the sign and the number; it is turned into
        // a plain space before comparing.
        EXPECT_EQ(bid.text().replace(QChar(0xA0), u' '), QString::fromUtf8(c.bid)) << name;
        EXPECT_EQ(reserve.text().replace(QChar(0xA0), u' '), QString::fromUtf8(c.reserve)) << name;
        // The page-1 Reserve box is checked against to_currency_string for the same locale, not
        // against a fixed string.
        EXPECT_EQ(e.t.w<QLineEdit>(QStringLiteral("Reserve_txt_0")).text(),
                  core::Money::from_units(15000000).to_currency_string(c.locale)) << name;

        // Left as shown, and left after a key that changes nothing, the amounts stay.
        for (QLineEdit* box : {&bid, &reserve}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Space);
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Tab);
        }
        shown().clear();
        e.t.book.prompter.answers = {core::PromptAnswer::No};
        validate();
        ASSERT_EQ(shown().size(), 1u) << name << ": " << shown().back().text.toStdString();
        EXPECT_EQ(shown()[0].title, "Additem Fee Charge") << name << ": " << shown()[0].text.toStdString();
        shown().clear();
        const auto verified = server.requests_for("VerifyAddItem");
        ASSERT_FALSE(verified.empty());
        // Whatever the display form, the verify request carries plain decimals and the row keeps
        // its integers.
        EXPECT_EQ(verified.back().body_value("//Item/StartPrice"), "12.50") << name;
        EXPECT_EQ(verified.back().body_value("//Item/ReservePrice"), "1500.00") << name;
        EXPECT_EQ(field("Minbid").toLongLong(), 125000) << name;
        EXPECT_EQ(field("Reserve").toLongLong(), 15000000) << name;
    }
}

// ---- the item from the editor ----

TEST(SdkListingItem, SitesShippingInsuranceAndScheduleFollowTheEditor)
{
    ListerEditor e(QLocale(QLocale::English, QLocale::UnitedKingdom));
    fill_australian_listing(e);
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);

    // Each snapshot is read again after a change, so one editor serves several countries. Spain
    // gives site 186, EUR and ES.
    e.type("country_loc_combo", QStringLiteral("Spain"));
    auto spain = submit::sdk_listing_item(e.snapshot(), gb);
    EXPECT_EQ(spain.site_id, 186);
    EXPECT_EQ(spain.item.currency, "EUR");
    EXPECT_EQ(spain.item.country, "ES");
    // With shipping_cost_opt still at 0 from the fill, the item has no shipping part.
    EXPECT_FALSE(spain.item.shipping) << "costs given later";

    e.type("country_loc_combo", QStringLiteral("Canada"));
    // Destination 2 appends the ticked regions after the site's own country; boxes 3 and 6 add
    // Asia and Africa here.
    e.choose("Ship_destination_opt", 2);
    e.tick("other_location_chk", 3);
    e.tick("other_location_chk", 6);
    auto canada = submit::sdk_listing_item(e.snapshot(), gb);
    EXPECT_EQ(canada.item.ship_to_locations, QStringList({"CA", "Asia", "Africa"}));

    e.type("country_loc_combo", QStringLiteral("United Kingdom"));
    e.choose("shipping_cost_opt", 1);
    e.type("Ipurhase_S_and_H_txt", QStringLiteral("3.00"));
    e.type("Ipurhase_Add_ship_txt", QStringLiteral("1.00"));
    e.type("Ipurhase_sales_tax_txt", QStringLiteral("0"));
    // Required insurance of 1.25 gives an insurance amount, written in the item element with the
    // site's currency, GBP for the United Kingdom.
    e.type("insurance_opt_combo", QStringLiteral("Required"));
    e.type("ship_insure_txt", QStringLiteral("1.25"));
    auto uk = submit::sdk_listing_item(e.snapshot(), gb);
    EXPECT_TRUE(uk.problems.isEmpty()) << uk.problems.join(u',').toStdString();
    ASSERT_TRUE(uk.item.shipping);
    ASSERT_TRUE(uk.item.shipping->insurance);
    EXPECT_EQ(uk.item.shipping->insurance->to_plain(), "1.25");
    EXPECT_TRUE(ebayapi::trading_item_element(uk.item).contains(
        QStringLiteral("<ShippingInsuranceCost currencyID=\"GBP\">1.25</ShippingInsuranceCost>")));

    e.choose("Schedule_opt", 1);
    e.schedule(QDate(2031, 7, 14), QTime(9, 30));
    auto scheduled = submit::sdk_listing_item(e.snapshot(), gb);
    EXPECT_EQ(scheduled.item.schedule_time, "2031-07-14T13:30:00.000Z");
}

TEST(SdkListingItem, GermanyIsDeAndAnUnknownSiteIsAProblem)
{
    ListerEditor e;
    fill_australian_listing(e);
    e.type("country_loc_combo", QStringLiteral("Germany"));
    EXPECT_EQ(submit::sdk_listing_item(e.snapshot(), QLocale::c()).item.country, "DE");
    // Japan has no site here, so the listing carries the Country Location (Currency) problem.
    e.type("country_loc_combo", QStringLiteral("Japan"));
    const auto japan = submit::sdk_listing_item(e.snapshot(), QLocale::c());
    EXPECT_TRUE(japan.problems.contains("Country Location (Currency)"));
}

TEST(SdkListingItem, ChoicesBecomeEbaysNames)
{
    ListerEditor e;
    fill_australian_listing(e);
    // The lambda reads the item from a new snapshot on each call, so each expectation sees the
    // boxes as they were typed just before.
    const auto item = [&e] { return submit::sdk_listing_item(e.snapshot(), QLocale::c()).item; };

    // Durations take eBay's names: GTC stays GTC and 30 becomes Days_30. 14, which has no such
    // name, gives no duration and a Duration problem.
    e.type("duration_lst_1", QStringLiteral("GTC"));
    EXPECT_EQ(item().listing_duration, "GTC");
    e.type("duration_lst_1", QStringLiteral("30"));
    EXPECT_EQ(item().listing_duration, "Days_30");
    e.type("duration_lst_1", QStringLiteral("14"));
    EXPECT_FALSE(item().listing_duration) << "a typed duration eBay has no name for";
    EXPECT_TRUE(submit::sdk_listing_item(e.snapshot(), QLocale::c()).problems.contains("Duration (days)"))
        << "nothing is sent without a duration the book holds";
    e.type("duration_lst_1", QStringLiteral("7"));

    // Boxes 9 and 11 are sent as Other and Escrow. The PayPal address is dropped because the
    // PayPal box is not ticked.
    e.tick("payby_chk", 9);
    e.tick("payby_chk", 11);
    e.type("paypal_txt", QStringLiteral("pay@shop.test"));
    EXPECT_EQ(item().payment_methods, QStringList({"Other", "Escrow"}));
    EXPECT_FALSE(item().paypal_email) << "PayPal is not ticked";

    // Display boxes 0 and 1 become BoldTitle and Featured.
    e.tick("display_chk", 0);
    e.tick("display_chk", 1);
    EXPECT_EQ(item().listing_enhancements, QStringList({"BoldTitle", "Featured"}));

    e.choose("Sell_format_opt", 0);
    e.type("Quantity_txt_2", QStringLiteral("1"));
    EXPECT_EQ(item().listing_type, "Chinese");
    e.type("Quantity_txt_2", QStringLiteral("2"));
    EXPECT_EQ(item().listing_type, "Dutch");

    // A Buy It Now of 0 is no price at all; 30 is sent with two decimals.
    e.type("buy_it_now_txt", QStringLiteral("0"));
    EXPECT_FALSE(item().buy_it_now_price);
    e.type("buy_it_now_txt", QStringLiteral("30"));
    EXPECT_EQ(item().buy_it_now_price->to_plain(), "30.00");
}

TEST(FeeQuestion, ListingFeeBecomesTheTotalAndLeavesItsLineEnd)
{
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    // Builds a fee from a name and a plain decimal. The parse result is dereferenced, so only
    // amounts that parse are passed.
    const auto fee = [](const char* name, const char* amount) {
        return ebayapi::ListingFee{QString::fromLatin1(name), *core::Money::parse_plain(QString::fromLatin1(amount))};
    };
    const QString head = QStringLiteral("Listing Fees for this item are as follows: List this item?\n");
    // With no ListingFee, the insertion line is followed by an empty line and no total text.
    EXPECT_EQ(submit::fee_question({fee("InsertionFee", "0.25")}, gb), head + "InsertionFee £0.25\n\n")
        << "no ListingFee: an empty total";
    // The ListingFee becomes the total. The expected text has no line for the 0.00 InsertionFee,
    // only the line end the ListingFee leaves behind.
    EXPECT_EQ(submit::fee_question({fee("ListingFee", "0.75"), fee("InsertionFee", "0.00")}, gb),
              head + "\n\nTotal Listing Fee = £0.75");
    // With the flag true and no ListingFee, the text quotes £0.00; with the flag false, no text is
    // produced at all.
    EXPECT_EQ(submit::new_auction_text("300000000001", {fee("InsertionFee", "0.25")}, gb, true),
              "New auction number is 300000000001 with listing fee of £0.00.");
    EXPECT_FALSE(submit::new_auction_text("300000000001", {fee("InsertionFee", "0.25")}, gb, false));
    // A locale without a currency sign shows the listing's currency code.
    EXPECT_EQ(submit::fee_question({fee("InsertionFee", "0.25"), fee("ListingFee", "0.25")}, QLocale::c(), QStringLiteral("AUD")),
              head + "InsertionFee AUD 0.25\n\n\nTotal Listing Fee = AUD 0.25");
    EXPECT_EQ(submit::new_auction_text("300000000001", {fee("ListingFee", "0.75")}, QLocale::c(), true, QStringLiteral("AUD")),
              "New auction number is 300000000001 with listing fee of AUD 0.75.");
}

// What a box holds decides: empty optional amounts pass, text that is no
// number (or no whole quantity) is named by the caption the user sees.
TEST(SdkListingItem, EmptyOptionalAmountsPassAndTextThatIsNoNumberIsNamed)
{
    struct Case {
        const char* box;
        const char* text;
        const char* problem;  // nullptr: none
    };
    // A quantity must be a whole number that fits: 2.5 is not whole, and 3000000000 is above
    // 2,147,483,647. With the gallery on, an empty picture box is a problem.
    const std::vector<Case> cases{
        {"Reserve_txt_2", "", nullptr},
        {"Reserve_txt_2", "ten pounds", "Reserve Price"},
        {"buy_it_now_txt", "", nullptr},
        {"buy_it_now_txt", "ask", "Buy It Now Price"},
        {"ship_insure_txt", "", nullptr},
        {"ship_insure_txt", "free", "Shipping Insurance Cost"},
        {"Quantity_txt_2", "2.5", "Quantity"},
        {"Quantity_txt_2", "3000000000", "Quantity"},
        {"image_loc_txt_2", "", "Picture URL (a gallery listing needs a picture)"},
    };
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    for (const Case& c : cases) {
        // A new editor for each case, so one case's typing cannot carry over into the next.
        ListerEditor e(gb);
        fill_australian_listing(e);
        // Shipping costs, optional insurance and a gallery picture are turned on so that the
        // insurance and picture boxes are part of the listing.
        e.choose("shipping_cost_opt", 1);
        e.type("Ipurhase_S_and_H_txt", QStringLiteral("3.00"));
        e.type("insurance_opt_combo", QStringLiteral("Optional"));
        e.choose("gallery_opt", 1);
        e.type("image_loc_txt_2", QStringLiteral("https://pics.bitsnbobs.test/lamp.jpg"));
        e.type(c.box, QString::fromLatin1(c.text));
        const auto listing = submit::sdk_listing_item(e.snapshot(), gb);
        EXPECT_EQ(listing.problems, c.problem ? QStringList{QString::fromLatin1(c.problem)} : QStringList{})
            << c.box << " " << c.text;
        // An empty reserve or Buy It Now gives no price rather than a zero price.
        if (!c.problem && QLatin1String(c.box) == QLatin1String("Reserve_txt_2")) {
            EXPECT_FALSE(listing.item.reserve_price) << "an empty reserve is none, not 0";
        }
        if (!c.problem && QLatin1String(c.box) == QLatin1String("buy_it_now_txt")) {
            EXPECT_FALSE(listing.item.buy_it_now_price);
        }
    }
}

TEST(SdkListingItem, CodIsNamedAndGiftServicesAreNotSent)
{
    ListerEditor e;
    fill_australian_listing(e);
    // Boxes 5, 6 and 7 are gift services: they set gift_services_not_sent without adding a problem
    // and leave no Gift element.
    for (int box : {5, 6, 7})
        e.tick("display_chk", box);
    auto listing = submit::sdk_listing_item(e.snapshot(), QLocale::c());
    EXPECT_TRUE(listing.gift_services_not_sent);
    EXPECT_TRUE(listing.problems.isEmpty());
    EXPECT_FALSE(ebayapi::trading_item_element(listing.item).contains("Gift")) << "eBay's item has no gift element";

    // Box 5 of payby_chk is COD, which is refused as a problem.
    e.tick("payby_chk", 5);
    listing = submit::sdk_listing_item(e.snapshot(), QLocale::c());
    EXPECT_EQ(listing.problems, QStringList{QStringLiteral("COD (eBay takes no cash on delivery here)")});
}

// The footer box decides for every road, as for the preview.
TEST(ListingEditorSnapshot, TheFooterBoxDecidesTheFooter)
{
    ListerEditor e;
    fill_australian_listing(e);
    const QString footer = QStringLiteral("<p>Thank you for shopping with Bits'n'Bobs.</p>");
    // The check box decides, not whether a footer exists: ticked gives the footer; unticked gives
    // an empty footer and a description without it.
    auto& box = e.t.w<QCheckBox>(QStringLiteral("footerdescription_chk"));
    box.setChecked(true);
    EXPECT_EQ(e.snapshot(footer).description_footer, footer);
    box.setChecked(false);
    EXPECT_EQ(e.snapshot(footer).description_footer, QString());
    EXPECT_FALSE(submit::sdk_listing_item(e.snapshot(footer), QLocale::c()).item.description->contains("Thank you"));
}

TEST_F(ListingSubmissionTest, TheOlderRoadUploadsTheFilledPictureSlotsWhenPictureServicesIsTicked)
{
    // Two photographs in the first two slots, the third empty, the last three
    // filled: only the two before the empty slot go to eBay.
    QStringList photos;
    // Three small solid-colour JPEGs are written into the book folder so the uploads have real
    // files to send.
    for (const char* name : {"lamp-front.jpg", "lamp-side.jpg", "lamp-base.jpg"}) {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(QColor(190, 150, 70));
        photos << e.t.book.folder() + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(image.save(photos.back(), "JPG"));
    }
    // Slots 0 and 1 hold two photos, slot 2 is NULL and slots 3 to 5 repeat the third photo. The
    // upload stops at the NULL slot, so the front and side photos go and the base photo does not.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET pic_location = ?, pic_location1 = ?, pic_location2 = NULL, "
                                         "pic_location3 = ?, pic_location4 = ?, pic_location5 = ? WHERE rowid = ?"),
                          {photos[0], photos[1], photos[2], photos[2], photos[2], rowid});
    const QString typed = QStringLiteral("https://pics.bitsnbobs.test/victorian-lamp-front.jpg");
    struct Case {
        const char* name;
        bool ticked;
    };
    // Each case resets the row and the editor itself, so the two cases do not depend on each
    // other.
    for (const Case c : {Case{"picture services ticked", true}, Case{"not ticked", false}}) {
        SCOPED_TRACE(c.name);
        // Requests are cleared so the counts cover this case only.
        server.clear_requests();
        e.t.book.db().execute(QStringLiteral("UPDATE seller SET item = NULL, pending = 1 WHERE rowid = ?"), {rowid});
        make_current(rowid);
        // Leaving page 5 and coming back reloads the row into the editor before it is filled.
        window().set_current_page(3);
        window().set_current_page(5);
        fill_australian_listing(e);
        e.key_in("image_loc_txt_2", typed);
        // Box 9 of display_chk is picture services; the third argument sets the tick on or off for
        // the case.
        e.tick("display_chk", 9, c.ticked);

        commands.submission().older_road().post_new_auction_ebaysdk(rowid);

        const auto uploads = server.requests_for("UploadSiteHostedPictures");
        const auto added = server.requests_for("AddItem");
        ASSERT_EQ(added.size(), 1u);
        pugi::xml_document body;
        // The body is parsed with pugixml so the PictureURL children can be read in order.
        ASSERT_TRUE(body.load_string(added[0].body.c_str()));
        const pugi::xml_node request = body.child("request");
        if (c.ticked) {
            ASSERT_EQ(uploads.size(), 2u);
            EXPECT_EQ(uploads[0].attachment_name, "lamp-front.jpg");
            EXPECT_EQ(uploads[1].attachment_name, "lamp-side.jpg");
            const auto hosted = server.state().hosted_pictures;
            ASSERT_EQ(hosted.size(), 2u);
            std::vector<std::string> urls;
            for (const pugi::xml_node url : request.child("PictureDetails").children("PictureURL"))
                urls.push_back(url.text().as_string());
            // Each hosted picture is sent as the fake server's web host plus the path the server
            // stored, in upload order, and no top-level PictureURL remains.
            EXPECT_EQ(urls, (std::vector<std::string>{server.web_host() + hosted[0].first, server.web_host() + hosted[1].first}));
            EXPECT_FALSE(request.child("PictureURL"));
        } else {
            EXPECT_TRUE(uploads.empty());
            EXPECT_FALSE(request.child("PictureDetails"));
            // Without picture services nothing is uploaded, and the typed URL goes out as a
            // top-level PictureURL.
            EXPECT_EQ(std::string(request.child_value("PictureURL")), typed.toStdString());
        }
        EXPECT_FALSE(field("item").toString().isEmpty());
        EXPECT_EQ(field("pending").toInt(), 0);
    }
}

// Three listings added from the list bar, filled and posted one after the
// other, with an older unsubmitted listing at the top of the view: each is
// its own row with its own title, prices and item number.
TEST_F(ListingSubmissionTest, ThreeListingsAddedAndPostedInTurnAreThreeRowsWithTheirOwnPrices)
{
    struct Listing {
        const char* title;
        const char* bid;
        const char* reserve;
        const char* buy_it_now;
        const char* bid_sent;
        const char* reserve_sent;
        const char* buy_it_now_sent;
    };
    // The third listing's amounts use UK grouping and go out as 1250.00 and 1500.00. An empty
    // reserve is left out of the request and stored as NULL.
    const Listing listings[] = {
        {"Brass desk lamp with green glass shade, 1930s, rewired and PAT tested", "25.00", "40.00", "95.00", "25.00", "40.00",
         "95.00"},
        {"Pair of pewter candlesticks, Sheffield hallmark, 22 cm, lightly polished", "12.00", "", "48.50", "12.00", "",
         "48.50"},
        {"Victorian oak writing slope with brass corners and inkwells, key included", "1,250.00", "1,500.00", "", "1250.00",
         "1500.00", ""},
    };
    // The fixture's own row must not take any of the three listings.
    const qint64 older = rowid;
    for (const Listing& l : listings) {
        // List bar item (2, 2) adds a new auction row; the short wait lets the work queued by the
        // click run.
        emit window().ctListBar1().item_clicked(2, 2);
        QTest::qWait(20);
        window().set_current_page(5);
        fill_australian_listing(e);
        e.choose("Sell_format_opt", 0);
        e.type("Quantity_txt_2", QStringLiteral("1"));
        e.key_in("title_txt_2", QLatin1String(l.title));
        e.key_in("Minbid_txt_2", QLatin1String(l.bid));
        e.key_in("Reserve_txt_2", QLatin1String(l.reserve));
        e.key_in("buy_it_now_txt", QLatin1String(l.buy_it_now));
        e.t.w<QPushButton>(QStringLiteral("ctbutton_1")).click();
        window().set_current_page(5);
        ASSERT_TRUE(button(1).isEnabled()) << l.title;
        button(1).trigger();
        QTest::qWait(20);
        // At most one prompt, and if there is one, it is the fee question.
        ASSERT_TRUE(shown().size() <= 1 || shown().back().title == "Additem Fee Charge") << shown().back().text.toStdString();
        shown().clear();
    }

    const auto added = server.requests_for("AddItem");
    ASSERT_EQ(added.size(), 3u);
    // The rows after the older one, in insert order, match the three listings in the order they
    // were posted.
    const auto rows = e.t.book.db().rows(QStringLiteral("SELECT rowid AS rid, Title, Minbid, Reserve, buyitnow, item, pending "
                                                         "FROM seller WHERE rowid > ? ORDER BY rowid"),
                                         {older});
    ASSERT_EQ(rows.size(), 3u);
    std::set<QString> numbers;
    for (std::size_t i = 0; i < 3; ++i) {
        const Listing& l = listings[i];
        const db::Record& r = rows[i];
        EXPECT_EQ(added[i].body_value("//Item/Title"), l.title);
        EXPECT_EQ(added[i].body_value("//Item/StartPrice"), l.bid_sent);
        EXPECT_EQ(added[i].body_value("//Item/ReservePrice"), l.reserve_sent);
        EXPECT_EQ(added[i].body_value("//Item/BuyItNowPrice"), l.buy_it_now_sent);
        EXPECT_EQ(r.value("Title").toString(), QLatin1String(l.title));
        // The stored Minbid is compared with typed_amount in the app's locale, so "1,250.00" is
        // checked through the same reading the box uses.
        EXPECT_EQ(r.value("Minbid").toLongLong(), core::typed_amount(QString::fromLatin1(l.bid), ctx().locale)->units());
        // An empty reserve must leave the column NULL, not zero.
        EXPECT_EQ(r.value("Reserve").isNull(), !*l.reserve);
        EXPECT_EQ(r.value("pending").toInt(), 0);
        EXPECT_FALSE(r.value("item").toString().isEmpty());
        numbers.insert(r.value("item").toString());
    }
    EXPECT_EQ(numbers.size(), 3u) << "each its own item number";
    // The older unsubmitted listing keeps what was typed on it before Add Auction, and no more.
    EXPECT_EQ(e.t.book.db().scalar(QStringLiteral("SELECT Title FROM seller WHERE rowid = ?"), {older}).toString(),
              "Brass & copper lamp");
    EXPECT_TRUE(e.t.book.db().scalar(QStringLiteral("SELECT item FROM seller WHERE rowid = ?"), {older}).isNull());
}

// Amounts typed in the user's locale reach eBay as plain decimals with a
// point and no grouping, on the Trading road and in the stored bulk request
// alike; a text that is no amount is named and nothing is stored or sent.
TEST_F(ListingSubmissionTest, TypedAmountsGoAsPlainDecimalsOnBothRoads)
{
    struct Case {
        QLocale locale;
        const char* bid;
        const char* reserve;
        const char* shipping;
        const char* insurance;
        const char* quantity;
        // Sent; nullptr: refused, naming `refused`.
        const char* bid_sent;
        const char* reserve_sent;
        const char* shipping_sent;
        const char* insurance_sent;
        const char* quantity_sent;
        const char* refused;
        // What the refused box is told, where it is not "must be a (whole) number".
        const char* said = nullptr;
    };
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // German accepts "1.500" as 1500, with the dot as grouping, and US accepts "1,000" as a
    // quantity of 1000. US "1.234,56" and German "1,500.00" mix the separators and are refused.
    // The quantities 2.5 and 3000000000 are refused too, the last with the range message.
    const Case cases[] = {
        {de, "1.234,56", "1.500", "4,90", "2,50", "2", "1234.56", "1500.00", "4.90", "2.50", "2", nullptr},
        {de, "12,50", "", "4.90", "2,5", "1", "12.50", nullptr, "4.90", "2.50", "1", nullptr},
        {us, "12.50", "1,500.00", "4.90", "2.5", "1,000", "12.50", "1500.00", "4.90", "2.50", "1000", nullptr},
        {us, "1.234,56", "", "4.90", "2.50", "1", nullptr, nullptr, nullptr, nullptr, nullptr, "Starting Bid"},
        {de, "12,50", "1,500.00", "4,90", "2,50", "1", nullptr, nullptr, nullptr, nullptr, nullptr, "Reserve Price"},
        {us, "12.50", "", "4.90", "2.50", "2.5", nullptr, nullptr, nullptr, nullptr, nullptr, "Quantity"},
        {us, "12.50", "", "4.90", "2.50", "3000000000", nullptr, nullptr, nullptr, nullptr, nullptr, "Quantity",
         "\"Quantity\" is out of range: it must be a whole number from 0 to 2,147,483,647."},
    };
    for (const Case& c : cases) {
        const std::string name = c.locale.name().toStdString() + " " + c.bid + " " + c.reserve + " " + c.quantity;
        // The app locale changes for each case on the same fixture row, so a refused case corrects
        // its box to 1 before the next case starts.
        ctx().locale = c.locale;
        e.choose("Sell_format_opt", 0);
        e.choose("shipping_cost_opt", 1);
        e.type("insurance_opt_combo", QStringLiteral("Optional"));
        // Left empty, these boxes must be omitted from the stored request, not written as empty
        // elements, as the loop at the end checks.
        e.type("Ipurhase_Sale_tax_loc_combo", QStringLiteral("No Sales Tax"));
        e.type("Ipurhase_Add_ship_txt", QString());
        e.type("Ipurhase_sales_tax_txt", QString());
        // The boxes bound to the row are typed key by key, so the row takes them.
        e.key_in("Minbid_txt_2", QLatin1String(c.bid));
        e.key_in("Reserve_txt_2", QLatin1String(c.reserve));
        e.type("Ipurhase_S_and_H_txt", QLatin1String(c.shipping));
        e.type("ship_insure_txt", QLatin1String(c.insurance));
        e.key_in("Quantity_txt_2", QLatin1String(c.quantity));
        // Counts are taken before both roads, and refused cases must leave them unchanged.
        const qsizetype verified_before = server.requests_for("VerifyAddItem").size();
        const QVariant stored_before = field("Bulk_data");
        e.t.book.prompter.answers = {core::PromptAnswer::No};

        // Validate/Post Listing, then Bulk Listing Item, each a later step of the user's.
        QApplication::processEvents();
        // The fee question is answered No, so only VerifyAddItem is sent; button 2 then stores the
        // bulk request.
        validate();
        const auto verified = server.requests_for("VerifyAddItem");
        QApplication::processEvents();
        preview();
        button(2).trigger();
        const QString stored = field("Bulk_data").toString();

        if (c.refused) {
            EXPECT_EQ(qsizetype(verified.size()), verified_before) << name;
            EXPECT_EQ(field("Bulk_data"), stored_before) << name;
            // Named by each road, once each: Validate and the bulk tag, and the
            // leaving of the box where the keyboard left it as a user does.
            ASSERT_GE(shown().size(), 2u) << name;
            ASSERT_LE(shown().size(), 3u) << name;
            const QString named = c.said ? QString::fromLatin1(c.said)
                                         : QStringLiteral("\"%1\" must be %2.")
                                               .arg(QLatin1String(c.refused),
                                                    c.refused == std::string("Quantity") ? "a whole number" : "a number");
            // Every refusal shows the same text: the caption with "a whole number" for Quantity
            // and "a number" otherwise, unless the case gives its own message.
            for (const auto& s : shown())
                EXPECT_EQ(s.text, named) << name;
            EXPECT_EQ(e.t.w<QLineEdit>(QLatin1String(c.refused == std::string("Quantity") ? "Quantity_txt_2"
                                                      : c.refused == std::string("Starting Bid") ? "Minbid_txt_2" : "Reserve_txt_2"))
                          .text(),
                      QLatin1String(c.refused == std::string("Quantity") ? c.quantity
                                    : c.refused == std::string("Starting Bid") ? c.bid : c.reserve))
                << name << " the typed text stays";
            // Corrected for the next case.
            e.key_in(c.refused == std::string("Quantity") ? "Quantity_txt_2" : c.refused == std::string("Starting Bid") ? "Minbid_txt_2" : "Reserve_txt_2",
                     QStringLiteral("1"));
            shown().clear();
            continue;
        }
        ASSERT_EQ(qsizetype(verified.size()), verified_before + 1) << name;
        const fake_ebay::RecordedRequest& r = verified.back();
        // StartPrice and the other amounts are plain decimals with a point and no grouping,
        // whatever the locale.
        EXPECT_EQ(r.body_value("//Item/StartPrice"), c.bid_sent) << name;
        if (c.reserve_sent)
            EXPECT_EQ(r.body_value("//Item/ReservePrice"), c.reserve_sent) << name;
        else
            EXPECT_EQ(r.body.find("ReservePrice"), std::string::npos) << name << " an empty reserve is left out";
        EXPECT_EQ(r.body_value("//ShippingServiceOptions/ShippingServiceCost"), c.shipping_sent) << name;
        EXPECT_EQ(r.body_value("//ShippingServiceOptions/ShippingInsuranceCost"), c.insurance_sent) << name;
        EXPECT_EQ(r.body_value("//Item/Quantity"), c.quantity_sent) << name;

        ASSERT_EQ(shown().size(), 1u) << name << " " << shown().back().text.toStdString();
        shown().clear();
        // Checks the stored bulk request for an element holding exactly this text.
        const auto element = [&stored](const char* tag, const char* value) {
            return stored.contains(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), QLatin1String(value)));
        };
        EXPECT_TRUE(element("MinimumBid", c.bid_sent)) << name << stored.toStdString();
        if (c.reserve_sent)
            EXPECT_TRUE(element("ReservePrice", c.reserve_sent)) << name;
        else
            EXPECT_FALSE(stored.contains("<ReservePrice>")) << name << " an empty reserve is left out";
        EXPECT_TRUE(element("ShippingHandlingCosts", c.shipping_sent)) << name;
        EXPECT_TRUE(element("InsuranceFee", c.insurance_sent)) << name;
        EXPECT_TRUE(element("Quantity", c.quantity_sent)) << name;
        // Optional boxes left empty must be omitted from the stored request rather than written as
        // empty elements.
        for (const char* empty : {"<Category2></Category2>", "<SubtitleText></SubtitleText>", "<AdditionalShippingCosts></",
                                  "<SalesTaxPercent></"})
            EXPECT_FALSE(stored.contains(QLatin1String(empty))) << name << " " << empty;
    }
}
