#include "mainwindow/status_panels.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>

namespace gavelry::mainwindow {

void StatusPanels::show_status(const QString& text)
{
    status_ = text;
    if (first_)
        first_->setText(text);
}

void StatusPanels::show_total(const QString& text)
{
    total_ = text;
    if (last_)
        last_->setText(text);
}

void StatusPanels::attach(QLabel* first, QLabel* last)
{
    first_ = first;
    last_ = last;
    if (first_)
        first_->setText(status_);
    if (last_)
        last_->setText(total_);
}

WindowStatusBar::WindowStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("Status_bar"));
    setSizeGripEnabled(true);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Status_bar_%1").arg(i + 1));
        // Texts from eBay land here too: never rich text.
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(i == 0 ? 200 : 90);
        panels_[i] = label;
        // The first panel takes the room; the total sits at the right end.
        if (i == 0)
            addWidget(label, 1);
        else
            addPermanentWidget(label);
    }
}

QLabel* WindowStatusBar::panel(int number) const
{
    return number >= 1 && number <= 4 ? panels_[number - 1] : nullptr;
}

void WindowStatusBar::show_texts_of(core::StatusBar& bar)
{
    texts_ = &bar;
    if (auto* kept = dynamic_cast<StatusPanels*>(&bar))
        kept->attach(panels_[0], panels_[3]);
    else {
        panels_[0]->setText(bar.status());
        panels_[3]->setText(bar.total());
    }
}

void WindowStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    QStatusBar::mouseReleaseEvent(event);
    // Whichever panel was clicked, the first panel's text is what is copied.
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(texts_ ? texts_->status() : panels_[0]->text());
}

}
