#pragma once

class QWidget;

namespace gavelry::ui {

// Every list box (QComboBox) under `root` takes the mouse wheel only while
// it has the keyboard focus; otherwise the wheel scrolls the page it sits
// on, so scrolling past a list never changes its choice. Lists added under
// `root` later are not covered.
void wheel_only_with_focus(QWidget& root);

}
