#include "lister/editor/listing_check.h"

#include "core/typed_numbers.h"

#include <array>
#include <functional>

namespace gavelry::lister {

namespace {

// A numeric edit box: what it shows, read as a single; no number reads as 0.
bool starting_bid_is_zero(const QString& text, const QLocale& locale, const QString& sign)
{
    const auto amount = core::typed_money(text, locale, core::MoneyBox::amount, sign);
    return !amount || static_cast<float>(amount->to_double()) == 0.0f;
}

bool quantity_fails(const QString& text, const QLocale& locale)
{
    // eBay takes a whole number of items, at most what its int holds.
    return !core::typed_whole_number(text, locale, 1, 2147483647);
}

// A text comparison, as the list holds "GTC" beside the day counts: an empty
// text sorts before "-1", every entry of the list after it.
bool duration_fails(const QString& text)
{
    return text == QLatin1String("0") || QString::compare(text, QLatin1String("-1"), Qt::CaseSensitive) < 0;
}

struct Check {
    const char* control;
    std::function<bool(const ListingTexts&, const QLocale&)> fails;
    const char* message;
    const char* title;
};

const std::array<Check, 6>& checks()
{
    static const std::array<Check, 6> table{{
        {"category_no_txt_0", [](const ListingTexts& t, const QLocale&) { return t.category_no.isEmpty(); },
         "Enter a category number", "No Category Selected"},
        {"Minbid_txt_2", [](const ListingTexts& t, const QLocale& l) { return starting_bid_is_zero(t.Minbid, l, t.currency_sign); },
         "Enter a minimum bid amount", "No Minimum Bid"},
        {"Quantity_txt_2", [](const ListingTexts& t, const QLocale& l) { return quantity_fails(t.Quantity, l); },
         "Enter a minimum quantity amount", "No Quantity Entered"},
        {"duration_lst_1", [](const ListingTexts& t, const QLocale&) { return duration_fails(t.duration); },
         "Enter an auction duration of 1 days or more", "Invalid Auction Duration"},
        {"Description1_txt_2", [](const ListingTexts& t, const QLocale&) { return t.Description1.isEmpty(); },
         "Enter an auction description", "No Description Entered"},
        {"location_txt_1", [](const ListingTexts& t, const QLocale&) { return t.location.isEmpty(); },
         "Enter an auction location", "No Location Entered"},
    }};
    return table;
}

}

std::optional<ListingCheckFailure> check_essential_listing_data(const ListingTexts& texts, const QLocale& locale)
{
    for (const Check& c : checks())
        if (c.fails(texts, locale))
            return ListingCheckFailure{QLatin1String(c.control), QLatin1String(c.message), QLatin1String(c.title)};
    return std::nullopt;
}

}
