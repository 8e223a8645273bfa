/*
 * Tells which menu entry a mouse or key event chooses on a menu or menu bar, and whether a widget
 * is a menu reachable from a bar. One template serves both QMenu and QMenuBar. It reads the entry
 * under a released click, the lit entry for Return, Enter, Space or Select, or the entry whose
 * underlined letter was typed. Separators and entries holding submenus give null.
 */
#include "platform/ui/menu_choice.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace gavelry::ui {

namespace {

bool reaches(const QWidget& from, const QWidget* widget, int depth)
{
    // Nesting deeper than eight levels is not searched, which bounds the recursion even when a
    // menu can be reached from itself.
    if (depth > 8)
        return false;
    for (const QAction* action : from.actions())
        if (const QMenu* menu = action->menu(); menu && (menu == widget || reaches(*menu, widget, depth + 1)))
            return true;
    return false;
}

// The first entry shown and not greyed whose caption underlines `letter`.
QAction* underlining(const QWidget& menu, QChar letter)
{
    // Compared upper-case: typing 'f' matches the caption '&File', whose mnemonic key is
    // Qt::Key_F.
    const auto key = Qt::Key(letter.toUpper().unicode());
    for (QAction* action : menu.actions()) {
        if (!action->isVisible() || !action->isEnabled() || action->isSeparator())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (!mnemonic.isEmpty() && mnemonic[0].key() == key)
            return action;
    }
    return nullptr;
}

template <class Menu>
QAction* chosen_on(Menu& menu, QEvent* event)
{
    QAction* action = nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        action = menu.actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Select:
            action = menu.activeAction();
            break;
        default:
            // Only single-character text without Ctrl or Meta counts as a letter, so Ctrl+F
            // chooses nothing.
            if (key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
                action = underlining(menu, key->text().at(0));
        }
        break;
    }
    default:
        break;
    }
    if (!action || action->isSeparator() || action->menu())
        return nullptr;
    return action;
}

}

bool opened_from(const QMenuBar& bar, const QWidget* widget)
{
    return widget && reaches(bar, widget, 0);
}

QAction* entry_chosen(QObject* target, QEvent* event)
{
    if (auto* menu = qobject_cast<QMenu*>(target))
        return chosen_on(*menu, event);
    if (auto* bar = qobject_cast<QMenuBar*>(target))
        return chosen_on(*bar, event);
    return nullptr;
}

}
