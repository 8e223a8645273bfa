/*
 * Table-driven checks of the lookups that turn the Lister's shown texts into codes: each lookup
 * matches its key exactly, case and blanks included, and gives no code for anything else, while an
 * empty-string code is a real result distinct from none.
 */
#include "submit/listing_codes.h"

#include <gtest/gtest.h>

using namespace gavelry::submit;

namespace {

// Quotes a present code and writes none for an absent one, so a failure message can tell an empty
// code from no code.
std::string or_none(const std::optional<QString>& code)
{
    return code ? (u'"' + *code + u'"').toStdString() : "none";
}

}

TEST(ListingCodes, RegionGiftSalesTaxAndInsuranceAreExactLookups)
{
    struct Case {
        const char* name;
        // All four lookups share this signature, so one table drives them all.
        std::optional<QString> (*lookup)(const QString&);
        const char* shown;
        const char* expected;  // nullptr: no code
    };
    // The keys are the displayed texts as they stand: "SD-Bismarck- Pierre" needs its inner blank,
    // and "AZ-Phonenix" is looked up spelt that way.
    const std::vector<Case> cases{
        {"region", region_code, "CA-San Jose", "60"},
        {"region_lower_case", region_code, "ca-san jose", nullptr},
        {"region_without_the_blank", region_code, "SD-Bismarck-Pierre", nullptr},
        {"region_with_the_blank", region_code, "SD-Bismarck- Pierre", "6"},
        {"region_none", region_code, "Do not list regionally", "0"},
        {"region_misspelt_key", region_code, "AZ-Phonenix", "39"},
        {"gift_start_text", gift_icon_code, "No gift icon", nullptr},
        {"gift_none", gift_icon_code, "No Gift Service", "0"},
        {"gift", gift_icon_code, "Gift Service", "1"},
        {"tax_no_state", sales_tax_state, "No State Specified", ""},
        {"tax_none", sales_tax_state, "No Sales Tax", ""},
        {"tax_dc", sales_tax_state, "Dist Columbia", "DC"},
        {"tax_wyoming", sales_tax_state, "Wyoming", "WY"},
        {"tax_lower_case", sales_tax_state, "wyoming", nullptr},
        {"insurance_none", insurance_option, "No insurance option", ""},
        {"insurance_not_offered", insurance_option, "Not offered", "0"},
        {"insurance_optional", insurance_option, "Optional", "1"},
        {"insurance_required", insurance_option, "Required", "2"},
        {"insurance_included", insurance_option, "Included in S&H", "3"},
    };
    for (const Case& c : cases) {
        const auto code = c.lookup(QString::fromLatin1(c.shown));
        // A null expected becomes nullopt, while "" becomes an empty QString, which the
        // tax_no_state and insurance_none rows rely on.
        const std::optional<QString> expected = c.expected ? std::optional(QString::fromLatin1(c.expected)) : std::nullopt;
        EXPECT_EQ(or_none(code), or_none(expected)) << c.name;
    }
}

TEST(ListingCodes, SitesGiveBulkCodeIdCurrencyAndTradingNames)
{
    struct Case {
        const char* shown;
        const char* bulk;
        int id;
        const char* bulk_currency;
        const char* trading;  // "site/currency/country", or nullptr
    };
    // The two Belgium entries share bulk code "be" and currency "7" but differ in site id, and
    // Japan has no trading names.
    const std::vector<Case> cases{
        {"Belgium (Dutch)", "be", 123, "7", "Belgium_Dutch/EUR/BE"},
        {"Belgium (French)", "be", 23, "7", "Belgium_French/EUR/BE"},
        {"Switzerland", "ch", 193, "13", "Switzerland/CHF/CH"},
        {"Germany", "de", 77, "7", "Germany/EUR/DE"},
        {"United Kingdom", "uk", 3, "3", "UK/GBP/GB"},
        {"United States", "us", 0, "$", "US/USD/US"},
        {"Canada", "ca", 2, "C $", "Canada/CAD/CA"},
        {"Australia", "au", 15, "AU $", "Australia/AUD/AU"},
        {"Taiwan", "tw", 196, "41", "Taiwan/TWD/TW"},
        {"Japan", "jp", 104, "6", nullptr},
    };
    for (const Case& c : cases) {
        const auto site = listing_site(QString::fromLatin1(c.shown));
        // A failure ends the whole test, since the lines below dereference site.
        ASSERT_TRUE(site) << c.shown;
        EXPECT_EQ(site->bulk_code, c.bulk) << c.shown;
        EXPECT_EQ(site->site_id, c.id) << c.shown;
        EXPECT_EQ(site->bulk_currency, c.bulk_currency) << c.shown;
        if (c.trading) {
            ASSERT_TRUE(site->trading) << c.shown;
            // Joining the three trading fields with '/' lets one string per row hold all of them.
            EXPECT_EQ(site->trading->site + '/' + site->trading->currency + '/' + site->trading->country,
                      QString::fromLatin1(c.trading))
                << c.shown;
        } else {
            EXPECT_FALSE(site->trading) << c.shown;
        }
    }
    // Near misses of real keys, a name without its qualifier, lower case and an empty text all
    // find no site.
    for (const char* unknown : {"None", "belgium (dutch)", "Belgium", ""})
        EXPECT_FALSE(listing_site(QString::fromLatin1(unknown))) << unknown;
}

TEST(ListingCodes, CountersGiveBulkCodeAndHitCounter)
{
    // Tuples of shown text, bulk code and hit-counter name; "Counter Style" maps to bulk "-1".
    const std::vector<std::tuple<const char*, const char*, const char*>> cases{
        {"Counter Style", "-1", "BasicStyle"}, {"None", "0", "NoHitCounter"}, {"Honesty Style", "1", "HonestyStyle"},
        {"Green Led", "2", "GreenLED"},       {"Hidden", "3", "Hidden"},
    };
    for (const auto& [shown, bulk, hit] : cases) {
        const auto codes = counter_codes(QString::fromLatin1(shown));
        ASSERT_TRUE(codes) << shown;
        EXPECT_EQ(codes->bulk, bulk) << shown;
        EXPECT_EQ(codes->hit_counter, hit) << shown;
    }
    // The key is "Green Led", so the same words in a different case find nothing.
    EXPECT_FALSE(counter_codes(QStringLiteral("Green LED")));
}
