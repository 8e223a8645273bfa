/*
 * Tests the lister's code tables and number_box_value, the parser behind its number boxes. Each
 * parameterised NumberBox case pairs a text and a locale with an expected outcome: nullopt for
 * refused input, the NaN marker for a null value, otherwise the number. The CodeTables tests check
 * lookups in both directions; these match text exactly and give nullopt when nothing matches.
 */
#include "lister/preferences/code_tables.h"
#include "lister/preferences/lister_preferences.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <set>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

struct NumberCase {
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    const char* text;
    std::optional<double> value; // nullopt: refused; NaN: Null
};

// NaN marks the null outcome because nullopt already means refusal; NaN equals nothing, so the
// test checks it with isnan.
const double null_value = std::numeric_limits<double>::quiet_NaN();

class NumberBox : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberBox, ReadsTheLocaleThenTheCForm)
{
    const NumberCase& c = GetParam();
    const auto got = lister::number_box_value(QString::fromUtf8(c.text), QLocale(c.language, c.country));
    if (!c.value) {
        EXPECT_FALSE(got.has_value());
    } else if (std::isnan(*c.value)) {
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(got->isNull());
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_DOUBLE_EQ(got->toDouble(), *c.value);
    }
}

// The lambda names each instance after its case, so a failure reads as Cases/NumberBox.de_comma,
// for example.
INSTANTIATE_TEST_SUITE_P(Cases, NumberBox,
                         ::testing::Values(NumberCase{"us_decimal", QLocale::English, QLocale::UnitedStates, "4.50", 4.5},
                                           NumberCase{"us_grouped", QLocale::English, QLocale::UnitedStates, "1,234.5", 1234.5},
                                           NumberCase{"us_percent_sign", QLocale::English, QLocale::UnitedStates, "7,5%", std::nullopt},
                                           NumberCase{"us_letters", QLocale::English, QLocale::UnitedStates, "four", std::nullopt},
                                           NumberCase{"empty_is_null", QLocale::English, QLocale::UnitedStates, "", null_value},
                                           NumberCase{"blank_is_null", QLocale::English, QLocale::UnitedStates, "  ", null_value},
                                           NumberCase{"de_comma", QLocale::German, QLocale::Germany, "7,5", 7.5},
                                           NumberCase{"de_falls_back_to_c", QLocale::German, QLocale::Germany, "4.5", 4.5}),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(CodeTables, NoneIsShownForOneAndSavedAsZero)
{
    // Site 1 shows as None, but None saves as 0, which shows as United States, so None does not
    // survive a save and reload.
    EXPECT_EQ(lister::site_text(1), "None");
    EXPECT_EQ(lister::site_id("None"), 0);
    EXPECT_EQ(lister::site_text(0), "United States");
    EXPECT_EQ(lister::site_text(104), "Japan");
    EXPECT_EQ(lister::site_id("Belgium (French)"), 23);
    EXPECT_EQ(lister::site_id("Belgium (Dutch)"), 123);
    // An unknown code and a name in different case both give nullopt.
    EXPECT_FALSE(lister::site_text(5).has_value());
    EXPECT_FALSE(lister::site_id("united states").has_value());
}

TEST(CodeTables, RegionCodesEachOccurOnceAndTextsCompareExactly)
{
    std::set<int> codes;
    for (const auto& row : lister::region_table)
        codes.insert(QString::fromLatin1(row.code).toInt());
    // The table has 61 distinct codes with 60 as the highest; the lister's region list also holds
    // 61 entries.
    EXPECT_EQ(codes.size(), 61u);
    EXPECT_EQ(*codes.rbegin(), 60);
    // Text lookup is exact: the table's own spelling finds code 39, and any other spelling finds
    // nothing.
    EXPECT_EQ(lister::code_of(lister::region_table, "AZ-Phonenix"), "39");
    EXPECT_FALSE(lister::code_of(lister::region_table, "AZ-Phoenix").has_value());
    // The sales-tax table has a code of one space and a code of no; lower-case wa and the empty
    // text have no entry.
    EXPECT_EQ(lister::text_of(lister::sales_tax_table, " "), "No State Specified");
    EXPECT_EQ(lister::text_of(lister::sales_tax_table, "no"), "No Sales Tax");
    EXPECT_FALSE(lister::text_of(lister::sales_tax_table, "wa").has_value());
    EXPECT_FALSE(lister::text_of(lister::sales_tax_table, "").has_value());
}

}
