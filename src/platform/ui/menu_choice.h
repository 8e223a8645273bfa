#pragma once

class QAction;
class QEvent;
class QMenuBar;
class QObject;
class QWidget;

namespace gavelry::ui {

// Whether `widget` is one of the menus opened from `bar`, a submenu's too.
bool opened_from(const QMenuBar& bar, const QWidget* widget);

// The entry `event` chooses on `target` (a menu or a menu bar): a click let
// go on it, Return or Space on the lit one, a letter underlined in its
// caption. Null for input that only opens, moves or closes: an entry that
// holds a submenu opens it.
QAction* entry_chosen(QObject* target, QEvent* event);

}
