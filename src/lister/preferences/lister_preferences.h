#pragma once

#include "lister/preferences/preference_controls.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace gavelry::db {
class Record;
}

namespace gavelry::lister {

// The five boxes bound to the account's setup row, with the field each shows
// and the form it shows it in.
// A percent (the sales tax) is a number not below 0.
enum class BoxForm { money, number, percent, text };
struct BoundBox {
    Box box;
    const char* field;
    BoxForm form;
};
const std::vector<BoundBox>& bound_boxes();
// The caption of the label beside a bound box ("Sales Tax").
QString box_caption(Box box);

// What a save writes: the fields in order, or the caption of the first
// number box that holds no number (then nothing is written).
struct PreferenceValues {
    std::vector<std::pair<QString, QVariant>> fields;
    QString refused_box;
    // Why an amount it reads is refused ("an amount of 0 or more"), else empty.
    QString refused_why;
    bool refused() const { return !refused_box.isEmpty(); }
};

// A number box's value: an amount in the locale's forms or a plain decimal;
// Null for an empty box; nothing for a text that is no number. A money box
// (a cost) takes at most two decimals and nothing below 0; `sign` is the
// listing's currency's, which the box shows (empty: the locale's).
std::optional<QVariant> number_box_value(const QString& text, const QLocale& locale, BoxForm form = BoxForm::number,
                                         const QString& sign = {});
// Why a money or percent box refuses a number it holds (core::money_beyond), else empty.
QString money_box_beyond(const QString& text, const QLocale& locale, BoxForm form, const QString& sign = {});
// What an amount box shows once left: a typed amount in the currency form
// of `sign` (read with `shown_sign` when the box showed another's); an
// empty box, a text that is no amount or one that form would round, as it stands.
// `shown_sign` is the sign the text was shown in when not `sign` (empty: the regional form).
QString left_amount_text(const QString& text, const QLocale& locale, const QString& sign = {},
                         const std::optional<QString>& shown_sign = std::nullopt);

// The lister preferences between an account's setup row and the page.
class ListerPreferences {
public:
    explicit ListerPreferences(PreferenceControls& controls) : c_(controls) {}

    // The bound boxes show the row's values, as the binding does when the
    // row is read: amounts in the currency form, the tax rate in the number form.
    void show_bound_boxes(const db::Record& row, const QLocale& locale);
    // load_lister_settings: the row's preferences onto the page, step by step;
    // a value that matches nothing leaves its control as it was.
    void load_lister_settings(const db::Record& row);
    // The page's preferences as setup fields (save_bulk_listing_values).
    // Resets the region list to its first entry when it shows "Do not list
    // regionally", but only once the number boxes have passed. A number box
    // left as shown keeps the row's value, beyond the cents it shows.
    PreferenceValues preference_values(const QLocale& locale);

    // The sign of the currency of the site the page shows, which the cost
    // boxes show; empty for a site without one.
    QString money_sign() const;

private:
    PreferenceControls& c_;
    // What each number box was last given by show_bound_boxes, and the value behind it.
    std::map<Box, std::pair<QString, QVariant>> shown_;
};

}
