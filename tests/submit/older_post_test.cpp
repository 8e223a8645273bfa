/*
 * Drives OlderRoadPost against the fixture's fake eBay server (production) and checks what each
 * post leaves behind: the seller row, the dialogs shown, the button callback's history, the status
 * bar and the verify files in the book folder. The fixture inserts one pending row and loads a
 * golden AddItem request. post() then builds a road whose three callbacks read the fixture's
 * request, record button toggles and hand over the picture list. The helpers slot_picture_files
 * and with_hosted_pictures are also tested directly on plain strings.
 */
#include "ebayapi/ebay_fixture.h"
#include "submit_fixture.h"

#include "submit/older_post.h"
#include "submit/request_text.h"

#include <QDir>
#include <QImage>
#include <sys/stat.h>

using namespace gavelry;
using fake_ebay::Failure;
using fake_ebay::FailureMode;

namespace {

// gtest builds a fresh fixture for each TEST_F, but loops inside one test reuse it, so those loops
// reset state themselves.
class OlderPostTest : public test::EbayFixture {
public:
    OlderPostTest()
    {
        ctx().db_main.execute(QStringLiteral("INSERT INTO seller (username, Title, pending) VALUES ('alice', 'Brass lamp', 1)"));
        // The row is found again by its title; every later check reads this rowid through field().
        rowid = ctx().db_main.scalar(QStringLiteral("SELECT rowid FROM seller WHERE Title = 'Brass lamp'")).toLongLong();
        // The first callback reads request only when the road asks for it, so a test may edit
        // request any time before calling post_new_auction_ebaysdk.
        request = QString::fromUtf8(test::golden("fixed_price_australia.xml"));
    }

    submit::OlderRoadPost post()
    {
        // The duration handed over is parsed from the request text itself, or empty if none is
        // found. The button callback appends every value it gets, so tests compare the exact
        // sequence of toggles. The picture callback returns pictures as it stands, std::nullopt
        // unless a test set it.
        return submit::OlderRoadPost(ctx(), credentials,
                                     {[this](const QString&) { return submit::BulkItemData{request, {}, 15, submit::request_duration(request).value_or(QString())}; },
                                      [this](bool on) { buttons.push_back(on); }, [this] { return pictures; }});
    }
    QVariant field(const char* name)
    {
        // The column name is spliced into the query as a quoted identifier, while rowid is bound.
        // A NULL column comes back as a null QVariant, which tests check with isNull().
        return ctx().db_main.scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE rowid = ?").arg(QLatin1String(name)), {rowid});
    }

    // A photograph saved beside the book, as the picture page's Browse leaves it.
    QString photo(const char* name, const char* format = "JPG")
    {
        // A real image is written so an upload carries a decodable picture rather than arbitrary
        // bytes.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(200, 170, 90));
        const QString path = book.folder() + QLatin1Char('/') + QLatin1String(name);
        // EXPECT_TRUE makes a failed save show up as a test failure instead of a puzzling
        // missing-file error later.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    qint64 rowid = 0;
    QString request;
    // One entry per call of the button callback, in call order; tests clear it before each loop
    // case.
    std::vector<bool> buttons;
    std::optional<QStringList> pictures;
};

}

TEST_F(OlderPostTest, AListedItemGetsItsNumberAndLeavesPendingAndTheBulkCollection)
{
    // GTC is sent to the server as Duration -1 (checked below), while the row keeps the text GTC.
    request.replace(QStringLiteral("<Duration>7</Duration>"), QStringLiteral("<Duration>GTC</Duration>"));
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_list = 1 WHERE rowid = ?"), {rowid});
    // Pinning the server's official time makes start and End predictable; with GTC the stored End
    // lies thirty days after the start.
    production.edit([](fake_ebay::State& s) { s.official_time = "2026-12-14T18:00:00.000Z"; });
    auto road = post();
    road.post_new_auction_ebaysdk(rowid);

    const auto sent = production.requests_for("AddItem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body_value("/request/Verb"), "AddItem");
    EXPECT_EQ(sent[0].body_value("/request/Duration"), "-1");
    // A successful post opens no dialog at all.
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(field("item").toString(), QStringLiteral("300000000001"));
    EXPECT_EQ(field("pending").toInt(), 0);
    // Bulk_list must drop to 0 along with pending, or a later bulk run would post the same row
    // again.
    EXPECT_EQ(field("Bulk_list").toInt(), 0) << "a bulk run would list it again";
    EXPECT_EQ(field("Length").toString(), "GTC") << "the row holds the duration listed";
    EXPECT_EQ(field("start").toString(), "2026-12-14 18:00:00") << "the start eBay gave it, as an import stores it";
    EXPECT_EQ(field("End").toString(), "2027-01-13 18:00:00");
    EXPECT_TRUE(road.sdk_post_succeeded());
    EXPECT_EQ(buttons, std::vector<bool>{true});
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("New auction number is 300000000001 with listing fee of ")));
    // Both verify files are written to the book folder on success, the XML one carrying the
    // stylesheet line.
    EXPECT_TRUE(file("verify_auction.xml").contains("<?xml-stylesheet href='confirmitem.xsl' type='text/xsl'?><eBay>"));
    EXPECT_TRUE(file("verify_auction.html").contains("300000000001"));
}

TEST_F(OlderPostTest, ARefusalOrAnEmptyAnswerLeavesTheRowAndTurnsTheButtonsOff)
{
    struct Case {
        const char* name;
        std::optional<FailureMode> failure;
    };
    // Two ways to fail: a blank title that the fake server answers with errors, or a well-formed
    // call whose reply body is empty.
    for (const Case& c : {Case{"errors", std::nullopt}, Case{"empty answer", FailureMode::EmptyBody}}) {
        SCOPED_TRACE(c.name);
        buttons.clear();
        // The request is reloaded because the first case blanked its title, and the server failure
        // is armed only for the second case.
        request = QString::fromUtf8(test::golden("fixed_price_australia.xml"));
        if (c.failure)
            production.fail(Failure{.mode = *c.failure});
        else
            request.replace(QStringLiteral("<Title><![CDATA[Brass lamp]]></Title>"), QStringLiteral("<Title><![CDATA[]]></Title>"));
        auto road = post();
        road.post_new_auction_ebaysdk(rowid);

        // Either failure leaves the row untouched, turns the buttons off exactly once and ends
        // with an AddItem Error box.
        EXPECT_TRUE(field("item").isNull());
        EXPECT_EQ(field("pending").toInt(), 1);
        EXPECT_FALSE(road.sdk_post_succeeded());
        EXPECT_EQ(buttons, std::vector<bool>{false});
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().back().title, QStringLiteral("AddItem Error"));
    }
}

TEST_F(OlderPostTest, ARefusedLoginAsksForTheSignInAndNoConnectionSaysSo)
{
    struct Case {
        const char* name;
        bool refused_login;
        std::vector<QString> titles;
    };
    // Both cases show the same single box; they differ only in the sign-in and verify flags and in
    // what post_uuid holds.
    for (const Case& c : {Case{"refused login", true, {QStringLiteral("AddItem Error")}},
                          Case{"no connection", false, {QStringLiteral("AddItem Error")}}}) {
        SCOPED_TRACE(c.name);
        book.prompter.shown.clear();
        buttons.clear();
        // The flags start opposite to a refused login's outcome: signin_page_request must turn
        // true and verify_page_request false on refusal, and both stay put when no server answers.
        ctx().signin_page_request = false;
        ctx().page_request_flags.verify_page_request = true;
        // Removing the file first lets the check below prove this run wrote none.
        QFile::remove(book.folder() + QStringLiteral("/verify_auction.xml"));
        if (c.refused_login)
            production.fail(Failure{.mode = FailureMode::EbayError, .call = "AddItem", .error_code = "32",
                                    .short_message = "Invalid user name or password.",
                                    .long_message = "Invalid user name or password. Please sign in to eBay again."});
        else
            book.settings.set(ebayapi::setting::production_endpoint, QStringLiteral("http://127.0.0.1:1/ws/api.dll"));
        // No earlier send is recorded: the refused one above keeps its own.
        ctx().db_main.execute(QStringLiteral("UPDATE seller SET post_uuid = NULL WHERE rowid = ?"), {rowid});
        auto road = post();
        road.post_new_auction_ebaysdk(rowid);

        std::vector<QString> titles;
        for (const auto& box : shown())
            titles.push_back(box.title);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(ctx().signin_page_request, c.refused_login);
        EXPECT_EQ(ctx().page_request_flags.verify_page_request, !c.refused_login);
        EXPECT_FALSE(QFile::exists(book.folder() + QStringLiteral("/verify_auction.xml")));
        EXPECT_TRUE(field("item").isNull());
        EXPECT_EQ(field("pending").toInt(), 1);
        EXPECT_EQ(buttons, std::vector<bool>{false});
        // A post that reached no server sent nothing: it keeps no attempt.
        if (!c.refused_login) {
            EXPECT_TRUE(field("post_uuid").isNull());
            // The unreachable-server text must not use the uncertain "may have" wording, since
            // nothing was sent.
            EXPECT_TRUE(shown()[0].text.contains(QLatin1String("The server could not be reached.")));
            EXPECT_FALSE(shown()[0].text.contains(QLatin1String("may have")));
        }
    }
}

// slot_picture_files walks the six shown paths in order and stops at the first that equals the
// placeholder or is empty. For example, {front, side, empty, base, base, base} gives {front,
// side}: the base pictures after the gap are dropped, and an empty first slot gives no files.
TEST(OlderRoadPictures, TheSlotsUpToTheFirstEmptyOneAreUploaded)
{
    const QString empty = QStringLiteral("/home/shop/book/default.jpg");
    const QString front = QStringLiteral("/home/shop/Pictures/lamp-front.jpg");
    const QString side = QStringLiteral("/home/shop/Pictures/lamp-side.jpg");
    const QString base = QStringLiteral("/home/shop/Pictures/lamp-base.png");
    struct Case {
        const char* name;
        std::array<QString, 6> shown;
        QStringList files;
    };
    const std::vector<Case> cases = {
        {"two, then the empty slot", {front, side, empty, base, base, base}, {front, side}},
        {"all six", {front, side, base, front, side, base}, {front, side, base, front, side, base}},
        {"first slot empty", {empty, front, side, base, base, base}, {}},
        {"a slot showing nothing stops too", {front, QString(), side, empty, empty, empty}, {front}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(submit::slot_picture_files(c.shown, empty), c.files);
    }
}

// with_hosted_pictures swaps the typed PictureURL line for one PictureDetails element holding each
// hosted URL, in order. An & in a URL is written as &amp;, and the CR LF that followed the old
// line stays.
TEST(OlderRoadPictures, TheListingNamesEbaysCopiesInsteadOfTheTypedAddress)
{
    const QString request = QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\r\n<request>\r\n<Title>Lamp</Title>\r\n"
                                           "<PictureURL>https://pics.bitsnbobs.test/lamp.jpg</PictureURL>\r\n"
                                           "<ReservePrice>150.00</ReservePrice>\r\n</request>");
    const QStringList urls = {QStringLiteral("https://i.ebayimg.test/00/s/1.jpg?a=1&b=2"), QStringLiteral("https://i.ebayimg.test/2.jpg")};
    EXPECT_EQ(submit::with_hosted_pictures(request, urls).toStdString(),
              QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\r\n<request>\r\n<Title>Lamp</Title>\r\n"
                             "<PictureDetails><PictureURL>https://i.ebayimg.test/00/s/1.jpg?a=1&amp;b=2</PictureURL>"
                             "<PictureURL>https://i.ebayimg.test/2.jpg</PictureURL></PictureDetails>\r\n"
                             "<ReservePrice>150.00</ReservePrice>\r\n</request>")
                  .toStdString());
    // No typed address: the pictures go before the end; no pictures: no address at all.
    QString untyped = request;
    // With no typed address to replace, the PictureDetails element goes just before </request>;
    // with an empty list the typed address is removed and nothing is added.
    untyped.remove(QStringLiteral("<PictureURL>https://pics.bitsnbobs.test/lamp.jpg</PictureURL>\r\n"));
    EXPECT_TRUE(submit::with_hosted_pictures(untyped, urls).endsWith(
        QStringLiteral("<PictureURL>https://i.ebayimg.test/2.jpg</PictureURL></PictureDetails>\r\n</request>")));
    EXPECT_FALSE(submit::with_hosted_pictures(request, {}).contains(QStringLiteral("PictureURL")));
}

TEST(OlderRoadPictures, ADescriptionLineThatLooksLikeAPictureStaysText)
{
    // A footer from the account's row, CR LF and all, that shows a picture address.
    const QString description = QStringLiteral("Solid brass, rewired in 2024.\r\n<PictureURL>https://pics.bitsnbobs.test/lamp.jpg</PictureURL>\r\n"
                                               "<p>Postage to Germany 6,90 EUR</p>\r\n");
    // The description's CDATA holds a line shaped exactly like the top-level PictureURL element,
    // so a plain text search would find it first.
    const QString request = QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\r\n<request>\r\n<Title><![CDATA[Lamp]]></Title>\r\n"
                                           "<Description><![CDATA[") + description + QStringLiteral("]]></Description>\r\n"
                                           "<Location>K&amp;ln</Location>\r\n<PictureURL>https://pics.bitsnbobs.test/lamp.jpg</PictureURL>\r\n"
                                           "<ReservePrice>150.00</ReservePrice>\r\n</request>");
    const QString url = QStringLiteral("https://i.ebayimg.test/00/s/1.jpg");
    const QString sent = submit::with_hosted_pictures(request, {url});

    pugi::xml_document doc;
    const QByteArray bytes = sent.toUtf8();
    // parse_eol is switched off so the CR LF pairs inside the description survive parsing and
    // compare exactly.
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default & ~pugi::parse_eol)) << bytes.toStdString();
    const pugi::xml_node root = doc.child("request");
    EXPECT_EQ(QString::fromUtf8(root.child("Description").text().get()), description);
    EXPECT_EQ(QString::fromUtf8(root.child("PictureDetails").child("PictureURL").text().get()), url);
    EXPECT_FALSE(root.child("PictureURL"));
    // The &amp; in Location must still decode to &, showing the rest of the request passes through
    // unchanged.
    EXPECT_EQ(QString::fromUtf8(root.child("Location").text().get()), QStringLiteral("K&ln"));
    // The expected text is built by replacing only the PictureURL line followed by "\r\n<Reserve",
    // which matches the top-level element and not the one in the description, followed by "<p>".
    EXPECT_EQ(sent.toStdString(),
              QString(request)
                  .replace(QStringLiteral("<PictureURL>https://pics.bitsnbobs.test/lamp.jpg</PictureURL>\r\n<Reserve"),
                           QStringLiteral("<PictureDetails><PictureURL>") + url + QStringLiteral("</PictureURL></PictureDetails>\r\n<Reserve"))
                  .toStdString());

    // Without a typed address the description is still left alone.
    QString untyped = request;
    // Removing the top-level address leaves only the look-alike inside the description, which must
    // still be left in place.
    untyped.replace(QStringLiteral("</Location>\r\n<PictureURL>https://pics.bitsnbobs.test/lamp.jpg</PictureURL>\r\n"),
                    QStringLiteral("</Location>\r\n"));
    EXPECT_TRUE(submit::with_hosted_pictures(untyped, {url}).contains(QStringLiteral("<![CDATA[") + description + QStringLiteral("]]>")));
    // A request that is not well-formed XML (Title never closed) throws HostedPicturesError rather
    // than yielding a half-edited request.
    EXPECT_THROW(submit::with_hosted_pictures(QStringLiteral("<request><Title>Lamp</request>"), {url}), submit::HostedPicturesError);
}

TEST_F(OlderPostTest, TickedPicturesAreUploadedInSlotOrderAndTheListingNamesEbaysCopies)
{
    // Two formats in slot order; each upload is named after its file, and the AddItem lists eBay's
    // copies in that same order.
    pictures = QStringList{photo("lamp-front.jpg"), photo("lamp-side.png", "PNG")};
    auto road = post();
    road.post_new_auction_ebaysdk(rowid);

    const auto uploads = production.requests_for("UploadSiteHostedPictures");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].attachment_name, "lamp-front.jpg");
    EXPECT_EQ(uploads[1].attachment_name, "lamp-side.png");
    // Each hosted entry's first member is a path on the fake server; prefixed with web_host() it
    // is the URL the listing must name.
    const auto hosted = production.state().hosted_pictures;
    ASSERT_EQ(hosted.size(), 2u);
    const auto added = production.requests_for("AddItem");
    ASSERT_EQ(added.size(), 1u);
    pugi::xml_document body;
    ASSERT_TRUE(body.load_string(added[0].body.c_str()));
    std::vector<std::string> sent;
    for (const pugi::xml_node url : body.child("request").child("PictureDetails").children("PictureURL"))
        sent.push_back(url.text().as_string());
    EXPECT_EQ(sent, (std::vector<std::string>{production.web_host() + hosted[0].first, production.web_host() + hosted[1].first}));
    // The typed top-level PictureURL must be gone, replaced by the PictureDetails block.
    EXPECT_FALSE(body.child("request").child("PictureURL"));
    EXPECT_EQ(field("item").toString(), QStringLiteral("300000000001"));
    EXPECT_TRUE(road.sdk_post_succeeded());
}

// Each case supplies the picture list and optional server setup, plus how many uploads may reach
// the server. Whatever fails, no AddItem is sent and the row stays pending.
TEST_F(OlderPostTest, AFailedUploadNamesThePictureAndSendsNoListing)
{
    struct Case {
        const char* name;
        std::function<QStringList()> files;
        std::function<void()> server;
        size_t uploads;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing file", [&] { return QStringList{photo("lamp-front.jpg"), book.folder() + QStringLiteral("/lamp-gone.jpg")}; },
         [] {}, 0, "Picture 2 (%1/lamp-gone.jpg) could not be read: the file does not exist."},
        {"a folder",
         [&] {
             QDir().mkpath(book.folder() + QStringLiteral("/lamp-photos"));
             return QStringList{photo("lamp-front.jpg"), book.folder() + QStringLiteral("/lamp-photos")};
         },
         [] {}, 0, "Picture 2 (%1/lamp-photos) could not be read: it is not a file but a folder, device or pipe."},
        {"a pipe, which is never opened",
         [&] {
             // Opening a FIFO for reading blocks until a writer appears, so the road must reject
             // it by its file type without opening it.
             const QString fifo = book.folder() + QStringLiteral("/lamp-side.jpg");
             QFile::remove(fifo);
             EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
             return QStringList{fifo};
         },
         [] {}, 0, "Picture 1 (%1/lamp-side.jpg) could not be read: it is not a file but a folder, device or pipe."},
        {"a file whose size reads 0", [] { return QStringList{QStringLiteral("/proc/self/environ")}; }, [] {}, 0,
         "Picture 1 (/proc/self/environ) could not be read: its size (0 bytes) does not match what could be read from it"},
        {"larger than 12 MB",
         [&] {
             QFile big(book.folder() + QStringLiteral("/lamp-side.jpg"));
             big.remove();
             EXPECT_TRUE(big.open(QIODevice::WriteOnly));
             // One byte over largest_picture_bytes is enough to be refused before upload.
             EXPECT_TRUE(big.resize(submit::largest_picture_bytes + 1));
             return QStringList{photo("lamp-front.jpg"), big.fileName()};
         },
         [] {}, 0, "Picture 2 (%1/lamp-side.jpg) could not be read: the file is larger than eBay's 12 MB."},
        {"not a picture",
         [&] {
             QFile letter(book.folder() + QStringLiteral("/lamp-side.jpg"));
             letter.remove();
             EXPECT_TRUE(letter.open(QIODevice::WriteOnly));
             letter.write("Dear Mrs Abernethy-Smythe, thank you for buying the brass lamp.");
             // Both files pass the local checks and are uploaded; the server refuses the second,
             // which is not a picture.
             return QStringList{photo("lamp-front.jpg"), letter.fileName()};
         },
         [] {}, 2, "eBay refused the call.\nThe attached file"},
        {"reply without an address", [&] { return QStringList{photo("lamp-front.jpg")}; },
         [&] {
             // An Ack of Success without any picture address still counts as a failed upload.
             production.edit([](fake_ebay::State& s) {
                 s.canned_replies["UploadSiteHostedPictures"] =
                     "<?xml version=\"1.0\"?><UploadSiteHostedPicturesResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
                     "<Ack>Success</Ack></UploadSiteHostedPicturesResponse>";
             });
         },
         1, "Picture 1 (%1/lamp-front.jpg) was not uploaded. A server answered, but not with eBay's reply.\n"
            "eBay's UploadSiteHostedPictures reply gave no picture address."},
        {"an address of 100 KB", [&] { return QStringList{photo("lamp-front.jpg")}; },
         [&] {
             // An address of 100 KB gets the same answer as a missing one.
             production.edit([](fake_ebay::State& s) {
                 s.canned_replies["UploadSiteHostedPictures"] =
                     "<?xml version=\"1.0\"?><UploadSiteHostedPicturesResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
                     "<Ack>Success</Ack><SiteHostedPictureDetails><FullURL>https://i.ebayimg.com/00/s/" + std::string(100 * 1024, 'x') +
                     ".JPG</FullURL></SiteHostedPictureDetails></UploadSiteHostedPicturesResponse>";
             });
         },
         1, "Picture 1 (%1/lamp-front.jpg) was not uploaded. A server answered, but not with eBay's reply.\n"
            "eBay's UploadSiteHostedPictures reply gave no picture address."},
        {"refused token", [&] { return QStringList{photo("lamp-front.jpg")}; },
         [&] { credentials.tokens[QStringLiteral("alice")] = QStringLiteral("expired-token"); }, 1,
         "eBay refused the call.\nValidation of the authentication token in API request failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by every case, so requests, canned replies, dialogs, buttons and
        // the sign-in flag are reset first.
        production.clear_requests();
        production.edit([](fake_ebay::State& s) { s.canned_replies.clear(); });
        book.prompter.shown.clear();
        buttons.clear();
        ctx().signin_page_request = false;
        pictures = c.files();
        c.server();
        auto road = post();
        road.post_new_auction_ebaysdk(rowid);

        EXPECT_EQ(production.requests_for("UploadSiteHostedPictures").size(), c.uploads);
        EXPECT_TRUE(production.requests_for("AddItem").empty());
        ASSERT_EQ(shown().size(), 1u);
        // eBay's refusal reads as on every road: "Error " and its code.
        if (std::string_view(c.says).starts_with("eBay refused the call.")) {
            EXPECT_TRUE(shown()[0].title.startsWith(QLatin1String("Error "))) << shown()[0].title.toStdString();
        } else {
            EXPECT_EQ(shown()[0].title, QStringLiteral("AddItem Error"));
        }
        // The expected text holds %1 where the book folder's path goes, since the folder differs
        // on each run.
        EXPECT_TRUE(shown()[0].text.contains(QString::fromLatin1(c.says).replace(QStringLiteral("%1"), book.folder()))) << shown()[0].text.toStdString();
        EXPECT_EQ(ctx().signin_page_request, std::string(c.name) == "refused token");
        EXPECT_TRUE(field("item").isNull());
        EXPECT_EQ(field("pending").toInt(), 1);
        EXPECT_EQ(buttons, std::vector<bool>{false});
        EXPECT_FALSE(road.sdk_post_succeeded());
        // The token is restored so the cases stay independent of their order.
        credentials.tokens[QStringLiteral("alice")] = QString::fromStdString(token);
    }
}
