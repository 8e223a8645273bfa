#include "core/listing_duration.h"

#include <gtest/gtest.h>

using namespace gavelry::core;

namespace {

struct DurationCase {
    const char* name;
    const char* typed;
    const char* kept; // nullptr: refused
    const char* code; // eBay's, for a duration kept
};

void PrintTo(const DurationCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypedDuration : public ::testing::TestWithParam<DurationCase> {};

// Only what the duration lists offer is a duration; whatever else is typed
// is refused, never stored or sent as something eBay would list for days
// the seller did not choose.
TEST_P(TypedDuration, IsOneOfTheListsEntriesOrRefused)
{
    const DurationCase& c = GetParam();
    const auto kept = read_listing_duration(QString::fromUtf8(c.typed));
    const auto code = listing_duration_code(QString::fromUtf8(c.typed));
    if (!c.kept) {
        EXPECT_FALSE(kept) << kept->toStdString();
        EXPECT_FALSE(code);
        return;
    }
    EXPECT_EQ(kept, QString::fromLatin1(c.kept));
    EXPECT_EQ(code, QString::fromLatin1(c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedDuration,
    ::testing::Values(DurationCase{"one_day", "1", "1", "Days_1"}, DurationCase{"seven", "7", "7", "Days_7"},
                      DurationCase{"thirty", "30", "30", "Days_30"}, DurationCase{"longest", "120", "120", "Days_120"},
                      DurationCase{"good_till_cancelled", "GTC", "GTC", "GTC"},
                      DurationCase{"gtc_in_small_letters_with_blanks", " gtc ", "GTC", "GTC"},
                      DurationCase{"leading_zero", "07", "7", "Days_7"}, DurationCase{"blanks_around", " 10\t", "10", "Days_10"},
                      DurationCase{"letters", "abc", nullptr, nullptr}, DurationCase{"days_not_offered", "4", nullptr, nullptr},
                      DurationCase{"fourteen", "14", nullptr, nullptr}, DurationCase{"part_days", "7.5", nullptr, nullptr},
                      DurationCase{"a_point_zero", "7.0", nullptr, nullptr}, DurationCase{"german_comma", "7,0", nullptr, nullptr},
                      DurationCase{"zero", "0", nullptr, nullptr}, DurationCase{"minus_one", "-1", nullptr, nullptr},
                      DurationCase{"plus_sign", "+7", nullptr, nullptr}, DurationCase{"with_unit", "7 days", nullptr, nullptr},
                      DurationCase{"arabic_indic_seven", "\u0667", nullptr, nullptr},
                      DurationCase{"past_an_int", "99999999999", nullptr, nullptr}, DurationCase{"empty", "", nullptr, nullptr},
                      DurationCase{"blank", " ", nullptr, nullptr}, DurationCase{"ebays_code", "Days_7", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<DurationCase>& info) { return std::string(info.param.name); });

// Every entry of the lists reads back as itself: what a list shows is what the book keeps.
TEST(ListingDurations, EveryEntryReadsAsItself)
{
    for (const char* entry : listing_durations)
        EXPECT_EQ(read_listing_duration(QString::fromLatin1(entry)), QString::fromLatin1(entry));
    EXPECT_EQ(read_listing_duration(QString::fromLatin1(default_listing_duration)), QStringLiteral("7"));
}

// A row without a Length lists for the seven days its pages show; one that
// ran days the list does not offer lists for none.
TEST(ListingDurations, ARowListsForItsLengthOrTheDefault)
{
    EXPECT_EQ(row_listing_duration(QVariant()), QStringLiteral("7"));
    EXPECT_EQ(row_listing_duration(QString()), QStringLiteral("7"));
    EXPECT_EQ(row_listing_duration(QStringLiteral(" ")), QStringLiteral("7"));
    EXPECT_EQ(row_listing_duration(QStringLiteral("30")), QStringLiteral("30"));
    EXPECT_EQ(row_listing_duration(QStringLiteral("GTC")), QStringLiteral("GTC"));
    // Imports store a whole number of days.
    EXPECT_EQ(row_listing_duration(QVariant(qint64(10))), QStringLiteral("10"));
    EXPECT_FALSE(row_listing_duration(QStringLiteral("4")));
}

}
