#pragma once

#include <QString>

class QWidget;

namespace gavelry::setup {

// The text of a one-line or a multi-line box; other widgets have none.
QString box_text(QWidget* box);
void set_box_text(QWidget* box, const QString& text);

}
