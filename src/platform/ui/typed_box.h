#pragma once

#include "core/typed_boxes.h"

#include <QString>
#include <Qt>
#include <functional>

class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

namespace gavelry::ui {

// The box's name in the gate: its object name, after its dialog's for a
// dialog's box ("frmcharges/charges_1").
QString typed_box_name(const QWidget& box);

// The gate's entry for a box of the window or of a dialog. Its page is the
// page of the window's tabs it sits on (or the dialog's title); it counts
// while the user can reach it (not hidden by a layout; a dialog's while the
// dialog is open); it is in sight on the pages shown; bringing it forward
// shows its pages and gives it the keyboard.
core::TypedBoxes::Box typed_box(QWidget& box, const QString& caption, const QString& title, core::TypedKind kind,
                                std::function<bool()> refused);

// Registers a box whose text `reads` takes or refuses, for as long as the box
// lives: it holds refused text while the user's typing in it does not read,
// and each move of the user's out of it names such a text. `beyond` gives a
// whole number box's range for a text that is a whole number outside it
// (core::whole_number_beyond).
void watch_typed_box(core::TypedBoxes& boxes, QLineEdit& box, const QString& caption, const QString& title,
                     core::TypedKind kind, std::function<bool(const QString&)> reads,
                     std::function<QString(const QString&)> beyond = {});

// Whether the keyboard left the box (by the user or by code), or Return was
// pressed in it. A menu, a popup (a list's drop-down) or another window taking
// the keyboard is no leaving: the box is still where the user types, so its
// text is neither read nor refused then (the command chosen from the menu
// meets the gate). Only for a box given to typed_box().
bool left_by_user(const QWidget& box);

// Whether the keyboard left `left` by a move of the user's: a click
// elsewhere, Tab, Shift+Tab or a label's shortcut. A menu, a popup, another
// window, or a page or box hidden by code is none.
bool users_move(Qt::FocusReason reason, const QWidget& left);

// Runs `run` at each move of the user's that ends their typing in the box:
// Return in it, or the keyboard taken out of it by a click elsewhere, Tab,
// Shift+Tab or a label's shortcut, past the same unchanged text again too.
void on_user_done(QLineEdit& box, QObject& context, std::function<void()> run);

// Whether the user is in a menu or a popup now (the gate's
// core::TypedBoxes::set_elsewhere).
bool user_elsewhere();

// A list the user types into: a click into its text selects it whole, as
// Tab does, so what is typed next replaces the entry shown instead of
// landing inside it ("Counter StylHonestye").
void type_over_on_click(QComboBox& list);

// Keeps the registration for as long as `owner` lives.
void keep_with(QObject& owner, core::TypedBoxes::Registration registration);

}
