#include "ebayapi/legacy_xml_api.h"
#include "submit/bulk_results.h"
#include "support/zone_for.h"

#include <gtest/gtest.h>

using namespace gavelry;

// The bulk results page shows a listing's fees in its site's currency in the
// user's number form, and eBay's times on the user's clock in the user's
// date form; the kept document keeps eBay's own texts.
TEST(BulkResultsShown, FeesAndTimesShowInTheListingsCurrencyAndTheUsersForms)
{
    const test::ZoneFor berlin("Europe/Berlin");
    const QByteArray answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><eBay><Item><Id>110000000417</Id>"
                              "<StartTime>2026-12-14 12:00:00</StartTime><EndTime>2026-12-21 12:00:00</EndTime>"
                              "<Fees><InsertionFee>0.30</InsertionFee><ListingFee>0.30</ListingFee></Fees></Item></eBay>";
    const ebayapi::LegacyReply reply = ebayapi::read_legacy_reply(answer);
    const QString title = QStringLiteral("Pair of Georgian silver candlesticks, hallmarked London 1792, 26 cm, in fitted box");
    submit::BulkResultsPage page;
    page.add_reply(*reply.document, title, false, {}, submit::ReplyShown{QLocale(QLocale::German, QLocale::Germany), "GBP"});
    const QString html = QString::fromUtf8(page.html());
    EXPECT_TRUE(html.contains(QStringLiteral("InsertionFee: 0,30\u00a0\u00a3"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("FinalListingFee: 0,30\u00a0\u00a3"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("14.12.26 13:00"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("21.12.26 13:00"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("2026-12-14 12:00:00"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("0.30"))) << html.toStdString();
    EXPECT_TRUE(page.xml().contains("<StartTime shown=\"14.12.26 13:00\">2026-12-14 12:00:00</StartTime>")) << page.xml().toStdString();
}
