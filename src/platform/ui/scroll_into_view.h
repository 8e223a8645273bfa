#pragma once

class QWidget;

namespace gavelry::ui {

// Scrolls every scroll area that holds `w` so that `w` is in view, as a
// page of the window scrolls when the window is smaller than the page.
void scroll_into_view(QWidget& w);

}
