#pragma once

#include <QCheckBox>
#include <QWidget>

class QToolBar;

namespace gavelry::views {

// A check box that reports every mouse button released over it, after its
// own handling (a left click has toggled it by then).
class ReleaseCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

signals:
    // The user let go of the box: a mouse button, or Space (the keyboard's
    // click, reported as the left button).
    void mouse_released(Qt::MouseButton button);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// Page 1 of SSTab1, "Auction Details (F3)": the current row's listing,
// dates and amounts, status boxes and fee totals. Both elements of every
// paired control are built; the layout switch shows one of them.
class AuctionDetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit AuctionDetailsPage(QWidget* parent = nullptr);
};

// Page 2 of SSTab1, "Contact Details (F4)": the counterpart's details, the
// comments and status log, and the record toolbar ctToolBar2.
class ContactDetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit ContactDetailsPage(QWidget* parent = nullptr);

    QToolBar* record_toolbar() const { return toolbar_; }

private:
    QToolBar* toolbar_ = nullptr;
};

// Label1_33 and calculate_time_left_lbl, for the main window's top row.
class TimeLeftBox : public QWidget {
    Q_OBJECT
public:
    explicit TimeLeftBox(QWidget* parent = nullptr);
};

}
