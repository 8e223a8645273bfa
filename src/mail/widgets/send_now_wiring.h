#pragma once

#include "letters/composed_letter.h"
#include "letters/letter_desk.h"
#include "mail/letter_sender.h"
#include "platform/ui/busy_cursor.h"

#include <functional>
#include <optional>

class QWidget;

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// The mail page's toolbar ctToolBar4 "Send Now": the letter as the boxes
// show it goes out, and the view comes back on the list page.
class SendNowWiring {
public:
    // `letter` gives the composed letter of the mail page (nullptr: none yet).
    // The mail page must exist already: the toolbar goes above its letter boxes.
    SendNowWiring(core::AppContext& ctx, QWidget& window, std::function<letters::ComposedLetter*()> letter);

    // The mail page's letters: a letter that went and waits for its status
    // is not composed again, and waiting statuses are written first.
    void watch(letters::LetterDesk& desk);

private:
    void send();
    void view_back(const QString& item);

    core::AppContext& ctx_;
    QWidget& window_;
    std::function<letters::ComposedLetter*()> letter_;
    std::optional<ui::BusyCursor> busy_;
    LetterSender sender_;
};

}
