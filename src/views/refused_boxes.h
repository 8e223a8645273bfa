#pragma once

#include "core/typed_numbers.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace gavelry::views {

// The value a number box's typed text gives its row field (a Null QVariant
// for an empty box), or nullopt when the text is no number.
using TypedReader = std::function<std::optional<QVariant>(const QString& text)>;

// An amount in the locale's number form, or a plain decimal with a point;
// stored in ten-thousandths. At most two decimals; a price nothing below 0
// (core::typed_money). `sign` gives the sign of the box's row's currency ("$"
// beside a dollar row): only it or that currency's code is read; empty (a row
// of no known site), the locale's.
TypedReader amount_reader(const QLocale& locale, core::MoneyBox box = core::MoneyBox::amount,
                          std::function<QString()> sign = {});
// The whole numbers a count box takes (a quantity, a category number): from
// nought to the most eBay's int holds.
inline constexpr qint64 least_count = 0;
inline constexpr qint64 most_count = 2147483647;
// A whole number from least_count to most_count in the same forms.
TypedReader whole_number_reader(const QLocale& locale);
// A category number: such a whole number, kept as its plain digits.
TypedReader category_reader(const QLocale& locale);
// An eBay item number, digits only; an empty box stores nothing (Null).
TypedReader item_number_reader();
// A day in the user's short date form (core::read_short_date), stored as
// the book keeps a day; an empty box stores nothing (Null).
TypedReader date_reader(const QLocale& locale);
// A listing duration, one of the duration list's entries. An emptied list
// keeps its empty text, which the listing check names.
TypedReader duration_reader();

// The money and quantity boxes left holding text that is no number. Such a
// box is named at each move of the user's out of it (a save of its row
// names a mistyping once), keeps its text for correction and gives its row
// nothing; while it holds the text no command stores or sends (the
// window's gate, core::TypedBoxes, asks whether it holds any).
class RefusedBoxes {
public:
    struct Reading {
        std::optional<QVariant> value; // nullopt: refused
        bool tell = false;              // a text not named yet
    };
    struct Held {
        QString box;
        QString caption;
        int element = 0; // 0: seller row, 1: Bidder row
        qint64 row = -1; // the rowid the text was typed on
        QString text;
    };

    // Reads what box holds for the row: a number clears its refusal, text
    // that is no number is held.
    Reading read(const Held& typed, const TypedReader& reader);
    // Whether box still holds refused text typed on this row; a row shown
    // afresh keeps such a text on screen.
    bool holds(const QString& box, qint64 row) const;
    void forget(const QString& box);
    // The user typed in box again, or left it again: even the same text is
    // named again.
    void retyped(const QString& box);

private:
    std::vector<Held> held_;
};

}
