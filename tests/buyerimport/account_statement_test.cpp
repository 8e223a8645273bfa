/*
 * Tests how a GetAccount call is built and read back. The request body is built from an
 * AccountRequest as CRLF-separated XML lines, and the login values are escaped. The reply is
 * parsed once and then read into an AccountPage, which holds the server time, paging, whether an
 * Account element was present, and every Entry in document order. Text that is not an XML reply is
 * turned down before any reading, with a TransportError of kind NotXml and a message written by
 * the program.
 */
#include "sellerimport/qstring_printer.h"
#include "buyerimport/account_statement.h"
#include "ebayapi/legacy_xml_api.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::buyerimport;

namespace {

// Dereferences the parse result with no check, so only text that parses can be given here.
AccountPage read(const char* text)
{
    return read_account_page(*ebayapi::parse_xml_reply(QByteArray(text)));
}

// The expected text pins every byte, including CRLF endings, the fixed DetailLevel, ErrorLevel,
// SiteId, AccountPageType and Period values, and the blank inside both BeginDate tags.
TEST(AccountRequest, BodyIsTheLegacyLinesWithCrLfAndEscapedValues)
{
    AccountRequest r;
    r.use_auth = false;
    r.login = {QStringLiteral("o'brien"), QStringLiteral("p<w&"), QStringLiteral("tok"), QStringLiteral("3")};
    r.page_number = 12;
    // Dates are written as yyyy-MM-dd HH:mm:ss with leading zeros: 7:05:09 becomes 07:05:09.
    r.begin = QDateTime(QDate(2026, 9, 3), QTime(7, 5, 9));
    r.end = QDateTime(QDate(2026, 12, 12), QTime(12, 0));
    EXPECT_EQ(account_request_body(r), QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\r\n"
                                                      "<request>\r\n"
                                                      "<RequestUserId>o&apos;brien</RequestUserId>\r\n"
                                                      "<RequestPassword>p&lt;w&amp;</RequestPassword>\r\n"
                                                      "<DetailLevel>0</DetailLevel>\r\n"
                                                      "<ErrorLevel>1</ErrorLevel>\r\n"
                                                      "<SiteId>0</SiteId>\r\n"
                                                      "<Verb>GetAccount</Verb>\r\n"
                                                      "<PageNumber>12</PageNumber>\r\n"
                                                      "<AccountPageType>0</AccountPageType>\r\n"
                                                      "<Period>2</Period>\r\n"
                                                      "<BeginDate >2026-09-03 07:05:09</BeginDate >\r\n"
                                                      "<EndDate>2026-12-12 12:00:00</EndDate>\r\n"
                                                      "</request>"));
    // With use_auth set, the token line comes right after <request> and replaces both the user id
    // line and the password line.
    r.use_auth = true;
    EXPECT_TRUE(account_request_body(r).contains(QStringLiteral("<request>\r\n<RequestToken>tok</RequestToken>\r\n<DetailLevel>")));
    EXPECT_FALSE(account_request_body(r).contains(QStringLiteral("RequestPassword")));
}

TEST(AccountReply, ReadsTimePagingAndEntriesInDocumentOrder)
{
    // One Entry sits outside Account, so entries are collected from anywhere in the document, not
    // only under Account/Entries.
    const AccountPage page = read(R"(<?xml version="1.0"?>
<eBay><EBayTime>2026-12-12 11:00:00</EBayTime>
  <Account><PageNumber>-2</PageNumber><TotalPages>3</TotalPages>
    <Entries>
      <Entry><Number>71</Number><ItemNumber>270011</ItemNumber><Type>1</Type><Debit>-2.40</Debit><Credit>0.10</Credit></Entry>
      <Entry><Memo>no number</Memo><Type>x</Type><Debit>lots</Debit></Entry>
    </Entries>
  </Account>
  <Entry><Number>90</Number><Type>9.0</Type><Credit>1234.5678</Credit></Entry>
</eBay>)");
    EXPECT_EQ(page.ebay_time, QStringLiteral("2026-12-12 11:00:00"));
    EXPECT_TRUE(page.has_account);
    // The page number is taken without its sign, so -2 is read as 2.
    EXPECT_EQ(page.page_number, 2);
    EXPECT_EQ(page.total_pages, 3.0);
    ASSERT_EQ(page.entries.size(), 3u);
    EXPECT_EQ(page.entries[0].number, QStringLiteral("71"));
    EXPECT_EQ(page.entries[0].item, QStringLiteral("270011"));
    EXPECT_EQ(page.entries[0].type, 1.0);
    // Amounts are negated when read: debit -2.40 becomes +240 cents, and credit 0.10 becomes -10
    // cents.
    EXPECT_EQ(page.entries[0].debit, core::Money::from_cents(240));
    EXPECT_EQ(page.entries[0].credit, core::Money::from_cents(-10));
    // Unreadable children keep their reset values.
    EXPECT_TRUE(page.entries[1].number.isEmpty());
    // A Type of "x" gives no number, so the reset value 0 stays.
    EXPECT_EQ(page.entries[1].type, 0.0);
    EXPECT_TRUE(page.entries[1].debit.is_zero());
    EXPECT_EQ(page.entries[2].type, 9.0);
    // A credit with four decimals, 1234.5678, keeps all its digits as -12345678 units, with no
    // rounding to cents.
    EXPECT_EQ(page.entries[2].credit, core::Money::from_units(-12345678));
}

TEST(AccountReply, AnErrorReplyHasTheTimeButNoStatement)
{
    // Error replies carry no Account element, so only the time is read.
    const AccountPage page = read("<eBay><EBayTime>2026-12-12 11:00:00</EBayTime><Errors><Error><Code>930</Code>"
                                  "</Error></Errors></eBay>");
    EXPECT_TRUE(page.ebay_time.has_value());
    EXPECT_FALSE(page.has_account);
    EXPECT_FALSE(page.page_number.has_value());
    EXPECT_FALSE(page.total_pages.has_value());

    // An empty eBay element gives no time, while an empty Account nested deeper still counts as
    // present.
    const AccountPage empty_ebay = read("<r><eBay/><Account/></r>");
    EXPECT_FALSE(empty_ebay.ebay_time.has_value());
    EXPECT_TRUE(empty_ebay.has_account);
}

TEST(AccountReply, NamesAreComparedExactly)
{
    // The same tags with other letter case match nothing, so nothing is read from this reply.
    const AccountPage page = read("<ebay><EBayTime>x</EBayTime><account><PageNumber>4</PageNumber></account>"
                                  "<entry><Number>1</Number></entry></ebay>");
    EXPECT_FALSE(page.ebay_time.has_value());
    EXPECT_FALSE(page.has_account);
    EXPECT_TRUE(page.entries.empty());
}

TEST(AccountReply, APageNumberBeyondSixteenBitsIsNotTaken)
{
    // 40000 does not fit in sixteen bits, so no page number is kept; the unreadable TotalPages
    // gives none either.
    EXPECT_FALSE(read("<eBay><T/><Account><PageNumber>40000</PageNumber><TotalPages>abc</TotalPages></Account></eBay>")
                     .page_number.has_value());
}

// Text that is no eBay reply is refused by the check every call passes, in
// the program's words: never the parser's own.
TEST(AccountReply, TextThatIsNoXmlIsRefusedInTheProgramsWords)
{
    // The cases are empty text, an unclosed document, plain text, mismatched tags and an HTML
    // page, and each one must throw.
    for (const char* text : {"", "<eBay><Account>", "not xml at all", "<a></b>", "<html><body>Busy</body></html>"}) {
        try {
            ebayapi::read_legacy_reply(QByteArray(text));
            // Reached only when no exception was thrown, which fails the test for that text.
            ADD_FAILURE() << "taken: " << text;
        } catch (const net::TransportError& e) {
            EXPECT_EQ(e.kind(), net::TransportFailure::NotXml) << text;
            // Either of the two program messages is accepted for each input.
            EXPECT_TRUE(e.detail() == QStringLiteral("eBay's answer came cut off or unreadable.")
                        || e.detail().startsWith(QStringLiteral("The answer is a web page"))) << e.detail().toStdString();
        }
    }
}

}
