/*
 * Drives BulkRun::submit_bulklist_to_ebay_1 over tagged seller rows against the fake eBay server.
 * It checks what was sent, what the book records afterwards, the status bar text and the files
 * written beside the book. BulkRunTest seeds two accounts and four tagged rows whose stored
 * requests all come from one golden request, with the title and the UUID's last two characters
 * replaced. Tests script the fake with failures, canned replies or responders and run once or
 * twice. They compare the result's posted, refused, stopped and page_written with the rows'
 * Bulk_list, item, pending, post_uuid and Bulk_data.
 */
#include "ebayapi/ebay_fixture.h"
#include "submit_fixture.h"

#include "submit/auction_number.h"
#include "submit/bulk_run.h"
#include "submit/listed_uuid.h"
#include "submit/listing_editor_snapshot.h"
#include "submit/request_text.h"
#include "support/book_lock.h"
#include "support/fake_ebay/fake_ebay_responders.h"
#include "support/killed_child.h"
#include "views/sort_order.h"

#include <QDir>
#include <QThread>
#include <QTimeZone>
#include <map>
#include <set>

#include <sys/stat.h>

using namespace gavelry;
using fake_ebay::Failure;
using fake_ebay::FailureMode;

namespace {

// Three tagged rows of "alice" (newest end first: desk tidy, jug, mouse)
// and a tagged row of another account, each with a request of its own UUID,
// as tagging stored them from the rows and alice's preferences (Australia).
class BulkRunTest : public test::EbayFixture {
public:
    // Gives bob a setup row of his own, then fills alice's preferences. Later tests expect some of
    // these in what is sent: the Location, and the footer ending each description.
    BulkRunTest()
    {
        ctx().db_main.execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('bob', 3)"));
        ctx().db_main.execute(QStringLiteral("UPDATE setup SET countrylocation = 15, Location = 'Perth', payoption = 'visa_mc,cod', "
                                             "galleryitem = 1, galleryfeatured = 'y', sell_format = '9', counter_type = '3', "
                                             "gifticon = '1', shipto = 'home', listregionally = '50', usecheckout = 'n', "
                                             "giftwrap = 'y', description_footer = '<p>Thank you!</p>' WHERE Userid = 'alice'"));
        // End times are a day apart. Ordering by end descending therefore sends desk, jug, mouse
        // in that order. Bob's lamp ends last of all but belongs to another account, so it must
        // never be sent.
        add_row(QStringLiteral("Walnut desk tidy"), QStringLiteral("2031-06-09 10:00:00"));
        add_row(QStringLiteral("Pewter jug"), QStringLiteral("2031-06-08 10:00:00"));
        add_row(QStringLiteral("Clockwork mouse"), QStringLiteral("2031-06-07 10:00:00"));
        add_row(QStringLiteral("Other shop's lamp"), QStringLiteral("2031-06-10 10:00:00"), QStringLiteral("bob"));
    }

    // Makes a row's stored request from the golden text. The title goes into the CDATA, and the
    // golden UUID's last two characters are replaced by n padded to two digits, so n = 3 gives a
    // UUID ending in 03. This keeps each row's UUID distinct, so a duplicate-UUID refusal hits
    // only the row that was already listed.
    QString request_for(const QString& title, int n) const
    {
        QString text = QString::fromUtf8(test::golden("fixed_price_australia.xml"));
        text.replace(QStringLiteral("<Title><![CDATA[Brass lamp]]></Title>"),
                     QStringLiteral("<Title><![CDATA[%1]]></Title>").arg(title));
        text.replace(QStringLiteral("00012F0A000AF00D05FF000110ABCDEF"), QStringLiteral("00012F0A000AF00D05FF000110ABCD%1").arg(n, 2, 10, QLatin1Char('0')));
        return text;
    }

    void add_row(const QString& title, const QString& end, const QString& user = QStringLiteral("alice"))
    {
        // A function-level static, so numbering carries on across every fixture built in one
        // process. A row's UUID ending therefore depends on how many rows earlier tests added.
        static int n = 0;
        ++n;
        // Each row goes in tagged (Bulk_list 1), pending, with site 15, a category, quantity 3 and
        // Minbid 250000. The description and picture URL are what a request rebuilt from the row
        // draws on.
        ctx().db_main.execute(QStringLiteral("INSERT INTO seller (username, Title, \"End\", Bulk_list, Bulk_list_siteid, "
                                             "Bulk_data, pending, category_no, Description1, quantity, Minbid, picurl) "
                                             "VALUES (?, ?, ?, 1, 15, ?, 1, '1234', ?, 3, 250000, ?)"),
                              {user, title, end, request_for(title, n), QStringLiteral("Solid brass.\nWorks."),
                               QStringLiteral("https://pics.example.com/lamp.jpg")});
    }

    // Rewrites only the verb inside the stored request. In fees mode the run reads the verb back
    // from Bulk_data to choose between verifying and listing.
    void set_verb(const QString& title, const QString& verb)
    {
        const QString data = row(title).value(QStringLiteral("Bulk_data")).toString();
        ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_data = ? WHERE Title = ?"),
                              {submit::with_verb(data, verb), title});
    }

    // Expects exactly one row per title. Any other count fails the expectation and gives back an
    // empty Record, so the test carries on to report further differences.
    db::Record row(const QString& title)
    {
        const auto rows = ctx().db_main.rows(QStringLiteral("SELECT * FROM seller WHERE Title = ?"), {title});
        EXPECT_EQ(rows.size(), 1u) << title.toStdString();
        return rows.empty() ? db::Record() : rows.front();
    }
    // A stored request whose verb cannot be read gives an empty string, so comparisons with a verb
    // fail plainly.
    QString verb_of(const QString& title) { return submit::request_verb(row(title).value(QStringLiteral("Bulk_data")).toString()).value_or(QString()); }
    // A row still tagged is one the next run will send again.
    bool tagged(const QString& title) { return row(title).value(QStringLiteral("Bulk_list")).toInt() != 0; }

    // Each run uses a fresh BulkRun ordered by end descending, which fixes desk, jug, mouse as the
    // send order for the rows as seeded.
    submit::BulkRunResult run(bool show_fees)
    {
        submit::BulkRun bulk(ctx(), credentials);
        return bulk.submit_bulklist_to_ebay_1(show_fees, views::SortOrder::by_end_desc().sql());
    }

    // Call names in the order the fake keeps its requests, so tests can compare whole sequences
    // such as AddItem, GetItem, AddItem.
    std::vector<std::string> call_names()
    {
        std::vector<std::string> names;
        for (const auto& r : production.requests())
            names.push_back(r.call_name);
        return names;
    }
    // The Title of each request body, used to see which rows were sent and in what order.
    std::vector<std::string> titles_sent()
    {
        std::vector<std::string> titles;
        for (const auto& r : production.requests())
            titles.push_back(r.body_value("/request/Title"));
        return titles;
    }
    QString status() { return book.status_bar.status(); }
};

const QString desk = QStringLiteral("Walnut desk tidy");
const QString jug = QStringLiteral("Pewter jug");
const QString mouse = QStringLiteral("Clockwork mouse");

}

TEST_F(BulkRunTest, FeesModeVerifiesOrListsByTheStoredVerbInViewOrder)
{
    // In fees mode the desk now lists while jug and mouse keep their stored verb and are only
    // verified.
    set_verb(desk, QStringLiteral("AddItem"));
    const auto result = run(true);

    // The desk goes first because it ends last, so the AddItem leads and the two verifications
    // follow.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"AddItem", "VerifyAddItem", "VerifyAddItem"}));
    for (const auto& r : production.requests()) {
        EXPECT_EQ(r.header("X-EBAY-API-SITEID"), "15");
        EXPECT_EQ(r.body_value("/request/RequestToken"), token);
        EXPECT_EQ(r.body_value("/request/Verb"), r.call_name) << "the body's verb matches the call";
    }
    // posted counts verifications as well as the listing: 3 here, though only one item was listed.
    EXPECT_EQ(result.posted, 3);
    EXPECT_FALSE(result.stopped);
    EXPECT_FALSE(tagged(desk));
    EXPECT_EQ(row(desk).value(QStringLiteral("pending")).toInt(), 0);
    EXPECT_EQ(row(desk).value(QStringLiteral("item")).toString(), QStringLiteral("300000000001"));
    // A listed row's stored verb goes back to VerifyAddItem. The verified rows below turn to
    // AddItem and stay tagged, so the next fees run lists what this one verified.
    EXPECT_EQ(verb_of(desk), QStringLiteral("VerifyAddItem"));
    EXPECT_EQ(row(desk).value(QStringLiteral("Length")).toString(), QStringLiteral("7")) << "the duration listed";
    // Listed or verified, each row is in the currency of the site it was sent to.
    for (const QString& title : {desk, jug, mouse})
        EXPECT_EQ(row(title).value(QStringLiteral("currency")).toString(), QStringLiteral("AUD")) << title.toStdString();
    for (const QString& title : {jug, mouse}) {
        EXPECT_TRUE(tagged(title));
        EXPECT_EQ(verb_of(title), QStringLiteral("AddItem"));
        EXPECT_TRUE(row(title).value(QStringLiteral("item")).isNull());
        EXPECT_TRUE(row(title).value(QStringLiteral("Length")).isNull()) << "verified, not listed";
    }
    EXPECT_TRUE(tagged(QStringLiteral("Other shop's lamp"))) << "another account's row is never sent";
    EXPECT_EQ(status(), QStringLiteral("3 Auction/s posted successfully ..... Completed"));

    const QByteArray page = file("validateitem_bulk.html");
    for (const char* text : {"Walnut desk tidy", "Pewter jug", "Clockwork mouse", "0.30", "300000000001"})
        EXPECT_TRUE(page.contains(text)) << text;
    // Every request came from one client port, so the run kept one connection for all its rows.
    std::set<int> connections;
    for (const auto& r : production.requests())
        connections.insert(r.remote_port);
    EXPECT_EQ(connections.size(), 1u) << "one connection for the run";
    QFile book_file(ctx().database_path());
    ASSERT_TRUE(book_file.open(QIODevice::ReadOnly));
    // The raw token must appear nowhere in the book file's bytes, stored requests included.
    EXPECT_FALSE(book_file.readAll().contains(QByteArray::fromStdString(token))) << "the book never holds the token";
    EXPECT_FALSE(file("verify_auction.xml").isEmpty());
}

TEST_F(BulkRunTest, AReplyCutAfterListingStopsTheRunAndARerunListsNothingTwice)
{
    // after = 1 lets the first AddItem through and cuts the reply to the second. The desk is
    // listed and answered; the fake also lists the jug, but its reply never arrives readable.
    production.fail(Failure{.mode = FailureMode::CutXml, .call = "AddItem", .after = 1});
    const auto first = run(false);

    // A cut reply stops the run at once: posted counts only the desk, and the mouse is never sent.
    EXPECT_TRUE(first.stopped);
    EXPECT_EQ(first.posted, 1);
    EXPECT_EQ(titles_sent(), (std::vector<std::string>{"Walnut desk tidy", "Pewter jug"})) << "the mouse is not sent";
    EXPECT_FALSE(tagged(desk));
    EXPECT_TRUE(tagged(jug));
    // With no readable answer the jug keeps no item and keeps its stored verb, so it is still
    // waiting to be sent.
    EXPECT_TRUE(row(jug).value(QStringLiteral("item")).isNull());
    EXPECT_EQ(verb_of(jug), QStringLiteral("VerifyAddItem"));
    EXPECT_TRUE(tagged(mouse));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Error occurred posting auction with title of: Pewter jug ("))) << status().toStdString();
    EXPECT_FALSE(status().contains(QStringLiteral("Completed")));
    EXPECT_TRUE(file("validateitem_bulk.html").contains("Pewter jug"));

    production.clear_requests();
    // The rerun sends the jug again under the same UUID. The fake refuses it as a duplicate and
    // names 300000000002, and the run records that as the jug's listing. This is why refused is 0
    // and posted is 2: the jug and the mouse.
    const auto second = run(false);
    EXPECT_FALSE(second.stopped);
    EXPECT_EQ(second.refused, 0);
    EXPECT_EQ(second.posted, 2);
    // eBay refused the jug's UUID and named the item listed under it.
    EXPECT_FALSE(tagged(jug));
    EXPECT_EQ(row(jug).value(QStringLiteral("item")).toString(), QStringLiteral("300000000002"));
    EXPECT_FALSE(tagged(mouse));
    EXPECT_EQ(status(), QStringLiteral("2 Auction/s posted successfully ..... Completed"));
    // Counting the fake's listings by title proves the two runs together listed each row exactly
    // once.
    std::map<std::string, int> listings;
    for (const auto& item : production.state().items) {
        pugi::xml_document doc;
        doc.load_string(item.xml.c_str());
        ++listings[doc.document_element().child_value("Title")];
    }
    EXPECT_EQ(listings, (std::map<std::string, int>{{"Walnut desk tidy", 1}, {"Pewter jug", 1}, {"Clockwork mouse", 1}}));
}

// The jug was listed but its reply lost; the next run meets eBay's
// duplicate-UUID refusal and records the listing eBay already has.
TEST_F(BulkRunTest, ARefusedUuidIsTheListingEbayAlreadyHas)
{
    // Each case sets whether the refusal names the item and whether the listing still exists. The
    // expected calls follow from that: GetItem when the item is named, GetSellerList to search
    // when it is not, and GetItem again only when the search finds it.
    const struct {
        const char* name;
        bool refusal_names_item;
        bool listing_still_there;
        std::vector<std::string> calls;
        bool recorded;
    } cases[] = {
        // A listing found is recorded as eBay holds it (GetItem).
        {"named in the refusal", true, true, {"AddItem", "AddItem", "GetItem", "AddItem"}, true},
        {"found among the seller's listings", false, true, {"AddItem", "AddItem", "GetSellerList", "GetItem", "AddItem"}, true},
        {"found nowhere", false, false, {"AddItem", "AddItem", "GetSellerList", "AddItem"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlisted again: a listed row holds the times eBay gave it, which order the run.
        ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_list = 1, item = NULL, pending = 1, start = NULL, \"End\" = NULL"));
        // Each case starts the fake with no items and the first id, so the jug's lost listing is
        // always 300000000001.
        production.edit([&](fake_ebay::State& s) {
            s.listed_uuids.clear();
            s.items.clear();
            s.next_item_id = 300000000001;
            s.uuid_refusal_names_item = c.refusal_names_item;
        });
        // The jug's listing as an earlier run left it, reply lost.
        production.fail(Failure{.mode = FailureMode::CutXml, .call = "AddItem"});
        ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_list = 0 WHERE Title <> ?"), {jug});
        ASSERT_TRUE(run(false).stopped);
        // Dropping the fake's items after the cut leaves a listing eBay no longer holds, so the
        // search finds nothing.
        if (!c.listing_still_there)
            production.edit([](fake_ebay::State& s) { s.items.clear(); });
        // Retags alice's rows only, so bob's lamp, untagged above, stays out of the rerun.
        ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_list = 1 WHERE username = 'alice'"));
        production.clear_requests();

        const auto result = run(false);
        // Desk's AddItem comes first, then the jug's refused AddItem and its lookups, then the
        // mouse's AddItem.
        EXPECT_EQ(call_names(), c.calls);
        EXPECT_FALSE(result.stopped);
        // When nothing is found the jug counts as refused and stays tagged and pending. The page
        // then shows eBay's duplicate-UUID message instead of a number.
        EXPECT_EQ(result.posted, c.recorded ? 3 : 2);
        EXPECT_EQ(result.refused, c.recorded ? 0 : 1);
        EXPECT_EQ(tagged(jug), !c.recorded);
        EXPECT_EQ(row(jug).value(QStringLiteral("item")).toString(), c.recorded ? QStringLiteral("300000000001") : QString());
        EXPECT_EQ(row(jug).value(QStringLiteral("pending")).toInt(), c.recorded ? 0 : 1);
        const QByteArray page = file("validateitem_bulk.html");
        EXPECT_TRUE(page.contains(c.recorded ? "300000000001" : "Duplicate UUID used")) << page.toStdString();
    }
}

TEST_F(BulkRunTest, ABookThatCannotBeReadOrWrittenStopsTheRunNotTheProgram)
{
    // The tagged rows cannot be read: nothing is sent.
    submit::BulkRun broken(ctx(), credentials);
    // An ORDER BY naming no column makes the query for tagged rows fail before any call. There is
    // no row in hand, so the status has an empty title: "title of:  (" with two spaces.
    const auto unread = broken.submit_bulklist_to_ebay_1(true, QStringLiteral("ORDER BY no_such_column"));
    EXPECT_TRUE(unread.stopped);
    EXPECT_TRUE(production.requests().empty());
    EXPECT_TRUE(status().startsWith(QStringLiteral("Error occurred posting auction with title of:  ("))) << status().toStdString();

    // eBay's clock cannot be stored from the first reply: its answer is read
    // all the same, and the row in hand stops the run saying what eBay did.
    ctx().clock_offset_taken = false;
    {
        // With clock_offset_taken false, the first reply's time has to be stored. The lock held
        // here blocks that write, so the desk is verified by eBay but stays tagged, and only that
        // one request goes out.
        const test::HeldBookLock other(book.path());
        const auto locked = run(true);
        EXPECT_TRUE(locked.stopped);
    }
    EXPECT_EQ(production.requests().size(), 1u);
    EXPECT_TRUE(tagged(desk));
    EXPECT_EQ(status(), submit::bulk_post_error_text(desk, QStringLiteral("eBay verified the listing, but the book could not "
                                                                          "record it: the book is in use by another program.")));
    EXPECT_FALSE(ctx().clock_offset_taken) << "the next reply measures it";
}

TEST_F(BulkRunTest, AControlCharacterInATitleOrAnEbayMessageStillGivesAPage)
{
    // Characters 0x01 and 0x0b cannot appear in XML 1.0 text. The check below expects them
    // dropped, leaving "Clockwork mouse with key".
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET Title = ? WHERE Title = ?"),
                          {QStringLiteral("Clockwork mouse\x01 with key\x0b"), mouse});
    production.edit([](fake_ebay::State& s) {
        // The message holds a raw control byte, a character reference to one, and a byte that is
        // not UTF-8. The first two are expected dropped and the last turned into U+FFFD. Dropping
        // the first leaves two spaces, hence the "Quantity  adjusted" check.
        s.canned_replies["VerifyAddItem"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><eBay><EBayTime>2031-06-02 23:40:10</EBayTime><Errors><Error>"
            "<Code>21917091</Code><SeverityCode>1</SeverityCode><LongMessage>Quantity \x02 adjusted &#x1; \xff here.</LongMessage>"
            "</Error></Errors></eBay>";
    });
    const auto result = run(true);
    EXPECT_TRUE(result.page_written);
    const QByteArray html = file("validateitem_bulk.html");
    EXPECT_TRUE(html.contains("Clockwork mouse with key")) << html.toStdString();
    EXPECT_TRUE(html.contains("Quantity  adjusted")) << html.toStdString();
    EXPECT_TRUE(html.contains("\xef\xbf\xbd here.")) << html.toStdString();
}

// Every row's reply carries an attribute name of two colons (the bulk
// results fuzzer's finding), which the reply reader takes as XML: the page
// is made all the same, each row with its refusal.
TEST_F(BulkRunTest, AReplyWithANameNoNamespaceReaderTakesStillGivesAPage)
{
    QFile seed(QStringLiteral(BULK_RESULTS_SEEDS_DIR "/attribute_name_no_xml_name.xml"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    // The seed is read once and captured by value, so every VerifyAddItem in the run gets the same
    // bytes and all three rows carry the two-colon name.
    production.edit([reply = seed.readAll().toStdString()](fake_ebay::State& s) { s.canned_replies["VerifyAddItem"] = reply; });
    const auto result = run(true);

    EXPECT_TRUE(result.page_written) << status().toStdString();
    const QByteArray html = file("validateitem_bulk.html");
    for (const char* text : {"Walnut desk tidy", "Pewter jug", "Clockwork mouse", "uByRequestAppI8.A"})
        EXPECT_TRUE(html.contains(text)) << text;
}

TEST_F(BulkRunTest, AReplyWithANameXmlDoesNotAllowStopsTheRunAndThePageKeepsTheRowsBefore)
{
    // The jug's answer names a fee with broken UTF-8 and a no-break space.
    const fake_ebay::Responder built_in = fake_ebay::built_in_responders().at("VerifyAddItem");
    // The built-in responder still answers the desk and the mouse, so only the jug's reply is
    // replaced.
    production.set_responder("VerifyAddItem", [built_in](const fake_ebay::Call& call, fake_ebay::State& state) {
        if (call.value("Title") != "Pewter jug")
            return built_in(call, state);
        // These element names stop the run, unlike the two-colon attribute of the test above.
        // posted stays 1 for the desk, the jug keeps its tag and verb, and the mouse is named on
        // the page as not sent.
        return fake_ebay::Reply{200, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><eBay><EBayTime>2031-06-02 23:40:10</EBayTime><Item><Id>0</Id>"
                                     "<Fees><ListingFee>0.30</ListingFee><Fee\xff\xfe>0.00</Fee\xff\xfe><a\xc2\xa0" "b>0.00</a\xc2\xa0" "b></Fees>"
                                     "</Item></eBay>"};
    });
    const auto result = run(true);

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.posted, 1);
    ASSERT_TRUE(result.page_written) << status().toStdString();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Error occurred posting auction with title of: Pewter jug (")))
        << status().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("eBay's answer came cut off or unreadable"))) << status().toStdString();
    const QByteArray page = file("validateitem_bulk.html");
    for (const char* text : {"Walnut desk tidy", "0.30", "Pewter jug", "answer came cut off or unreadable."})
        EXPECT_TRUE(page.contains(text)) << text;
    EXPECT_TRUE(page.contains("not sent: the run stopped at Pewter jug")) << page.toStdString();
    EXPECT_EQ(titles_sent(), (std::vector<std::string>{desk.toStdString(), jug.toStdString()})) << "the run stopped at the jug";
    EXPECT_TRUE(tagged(jug));
    EXPECT_EQ(verb_of(jug), QStringLiteral("VerifyAddItem"));
}

TEST_F(BulkRunTest, AnAnswerThatIsNoReplyChangesNothingAndStopsTheRun)
{
    struct Case {
        const char* name;
        FailureMode mode;
        bool show_fees;
    };
    // An HTML page and an empty body both count as no reply, and each case runs in a different
    // mode. Either way the desk stays tagged, its stored request is unchanged byte for byte, and
    // the jug is never sent.
    for (const Case& c : {Case{"html page", FailureMode::HtmlPage, false}, Case{"empty body", FailureMode::EmptyBody, true}}) {
        SCOPED_TRACE(c.name);
        // Requests are cleared per case, so the single request counted below is that case's desk
        // alone.
        production.clear_requests();
        production.fail(Failure{.mode = c.mode});
        const QString before = row(desk).value(QStringLiteral("Bulk_data")).toString();
        const auto result = run(c.show_fees);

        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(production.requests().size(), 1u) << "the next row is not sent";
        EXPECT_TRUE(tagged(desk));
        EXPECT_EQ(row(desk).value(QStringLiteral("Bulk_data")).toString(), before);
        EXPECT_EQ(verb_of(desk), QStringLiteral("VerifyAddItem"));
        EXPECT_TRUE(status().startsWith(QStringLiteral("Error occurred posting auction with title of: Walnut desk tidy (")));
    }
}

TEST_F(BulkRunTest, TitlesShowAsTextOnTheResultsPage)
{
    // The title holds markup and a CDATA terminator, so it must be escaped in both the xml and the
    // html it is shown in.
    const QString title = QStringLiteral("Clockwork mouse <script>alert(1)</script> ]]>");
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET Title = ? WHERE Title = ?"), {title, mouse});
    ASSERT_FALSE(run(true).stopped);

    const QByteArray xml = file("validateitem_bulk.xml");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
    // The kept xml must parse and must name its stylesheet in the processing instruction.
    EXPECT_TRUE(xml.contains("<?xml-stylesheet href='validateitem_bulk.xsl' type='text/xsl'?>"));
    const QByteArray html = file("validateitem_bulk.html");
    // ]]> showing as ]]&gt; means the title went out as escaped text and not inside a CDATA
    // section it would have closed.
    EXPECT_TRUE(html.contains("Clockwork mouse &lt;script&gt;alert(1)&lt;/script&gt; ]]&gt;")) << html.toStdString();
    EXPECT_FALSE(html.contains("<script"));
}

TEST_F(BulkRunTest, ARefusalLeavesItsRowAndTheRunGoesOn)
{
    // The jug's category was emptied after it was tagged: eBay would refuse
    // it, so it is named and not sent.
    const QString data = row(jug).value(QStringLiteral("Bulk_data")).toString();
    // Only the row's category column is emptied, not its stored request. The checks below expect
    // Bulk_data unchanged, while the jug is refused by name before any send.
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET category_no = NULL WHERE Title = ?"), {jug});
    const auto result = run(true);

    EXPECT_EQ(result.posted, 2);
    EXPECT_EQ(result.refused, 1);
    // A refused row keeps its verb and stored bytes. The mouse, verified after it, turns to
    // AddItem as usual.
    EXPECT_EQ(verb_of(jug), QStringLiteral("VerifyAddItem"));
    EXPECT_EQ(row(jug).value(QStringLiteral("Bulk_data")).toString(), data);
    EXPECT_EQ(verb_of(mouse), QStringLiteral("AddItem"));
    EXPECT_TRUE(file("validateitem_bulk.html").contains("not sent; these fields hold no value eBay can take: Category"));
    // The run went to its end: the closing text is set all the same.
    EXPECT_EQ(status(), QStringLiteral("2 Auction/s posted successfully ..... Completed"));
}

// eBay's refusal reads on the results page and the status bar as on every
// road: "Error", eBay's code, "eBay refused the call." and eBay's words; a
// row whose earlier post got no answer also says that post may have listed it.
TEST_F(BulkRunTest, ARefusalGivesEbaysCodeAndAnEarlierPostThatMayHaveListed)
{
    // The jug's earlier post got no answer: its attempt is kept.
    const QString kept = submit::request_uuid(row(jug).value(QStringLiteral("Bulk_data")).toString()).value_or(QString());
    // post_uuid holding the request's own UUID marks an earlier attempt that got no answer, and
    // only the jug gets one.
    ASSERT_FALSE(kept.isEmpty());
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET post_uuid = ? WHERE Title = ?"), {kept, jug});
    // times = -1 makes every AddItem get error 240, so all three rows are refused and the page
    // carries the message three times.
    production.fail(Failure{.mode = FailureMode::EbayError, .call = "AddItem", .times = -1, .error_code = "240",
                            .short_message = "The item cannot be listed or modified.",
                            .long_message = "The title or description may contain improper words."});
    const auto result = run(false);

    EXPECT_EQ(result.refused, 3);
    const QString page = QString::fromUtf8(file("validateitem_bulk.html"));
    EXPECT_EQ(page.count(QStringLiteral("Error 240: eBay refused the call. The title or description may contain improper words.")), 3)
        << page.toStdString();
    const QString earlier = QStringLiteral("An earlier post of this listing got no answer and may have listed it");
    EXPECT_EQ(page.count(earlier), 1) << "only the jug had an earlier post";
}

// A run that reaches no server sent nothing: the page says so in the
// program's words, never as a lost answer eBay may have acted on, and the
// rows keep no attempt.
TEST_F(BulkRunTest, NoServerSendsNothingAndSaysSo)
{
    // Port 1 on loopback refuses the connection, and a .invalid host never resolves. This covers
    // both wordings the page may use.
    for (const char* endpoint : {"http://127.0.0.1:1/ws/api.dll", "https://api.gavelry-test.invalid/ws/api.dll"}) {
        SCOPED_TRACE(endpoint);
        book.settings.set(ebayapi::setting::production_endpoint, QString::fromLatin1(endpoint));
        const auto result = run(false);

        EXPECT_TRUE(result.stopped);
        const QString page = QString::fromUtf8(file("validateitem_bulk.html"));
        EXPECT_TRUE(page.contains(QStringLiteral("The call did not reach eBay: nothing was sent."))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("The server could not be reached.")) ||
                    page.contains(QStringLiteral("The server's name could not be found.")))
            << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("may have"))) << page.toStdString();
        // post_uuid stays null, since a call that never left cannot have listed anything.
        EXPECT_TRUE(row(desk).value(QStringLiteral("post_uuid")).isNull());
        EXPECT_TRUE(tagged(desk));
    }
}

// lastrequest.xml and verify_auction.xml, written for every row through
// files kept open for the run, hold its last request and reply when it
// ends: the request as eBay received it with the token masked, each followed
// by a line end, for the user alone, and no copy of either left beside them.
TEST_F(BulkRunTest, TheRunLeavesItsLastRequestAndReplyMaskedForTheUserAlone)
{
    ASSERT_EQ(run(false).posted, 3);

    const auto sent = production.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back().body_value("/request/Title"), mouse.toStdString());
    QByteArray expected = QByteArray::fromStdString(sent.back().body);
    // The fixture's token holds <, > and &, so in the body it appears escaped. The mask replaces
    // that escaped form with ****.
    const QByteArray escaped_token = "AgAAAA&lt;tok&gt;&amp;en+/x==";
    ASSERT_TRUE(expected.contains("<RequestToken>" + escaped_token + "</RequestToken>"));
    expected.replace(escaped_token, "****");
    // The file is the last row's body byte for byte, apart from the mask, followed by CRLF.
    EXPECT_EQ(file("lastrequest.xml"), expected + "\r\n");

    const QByteArray reply = file("verify_auction.xml");
    const QString item = row(mouse).value(QStringLiteral("item")).toString();
    ASSERT_FALSE(item.isEmpty());
    EXPECT_TRUE(reply.contains("<eBay")) << reply.toStdString();
    EXPECT_TRUE(reply.contains(item.toUtf8())) << "the reply to the last row";
    EXPECT_TRUE(reply.endsWith("\r\n"));

    for (const char* name : {"lastrequest.xml", "verify_auction.xml"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(book.folder() + QLatin1Char('/') + QLatin1String(name)).constData(), &st), 0) << name;
        // Masking with 07777 keeps the setuid, setgid and sticky bits too, so 0600 means owner
        // read and write and nothing else.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
    // Hidden and system files are listed too, so a dot-named copy would still be found.
    const QStringList left = QDir(book.folder()).entryList({QStringLiteral("*.xml.~*")}, QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

// The child of the crash test below: a bulk run's two files kept open and
// written for two rows beside the book it is given, killed part way.
TEST(KilledBulkRun, CrashChildWritesTillKilled)
{
    // Outside a child task the test skips. It does its work only when started by the crash test
    // below.
    if (test::child_task().isEmpty())
        GTEST_SKIP() << "run by BulkRunTest.TheCopiesAKilledRunLeftGoWithTheNextRun";
    const QString folder = qEnvironmentVariable("GAVELRY_CRASH_FOLDER");
    ebayapi::SecretMask mask;
    ebayapi::DiagnosticFile request(folder + QStringLiteral("/lastrequest.xml"));
    ebayapi::DiagnosticFile reply(folder + QStringLiteral("/verify_auction.xml"));
    // Both files are written before tell_parent, so each holds content by the time the parent
    // kills this process.
    for (int row = 0; row < 2; ++row) {
        request.write(QStringLiteral("<AddItemRequest>%1</AddItemRequest>").arg(row), mask);
        reply.write(QStringLiteral("<AddItemResponse>%1</AddItemResponse>").arg(row), mask);
    }
    test::tell_parent("written");
    // Sleeps far longer than the parent waits, so the process ends by being killed, which the
    // parent asserts through child.killed.
    QThread::sleep(120);
}

// A run killed part way leaves the copies of lastrequest.xml and
// verify_auction.xml beside the book, named with its process; the next run
// removes them and leaves none of its own.
TEST_F(BulkRunTest, TheCopiesAKilledRunLeftGoWithTheNextRun)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("GAVELRY_CRASH_FOLDER"), book.folder());
    // Runs the child test above in its own process with the book's folder in its environment, and
    // kills it once it prints written.
    const test::KilledChild child =
        test::run_child_until(QStringLiteral("KilledBulkRun.CrashChildWritesTillKilled"), QStringLiteral("bulk run"), env, "written");
    ASSERT_TRUE(child.killed) << child.output.toStdString();
    const auto copies = [this] { return QDir(book.folder()).entryList({QStringLiteral("*.xml.~*")}, QDir::Files | QDir::Hidden | QDir::System); };
    // The killed child leaves one copy per file, two in all, matching the *.xml.~* pattern.
    ASSERT_EQ(copies().size(), 2) << "the killed run's copies";

    // A full run must remove the stale copies and still end with the mouse's reply in
    // verify_auction.xml.
    ASSERT_EQ(run(false).posted, 3);
    EXPECT_TRUE(copies().isEmpty()) << copies().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(file("verify_auction.xml").contains(row(mouse).value(QStringLiteral("item")).toString().toUtf8()));
}

// A keyring may take a round trip a secret: the run asks once, not a row.
TEST_F(BulkRunTest, TheAccountsSecretsAreReadOnceARun)
{
    // Wraps the fixture's credentials and counts each lookup. The comma operator bumps the count
    // and then forwards the call.
    struct Counting final : ebayapi::CredentialSource {
        explicit Counting(const ebayapi::CredentialSource& to) : to(to) {}
        QString ebay_token(const QString& userid) const override { return ++asked, to.ebay_token(userid); }
        QString ebay_password(const QString& userid) const override { return ++asked, to.ebay_password(userid); }
        const ebayapi::CredentialSource& to;
        mutable int asked = 0;
    } counting(credentials);
    submit::BulkRun bulk(ctx(), counting);
    const auto result = bulk.submit_bulklist_to_ebay_1(false, views::SortOrder::by_end_desc().sql());

    EXPECT_EQ(result.posted, 3);
    EXPECT_EQ(production.requests().size(), 3u);
    // One token and one password for three rows shows both are read once a run, not once per
    // request.
    EXPECT_EQ(counting.asked, 2) << "a token and a password";
}

// Requests stored by an earlier version carry the program's notes as
// comments. Each request is made again from the book: what eBay gets, and
// what the book keeps, ends as the request is written, with the footer in
// the description; the gift services ticked when the run starts are told to
// the seller on the page. The jug's description quotes a note, and is sent
// as typed.
TEST_F(BulkRunTest, ProgramNotesGoToTheSellerAndNeverToEbay)
{
    // The gift note in comment form, to be planted inside each stored request.
    const QString gift_note = QStringLiteral("<!--") + submit::gift_services_not_sent + QStringLiteral("-->");
    for (const QString& title : {desk, jug, mouse}) {
        QString older = row(title).value(QStringLiteral("Bulk_data")).toString();
        // Both notes go just before the closing request tag, each followed by CRLF.
        older.insert(older.lastIndexOf(QStringLiteral("</request>")),
                     gift_note + QStringLiteral("\r\n") + submit::description_footer_note() + QStringLiteral("\r\n"));
        ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_data = ? WHERE Title = ?"), {older, title});
    }
    const QString quoted = QStringLiteral("Solid brass. ") + gift_note;
    // The jug's own description quotes the note, so that text must still reach eBay inside its
    // Description while every planted comment is dropped.
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET Description1 = ? WHERE Title = ?"), {quoted, jug});
    // With gift wrap ticked when the run starts, each row's Note on the page is
    // gift_services_not_sent. Unticked, the Note is empty, though the stored requests hold the
    // same comments in both cases.
    const struct {
        const char* name;
        const char* giftwrap;
        QString note;
    } cases[] = {{"gift wrap ticked", "y", submit::gift_services_not_sent}, {"gift wrap unticked since", "n", QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().db_main.execute(QStringLiteral("UPDATE setup SET giftwrap = ? WHERE Userid = 'alice'"), {QLatin1String(c.giftwrap)});
        // Each case resets the verbs, since the first case's verifications turn every row to
        // AddItem.
        for (const QString& title : {desk, jug, mouse})
            set_verb(title, QStringLiteral("VerifyAddItem"));
        production.clear_requests();
        ASSERT_FALSE(run(true).stopped);

        const auto sent = production.requests_for("VerifyAddItem");
        ASSERT_EQ(sent.size(), 3u);
        for (const auto& r : sent) {
            SCOPED_TRACE(r.body_value("/request/Title"));
            // Each body ends with <Version>2</Version>, CRLF and the closing tag, so nothing
            // planted is left after the last field.
            EXPECT_TRUE(QString::fromStdString(r.body).endsWith(QStringLiteral("<Version>2</Version>\r\n</request>"))) << r.body;
            EXPECT_EQ(r.body.find("<!--Description footer added-->"), std::string::npos) << r.body;
            const std::string description = r.body_value("/request/Description");
            EXPECT_TRUE(QString::fromStdString(description).endsWith(QStringLiteral("<p>Thank you!</p>"))) << description;
            const bool quotes = r.body_value("/request/Title") == jug.toStdString();
            EXPECT_EQ(description.find(gift_note.toStdString()) != std::string::npos, quotes) << description;
            EXPECT_EQ(r.body.find(gift_note.toStdString()) != std::string::npos, quotes) << r.body;
            // GiftWrap is sent empty or not at all, whatever Setup holds.
            EXPECT_EQ(r.body_value("/request/GiftWrap"), "");
        }
        const QByteArray xml = file("validateitem_bulk.xml");
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
        std::map<std::string, std::string> notes;
        for (const pugi::xml_node item : doc.child("eBay").children("Item"))
            notes[item.child_value("Title")] = item.child_value("Note");
        const std::string note = c.note.toStdString();
        EXPECT_EQ(notes, (std::map<std::string, std::string>{{desk.toStdString(), note}, {jug.toStdString(), note}, {mouse.toStdString(), note}}));
        // The jug is skipped here because its quoted description holds <!-- and is kept as typed.
        for (const QString& title : {desk, mouse}) {
            const QString kept = row(title).value(QStringLiteral("Bulk_data")).toString();
            EXPECT_FALSE(kept.contains(QStringLiteral("<!--"))) << kept.toStdString();
            EXPECT_TRUE(kept.endsWith(QStringLiteral("<Version>2</Version>\r\n</request>"))) << kept.toStdString();
        }
    }
}

// The book is in use by another program when the run writes what eBay did
// with the first row: the page and the status name the number eBay gave and
// say that the book could not record it, and the rows not sent are named.
// Once the book is free the next run records the listing eBay has, under
// the UUID the row kept, and lists nothing twice.
TEST_F(BulkRunTest, ABookInUseWhenTheRunWritesNamesWhatEbayListedAndTheRowsNotSent)
{
    // With the clock offset already taken there is no clock write. The first write the lock blocks
    // is therefore the desk's listing, which the status reports with eBay's number.
    ctx().clock_offset_taken = true;
    {
        const test::HeldBookLock other(book.path());
        const auto locked = run(false);
        EXPECT_TRUE(locked.stopped);
        EXPECT_EQ(locked.posted, 0);
    }
    // Only the desk went out, since the run stops at the first row it cannot record.
    EXPECT_EQ(titles_sent(), (std::vector<std::string>{desk.toStdString()}));
    const QString listed = QStringLiteral("eBay listed the item as number 300000000001, but the book could not record it: "
                                          "the book is in use by another program.");
    EXPECT_EQ(status(), submit::bulk_post_error_text(desk, listed));
    const QByteArray page = file("validateitem_bulk.html");
    // The page's Item # cell shows eBay's number even though the row's item column stays null.
    EXPECT_TRUE(page.contains("<td>300000000001</td>")) << "the row's Item # is eBay's number\n" << page.toStdString();
    for (const QString& text : {listed, QStringLiteral("not sent: the run stopped at Walnut desk tidy"), jug, mouse})
        EXPECT_TRUE(page.contains(text.toUtf8())) << text.toStdString() << "\n" << page.toStdString();
    for (const QString& title : {desk, jug, mouse}) {
        EXPECT_TRUE(tagged(title)) << title.toStdString();
        EXPECT_TRUE(row(title).value(QStringLiteral("item")).isNull()) << title.toStdString();
    }

    production.clear_requests();
    // The desk kept its UUID, so this run records the listing eBay already holds under it. The
    // checks below expect 300000000001 on the desk and one listing per title on the fake.
    const auto second = run(false);
    EXPECT_FALSE(second.stopped);
    EXPECT_EQ(second.posted, 3);
    EXPECT_EQ(row(desk).value(QStringLiteral("item")).toString(), QStringLiteral("300000000001"));
    EXPECT_FALSE(tagged(desk));
    std::map<std::string, int> listings;
    for (const auto& item : production.state().items) {
        pugi::xml_document doc;
        doc.load_string(item.xml.c_str());
        ++listings[doc.document_element().child_value("Title")];
    }
    EXPECT_EQ(listings, (std::map<std::string, int>{{desk.toStdString(), 1}, {jug.toStdString(), 1}, {mouse.toStdString(), 1}}));
}

// The rows changed after they were tagged: each request goes as its row
// and the account's preferences stand when the run starts, under the UUID
// it was tagged with; a row that now holds no starting bid is named on the
// page and not sent, and keeps what it holds.
TEST_F(BulkRunTest, EachRowIsSentAsItStandsWhenTheRunStarts)
{
    // The UUID the desk was tagged with, which must still be the one sent after the row changes.
    const QString uuid = submit::request_uuid(row(desk).value(QStringLiteral("Bulk_data")).toString()).value_or(QString());
    ASSERT_FALSE(uuid.isEmpty());
    // Money is stored in ten-thousandths: Minbid 312500 goes out as 31.25 and Reserve 400000 as
    // 40.00. category_no2 '0' and buyitnow 0 leave Category2 and BuyItNowPrice out of the request.
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET Minbid = 312500, Length = '10', quantity = 1, category_no2 = '0', "
                                         "buyitnow = 0, Reserve = 400000 WHERE Title = ?"),
                          {desk});
    // A null Minbid gets the jug refused before sending, with the page naming the Starting Bid
    // field and its Bulk_data left as it was.
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET Minbid = NULL WHERE Title = ?"), {jug});
    // A Setup change made after tagging still reaches the request, as the Location Fremantle check
    // shows.
    ctx().db_main.execute(QStringLiteral("UPDATE setup SET Location = 'Fremantle' WHERE Userid = 'alice'"));
    const QString jug_data = row(jug).value(QStringLiteral("Bulk_data")).toString();
    const auto result = run(false);

    EXPECT_EQ(titles_sent(), (std::vector<std::string>{desk.toStdString(), mouse.toStdString()}));
    EXPECT_EQ(result.refused, 1);
    const auto sent = production.requests_for("AddItem");
    ASSERT_EQ(sent.size(), 2u);
    const std::pair<const char*, std::string> desk_sent[] = {
        {"/request/MinimumBid", "31.25"}, {"/request/ReservePrice", "40.00"}, {"/request/Duration", "10"},
        {"/request/Quantity", "1"},       {"/request/Location", "Fremantle"}, {"/request/UUID", uuid.toStdString()},
    };
    for (const auto& [path, value] : desk_sent)
        EXPECT_EQ(sent[0].body_value(path), value) << path;
    for (const char* absent : {"<Category2>", "<BuyItNowPrice>"})
        EXPECT_EQ(sent[0].body.find(absent), std::string::npos) << absent;
    // The desk's columns stay as edited, and its Bulk_data is rewritten to hold the MinimumBid
    // that was sent.
    EXPECT_EQ(row(desk).value(QStringLiteral("Length")).toString(), "10");
    EXPECT_EQ(row(desk).value(QStringLiteral("Minbid")).toLongLong(), 312500);
    EXPECT_TRUE(row(desk).value(QStringLiteral("Bulk_data")).toString().contains(QStringLiteral("<MinimumBid>31.25</MinimumBid>")));

    EXPECT_TRUE(tagged(jug));
    EXPECT_EQ(row(jug).value(QStringLiteral("Bulk_data")).toString(), jug_data);
    EXPECT_TRUE(file("validateitem_bulk.html").contains("Starting Bid")) << file("validateitem_bulk.html").toStdString();
}

// A row tagged before rows kept their own preferences, with the footer box
// ticked, still ends with the account's footer when Setup changed it since.
TEST_F(BulkRunTest, AnOlderTaggedRowKeepsItsFooterTickWhenSetupChangesTheFooter)
{
    // Only the footer text changes after tagging. The run is expected to send three AddItem calls,
    // each description ending with the new footer.
    ctx().db_main.execute(QStringLiteral("UPDATE setup SET description_footer = ? WHERE Userid = 'alice'"),
                          {QStringLiteral("<p>Posted from Perth within two working days.</p>")});
    run(false);
    const auto sent = production.requests_for("AddItem");
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& request : sent) {
        SCOPED_TRACE(request.body_value("/request/Title"));
        QString description = QString::fromStdString(request.body_value("/request/Description"));
        // Carriage returns are removed before comparing, so the check holds whether line ends go
        // out as CRLF or LF.
        EXPECT_EQ(description.remove(QLatin1Char('\r')),
                  QStringLiteral("Solid brass.\nWorks.<p>Posted from Perth within two working days.</p>"));
    }
}

TEST_F(BulkRunTest, TheFirstReplyMeasuresTheClockAndAnItemWithoutIdSetsNoNumber)
{
    // With the book's clock at 17:05 and eBay's time 23:40:10 on the same day, the test expects 6
    // stored as the hour difference.
    book.clock.set(QDateTime(QDate(2031, 6, 2), QTime(17, 5)));
    ctx().clock_offset_taken = false;
    production.edit([](fake_ebay::State& s) {
        s.official_time = "2031-06-02T23:40:10.000Z";
        // The AddItem reply has an Item with no Id. The desk is untagged as listed, but no number
        // is set.
        s.canned_replies["AddItem"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><eBay><EBayTime>2031-06-02 23:40:10</EBayTime>"
                                      "<Item><StartTime>2031-06-02 23:40:10</StartTime><Fees><ListingFee>0.30</ListingFee></Fees>"
                                      "</Item></eBay>";
    });
    set_verb(desk, QStringLiteral("AddItem"));
    ASSERT_FALSE(run(true).stopped);

    EXPECT_EQ(ctx().db_main.scalar(QStringLiteral("SELECT Ebay_hour_difference FROM Misc")).toInt(), 6);
    // from_date_string takes eBay's time text exactly as given.
    EXPECT_EQ(ctx().from_date_string, QStringLiteral("2031-06-02 23:40:10"));
    EXPECT_FALSE(tagged(desk));
    EXPECT_TRUE(row(desk).value(QStringLiteral("item")).isNull());
}

TEST(AuctionNumber, ReadsTheLastIdOfTheFirstItemAndLeavesAnUnreadableTimeAlone)
{
    test::TempBook book;
    core::AppContext& ctx = book.context();
    ctx.clock_offset_taken = false;
    ctx.db_main.execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = 2"));
    pugi::xml_document doc;
    // Two Ids in the first Item plus a second Item: the expected 456 shows the last Id of the
    // first Item wins. The time "soon" cannot be read, so the stored difference stays 2 and the
    // offset is still to be taken.
    doc.load_string("<eBay><EBayTime>soon</EBayTime><Item><Title>x</Title><Id>123</Id><Id>456</Id></Item><Item><Id>9</Id></Item></eBay>");
    const auto facts = submit::get_auction_number(ctx, doc);

    EXPECT_EQ(facts.item_number, QStringLiteral("456"));
    EXPECT_EQ(ctx.db_main.scalar(QStringLiteral("SELECT Ebay_hour_difference FROM Misc")).toInt(), 2);
    EXPECT_FALSE(ctx.clock_offset_taken) << "the next reply measures again";

    pugi::xml_document other;
    // An HTML page has no eBay element, so no number comes back and from_date_string keeps its
    // earlier value.
    other.load_string("<html><body>Service Unavailable</body></html>");
    ctx.from_date_string = QStringLiteral("kept");
    EXPECT_TRUE(submit::get_auction_number(ctx, other).item_number.isEmpty());
    EXPECT_EQ(ctx.from_date_string, QStringLiteral("kept"));
}
