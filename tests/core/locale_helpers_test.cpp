/*
 * Checks three locale helpers. read_locale_strings takes a language name, currency symbol, money
 * decimal separator and short date format from a QLocale. locale_formatting turns those strings
 * into settings for each money, margin and date control. convert_date rewrites English month
 * abbreviations for Dutch and Spanish and otherwise shows one critical error naming the locale.
 * Each test walks a table of cases and streams the case name on failure.
 */
#include "core/locale_helpers.h"

#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::core;

namespace {

struct LocaleCase {
    const char* name;
    QLocale locale;
    const char* language_name;
    const char* currency;
    const char* separator;
    bool day_first;
};

}

// The language names are fixed strings per locale, for example "Dutch (Standard)" for nl_NL; the
// short date format is compared with QLocale's own.
TEST(LocaleStringsOf, TheFourPinnedLocales)
{
    const std::vector<LocaleCase> cases = {
        {"en_US", QLocale("en_US"), "English (United States)", "$", ".", false},
        {"en_GB", QLocale("en_GB"), "English (United Kingdom)", "£", ".", true},
        {"nl_NL", QLocale("nl_NL"), "Dutch (Standard)", "€", ",", true},
        {"nl_BE", QLocale("nl_BE"), "Dutch (Belgium)", "€", ",", true},
        {"es_ES", QLocale("es_ES"), "Spanish (Traditional Sort)", "€", ",", true},
        {"de_DE", QLocale("de_DE"), "German (Germany)", "€", ",", true},
    };
    for (const LocaleCase& c : cases) {
        const LocaleStrings s = read_locale_strings(c.locale);
        EXPECT_EQ(s.locale_language_name, QString::fromUtf8(c.language_name)) << c.name;
        EXPECT_EQ(s.locale_currency_symbol, QString::fromUtf8(c.currency)) << c.name;
        EXPECT_EQ(s.locale_money_decimal_separator, QString::fromUtf8(c.separator)) << c.name;
        EXPECT_EQ(s.locale_short_date_format, c.locale.dateFormat(QLocale::ShortFormat)) << c.name;
        EXPECT_EQ(locale_formatting(s).dates_day_first, c.day_first) << c.name;
    }
}

namespace {

// These are the 17 money boxes in the order they open f.controls; the other four of its 21 entries
// are the ctNEdit1 margin boxes.
const QStringList money_boxes = {
    "ctRealInput1_0", "ctRealInput1_1", "Cost_txt_0", "Cost_txt_1", "Minbid_txt_0", "Minbid_txt_1",
    "Minbid_txt_2", "Reserve_txt_0", "Reserve_txt_1", "Reserve_txt_2", "shipping_price_txt_0", "shipping_price_txt_1",
    "fee_txt_0", "fee_txt_1", "fee_txt_2", "fee_txt_3", "fee_txt_4",
};
// These boxes take the decimal separator when one is set: two money inputs, the five fee boxes and
// the four margins. Every other control must have none.
const QStringList separator_boxes = {
    "ctRealInput1_0", "ctRealInput1_1", "fee_txt_0", "fee_txt_1", "fee_txt_2",
    "fee_txt_3", "fee_txt_4", "ctNEdit1_0", "ctNEdit1_1", "ctNEdit1_2", "ctNEdit1_3",
};

struct FormattingCase {
    const char* name;
    LocaleStrings strings;
    std::optional<QString> sign;      // on every money box
    std::optional<QString> separator; // on the separator boxes
    QStringList margins;
    bool day_first;
};

}

TEST(LocaleFormatting, WhatEachControlGets)
{
    // In these cases, sign and separator follow a Dutch language name, with or without a blank
    // before the bracket. en_GB gets only "£". en_US, es_ES, de_DE and the lower-case "dutch
    // (standard)" get neither, so the name match is case-sensitive.
    const std::vector<FormattingCase> cases = {
        {"nl_NL", read_locale_strings(QLocale("nl_NL")), "€", ",", {"0,25", "0,25", "0,50", "0,50"}, true},
        {"dutch_netherlands_name", {"€", "Dutch (Netherlands)", "d-M-yyyy", ","}, "€", ",", {"0,25", "0,25", "0,50", "0,50"}, true},
        {"dutch_belgian_no_blank", {"€", "Dutch(Belgium)", "d/MM/yyyy", ","}, "€", ",", {"0,25", "0,25", "0,50", "0,50"}, true},
        {"en_GB", read_locale_strings(QLocale("en_GB")), "£", std::nullopt, {"0.25", "0.25", "0.50", "0.50"}, true},
        {"en_US", read_locale_strings(QLocale("en_US")), std::nullopt, std::nullopt, {"0.25", "0.25", "0.50", "0.50"}, false},
        {"es_ES", read_locale_strings(QLocale("es_ES")), std::nullopt, std::nullopt, {"0,25", "0,25", "0,50", "0,50"}, true},
        {"de_DE", read_locale_strings(QLocale("de_DE")), std::nullopt, std::nullopt, {"0,25", "0,25", "0,50", "0,50"}, true},
        {"dutch_in_lower_case", {"€", "dutch (standard)", "yyyy-MM-dd", ","}, std::nullopt, std::nullopt, {"0,25", "0,25", "0,50", "0,50"}, false},
        {"empty_strings", {}, std::nullopt, std::nullopt, {"0.25", "0.25", "0.50", "0.50"}, false},
        {"upper_case_day_pattern", {"$", "English (United States)", "DD/MM/YYYY", "."}, std::nullopt, std::nullopt, {"0.25", "0.25", "0.50", "0.50"}, true},
    };
    for (const FormattingCase& c : cases) {
        const LocaleFormatting f = locale_formatting(c.strings);
        ASSERT_EQ(f.controls.size(), 21u) << c.name;
        for (int i = 0; i < money_boxes.size(); ++i) {
            const EditControlFormat& box = f.controls[size_t(i)];
            EXPECT_EQ(box.name, money_boxes[i]) << c.name;
            EXPECT_EQ(box.currency_sign, c.sign) << c.name << " " << box.name.toStdString();
            EXPECT_FALSE(box.text) << c.name;
        }
        for (int i = 0; i < 4; ++i) {
            const EditControlFormat* margin = f.control(QStringLiteral("ctNEdit1_%1").arg(i));
            ASSERT_NE(margin, nullptr) << c.name;
            // Margin texts follow the separator string itself, so es_ES and de_DE show "0,25" even
            // though their boxes get no separator.
            EXPECT_EQ(margin->text, c.margins[i]) << c.name;
            EXPECT_FALSE(margin->currency_sign) << c.name;
        }
        for (const EditControlFormat& box : f.controls) {
            const auto expected = separator_boxes.contains(box.name) ? c.separator : std::nullopt;
            EXPECT_EQ(box.decimal_separator, expected) << c.name << " " << box.name.toStdString();
        }
        // The four date controls are the same whatever the locale.
        EXPECT_EQ(f.date_controls, std::vector<QString>({"ctDEdit1_1", "ctDEdit1_2", "ctDEdit1_3", "ctDEdit1_4"})) << c.name;
        // In these cases, a day before the month in the date format gives day-first, with case
        // ignored: "DD/MM/YYYY" is true and "yyyy-MM-dd" is false.
        EXPECT_EQ(f.dates_day_first, c.day_first) << c.name;
    }
}

namespace {

struct ConvertCase {
    const char* name;
    const char* language;
    const char* date;
    const char* converted;
};

}

TEST(ConvertDate, MonthNamesForDutchAndSpanish)
{
    // Dutch replaces every Mar, May and Oct and leaves other months and lower-case abbreviations
    // alone. Spanish maps Jan, Apr, Aug and Dec to lower-case names and keeps Mar.
    const std::vector<ConvertCase> cases = {
        {"dutch_march", "Dutch (Standard)", "12 Mar 2007", "12 Mrt 2007"},
        {"dutch_may_oct", "Dutch (Standard)", "May-01 Oct-02 May", "Mei-01 Okt-02 Mei"},
        {"dutch_case_counts", "Dutch (Standard)", "12 mar 2007", "12 mar 2007"},
        {"dutch_leaves_others", "Dutch (Standard)", "12 Jan 2007", "12 Jan 2007"},
        {"spanish_all_four", "Spanish (Traditional Sort)", "Jan Apr Aug Dec", "ene abr ago dic"},
        {"spanish_leaves_march", "Spanish (Traditional Sort)", "3 Mar 2007", "3 Mar 2007"},
    };
    // One set of nl_NL strings serves every case, Spanish included, because the mapping is chosen
    // by the language argument.
    const LocaleStrings strings = read_locale_strings(QLocale("nl_NL"));
    for (const ConvertCase& c : cases) {
        test::ScriptedPrompter prompter;
        QString date = c.date;
        // The date is rewritten in place, and the returned text equals it.
        EXPECT_EQ(convert_date(c.language, date, strings, prompter), c.converted) << c.name;
        EXPECT_EQ(date, c.converted) << c.name;
        EXPECT_TRUE(prompter.shown.empty()) << c.name;
    }
}

TEST(ConvertDate, OtherLanguagesShowTheDataConversionError)
{
    // The lines are joined by CRLF, and the last three take the en_GB strings: date format,
    // currency symbol and separator.
    const QString expected = "There was a data importation error. This could be a Regional Settings error.\r\n"
                             "Please contact technical support and provide them with this information:\r\n"
                             "\r\n"
                             "Country Location is: English (United Kingdom)\r\n"
                             "Date Format is: dd/MM/yyyy\r\n"
                             "Currency Symbol is: £\r\n"
                             "Decimal Separator is: .";
    // A lower-case Dutch name and an empty name both fall into the error, since only the exact
    // names are converted.
    for (const char* language : {"English (United Kingdom)", "English (United States)", "dutch (standard)", ""}) {
        test::ScriptedPrompter prompter;
        QString date = "12 Mar 2007";
        EXPECT_EQ(convert_date(language, date, read_locale_strings(QLocale("en_GB")), prompter), expected) << language;
        // On error the date is left as it was; the message is returned and shown once with only an
        // Ok button.
        EXPECT_EQ(date, "12 Mar 2007") << language;
        ASSERT_EQ(prompter.shown.size(), 1u) << language;
        EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Critical);
        EXPECT_EQ(prompter.shown[0].title, "Data Conversion Error");
        EXPECT_EQ(prompter.shown[0].text, expected);
        EXPECT_EQ(prompter.shown[0].buttons, PromptButtons::Ok);
    }
}
