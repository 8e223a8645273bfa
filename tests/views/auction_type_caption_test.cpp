/*
 * Checks auction_type_caption against a table of site ids, listing-type codes and seller or buyer
 * views, each case giving the exact caption expected. A known site and type give "site - type",
 * and codes 6, 7 and 8 read differently for a seller than for a buyer. An unknown or null type
 * keeps the site part with its trailing dash, an unknown or null site drops the prefix entirely,
 * and both unknown give an empty caption. A site id sent as text matches its number, but a type
 * code with a leading space matches nothing.
 */
#include "views/auction_type_caption.h"

#include <gtest/gtest.h>

using namespace gavelry::views;

namespace {

struct CaptionCase {
    const char* name;
    bool seller_view;
    QVariant siteid;
    QVariant auction_type;
    const char* caption;
};

// Makes gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class CaptionTable : public ::testing::TestWithParam<CaptionCase> {};

}

TEST_P(CaptionTable, SitePrefixThenListingType)
{
    const CaptionCase& c = GetParam();
    // The expected caption is UTF-8 text, so the comparison is between two QStrings.
    EXPECT_EQ(auction_type_caption(c.siteid, c.auction_type, c.seller_view), QString::fromUtf8(c.caption));
}

// The generator names each instance after its case, so every case name must be unique and a valid
// test name.
INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionTable,
    ::testing::Values(
        CaptionCase{"seller_uk_bin", true, 3, QStringLiteral("9"), "United Kindom - Fixed Price (BIN)"},
        CaptionCase{"buyer_usa_7", false, 0, QStringLiteral("7"), "USA - Stores Fixed Price Auction"},
        CaptionCase{"seller_usa_7", true, 0, QStringLiteral("7"), "USA - Store Sales Auction"},
        CaptionCase{"buyer_6", false, 77, QStringLiteral("6"), "German - Ad Type Auction"},
        CaptionCase{"seller_6", true, 77, QStringLiteral("6"), "German - Store Fixed Price Auction"},
        CaptionCase{"buyer_8", false, 2, QStringLiteral("8"), "Canadian - Personal Offer Auction"},
        CaptionCase{"seller_8", true, 2, QStringLiteral("8"), "Canadian - Fixed Price Auction"},
        CaptionCase{"motors_chinese", true, 100, QStringLiteral("1"), "eBay Motors - Standard (Chinese)"},
        CaptionCase{"belgian_dutch", false, 123, QStringLiteral("5"), "Belgium (Dutch) - Live Auction"},
        CaptionCase{"unknown_type_3", true, 77, QStringLiteral("3"), "German - "},
        CaptionCase{"empty_type", true, 196, QStringLiteral(""), "Taiwanese - "},
        CaptionCase{"null_type", false, 193, QVariant(), "Swiss - "},
        CaptionCase{"unknown_site", true, 999, QStringLiteral("2"), "Dutch Auction"},
        CaptionCase{"null_site", true, QVariant(), QStringLiteral("2"), "Dutch Auction"},
        CaptionCase{"both_unknown", false, 999, QStringLiteral("4"), ""},
        CaptionCase{"site_as_text", true, QStringLiteral("3"), QStringLiteral("9"), "United Kindom - Fixed Price (BIN)"},
        CaptionCase{"type_as_number", true, 0, 2, "USA - Dutch Auction"},
        CaptionCase{"type_padded_is_not_a_code", true, 0, QStringLiteral(" 2"), "USA - "}),
    [](const auto& info) { return std::string(info.param.name); });
