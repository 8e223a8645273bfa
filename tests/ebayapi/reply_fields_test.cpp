#include "ebayapi/reply_fields.h"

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
        doc.append_child("Item").append_child("Value").text().set(c.text);
        const pugi::xml_node item = doc.child("Item");
        EXPECT_EQ(ebayapi::integer_at(item, "Value").has_value(), c.integer) << c.name;
        EXPECT_EQ(ebayapi::number_at(item, "Value").has_value(), c.number) << c.name;
        EXPECT_EQ(ebayapi::money_at(item, "Value").has_value(), c.money) << c.name;
    }
}
