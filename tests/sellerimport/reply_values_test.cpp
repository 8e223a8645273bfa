/*
 * Each test takes a listing or sale reply, replaces one element's text, runs the reply reader and
 * the row builder, and checks the refusal text the builder sets. `with` parses a fixed reply,
 * overwrites the element found by path and returns the root. `read_trading_item` or
 * `read_trading_transaction` reads that root, and `listed_item` or `sale_transaction` turns the
 * result into a row whose `refused` stays empty when every value is taken. Parameterised suites
 * cover prices, quantities, identifiers and times. Plain tests cover the 64-bit transaction id
 * limit, control characters and cutting long texts to the `text_limit` sizes.
 */
#include "qstring_printer.h"
#include "ebayapi/trading_item.h"
#include "ebayapi/trading_transaction.h"
#include "sellerimport/listing_rows.h"
#include "sellerimport/reply_values.h"
#include "sellerimport/sale_rows.h"

#include <gtest/gtest.h>
#include <limits>
#include <pugixml.hpp>

using namespace gavelry;

namespace {

// Every tested element starts with a value the builder accepts, so in each case only the swapped
// element can cause a refusal.
const char listing[] =
    "<Item><ItemID>110000000001</ItemID><Title>Brass lamp</Title><ListingType>FixedPriceItem</ListingType>"
    "<ListingDetails><StartTime>2026-12-01T10:00:00.000Z</StartTime><EndTime>2026-12-08T10:00:00.000Z</EndTime></ListingDetails>"
    "<Quantity>4</Quantity><StartPrice currencyID=\"USD\">25.00</StartPrice>"
    "<SellingStatus><CurrentPrice currencyID=\"USD\">25.00</CurrentPrice><QuantitySold>1</QuantitySold>"
    "<BidCount>0</BidCount><HighBidder><UserID>carol</UserID><Email>carol@example.com</Email></HighBidder></SellingStatus>"
    "<ShippingDetails><ShippingServiceOptions><ShippingServiceCost currencyID=\"USD\">4.50</ShippingServiceCost>"
    "</ShippingServiceOptions></ShippingDetails></Item>";

// Paths in this reply are relative to the Transaction root, so the nested item's number is reached
// as Item/ItemID, while the refusal names it plain ItemID.
const char sale[] =
    "<Transaction><Item><ItemID>110000000001</ItemID><Title>Brass lamp</Title><ListingType>FixedPriceItem</ListingType></Item>"
    "<TransactionID>6101</TransactionID><TransactionPrice currencyID=\"USD\">25.00</TransactionPrice>"
    "<QuantityPurchased>1</QuantityPurchased><Buyer><UserID>carol</UserID><Email>carol@example.com</Email>"
    "<BuyerInfo><ShippingAddress><Name>Carol Buyer</Name><Street1>1 Main St</Street1></ShippingAddress></BuyerInfo></Buyer>"
    "</Transaction>";

// One element of a reply given another text.
struct Hostile {
    // Shown as the case's name by gtest and used as the instance suffix, so it must be a valid
    // identifier; the plain tests below pass an empty one because they build the struct outside
    // any suite.
    const char* name;
    // A slash-separated pugixml path from the reply's root element to the element whose text is
    // replaced.
    const char* path;
    // Held as std::string rather than const char* so that a case can carry a text built at run
    // time, such as the 26-digit price or the 50000-character title.
    std::string text;
    const char* refusal;  // empty: taken
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

// `doc` must outlive the returned node, which points into it. A failed parse or a path that
// matches nothing is only a non-fatal failure.
pugi::xml_node with(pugi::xml_document& doc, const char* xml, const Hostile& h)
{
    EXPECT_TRUE(doc.load_string(xml));
    pugi::xml_node root = doc.first_child();
    pugi::xml_node target = root.first_element_by_path(h.path);
    EXPECT_TRUE(target) << h.path;
    // set() replaces the element's whole character data; an empty text leaves the element present
    // but with nothing in it.
    target.text().set(h.text.c_str());
    return root;
}

// It has twenty-six digits before the point, while the largest signed 64-bit value,
// 9223372036854775807, has nineteen.
const std::string twenty_six_digits = "12345678901234567890123456.00";

class HostileListing : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileListing, AnImpossibleValueRefusesTheItem)
{
    pugi::xml_document doc;
    // `doc` lives until the end of the test, so the root returned by `with` is still valid when
    // the reader walks it.
    const sellerimport::ListedItem l = sellerimport::listed_item(ebayapi::read_trading_item(with(doc, listing, GetParam())));
    // fromLatin1("") yields an empty QString, and QString treats null and empty as equal, so an
    // accepted case matches a row whose `refused` was never set.
    EXPECT_EQ(l.refused, QString::fromLatin1(GetParam().refusal));
}

// The cases pair each refusal with a boundary that is taken. 922337203685477.58 is
// 9223372036854775807 with the point two places from the end and is taken; the same digits with
// four decimals are refused for the decimals. 24.5000 is taken because its extra decimals are
// zeros, and a zero price or quantity is taken. 9999999999999999999 has 19 digits and is a taken
// item id. A time with an offset and an empty end time are both taken.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileListing,
    ::testing::Values(
        Hostile{"PriceBelowZero", "SellingStatus/CurrentPrice", "-5.00", "SellingStatus/CurrentPrice is below 0"},
        Hostile{"PriceNotANumber", "SellingStatus/CurrentPrice", "NaN", "SellingStatus/CurrentPrice is no number the book can hold"},
        Hostile{"PriceInfinite", "SellingStatus/CurrentPrice", "inf", "SellingStatus/CurrentPrice is no number the book can hold"},
        Hostile{"PriceHuge", "SellingStatus/CurrentPrice", "1e308", "SellingStatus/CurrentPrice is no number the book can hold"},
        Hostile{"PriceOf26Digits", "SellingStatus/CurrentPrice", twenty_six_digits,
                "SellingStatus/CurrentPrice is no number the book can hold"},
        Hostile{"PriceZero", "SellingStatus/CurrentPrice", "0.00", ""},
        // An empty element is no value given: the field keeps what it has.
        Hostile{"PriceEmpty", "SellingStatus/CurrentPrice", "", ""},
        Hostile{"LargestPrice", "SellingStatus/CurrentPrice", "922337203685477.58", ""},
        // A third decimal is a price no page can show: the book would hold 24.505 and show 24.51.
        Hostile{"PriceOfThreeDecimals", "SellingStatus/CurrentPrice", "24.505",
                "SellingStatus/CurrentPrice has more than two decimal places"},
        Hostile{"PriceOfFourDecimals", "SellingStatus/CurrentPrice", "922337203685477.5807",
                "SellingStatus/CurrentPrice has more than two decimal places"},
        Hostile{"PriceWithTrailingZeros", "SellingStatus/CurrentPrice", "24.5000", ""},
        Hostile{"ShippingOfThreeDecimals", "ShippingDetails/ShippingServiceOptions/ShippingServiceCost", "4.995",
                "ShippingServiceCost has more than two decimal places"},
        Hostile{"StartPriceBelowZero", "StartPrice", "-0.01", "StartPrice is below 0"},
        Hostile{"ShippingBelowZero", "ShippingDetails/ShippingServiceOptions/ShippingServiceCost", "-4.50",
                "ShippingServiceCost is below 0"},
        Hostile{"QuantityBelowZero", "Quantity", "-1", "Quantity is below 0"},
        Hostile{"QuantitySoldBelowZero", "SellingStatus/QuantitySold", "-2", "SellingStatus/QuantitySold is below 0"},
        Hostile{"QuantityPast64Bits", "Quantity", "99999999999999999999", "Quantity is no number the book can hold"},
        Hostile{"QuantityZero", "Quantity", "0", ""},
        Hostile{"ItemIdOf23Digits", "ItemID", "99999999999999999999999",
                "ItemID is not eBay's number of at most 19 digits"},
        Hostile{"ItemIdOf19Digits", "ItemID", "9999999999999999999", ""},
        Hostile{"ItemIdOfText", "ItemID", "1' OR '1'='1", "ItemID is not eBay's number of at most 19 digits"},
        Hostile{"ItemIdEmpty", "ItemID", "", "ItemID is not eBay's number of at most 19 digits"},
        Hostile{"ItemIdWithArabicDigits", "ItemID", "\xd9\xa1\xd9\xa2\xd9\xa3", "ItemID is not eBay's number of at most 19 digits"},
        Hostile{"EndTimeOfText", "ListingDetails/EndTime", "8 Dec 2026 10:00", "ListingDetails/EndTime is no date and time the book can read"},
        Hostile{"EndTimeOutOfRange", "ListingDetails/EndTime", "2026-13-45T10:00:00.000Z",
                "ListingDetails/EndTime is no date and time the book can read"},
        Hostile{"StartTimeOfText", "ListingDetails/StartTime", "yesterday", "ListingDetails/StartTime is no date and time the book can read"},
        Hostile{"EndTimeWithAnOffset", "ListingDetails/EndTime", "2026-12-08T12:00:00.000+02:00", ""},
        Hostile{"EndTimeEmpty", "ListingDetails/EndTime", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class HostileSale : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileSale, AnImpossibleValueRefusesTheSale)
{
    pugi::xml_document doc;
    // The builder gets the transaction and its own nested item, so the item's number is checked
    // here as well.
    const ebayapi::TradingTransaction t = ebayapi::read_trading_transaction(with(doc, sale, GetParam()));
    const sellerimport::SaleTransaction s = sellerimport::sale_transaction(t, t.item);
    EXPECT_EQ(s.refused, QString::fromLatin1(GetParam().refusal));
}

// Transaction ids follow the 19-digit rule and must also fit 9223372036854775807. Both
// 9223372036854775808, one past it, and 9999999999999999999 have 19 digits, yet each gets the size
// refusal rather than the digit refusal; a zero id is taken.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileSale,
    ::testing::Values(
        Hostile{"PriceBelowZero", "TransactionPrice", "-10.00", "TransactionPrice is below 0"},
        Hostile{"PriceNotANumber", "TransactionPrice", "nan", "TransactionPrice is no number the book can hold"},
        Hostile{"PriceHuge", "TransactionPrice", "1e308", "TransactionPrice is no number the book can hold"},
        Hostile{"PriceOf26Digits", "TransactionPrice", twenty_six_digits, "TransactionPrice is no number the book can hold"},
        Hostile{"QuantityBelowZero", "QuantityPurchased", "-2", "QuantityPurchased is below 0"},
        Hostile{"PriceOfThreeDecimals", "TransactionPrice", "24.505", "TransactionPrice has more than two decimal places"},
        Hostile{"TransactionIdOf23Digits", "TransactionID", "99999999999999999999999",
                "TransactionID is not eBay's number of at most 19 digits"},
        // 19 digits, yet past the book's 64-bit field: it could only be stored as another number.
        Hostile{"TransactionIdPast64Bits", "TransactionID", "9999999999999999999",
                "TransactionID is larger than the book can hold"},
        Hostile{"TransactionIdJustPast64Bits", "TransactionID", "9223372036854775808",
                "TransactionID is larger than the book can hold"},
        Hostile{"TransactionIdWithText", "TransactionID", "6101x", "TransactionID is not eBay's number of at most 19 digits"},
        Hostile{"TransactionIdZero", "TransactionID", "0", ""},
        Hostile{"ItemIdOf23Digits", "Item/ItemID", "99999999999999999999999",
                "ItemID is not eBay's number of at most 19 digits"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaleNumbers, TheLargestTransactionIdIsKeptAsItIs)
{
    pugi::xml_document doc;
    const ebayapi::TradingTransaction t =
        ebayapi::read_trading_transaction(with(doc, sale, {"", "TransactionID", "9223372036854775807", ""}));
    // 9223372036854775807 is qint64's maximum, the largest id that passes the size check, and it
    // must come back exactly as given.
    EXPECT_EQ(sellerimport::sale_transaction(t, t.item).transaction_id, std::numeric_limits<qint64>::max());
}

// Texts keep eBay's limits: control characters other than tab and line
// breaks go, and a runaway text is cut.
TEST(ReplyTexts, ControlCharactersAreRemovedAndLongTextsCut)
{
    pugi::xml_document doc;
    // This title mixes a control byte, an escape sequence, a tab, CR LF, DEL and a two-byte
    // sequence. The expected title shows what survives: the escape byte goes but its printable
    // tail "[2J" stays, tab and CR LF stay, and everything after "shade" is dropped.
    pugi::xml_node item = with(doc, listing, {"", "Title", "Brass\x01 lamp\x1b[2J\tgreen\r\nshade\x7f\xc2\x9b", ""});
    item.first_element_by_path("SellingStatus/HighBidder/UserID").text().set("carol\x07");
    // The email is given a line break and a header-like tail to show that email texts are not
    // stripped of CR LF the way the user id is stripped of its bell byte.
    item.first_element_by_path("SellingStatus/HighBidder/Email").text().set("carol@example.com\r\nBcc: eve@example.com");
    const sellerimport::ListedItem l = sellerimport::listed_item(ebayapi::read_trading_item(item));
    // Stripping characters is no refusal: the row is still taken.
    EXPECT_EQ(l.refused, QString());
    EXPECT_EQ(l.title, QStringLiteral("Brass lamp[2J\tgreen\r\nshade"));
    EXPECT_EQ(l.values.buyer_id, QStringLiteral("carol"));
    // Kept as eBay gave it; the letters never take it as a recipient.
    EXPECT_EQ(l.values.buyer_email, QStringLiteral("carol@example.com\r\nBcc: eve@example.com"));

    // At 50000 characters, well past any `text_limit`, length is handled by cutting rather than
    // refusing.
    const std::string runaway(50000, 'A');
    pugi::xml_document long_doc;
    const sellerimport::ListedItem long_title =
        sellerimport::listed_item(ebayapi::read_trading_item(with(long_doc, listing, {"", "Title", runaway, ""})));
    // The listing row's title is reached through `->`, while the sale row's title below is a plain
    // QString; both are cut to `text_limit::title`.
    EXPECT_EQ(long_title.title->size(), sellerimport::text_limit::title);

    pugi::xml_document sale_doc;
    // One sale reply checks three texts together: a name with its escape byte removed, a title cut
    // to the title limit and a first street line cut to `short_text`.
    pugi::xml_node transaction = with(sale_doc, sale, {"", "Buyer/BuyerInfo/ShippingAddress/Name", "Carol\x1b Buyer", ""});
    transaction.first_element_by_path("Item/Title").text().set(runaway.c_str());
    transaction.first_element_by_path("Buyer/BuyerInfo/ShippingAddress/Street1").text().set(runaway.c_str());
    const ebayapi::TradingTransaction t = ebayapi::read_trading_transaction(transaction);
    const sellerimport::SaleTransaction s = sellerimport::sale_transaction(t, t.item);
    EXPECT_EQ(s.buyer_name, QStringLiteral("Carol Buyer"));
    EXPECT_EQ(s.title.size(), sellerimport::text_limit::title);
    EXPECT_EQ(s.street1.size(), sellerimport::text_limit::short_text);
}

TEST(ReplyTexts, ACutNeverSplitsACharacterPair)
{
    const QString clefs = QString::fromUtf8("\xf0\x9d\x84\x9e\xf0\x9d\x84\x9e");  // two characters beyond 16 bits
    // `kept_text` counts UTF-16 units, and each character here takes two. A cut at 3 would fall
    // inside the second pair, so that whole character goes and the result keeps 2 units rather
    // than a lone half.
    EXPECT_EQ(sellerimport::kept_text(clefs, 3), QString::fromUtf8("\xf0\x9d\x84\x9e"));
}

}
