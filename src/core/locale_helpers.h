#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

namespace gavelry::core {

class Prompter;

// Four strings of the system locale, read once at start; the edit controls'
// money and date forms follow them.
struct LocaleStrings {
    QString locale_currency_symbol;
    // Worded as Windows words it, e.g. "English (United Kingdom)".
    QString locale_language_name;
    QString locale_short_date_format;
    QString locale_money_decimal_separator;
};

// The language name in Windows' words: nl_NL "Dutch (Standard)", nl_BE
// "Dutch (Belgium)", es_ES "Spanish (Traditional Sort)", otherwise
// "<Language> (<Country>)", e.g. "English (United Kingdom)".
QString windows_language_name(const QLocale& locale);
LocaleStrings read_locale_strings(const QLocale& locale);

// What one edit control gets from locale_formatting. Controls are named as
// their objectName: the name plus "_" and the element ("fee_txt_3").
struct EditControlFormat {
    QString name;
    std::optional<QString> currency_sign;     // nullopt: keeps its designed "$"
    std::optional<QString> decimal_separator; // nullopt: keeps its designed "."
    std::optional<QString> text;              // the page margin boxes' starting text
};

struct LocaleFormatting {
    // The 17 money boxes (ctRealInput1_0 .. fee_txt_4), then the margin boxes ctNEdit1_0 .. ctNEdit1_3.
    std::vector<EditControlFormat> controls;
    // The date boxes ctDEdit1_1 .. ctDEdit1_4; day first when the short date pattern starts with "d" or "D".
    std::vector<QString> date_controls;
    bool dates_day_first = false;

    const EditControlFormat* control(QStringView name) const;
};

// The choice by the exact language name: the Dutch names take the locale's
// currency sign on every money box and its separator on ctRealInput1, fee_txt
// and the margins ("0,25", "0,25", "0,50", "0,50"); "English (United Kingdom)"
// takes the currency sign only; any other name changes nothing but the margins.
// The margins are written with the region's decimal separator ("0.25", "0.25",
// "0.50", "0.50" where it is a point).
LocaleFormatting locale_formatting(const LocaleStrings& strings);

// English month abbreviations in an imported date for the two locales whose
// names differ: "Dutch (Standard)" (Mar, May, Oct) and "Spanish (Traditional
// Sort)" (Jan, Apr, Aug, Dec); matches are case-sensitive. date_text is changed
// in place and returned. For any other language a critical box "Data Conversion
// Error" shows the locale strings, date_text is left alone and the box's text
// is returned.
QString convert_date(const QString& language, QString& date_text, const LocaleStrings& strings, Prompter& prompter);

}
