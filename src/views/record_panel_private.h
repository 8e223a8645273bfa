#pragma once

// What the record panel's source files share, and only they include: the
// kinds of bound control, a binding, the window's page numbers, control
// names and the lookup of controls by name.

#include "views/record_pages.h"
#include "views/record_panel.h"

#include <QAnyStringView>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace gavelry::views {

namespace record_panel_detail {

// Set on a box that take_typing closed because the view had no row.
inline constexpr const char* closed_without_row = "closed_without_row";

// Pages of the window's tab control (SSTab1).
inline constexpr int details_page = 1;
inline constexpr int image_page = 3;
inline constexpr int browser_page = 4;

inline QString element(QAnyStringView name, int index)
{
    return QStringLiteral("%1_%2").arg(name.toString()).arg(index);
}

}

enum class RecordPanel::Kind {
    Text,       // line edit, text as typed
    WrittenText, // line edit that code writes too: every change outside a row load is an edit
    Integer,    // line edit holding a whole number
    Memo,       // multi-line text
    Currency,   // numeric edit of an amount shown in the currency form ("$12.50"); reads back with or without the sign
    ShortDate,  // line edit of a date in the regional short form
    Check,      // yes/no box
    Combo,      // list with its text stored
    Label,      // display panel: the value as text
    MoneyLabel, // display panel: the amount in the currency form
    DateLabel,  // display panel: the date and time
    AccountText, // line edit of a field of the current account's setup row
};

struct RecordPanel::Bound {
    QPointer<QWidget> widget;
    int element; // 0: seller, 1: Bidder
    QString field;
    Kind kind;
    // A number box: how its typed text is read, and how a refusal names it.
    TypedReader reader = {};
    QString caption = {};
    QString title = {};
    std::optional<core::TypedKind> typed_kind = {};
    // An amount of money box: what its refusal says beyond "a number".
    std::optional<core::MoneyBox> money = {};
    // An amount's: the sign of the currency it shows (empty: the locale's),
    // its row's unless a listing's site names another.
    std::function<QString()> sign = {};
    // Its place in the gate that commands pass, while it has a reader.
    core::TypedBoxes::Registration typed = {};
    // What a list shows for a row without a value.
    QString null_text = {};
};

// Controls found by name are kept, so a row change does not walk the pages again.
template <class W>
W* RecordPanel::find(const QString& name) const
{
    if (const auto it = found_.constFind(name); it != found_.cend() && it->data())
        if (W* w = qobject_cast<W*>(it->data()))
            return w;
    W* w = nullptr;
    for (QWidget* root : {static_cast<QWidget*>(&details_), static_cast<QWidget*>(&contact_), static_cast<QWidget*>(&time_left_)})
        if ((w = root->findChild<W*>(name)))
            break;
    if (!w && window_)
        w = window_->findChild<W*>(name);
    if (w)
        found_.insert(name, w);
    return w;
}

}
