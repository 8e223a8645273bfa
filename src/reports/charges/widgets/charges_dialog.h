#pragma once

#include "reports/charges/widgets/amount_box.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QGroupBox;
class QPushButton;

namespace gavelry::core {
class AppContext;
}

namespace gavelry::charges {

class ChargesRow;

// What the two charges dialogs share: a modal window kept for the whole run,
// refilled from the current seller row at every showing; OK and Update store
// the amounts, Update stays open and is off until the next change; OK and
// Cancel close and hand the window back. The close box stores nothing. An
// entry box left holding no amount is named; OK and Update pass the window's
// gate first.
class ChargesDialog : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        // The row was written: the window shows it again.
        std::function<void()> row_written;
        // OK or Cancel closed the dialog.
        std::function<void()> closed;
    };

    ChargesDialog(core::AppContext& ctx, ChargesRow& row, Hooks hooks, QWidget* parent);

    // Refills the boxes from the current row, Update off.
    void prepare_for_current_row();
    // The same, then shows the dialog modally.
    void show_for_current_row();

    QPushButton* ok_button() const { return ok_; }
    QPushButton* update_button() const { return update_; }
    QPushButton* cancel_button() const { return cancel_; }
    const std::vector<AmountBox>& boxes() const { return boxes_; }

    // The close box stores nothing and checks nothing, as Cancel.
    void reject() override;

protected:
    // Escape is no Cancel here: the dialog closes by its buttons or its close box.
    void keyPressEvent(QKeyEvent* event) override;

    // Loads every box from the row; no change counts.
    virtual void fill() = 0;
    // Stores the typed amounts and refills; false when a box was refused.
    virtual bool save() = 0;

    // A money box charges_<n>, white for typing or grey for showing; boxes
    // are made in number order, once the dialog has its name and title.
    QLineEdit* add_box(int n, const QString& caption, bool entry, core::MoneyBox money = core::MoneyBox::amount);
    // The row of buttons under the frames.
    void add_buttons(QLayout& layout);
    void set_box(int n, const Amount& amount);
    // Every box from a fill; no change counts.
    template <std::size_t N>
    void show_boxes(const std::array<Amount, N>& box)
    {
        const bool was_filling = filling_;
        filling_ = true;
        for (std::size_t n = 0; n < N; ++n)
            set_box(int(n), box[n]);
        filling_ = was_filling;
    }
    // The amount typed in box n, or the box's refusal shown and no value.
    std::optional<Amount> read_box(int n);
    std::optional<Amount> read_box(const AmountBox& box);
    void changed();
    void report_save_failure(const QString& reason);

    core::AppContext& ctx_;
    ChargesRow& row_;
    bool filling_ = false;

private:
    void update_clicked();
    void ok_clicked();
    void cancel_clicked();
    void close_by_button(int result);
    bool store();
    // What was typed is dropped, refused text too: closing without a store
    // names no box.
    void drop_typing();

    Hooks hooks_;
    std::vector<AmountBox> boxes_;
    // The current row's currency sign, read at each showing.
    QString sign_;
    QPushButton* ok_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}
