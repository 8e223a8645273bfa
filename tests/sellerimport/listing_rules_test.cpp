/*
 * Unit tests of the listing rules. apply_listing_type_rules turns a listing-type code, quantities,
 * bid count and high bidder into buyer text, price, quantity left and a sold-out flag. end_test
 * decides from the clock, the clock offset, the buyer text and the reserve whether a listing has
 * ended, whether its transaction is complete and what comment to add. reserve_met and
 * listing_length are also checked. A table of TypeCase values drives the type rules.
 */
#include "sellerimport/listing_rules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace gavelry;
using namespace gavelry::sellerimport;
using core::Money;

namespace {

// Inputs come first, then the values apply_listing_type_rules is expected to leave.
struct TypeCase {
    const char* name;
    const char* type;
    qint64 quantity, quantity_sold, bid_count;
    const char* high_bidder;
    qint64 price_cents;
    // expected
    const char* buyer;
    qint64 expected_price_cents;
    qint64 quantity_left;
    bool completed;
};

class ListingTypeRules : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ListingTypeRules, SetTheTextsThePriceAndTheSoldOutFlag)
{
    const TypeCase& c = GetParam();
    ListingValues v;
    v.listing_type = QString::fromLatin1(c.type);
    v.quantity = c.quantity;
    v.quantity_sold = c.quantity_sold;
    v.bid_count = c.bid_count;
    v.buyer_id = QString::fromLatin1(c.high_bidder);
    // The e-mail is derived from the high bidder, so the test can see whether a rule overwrote it.
    v.buyer_email = v.buyer_id.isEmpty() ? QString() : v.buyer_id + QStringLiteral("@example.com");
    v.price = Money::from_cents(c.price_cents);
    apply_listing_type_rules(v);

    const QString buyer = QString::fromLatin1(c.buyer);
    EXPECT_EQ(v.buyer_id, buyer);
    // When a rule replaces the buyer id, with text such as 2 Fixed Price Sales, the e-mail must
    // carry the same text.
    if (QString::fromLatin1(c.high_bidder) != buyer) {
        EXPECT_EQ(v.buyer_email, buyer) << "a rule's text goes into both";
    }
    EXPECT_EQ(v.price, Money::from_cents(c.expected_price_cents));
    EXPECT_EQ(v.quantity_left, c.quantity_left);
    EXPECT_EQ(v.completed, c.completed);
}

TEST(ListingTypeRulesRange, TotalsBeyondTheRangeAreLeftUnread)
{
    ListingValues v;
    v.listing_type = QStringLiteral("9");
    v.quantity = 5;
    // Price times quantity sold overflows qint64: 9,223,372,036,854,700 cents times 400,000 is far
    // past its maximum. The price is therefore left unset and out_of_range is raised.
    v.quantity_sold = 400000;
    v.buyer_id = QStringLiteral("bob");
    v.price = Money::parse_plain(u"92233720368547.00");
    apply_listing_type_rules(v);
    EXPECT_EQ(v.price, std::nullopt);
    EXPECT_TRUE(v.out_of_range);

    ListingValues w;
    w.listing_type = QStringLiteral("9");
    // Quantity minus quantity sold would overflow, so quantity_left keeps the minimum value and
    // the listing is flagged as out of range. The buyer text is still set.
    w.quantity = std::numeric_limits<qint64>::min();
    w.quantity_sold = 1;
    w.price = Money::from_cents(100);
    apply_listing_type_rules(w);
    EXPECT_EQ(w.buyer_id, QStringLiteral("1 Fixed Price Sales"));
    EXPECT_EQ(w.quantity_left, std::numeric_limits<qint64>::min());
    EXPECT_TRUE(w.out_of_range);
}

// Each case's name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingTypeRules,
    ::testing::Values(
        TypeCase{"AuctionWithoutBids", "1", 1, 0, 0, "", 999, "No Bids", 0, 1, false},
        TypeCase{"AuctionWithBids", "1", 1, 0, 4, "bob", 2550, "bob", 2550, 1, false},
        TypeCase{"FixedPriceTwoOfFiveSold", "9", 5, 2, 0, "", 1000, "2 Fixed Price Sales", 1000, 3, false},
        TypeCase{"FixedPriceSoldOut", "9", 2, 2, 0, "", 1000, "2 Fixed Price Sales", 1000, 0, true},
        TypeCase{"FixedPriceNothingSold", "9", 3, 0, 0, "", 1000, "0 Fixed Price Sales", 0, 3, false},
        TypeCase{"FixedPriceWithHighBidderTimesQuantity", "9", 5, 3, 0, "bob", 1000, "bob", 3000, 5, false},
        TypeCase{"PersonalOfferAsFixedPrice", "8", 1, 1, 0, "", 500, "1 Fixed Price Sales", 500, 0, true},
        TypeCase{"StoreNothingSold", "7", 4, 0, 0, "", 700, "0 Store Sales", 0, 4, false},
        TypeCase{"StoreSold", "7", 4, 1, 0, "", 700, "1 Store Sales", 700, 3, false},
        TypeCase{"StoreFixedPriceNothingSold", "6", 4, 0, 0, "", 700, "0 Store Fixed Price", 0, 4, false},
        TypeCase{"StoreFixedPriceSoldCountsAsFixedPrice", "6", 9, 4, 0, "", 700, "4 Fixed Price Sales", 700, 5, false},
        TypeCase{"DutchSevenBidsEvenWithHighBidder", "2", 10, 0, 7, "bob", 1500, "7 Dutch Bids", 1500, 10, false},
        TypeCase{"DutchWithoutBids", "2", 10, 0, 0, "", 1500, "0 Dutch Bids", 0, 10, false},
        TypeCase{"DutchListedNoneIsSoldOut", "2", 0, 0, 2, "", 1500, "2 Dutch Bids", 1500, 0, true},
        TypeCase{"OtherCodeChangesNothing", "5", 1, 0, 0, "bob", 1200, "bob", 1200, 1, false},
        TypeCase{"EbayNameOutsideTheTable", "LeadGeneration", 1, 0, 0, "", 1200, "", 1200, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListingTypeRule, AnUnreadPriceStaysUnreadUnlessARuleSetsIt)
{
    // Nothing sold is to be multiplied by an unread price, so the price stays unset.
    ListingValues sold;
    sold.listing_type = QStringLiteral("9");
    sold.quantity = 5;
    sold.quantity_sold = 3;
    sold.buyer_id = QStringLiteral("bob");
    apply_listing_type_rules(sold);
    EXPECT_FALSE(sold.price.has_value());

    ListingValues unsold;
    unsold.listing_type = QStringLiteral("1");
    // An auction without bids sets the price to an empty Money, even though no price was read.
    apply_listing_type_rules(unsold);
    EXPECT_EQ(unsold.price, Money());
}

const QDateTime now(QDate(2026, 12, 10), QTime(12, 0));

TEST(EndTest, RunningListingIsNotEnded)
{
    // The arguments are now, the end time, eBay's clock offset in minutes, the buyer text, whether
    // the reserve was met, and the existing comments.
    const EndTest t = end_test(now, now.addSecs(3600), 0, QStringLiteral("No Bids"), false, {});
    EXPECT_FALSE(t.ended);
    EXPECT_FALSE(t.trans_comp);
    EXPECT_FALSE(t.comments.has_value());
}

TEST(EndTest, TheClockOffsetMovesTheEnd)
{
    // eBay's clock runs two hours ahead of this one: an end one hour away has passed.
    EXPECT_TRUE(end_test(now, now.addSecs(3600), 120, QStringLiteral("bob"), true, {}).ended);
    EXPECT_FALSE(end_test(now, now.addSecs(-3600), -120, QStringLiteral("bob"), true, {}).ended);
}

TEST(EndTest, EndedWithoutSaleIsTransactionComplete)
{
    // Buyer text that reports no sale marks the transaction complete and adds no comment, whatever
    // comments are already stored.
    const EndTest t = end_test(now, now.addDays(-1), 0, QStringLiteral("0 Dutch Bids"), true, QStringLiteral("x"));
    EXPECT_TRUE(t.ended);
    EXPECT_TRUE(t.trans_comp);
    EXPECT_FALSE(t.comments.has_value());

    const EndTest sold = end_test(now, now.addDays(-1), 0, QStringLiteral("bob"), true, {});
    EXPECT_TRUE(sold.ended);
    EXPECT_FALSE(sold.trans_comp);
}

TEST(EndTest, ReserveNotMetIsNotedOnce)
{
    // An unmet reserve marks the transaction complete and puts Reserve not met and a blank line in
    // front of the existing comments.
    const EndTest first = end_test(now, now.addDays(-1), 0, QStringLiteral("bob"), false, QStringLiteral("Wrapped"));
    EXPECT_TRUE(first.trans_comp);
    EXPECT_EQ(first.comments, QStringLiteral("Reserve not met\r\n\r\nWrapped"));

    // Given comments that already carry the note, end_test returns none, so the note is never
    // doubled.
    const EndTest again = end_test(now, now.addDays(-1), 0, QStringLiteral("bob"), false, *first.comments);
    EXPECT_TRUE(again.trans_comp);
    EXPECT_FALSE(again.comments.has_value());
}

TEST(ListingRules, ReserveAndLength)
{
    // The reserve is met at an equal price but not one cent below it. Two empty amounts count as
    // met.
    EXPECT_TRUE(reserve_met(Money::from_cents(1000), Money::from_cents(1000)));
    EXPECT_FALSE(reserve_met(Money::from_cents(999), Money::from_cents(1000)));
    EXPECT_TRUE(reserve_met(Money(), Money()));
    // From 23:00 on one day to 01:00 seven dates later is 6 days and 2 hours of elapsed time, yet
    // the expected length is 7.
    EXPECT_EQ(listing_length(QDateTime(QDate(2026, 12, 1), QTime(23, 0)), QDateTime(QDate(2026, 12, 8), QTime(1, 0))), 7);
}

}
