#pragma once

#include "core/typed_boxes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

namespace gavelry::ui {

// The one gate every mouse press, key and wheel of the program passes, so
// no dialog, drop-down, tab or editor needs an opener of its own:
// - while a box left holding refused text waits to be named, what the user
//   does meanwhile is part of that move and is dropped (the click that took
//   the keyboard out of the box too): nothing under it opens or stores
//   behind the box, which then takes the keyboard back;
// - a tab turned by a click, the wheel, an arrow key or Ctrl+Tab is a move:
//   it stops while a box holds refused text, the tab shown stays;
// - a click that gives the keyboard to another box of a window that did
//   not have it (another program had it) leaves the box the window kept it
//   in: a refused text there is named once the window has the keyboard.
// A list's drop-down or a menu open takes its own input; so does a box
// another loop shows.
class InputGate : public QObject {
public:
    explicit InputGate(core::TypedBoxes& boxes);
    ~InputGate() override;
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mouse_press(QObject* watched, QEvent* event);
    bool key_press(QObject* watched, QEvent* event);
    // The click into a window without the keyboard that leaves a refused box.
    bool clicked_past(QObject* watched, QEvent* event);
    void window_has_keyboard();

    core::TypedBoxes& boxes_;
    // The buttons whose press was dropped: their release and drag go too.
    Qt::MouseButtons dropped_buttons_;
    // The refused box a click into its window left, named once the window has the keyboard.
    QString left_unseen_;
    QPointer<QWidget> left_window_;
};

}
