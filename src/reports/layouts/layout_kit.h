#pragma once

#include "core/money.h"
#include "platform/report/report_layout.h"
#include "platform/report/value_format.h"

#include <QString>

// Short hands for writing a layout as its tables give it.
namespace gavelry::reports::kit {

inline report::Font pt(double points, bool bold = false, const QString& family = QStringLiteral("Arial"))
{
    report::Font f;
    f.family = family;
    f.points = points;
    f.bold = bold;
    return f;
}

inline report::Control label(const QString& name, const QString& caption, report::Twips l, report::Twips t, report::Twips w,
                             report::Twips h, report::Font font = {}, report::Align align = report::Align::Left)
{
    report::Control c;
    c.kind = report::ControlKind::Label;
    c.name = name;
    c.text = caption;
    c.left = l, c.top = t, c.width = w, c.height = h;
    c.font = font;
    c.align = align;
    return c;
}

inline report::Control field(const QString& name, const QString& binding, report::Twips l, report::Twips t, report::Twips w,
                             report::Twips h, const QString& format = {}, report::Font font = {},
                             report::Align align = report::Align::Left)
{
    report::Control c = label(name, {}, l, t, w, h, font, align);
    c.kind = report::ControlKind::Field;
    c.binding = binding;
    c.format = format;
    return c;
}

// A field over a Currency column.
inline report::Control money(const QString& name, const QString& binding, report::Twips l, report::Twips t, report::Twips w,
                             report::Twips h, const QString& format = QStringLiteral("currency"), report::Font font = {},
                             report::Align align = report::Align::Right)
{
    report::Control c = field(name, binding, l, t, w, h, format, font, align);
    c.money = true;
    return c;
}

inline report::Control line(const QString& name, report::Twips x1, report::Twips y1, report::Twips x2, report::Twips y2)
{
    report::Control c;
    c.kind = report::ControlKind::Line;
    c.name = name;
    c.left = x1, c.top = y1, c.width = x2 - x1, c.height = y2 - y1;
    return c;
}

inline report::Control box(const QString& name, report::Twips l, report::Twips t, report::Twips w, report::Twips h)
{
    report::Control c = line(name, l, t, l + w, t + h);
    c.kind = report::ControlKind::Rectangle;
    return c;
}

inline report::Control check(const QString& name, const QString& binding, report::Twips l, report::Twips t, report::Twips w,
                             report::Twips h)
{
    report::Control c = field(name, binding, l, t, w, h);
    c.kind = report::ControlKind::CheckBox;
    return c;
}

inline report::Control summed(report::Control c, report::Summary s = report::Summary::Sum, const QString& group = {})
{
    c.summary = s;
    c.summary_group = group;
    return c;
}

// A yes/no value counts as True only when it is set and not 0.
inline bool is_yes(const QVariant& v) { return v.isValid() && !v.isNull() && v.toLongLong() != 0; }

// A box open at the bottom (three rules) around column captions.
void open_box(report::Section& s, const QString& name, report::Twips x1, report::Twips y1, report::Twips x2, report::Twips y2);
// The backgrounds the layouts name.
inline const QColor grey{0xC0, 0xC0, 0xC0};
inline const QColor light_grey{0xE0, 0xE0, 0xE0};
inline QVariant maybe_money(const std::optional<core::Money>& m) { return m ? report::money_value(*m) : QVariant(); }

// A profit report's listing row whose item has sale rows: its fees count,
// it is not an item sold.
bool kept_for_fees(const db::Record& row);
// Red for an amount of 0, black otherwise and for a blank.
void mark_zero(report::Control& c);
// The average of a sum over a count; "N/A" when nothing was counted.
void set_average(report::Control& target, const report::Control& sum, const report::Control& count);
// The page header hook of the period line: the dates the query used (the
// parameters period_start and period_end) as short dates, and the account.
void format_period(report::Report& rep);
// The row hook of the documents a buyer gets: their Quantity is the quantity
// bought. A sale row of a listing that sells more than once holds it in
// quantity_sold (Quantity, the quantity listed, stays empty there); a row
// that is both listing and sale (an auction) holds it in Quantity. The row is
// changed for the report only.
void show_quantity_bought(report::Report& rep);

}
