/*
 * Tests how_many_auctions, which counts and sums one buyer's completed Bidder rows for a given
 * letter stage, and combined_status_text, which only speaks up when several auctions combine. The
 * stage picks rows by their Contact, Response and Payment flags, and the buyer is matched by
 * seller email.
 */
#include "letter_fixture.h"

#include "letters/combined_auctions.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::letters;

namespace {

class CombinedAuctionsTest : public testing::Test, public test::LetterBook {
protected:
    // Adds a completed harbourfinds Bidder row; ship may be a null QVariant to leave the shipping
    // empty.
    qint64 bidder(const char* item, const char* email, const char* price, QVariant ship, int contact, int response, int payment)
    {
        return add(QStringLiteral("Bidder"), {{QStringLiteral("item"), item}, {QStringLiteral("username"), QStringLiteral("harbourfinds")},
                                              {QStringLiteral("Seller_email"), email}, {QStringLiteral("Completed"), 1},
                                              {QStringLiteral("Price"), money(price)}, {QStringLiteral("ship_cost"), ship},
                                              {QStringLiteral("Contact"), contact}, {QStringLiteral("Response"), response},
                                              {QStringLiteral("Payment"), payment}});
    }
};

}

TEST_F(CombinedAuctionsTest, BuyerViewStagesAndEmptySums)
{
    bidder("1", "mill@example.net", "10.00", money("2.00"), 1, 1, 0);
    bidder("2", "MILL@example.net", "5.00", QVariant(), 1, 1, 0);
    bidder("3", "mill@example.net", "7.00", QVariant(), 0, 0, 0);
    bidder("4", "mill@example.net", "9.00", money("1.00"), 1, 0, 1);
    bidder("5", "other@example.net", "99.00", money("9.00"), 1, 1, 0);

    struct Case {
        const char* name;
        LetterStage stage;
        qint64 count;
        const char* price;
        const char* shipping;
        QStringList items;
    };
    // Payment takes items 1 and 2 (contacted, answered, unpaid); item 2's upper-case email still
    // matches. The price is 10.00 + 5.00 + 2.00 shipping = 17.00, with shipping itself reported as
    // 0. Winning takes only the uncontacted item 3, and goods only the paid item 4, counted with
    // no sums. Item 5 belongs to another buyer.
    const Case cases[] = {
        {"payment: price plus shipping, shipping 0", LetterStage::payment, 2, "17.00", "0", {QStringLiteral("1"), QStringLiteral("2")}},
        {"winning: empty shipping sums to 0", LetterStage::winning, 1, "7.00", "0", {QStringLiteral("3")}},
        {"goods: the count alone", LetterStage::goods, 1, "0", "0", {QStringLiteral("4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CombinedAuctions got = how_many_auctions(db(), LetterView::buyer, c.stage, QStringLiteral("mill@example.net"));
        EXPECT_EQ(got.count, c.count);
        // Expected amounts are parsed from the same plain strings, so "0" has to parse as zero.
        EXPECT_EQ(got.price, *core::Money::parse_plain(QString::fromLatin1(c.price)));
        EXPECT_EQ(got.shipping, *core::Money::parse_plain(QString::fromLatin1(c.shipping)));
        QStringList items;
        for (const auto& r : got.rows)
            items << r.item;
        EXPECT_EQ(items, c.items);
    }
    // An address holding an apostrophe simply matches nothing and sums to zero.
    const CombinedAuctions none = how_many_auctions(db(), LetterView::buyer, LetterStage::payment, QStringLiteral("o'brien@example.net"));
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.price.is_zero());
}

// A single auction gives no text; three give the combining sentence with the count in it.
TEST_F(CombinedAuctionsTest, StatusTextOnlyForMoreThanOne)
{
    EXPECT_TRUE(combined_status_text(1).isEmpty());
    EXPECT_EQ(combined_status_text(3),
              QStringLiteral("This person is the winner of 3 auctions. All auctions for this UserID will be combining into one email."));
}
