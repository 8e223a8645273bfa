#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <memory>

class QWidget;

namespace gavelry::ui {

// Qt drops the close the window system asks for while a modal box of the
// program is up over `window` (the close box, the window manager's close):
// this watch hands it to `closed` instead. Null where the display is none
// it reads (only X is read).
std::unique_ptr<QAbstractNativeEventFilter> watch_close_under_box(QWidget& window, std::function<void()> closed);

}
