#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>

class QEvent;
class QWidget;

namespace gavelry::ui {

// Keys for a box whose typing is no command (it picks or filters the view,
// it acts on no row): while a wait that keeps typing runs (see BusyCursor)
// they are kept, not dropped, and given to the box in the order typed once
// the wait is over, while the box still has the keyboard. Keys the box
// does not take itself may be shortcuts: they meet the wait's drop. Lives
// as a child of its box.
class KeptTyping : public QObject {
    Q_OBJECT
public:
    static void keep_for(QWidget& box);
    // The mark of the box that has the keyboard; null where it has none.
    static KeptTyping* of_keyboard_box();
    ~KeptTyping() override;
    KeptTyping(const KeptTyping&) = delete;
    KeptTyping& operator=(const KeptTyping&) = delete;

    void wait_begins();
    void wait_ends();

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    explicit KeptTyping(QWidget& box);
    bool holding() const { return waits_ > 0 || !keys_.empty(); }
    bool for_box(QObject* target) const;
    bool box_takes_keys() const;
    void give_keys();

    QWidget& box_;
    int waits_ = 0;
    bool giving_asked_ = false;
    std::deque<std::unique_ptr<QEvent>> keys_;
    // The kept key now given to the box, which passes.
    const QEvent* giving_ = nullptr;
};

}
