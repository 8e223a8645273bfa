#pragma once

#include "core/status_bar.h"

#include <QPointer>
#include <QStatusBar>

class QLabel;

namespace gavelry::mainwindow {

// The program's status bar texts, kept from program start on and shown in the
// window's Status_bar once it exists (the first panel: progress and results,
// the last: the view total).
class StatusPanels final : public core::StatusBar {
public:
    void show_status(const QString& text) override;
    QString status() const override { return status_; }
    void show_total(const QString& text) override;
    QString total() const override { return total_; }

    void attach(QLabel* first, QLabel* last);

private:
    QString status_;
    QString total_;
    QPointer<QLabel> first_;
    QPointer<QLabel> last_;
};

// Status_bar: four panels (Status_bar_1 .. Status_bar_4); a click anywhere on
// it puts the first panel's text on the clipboard.
class WindowStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit WindowStatusBar(QWidget* parent = nullptr);

    QLabel* panel(int number) const;
    // Shows the texts of `bar` when it can (StatusPanels); other bars keep theirs.
    void show_texts_of(core::StatusBar& bar);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* panels_[4] = {};
    core::StatusBar* texts_ = nullptr;
};

}
