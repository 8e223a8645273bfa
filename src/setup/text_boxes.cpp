/*
 * Reads and writes the text of a box whether it is a QLineEdit or a QPlainTextEdit, chosen by a
 * run-time cast; any other widget, or null, reads as empty and ignores writes.
 */
#include "setup/text_boxes.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace gavelry::setup {

QString box_text(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->toPlainText();
    return {};
}

void set_box_text(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(text);
}

}
