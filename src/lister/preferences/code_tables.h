#pragma once

// The listing preferences' code tables: what each list shows and the code
// the account's setup row keeps for it. The main window's lists are filled
// from these same rows, so a text is spelt in one place only (misspellings
// such as "AZ-Phonenix" are the keys stored rows were written against).

#include <QString>
#include <array>
#include <optional>

namespace gavelry::lister {

struct CodeRow {
    const char* text;
    const char* code;
};

// The eBay listing sites. The thirteen rows the site list offers come first,
// in list order; "Japan" and "Taiwan" can only be shown as the list's text.
// A bulk listing request names the site by its letter code and its
// currency by the legacy API's currency text.
struct SiteRow {
    const char* text;
    int id;
    const char* bulk_code;
    const char* bulk_currency;
};
inline constexpr int listed_site_count = 13;
inline constexpr std::array<SiteRow, 15> site_table{{
    {"United States", 0, "us", "$"},
    {"Canada", 2, "ca", "C $"},
    {"United Kingdom", 3, "uk", "3"},
    {"Australia", 15, "au", "AU $"},
    {"Austria", 16, "at", "7"},
    {"Belgium (Dutch)", 123, "be", "7"},
    {"Belgium (French)", 23, "be", "7"},
    {"France", 71, "fr", "7"},
    {"Germany", 77, "de", "7"},
    {"Italy", 101, "it", "7"},
    {"Netherlands", 146, "nl", "7"},
    {"Spain", 186, "es", "7"},
    {"Switzerland", 193, "ch", "13"},
    {"Japan", 104, "jp", "6"},
    {"Taiwan", 196, "tw", "41"},
}};
// A stored site id 1 is shown as "None", and "None" saves as 0 (United States).
inline constexpr int none_site_id = 1;
inline constexpr const char* none_site_text = "None";

inline constexpr std::array<CodeRow, 61> region_table{{
    {"Do not list regionally", "0"},
    {"AZ-Phonenix", "39"},
    {"CA-Los Angeles", "1"},
    {"CA-Oakland", "57"},
    {"CA-Orange County", "58"},
    {"CA-Sacramento", "45"},
    {"CA-San Diego", "48"},
    {"CA-San Francisco", "49"},
    {"CA-San Jose", "60"},
    {"CO-Denver", "16"},
    {"CT-Hartford", "20"},
    {"DC-Washington", "4"},
    {"FL-Jacksonville", "24"},
    {"FL-Miami", "29"},
    {"FL-Orlando", "37"},
    {"FL-Tampa-St.Petersburg", "52"},
    {"FL-West Palm Beach", "53"},
    {"GA-Atlanta", "2"},
    {"HI-Honolulu", "21"},
    {"ID-Billings-Boise", "5"},
    {"IL-Chicago", "10"},
    {"IN-Indianapolis", "23"},
    {"KS-Kansas City", "25"},
    {"KY-Louisville", "27"},
    {"LA-New Orleans", "33"},
    {"MA-Boston", "7"},
    {"MD-Baltimore", "56"},
    {"MI-Detroit", "17"},
    {"MI-Grand Rapids", "18"},
    {"MN-Minneapolis-St.Paul", "31"},
    {"MO-St.Louis", "51"},
    {"NC-Charlotte", "9"},
    {"NC-Greensboro", "19"},
    {"NC-Raleigh-Durham", "43"},
    {"NM-Albuquerque-Santa Fe", "55"},
    {"NV-Las Vegas", "26"},
    {"NY-Albany", "54"},
    {"NY-Buffalo", "8"},
    {"NY-New York", "34"},
    {"NY-Rochester", "44"},
    {"OH-Cincinnati", "11"},
    {"OH-Cleveland", "12"},
    {"OH-Columbus", "13"},
    {"OH-Dayton- Springfield", "15"},
    {"OK-Oklahoma City", "36"},
    {"OR-Portland", "41"},
    {"PA-Philadelphia", "38"},
    {"PA-Pittsburgh", "40"},
    {"RI-Providence", "42"},
    {"SD-Bismarck- Pierre", "6"},
    {"TN-Memphis", "28"},
    {"TN-Nashville", "32"},
    {"TX-Austin", "3"},
    {"TX-Dallas-Fort Worth", "14"},
    {"TX-Houston", "22"},
    {"TX-San Antonio", "47"},
    {"UT-Salt Lake City", "46"},
    {"VA-Norfolk-Virginia Beach", "35"},
    {"VA-Richmond", "59"},
    {"WA-Seattle-Tacoma", "50"},
    {"WI-Milwaukee", "30"},
}};

inline constexpr std::array<CodeRow, 53> sales_tax_table{{
    {"No Sales Tax", "no"},
    {"Alabama", "AL"},
    {"Alaska", "AK"},
    {"Arizona", "AZ"},
    {"Arkansas", "AR"},
    {"California", "CA"},
    {"Colorado", "CO"},
    {"Connecticut", "CT"},
    {"Delaware", "DE"},
    {"Dist Columbia", "DC"},
    {"Florida", "FL"},
    {"Georgia", "GA"},
    {"Hawaii", "HI"},
    {"Idaho", "ID"},
    {"Illinois", "IL"},
    {"Indiana", "IN"},
    {"Iowa", "IA"},
    {"Kansas", "KS"},
    {"Kentucky", "KY"},
    {"Louisiana", "LA"},
    {"Maine", "ME"},
    {"Maryland", "MD"},
    {"Massachusetts", "MA"},
    {"Michigan", "MI"},
    {"Minnesota", "MN"},
    {"Mississippi", "MS"},
    {"Missouri", "MO"},
    {"Montana", "MT"},
    {"Nebraska", "NE"},
    {"Nevada", "NV"},
    {"New Hampshire", "NH"},
    {"New Jersey", "NJ"},
    {"New Mexico", "NM"},
    {"New York", "NY"},
    {"North Carolina", "NC"},
    {"North Dakota", "ND"},
    {"Ohio", "OH"},
    {"Oklahoma", "OK"},
    {"Oregon", "OR"},
    {"Pennsylvania", "PA"},
    {"Rhode Island", "RI"},
    {"South Carolina", "SC"},
    {"South Dakota", "SD"},
    {"Tennessee", "TN"},
    {"Texas", "TX"},
    {"Utah", "UT"},
    {"Vermont", "VT"},
    {"Virginia", "VA"},
    {"Washington", "WA"},
    {"West Virginia", "WV"},
    {"Wisconsin", "WI"},
    {"Wyoming", "WY"},
    {"No State Specified", " "},
}};

inline constexpr std::array<CodeRow, 2> gift_icon_table{{
    {"No Gift Service", "0"},
    {"Gift Service", "1"},
}};

// "Counter Style" stores one blank; "None" is kept apart as "none", so a
// listing made with no counter goes with none. A bulk listing request
// sends its own code ("-1" for no style chosen); a Trading call sends the
// HitCounter that the old SDK's number meant in eBay's HitCounterCodeType
// (4, BasicStyle, for no style chosen; CustomCode is eBay's own).
struct CounterRow {
    const char* text;
    const char* code;
    const char* bulk_code;
    const char* hit_counter;
};
inline constexpr std::array<CounterRow, 5> counter_table{{
    {"Counter Style", " ", "-1", "BasicStyle"},
    {"None", "none", "0", "NoHitCounter"},
    {"Honesty Style", "1", "1", "HonestyStyle"},
    {"Green Led", "2", "2", "GreenLED"},
    {"Hidden", "3", "3", "Hidden"},
}};

// The insurance list beside the insurance box, with the legacy API's
// InsuranceOption; the first row sends none. It is no preference: nothing
// stores it.
inline constexpr std::array<CodeRow, 5> insurance_table{{
    {"No insurance option", ""},
    {"Not offered", "0"},
    {"Optional", "1"},
    {"Required", "2"},
    {"Included in S&H", "3"},
}};

// What the lists show after the window's load, before any account is loaded.
// "No gift icon" is no entry of the gift list and stands for no value.
inline constexpr const char* region_start_text = "Do not list regionally";
inline constexpr const char* site_start_text = "United States";
inline constexpr const char* gift_icon_start_text = "No gift icon";
inline constexpr const char* sales_tax_start_text = "No Sales Tax";
inline constexpr const char* counter_start_text = "Counter Style";

// Selling format codes by Sell_format_opt element.
inline constexpr std::array<const char*, 3> sell_format_codes{"1", "9", "7"};

// Tokens by control element. A token list is these joined by commas.
inline constexpr std::array<const char*, 4> shippay_tokens{"buy_actual", "buy_fixed", "seller", "descrip"};
inline constexpr std::array<const char*, 3> shipto_tokens{"home", "intl", "Homeplusregions"};
inline constexpr std::array<const char*, 9> shipregion_tokens{"canada",  "europe", "australia", "asia",     "southam",
                                                              "caribbean", "africa", "mideast",   "centralam"};

// The payment tokens in the order they are stored and read: payby_chk
// elements, except the two escrow tokens, which choose Escrow_opt 0 and 1.
struct PaymentToken {
    const char* token;
    bool escrow_option;
    int element;
};
inline constexpr std::array<PaymentToken, 11> payment_tokens{{
    {"paypal", false, 0},
    {"mo", false, 1},
    {"check", false, 2},
    {"visa_mc", false, 3},
    {"disc", false, 4},
    {"cod", false, 5},
    {"Escrow", true, 0},
    {"escrow_seller", true, 1},
    {"amex", false, 8},
    {"other", false, 9},
    {"descrip", false, 10},
}};

// The display flags in the order they are read and written; "Private" is
// element 2 and "Home Page Featured" element 3.
struct DisplayFlag {
    const char* field;
    int element;
};
inline constexpr std::array<DisplayFlag, 8> display_flags{{
    {"boldtitle", 0},
    {"featured", 1},
    {"catfeatured", 3},
    {"private", 2},
    {"highlight", 4},
    {"giftwrap", 5},
    {"expresship", 6},
    {"shiptorecipient", 7},
}};

// The first row whose text is exactly `text` (case, blanks and punctuation
// count); nullptr when none.
template <class Table>
constexpr const typename Table::value_type* row_of(const Table& table, const QString& text)
{
    for (const auto& row : table)
        if (text == QLatin1String(row.text))
            return &row;
    return nullptr;
}
// The code of the row whose text is exactly `text`.
template <class Table>
std::optional<QString> code_of(const Table& table, const QString& text)
{
    if (const auto* row = row_of(table, text))
        return QString::fromLatin1(row->code);
    return std::nullopt;
}
// The text of the row whose code is exactly `code`.
template <class Table>
std::optional<QString> text_of(const Table& table, const QString& code)
{
    for (const auto& row : table)
        if (code == QLatin1String(row.code))
            return QString::fromLatin1(row.text);
    return std::nullopt;
}
// The site list's text for a stored id ("None" for 1), and the id a text saves as.
std::optional<QString> site_text(qint64 id);
std::optional<int> site_id(const QString& text);

// Texts of a table's rows, for filling a list (compile time, so each text
// stays one literal).
template <std::size_t N, class Row, std::size_t M>
constexpr std::array<const char*, N> texts(const std::array<Row, M>& table)
{
    static_assert(N <= M);
    std::array<const char*, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = table[i].text;
    return out;
}

}
