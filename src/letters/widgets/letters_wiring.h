#pragma once

#include "letters/letter_desk.h"

#include <QObject>
#include <QPointer>
#include <memory>

#include <QPushButton>

namespace gavelry::mainwindow {
class frmmainfrm;
}

namespace gavelry::letters {

class MailPage;

// Puts the mail page on SSTab1 page 6 and the letter buttons under "Send
// Letter" on the auction details page, fills the letters' links of the page
// refresh and serves the record panel as its letters. The window owns it.
class LettersWiring : public QObject {
    Q_OBJECT
public:
    explicit LettersWiring(mainwindow::frmmainfrm& window);
    ~LettersWiring() override;

    LetterDesk& desk() { return *desk_; }
    MailPage& page() { return *page_; }
    QPushButton* letter_button(int index) const { return buttons_[index]; }

    // What the record panel shows of the view's current row.
    LetterInputs read_inputs() const;

private:
    void add_letter_buttons();
    void letter_button_clicked();
    void show_desk();

    mainwindow::frmmainfrm& window_;
    MailPage* page_;
    std::unique_ptr<LetterDesk> desk_;
    QPointer<QPushButton> buttons_[3];
};

LettersWiring& install_letters(mainwindow::frmmainfrm& window);

}
