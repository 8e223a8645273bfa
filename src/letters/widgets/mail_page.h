#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace gavelry::letters {

struct ComposedLetter;

// "Email (F8)": the sub-tabs SSTab3, "Send Email" with the letter boxes
// (emailletter_txt_0 body, _1 recipient, _3 subject), the check boxes
// check1_0..2 and the two other-letters buttons; "Bulk Emailing" beside it.
class MailPage : public QWidget {
    Q_OBJECT
public:
    explicit MailPage(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    QWidget* send_email_tab() const { return send_tab_; }
    QWidget* bulk_tab() const { return bulk_tab_; }
    QPlainTextEdit* body() const { return body_; }
    QLineEdit* recipient() const { return recipient_; }
    QLineEdit* subject() const { return subject_; }
    QCheckBox* check(int index) const { return checks_[index]; }

    // The boxes show the letter.
    void show_letter(const ComposedLetter& letter);
    // What the user typed goes back into the letter.
    void take_edits(ComposedLetter& letter) const;

signals:
    // The user changed one of the letter boxes.
    void edited();

private:
    QWidget* make_status_frame();

    QTabWidget* tabs_;
    QWidget* send_tab_;
    QWidget* bulk_tab_;
    QPlainTextEdit* body_;
    QLineEdit* recipient_;
    QLineEdit* subject_;
    QCheckBox* checks_[3];
    bool showing_ = false;
};

}
