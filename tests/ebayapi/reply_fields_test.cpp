/*
 * Checks the reply field readers: integer_at, number_at and money_at each give a value only for
 * text in their range. read_trading_item joins CDATA sections with the text around them into one
 * title.
 */
#include "ebayapi/reply_fields.h"
#include "ebayapi/trading_item.h"

#include <gtest/gtest.h>

using namespace gavelry;

namespace {

struct FieldCase {
    const char* name;
    const char* text;
    bool integer, number, money;
};

}

TEST(ReplyFields, AValueOutOfRangeIsNoReading)
{
    // Integers must fit 64 bits; numbers refuse inf, nan and overflow but take exponents; money
    // refuses exponents and stops at 922337203685477.5807, which is 2^63−1 ten-thousandths.
    const FieldCase cases[] = {
        {"small_whole", "12", true, true, true},
        {"blanks_around", " 7 ", true, true, true},
        {"past_64_bits", "99999999999999999999", false, true, false},
        {"largest_amount", "922337203685477.5807", false, true, true},
        {"past_the_largest_amount", "922337203685477.5808", false, true, false},
        {"infinity", "inf", false, false, false},
        {"not_a_number", "nan", false, false, false},
        {"past_a_double", "1e400", false, false, false},
        {"exponent", "1e5", false, true, false},
        {"text", "twelve", false, false, false},
    };
    for (const FieldCase& c : cases) {
        pugi::xml_document doc;
        // The value is set as element text, so the blanks around it reach the readers unchanged.
        doc.append_child("Item").append_child("Value").text().set(c.text);
        const pugi::xml_node item = doc.child("Item");
        EXPECT_EQ(ebayapi::integer_at(item, "Value").has_value(), c.integer) << c.name;
        EXPECT_EQ(ebayapi::number_at(item, "Value").has_value(), c.number) << c.name;
        EXPECT_EQ(ebayapi::money_at(item, "Value").has_value(), c.money) << c.name;
    }
}

// A text eBay sends in pieces, CDATA sections among plain text, is read
// whole: a title is not cut where a section starts or ends.
TEST(ReplyFields, CdataSectionsAreReadWithTheTextAroundThem)
{
    const struct {
        const char* name;
        const char* xml;
        const char* title;
    } cases[] = {
        {"plain", "<Title>Royal Doulton &amp; Co. jug</Title>", "Royal Doulton & Co. jug"},
        {"all CDATA", "<Title><![CDATA[Royal Doulton & Co. <Lambeth> jug]]></Title>", "Royal Doulton & Co. <Lambeth> jug"},
        {"CDATA after text", "<Title>Royal Doulton <![CDATA[& Co.]]></Title>", "Royal Doulton & Co."},
        {"text after CDATA", "<Title><![CDATA[Royal Doulton &]]> Co. jug</Title>", "Royal Doulton & Co. jug"},
        {"two sections", "<Title><![CDATA[Royal Doulton]]> &amp; <![CDATA[Co. jug, 1890s]]></Title>", "Royal Doulton & Co. jug, 1890s"},
        {"empty", "<Title></Title>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case shares one ItemID, checked to show the title's pieces leave the item id as it
        // is.
        const std::string xml = std::string("<Item><ItemID>110588204417</ItemID>") + c.xml + "</Item>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        const ebayapi::TradingItem item = ebayapi::read_trading_item(doc.child("Item"));
        // Even the empty element gives a title, an empty string, not an absent one.
        ASSERT_TRUE(item.title);
        EXPECT_EQ(*item.title, QString::fromUtf8(c.title));
        EXPECT_EQ(item.item_id, QStringLiteral("110588204417"));
    }
}
