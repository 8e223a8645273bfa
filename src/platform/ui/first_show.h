#pragma once

#include <QWidget>
#include <functional>

namespace gavelry::ui {

// Runs `then` once, just before the widget is first shown (at once when it
// already is). For work only a visible widget needs, such as standard icons:
// the style decodes every size of each icon's picture when it is asked, and
// most pages are never opened in a session.
void when_first_shown(QWidget& widget, std::function<void()> then);

}
