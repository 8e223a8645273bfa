/*
 * Feeds malformed eBay replies through read_legacy_reply into a BulkResultsPage. It checks that
 * html() still gives a page showing the row's title and an expected text, and that xml() gives a
 * document QXmlStreamReader reads to its end. Most replies are a shared head plus either a refusal
 * or a verified listing, with the hostile part placed in the attribute list, the message or the
 * fee's element name. One reply comes from a seed file. Each case builds its own page, so one
 * reply's trouble cannot hide another's.
 */
#include "ebayapi/legacy_xml_api.h"
#include "submit/bulk_results.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// Reads a seed from the folder compiled in as BULK_RESULTS_SEEDS_DIR. A missing or unreadable file
// gives an empty array, which the loop's ASSERT_FALSE turns into a failure rather than a silent
// pass.
QByteArray seed(const char* name)
{
    QFile f(QStringLiteral(BULK_RESULTS_SEEDS_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the eBay element and carries an EBayTime. Only refusal() or verified() close the element,
// so head is never a whole reply on its own.
const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><eBay><EBayTime>2031-06-02 23:40:10</EBayTime>";

// A refusal whose parameters carry `attributes`.
QByteArray refusal(const QByteArray& attributes, const QByteArray& message = "Duplicate UUID used.")
{
    // The attributes go into the ErrorParameters tag exactly as given, so the caller decides how
    // odd its names get. The message is also pasted raw, which is how the 11 MB case is built.
    return head + "<Errors><Error><Code>488</Code><SeverityCode>1</SeverityCode><LongMessage>" + message +
           "</LongMessage><ErrorParameters " + attributes + "><Value>1</Value></ErrorParameters></Error></Errors></eBay>";
}

// A verified listing whose fee is named `fee`.
QByteArray verified(const QByteArray& fee)
{
    // The fee name is used for both the opening and the closing tag, so x:ListingFee, :ListingFee
    // and a 60,000-letter name all stay balanced and reach the page's fee rows.
    return head + "<Item><Id>0</Id><StartTime>2031-06-02 23:40:10</StartTime><EndTime>2031-06-09 23:40:10</EndTime><Fees><" + fee +
           ">0.30</" + fee + "></Fees></Item></eBay>";
}

// One case: name goes to SCOPED_TRACE, reply holds the raw bytes, and shown is a substring the
// html must contain.
struct HostileReply {
    const char* name;
    QByteArray reply;
    QByteArray shown;  // a text the row shows
};

// Replies the reply reader takes, whose names (and sizes) a reader of XML
// namespaces, or libxml2 under the page's stylesheet, would refuse: the
// page is made all the same, shows the row, and its own document reads.
TEST(BulkResultsPage, NamesAndTextsAReplyCarriesNeverLeaveTheRunWithoutAPage)
{
    // The shown texts give the renaming rule: a colon becomes an underscore, so x:ListingFee shows
    // as x_ListingFee and :ListingFee as _ListingFee. The long message and the long fee name are
    // checked only by their start.
    const std::vector<HostileReply> replies = {
        {"the fuzzer's finding: an attribute name of two colons, text of broken UTF-8",
         seed("attribute_name_no_xml_name.xml"), "uByRequestAppI8.A"},
        {"an attribute name of two colons", refusal("PPPPP:\xcf\xaf\xd1\xb1Item:133333_type_info=\"0\""), "Duplicate UUID used."},
        {"prefixes nothing declares", refusal("q:ParamID=\"0\" xmlns:x=\"\""), "Duplicate UUID used."},
        {"a fee of a prefix nothing declares", verified("x:ListingFee"), "x_ListingFee: 0.30"},
        {"a name that starts with a colon", verified(":ListingFee"), "_ListingFee: 0.30"},
        {"an attribute named twice", refusal("ParamID=\"0\" ParamID=\"1\""), "Duplicate UUID used."},
        {"an attribute named twice once made safe", refusal("a:b=\"0\" a_b=\"1\" a.b=\"2\""), "Duplicate UUID used."},
        {"a namespace of its own", refusal("xmlns=\"http://www.w3.org/2000/xmlns/\""), "Duplicate UUID used."},
        {"a message of 11 MB", refusal("ParamID=\"0\"", "Duplicate UUID used. " + QByteArray(11 * 1024 * 1024, 'x')),
         "Duplicate UUID used. xxx"},
        {"a fee name of 60,000 letters", verified(QByteArray(60000, 'F')), "FFF: 0.30"},
    };
    const QString title = QStringLiteral("Art Deco chrome and bakelite table lamp, original shade, rewired 2025, lot 00417");
    for (const HostileReply& r : replies) {
        SCOPED_TRACE(r.name);
        ASSERT_FALSE(r.reply.isEmpty());
        const ebayapi::LegacyReply reply = ebayapi::read_legacy_reply(r.reply);
        submit::BulkResultsPage page;
        page.add_reply(*reply.document, title, true);

        QByteArray html;
        // A BulkPageError is recorded as a failure so the loop goes on to the other cases. html
        // then stays empty, so the contains checks below also fail.
        try {
            html = page.html();
        } catch (const submit::BulkPageError& e) {
            ADD_FAILURE() << e.what();
        }
        // Only the first 2000 bytes are printed, so the 11 MB case cannot flood the log.
        EXPECT_TRUE(html.contains(title.toUtf8())) << html.left(2000).toStdString();
        EXPECT_TRUE(html.contains(r.shown)) << html.left(2000).toStdString();

        // QXmlStreamReader reports an error only when it reaches it, so every token is read before
        // hasError is asked.
        QXmlStreamReader xml(page.xml());
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at " << xml.characterOffset();
    }
}

}
