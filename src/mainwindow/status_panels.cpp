#include "mainwindow/status_panels.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>

namespace gavelry::mainwindow {

namespace {

// The first panel is one line high: a text with line breaks (a backup's
// path, a mail server's answer) would show only the middle of two lines.
// The breaks become blanks on screen; the kept text, which a click copies,
// stays as written.
QString one_line(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return shown;
}

// The first panel's tool tip carries its whole text, which the panel may
// cut at the window's edge ("... as it was fir"): as rich text a tool tip
// wraps its lines, so a long text reads whole; escaped, nothing in it is markup.
QString whole_text_tip(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p>") + escaped + QStringLiteral("</p>");
}

// A side panel keeps its width while its text fits, so a new text never
// lays out and repaints the whole bar; it only grows for a longer one.
void fit_width(QLabel* panel)
{
    if (!panel)
        return;
    const int margins = panel->contentsMargins().left() + panel->contentsMargins().right() + 2 * panel->margin() + 8;
    const int needed = panel->fontMetrics().horizontalAdvance(panel->text()) + margins;
    if (needed > panel->width() && needed > panel->minimumWidth())
        panel->setFixedWidth(needed);
}

}

void StatusPanels::show_status(const QString& text)
{
    status_ = text;
    if (first_) {
        first_->setText(one_line(text));
        first_->setToolTip(whole_text_tip(text));
    }
}

void StatusPanels::show_total(const QString& text)
{
    total_ = text;
    if (last_) {
        last_->setText(text);
        fit_width(last_);
    }
}

void StatusPanels::attach(QLabel* first, QLabel* last)
{
    first_ = first;
    last_ = last;
    if (first_) {
        first_->setText(one_line(status_));
        first_->setToolTip(whole_text_tip(status_));
    }
    if (last_) {
        last_->setText(total_);
        fit_width(last_);
    }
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
        // Fixed sizes: a panel's new text then repaints that panel alone,
        // instead of laying out the bar again on every view switch.
        label->setFixedHeight(label->sizeHint().height());
        if (i == 0) {
            label->setMinimumWidth(200);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        } else {
            label->setFixedWidth(i == 3 ? label->fontMetrics().horizontalAdvance(QStringLiteral("Total: $99,999,999.99")) + 16 : 90);
        }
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
        panels_[0]->setText(one_line(bar.status()));
        panels_[3]->setText(bar.total());
        fit_width(panels_[3]);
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
