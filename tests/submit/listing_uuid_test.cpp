/*
 * Checks listing ids. Each QUuid field prints as fixed-width, zero-padded, upper-case hex. A
 * generator that returns a null QUuid yields empty text, and fresh ids are 32 hex digits that
 * never repeat within a run.
 */
#include "submit/listing_uuid.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

using namespace gavelry::submit;

TEST(ListingUuid, FieldsArePrintedByValueZeroPaddedInUpperCase)
{
    struct Case {
        const char* name;
        QUuid guid;
        const char* text;
    };
    // Worked case: data1 0x12F0A pads to eight digits, "00012F0A". Then 0xA pads to "000A", 0xF00D
    // stays "F00D", and each byte becomes two digits (5 to "05", 255 to "FF"), giving 8+4+4+16 =
    // 32 characters.
    const std::vector<Case> cases{
        {"short_data1_and_data3_top_bit", QUuid(0x12F0A, 0xA, 0xF00D, 5, 255, 0, 1, 0x10, 0xAB, 0xCD, 0xEF),
         "00012F0A000AF00D05FF000110ABCDEF"},
        {"all_bits_set", QUuid(0xFFFFFFFF, 0xFFFF, 0xFFFF, 255, 255, 255, 255, 255, 255, 255, 255),
         "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
        {"six_digit_data1_small_bytes", QUuid(0xABCDEF, 1, 2, 0, 0, 0, 0, 0, 0, 0, 9), "00ABCDEF000100020000000000000009"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listing_uuid_text(c.guid), c.text) << c.name;
}

TEST(ListingUuid, AFailedGeneratorGivesEmptyText)
{
    // new_listing_uuid takes the generator as a callable, so a null QUuid can be injected and must
    // give an empty QString.
    EXPECT_EQ(new_listing_uuid([] { return QUuid(); }), QString());
}

TEST(ListingUuid, FreshIdsAreDistinctAndWellFormed)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    std::set<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString id = new_listing_uuid();
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // All 1000 insertions survive in the set only if no id repeated.
    EXPECT_EQ(seen.size(), 1000u);
}
