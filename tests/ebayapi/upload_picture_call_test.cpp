/*
 * Tests UploadSiteHostedPicturesCall, which posts an XML request together with a picture as a
 * multipart body and returns the address eBay gives for the hosted copy. The fake server records
 * the XML part and the attachment separately and serves uploaded pictures from its web host, so a
 * test can fetch the address back. multipart_body is checked directly for its exact layout. A
 * reply is accepted only when it is the right document and carries an acceptable FullURL.
 */
#include "ebayapi/upload_picture_call.h"

#include "ebay_fixture.h"
#include "ebayapi/api_context.h"
#include "ebayapi/xml_text.h"
#include "platform/net/http_client.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <httplib.h>

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

// A small photograph as a camera would save it.
QByteArray jpeg_picture()
{
    // A 320 by 240 image with a darker rectangle, saved as JPEG at quality 85, gives real picture
    // bytes for the fake to host.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(180, 140, 60));
    QPainter(&image).fillRect(40, 30, 120, 160, QColor(90, 60, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

class UploadPictureTest : public test::EbayFixture {
protected:
    ApiContext api() { return prepare_api_context(ctx(), credentials); }
};

}

TEST_F(UploadPictureTest, ThePictureGoesAfterTheRequestAndEbayServesItAtTheAddressItGives)
{
    const QByteArray picture = jpeg_picture();
    const ApiContext context = api();
    UploadSiteHostedPicturesCall call(context);
    const QString url = call.Execute(QStringLiteral("victorian-lamp-front.jpg"), picture);

    const auto sent = production.requests_for("UploadSiteHostedPictures");
    ASSERT_EQ(sent.size(), 1u);
    // The boundary text is not fixed by the test, so only the prefix of the content type is
    // compared.
    EXPECT_TRUE(sent[0].header("Content-Type").starts_with("multipart/form-data; boundary="));
    EXPECT_EQ(sent[0].body,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><UploadSiteHostedPicturesRequest xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
              "<RequesterCredentials><eBayAuthToken>AgAAAA&lt;tok&gt;&amp;en+/x==</eBayAuthToken></RequesterCredentials>"
              "<PictureName>victorian-lamp-front.jpg</PictureName></UploadSiteHostedPicturesRequest>");
    // The attachment must arrive byte for byte, under the file name given to Execute.
    EXPECT_EQ(sent[0].attachment, picture.toStdString());
    EXPECT_EQ(sent[0].attachment_name, "victorian-lamp-front.jpg");
    // The returned address lies under the fake's /pictures/ path, and fetching it below must serve
    // exactly the uploaded bytes.
    EXPECT_TRUE(url.startsWith(QString::fromStdString(production.web_host()) + QStringLiteral("/pictures/")));

    httplib::Client web(production.web_host());
    // The request path is the URL with the web host prefix cut off.
    const auto served = web.Get(url.mid(int(production.web_host().size())).toStdString());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, picture.toStdString());
}

TEST_F(UploadPictureTest, AControlCharacterInTheFileNameIsLeftOutOfThePictureName)
{
    const ApiContext context = api();
    // The control characters 0x01 and 0x1b are dropped from the PictureName while the blank stays;
    // the upload still succeeds and hosts one picture.
    UploadSiteHostedPicturesCall(context).Execute(QStringLiteral("lamp\x01 front\x1b.jpg"), jpeg_picture());
    const auto sent = production.requests_for("UploadSiteHostedPictures");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].body.ends_with("<PictureName>lamp front.jpg</PictureName></UploadSiteHostedPicturesRequest>")) << sent[0].body;
    EXPECT_EQ(production.state().hosted_pictures.size(), 1u);
}

TEST_F(UploadPictureTest, TheBoundaryIsOneThePictureDoesNotHold)
{
    // A boundary that also occurs in the picture would cut it short.
    const TradingCall::Attachment attachment{QStringLiteral("a \"b\"\r\nc.jpg"), QByteArray("\xFF\xD8\xFF--X--\r\n--X")};
    // With boundary Y, the picture's own "--X" lines cannot end a part. In the filename the blank,
    // each quote, the CR and the LF become underscores, so a, blank, quote, b, quote, CR, LF, c
    // turns into a__b___c.
    const QByteArray body = multipart_body("<x/>", attachment, "Y");
    // Each part's content is followed by CRLF before the next delimiter, and the body ends with
    // --Y-- and a CRLF.
    EXPECT_EQ(body, QByteArray("--Y\r\nContent-Disposition: form-data; name=\"XML Payload\"\r\n"
                               "Content-Type: text/xml;charset=utf-8\r\n\r\n<x/>\r\n"
                               "--Y\r\nContent-Disposition: form-data; name=\"picture\"; filename=\"a__b___c.jpg\"\r\n"
                               "Content-Transfer-Encoding: binary\r\nContent-Type: application/octet-stream\r\n\r\n"
                               "\xFF\xD8\xFF--X--\r\n--X\r\n--Y--\r\n"));

    // Sent for real, a picture holding lines that look like delimiters arrives whole.
    QByteArray picture = jpeg_picture();
    // Text shaped like delimiter lines is inserted at offset 200, so the picture arrives whole
    // only if the call's boundary does not occur in it.
    picture.insert(200, "\r\n--MIME_boundary_\r\n--");
    const ApiContext context = api();
    UploadSiteHostedPicturesCall(context).Execute(QStringLiteral("lamp.jpg"), picture);
    EXPECT_EQ(production.requests_for("UploadSiteHostedPictures").at(0).attachment, picture.toStdString());
}

TEST_F(UploadPictureTest, ARefusalOrAReplyWithoutAnAddressIsAnError)
{
    // canned replaces the fake's whole reply when it is not empty; ebay_refusal says whether eBay
    // itself refuses, giving EbayErrorReply, or the reply is unusable, giving TransportError.
    struct Case {
        const char* name;
        QByteArray picture;
        std::string canned;  // a whole reply in place of the fake's
        bool ebay_refusal;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><UploadSiteHostedPicturesResponse "
                             "xmlns=\"urn:ebay:apis:eBLBaseComponents\"><Timestamp>2026-12-13T08:00:00.000Z</Timestamp>"
                             "<Ack>Success</Ack>";
    // The fake refuses plain text bytes as not a picture. The other cases get no usable address:
    // FullURL is missing, FullURL is not an address, or the document is another call's reply.
    const std::vector<Case> cases = {
        {"not a picture", QByteArray("Dear buyer, thank you for your order of the brass lamp."), {}, true},
        {"no FullURL", jpeg_picture(), head + "<SiteHostedPictureDetails/></UploadSiteHostedPicturesResponse>", false},
        {"FullURL not an address", jpeg_picture(),
         head + "<SiteHostedPictureDetails><FullURL>javascript:alert(1)</FullURL></SiteHostedPictureDetails>"
                "</UploadSiteHostedPicturesResponse>",
         false},
        {"another call's reply", jpeg_picture(),
         "<?xml version=\"1.0\"?><AddItemResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\"><Ack>Success</Ack></AddItemResponse>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's canned reply is removed first, so each case gets either the fake's
        // own answer or its own canned one.
        production.edit([&](fake_ebay::State& s) {
            s.canned_replies.erase("UploadSiteHostedPictures");
            if (!c.canned.empty())
                s.canned_replies["UploadSiteHostedPictures"] = c.canned;
        });
        const ApiContext context = api();
        UploadSiteHostedPicturesCall call(context);
        if (c.ebay_refusal)
            EXPECT_THROW(call.Execute(QStringLiteral("letter.jpg"), c.picture), EbayErrorReply);
        else
            EXPECT_THROW(call.Execute(QStringLiteral("lamp.jpg"), c.picture), net::TransportError);
    }
    // None of the four cases may leave a hosted picture in the fake.
    EXPECT_TRUE(production.state().hosted_pictures.empty());
}

TEST_F(UploadPictureTest, OnlyAShortHttpsAddressWithoutUserInfoIsTaken)
{
    const QString eps = QStringLiteral("https://i.ebayimg.com/00/s/MTYwMFgxMjAw/z/7n0AAOSw3Ylk/$_1.JPG?set_id=880000500F");
    struct Case {
        const char* name;
        QString full_url;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"eBay's address", eps, true},
        {"500 characters", eps + QString(500 - eps.size(), QLatin1Char('0')), true},
        {"501 characters", eps + QString(501 - eps.size(), QLatin1Char('0')), false},
        {"100 KB", eps + QString(100 * 1024, QLatin1Char('0')), false},
        {"plain http to another computer", QStringLiteral("http://i.ebayimg.com/00/s/1.JPG"), false},
        {"plain http to this computer", QStringLiteral("http://127.0.0.1:8099/pictures/1.jpg"), true},
        {"user and password", QStringLiteral("https://seller:pw@i.ebayimg.com/00/s/1.JPG"), false},
        {"user only", QStringLiteral("https://seller@i.ebayimg.com/00/s/1.JPG"), false},
        {"ftp", QStringLiteral("ftp://i.ebayimg.com/00/s/1.JPG"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address is XML-escaped into the canned reply, so the call must read it back
        // unescaped to return it exactly.
        const std::string reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><UploadSiteHostedPicturesResponse "
                                  "xmlns=\"urn:ebay:apis:eBLBaseComponents\"><Ack>Success</Ack><SiteHostedPictureDetails><FullURL>" +
                                  xml_escape(c.full_url).toStdString() + "</FullURL></SiteHostedPictureDetails></UploadSiteHostedPicturesResponse>";
        production.edit([&](fake_ebay::State& s) { s.canned_replies["UploadSiteHostedPictures"] = reply; });
        const ApiContext context = api();
        UploadSiteHostedPicturesCall call(context);
        if (c.taken)
            EXPECT_EQ(call.Execute(QStringLiteral("lamp.jpg"), jpeg_picture()), c.full_url);
        else
            EXPECT_THROW(call.Execute(QStringLiteral("lamp.jpg"), jpeg_picture()), net::TransportError);
    }
}

TEST_F(UploadPictureTest, WithoutUseAuthTheAccountSignsInWithItsPassword)
{
    // The fake accepts this account only with this password, which contains an & the request must
    // carry intact.
    production.edit([](fake_ebay::State& s) { s.passwords["alice"] = "s3cret&pw"; });
    ApiContext context = api();
    // With password_login set, the request carries a Username and an empty eBayAuthToken.
    context.password_login = ApiContext::PasswordLogin{QStringLiteral("alice"), QStringLiteral("s3cret&pw")};
    UploadSiteHostedPicturesCall(context).Execute(QStringLiteral("lamp.jpg"), jpeg_picture());
    const auto sent = production.requests_for("UploadSiteHostedPictures");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body_value("//*[local-name()='Username']"), "alice");
    EXPECT_EQ(sent[0].body_value("//*[local-name()='eBayAuthToken']"), "");
    // The context's mask hides the password wherever it appears in a text, so no masked output can
    // show it.
    EXPECT_FALSE(context.mask().apply(QStringLiteral("s3cret&pw")).contains(QStringLiteral("s3cret")));
}
