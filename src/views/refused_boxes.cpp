/*
 * Builds the readers that turn a number, date or duration box's typed text into its row field's
 * value, and records the boxes whose text a reader refused. A reader gives a Null QVariant for a
 * blank box (the duration reader an empty string), the value when the text parses, and nullopt
 * when it does not. read runs a reader and keeps each refusal, so the same text on the same row is
 * named once; forget drops a box and retyped makes its text count as new.
 */
#include "views/refused_boxes.h"

#include "core/listing_duration.h"
#include "core/short_dates.h"
#include "core/typed_numbers.h"
#include "views/record_dates.h"

#include <algorithm>

namespace gavelry::views {

// The locale is captured by reference, so the QLocale passed in must outlive every copy of the
// reader.
TypedReader amount_reader(const QLocale& locale, core::MoneyBox box, std::function<QString()> sign)
{
    // The locale and the sign are read when the box is, so a change of either counts at once.
    return [&locale, box, sign = std::move(sign)](const QString& text) -> std::optional<QVariant> {
        if (text.trimmed().isEmpty())
            return QVariant();
        const auto amount = core::typed_money(text, locale, box, sign ? sign() : QString());
        return amount ? std::optional<QVariant>(amount->to_db()) : std::nullopt;
    };
}

TypedReader whole_number_reader(const QLocale& locale)
{
    return [&locale](const QString& text) -> std::optional<QVariant> {
        if (text.trimmed().isEmpty())
            return QVariant();
        const auto whole = core::typed_whole_number(text, locale, least_count, most_count);
        return whole ? std::optional<QVariant>(*whole) : std::nullopt;
    };
}

TypedReader category_reader(const QLocale& locale)
{
    return [&locale](const QString& text) -> std::optional<QVariant> {
        if (text.trimmed().isEmpty())
            return QVariant();
        const auto number = core::typed_whole_number(text, locale, least_count, most_count);
        // Unlike whole_number_reader, the parsed number goes back as text, QString::number's plain
        // digits.
        return number ? std::optional<QVariant>(QString::number(*number)) : std::nullopt;
    };
}

TypedReader item_number_reader()
{
    return [](const QString& text) -> std::optional<QVariant> {
        // There is no blank check here: typed_item_number judges empty text itself, and an empty
        // result stores Null.
        const auto item = core::typed_item_number(text);
        if (!item)
            return std::nullopt;
        return item->isEmpty() ? QVariant() : QVariant(*item);
    };
}

TypedReader date_reader(const QLocale& locale)
{
    return [&locale](const QString& text) -> std::optional<QVariant> {
        if (text.trimmed().isEmpty())
            return QVariant();
        const auto day = core::read_short_date(text, locale);
        return day ? std::optional<QVariant>(stored_text(*day)) : std::nullopt;
    };
}

TypedReader duration_reader()
{
    return [](const QString& text) -> std::optional<QVariant> {
        // Here an emptied list stores an empty string, not Null.
        if (text.trimmed().isEmpty())
            return QVariant(QStringLiteral(""));
        const auto duration = core::read_listing_duration(text);
        return duration ? std::optional<QVariant>(*duration) : std::nullopt;
    };
}

RefusedBoxes::Reading RefusedBoxes::read(const Held& typed, const TypedReader& reader)
{
    const auto it = std::find_if(held_.begin(), held_.end(), [&typed](const Held& h) { return h.box == typed.box; });
    Reading r;
    r.value = reader(typed.text);
    if (r.value) {
        if (it != held_.end())
            held_.erase(it);
        return r;
    }
    // The same text on the same row was named already.
    r.tell = it == held_.end() || it->text != typed.text || it->row != typed.row;
    if (it != held_.end())
        *it = typed;
    else
        held_.push_back(typed);
    return r;
}

bool RefusedBoxes::holds(const QString& box, qint64 row) const
{
    return std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.box == box && h.row == row; });
}

void RefusedBoxes::forget(const QString& box)
{
    std::erase_if(held_, [&box](const Held& h) { return h.box == box; });
}

void RefusedBoxes::retyped(const QString& box)
{
    // With the text cleared, the next refusal compares unequal and is told even if unchanged,
    // while holds() still finds the box.
    for (Held& h : held_)
        if (h.box == box)
            h.text.clear();
}

}
