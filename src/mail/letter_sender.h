#pragma once

#include "letters/composed_letter.h"
#include "mail/mail_account.h"
#include "mail/smtp_letter.h"
#include "platform/net/mail_client.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// The two check boxes of the mail page.
struct SendChoices {
    bool cc_to_self = false;        // check1(0) "Send CC to myself"
    bool copy_to_comments = false;  // check1(1) "Copy email to comments"
};

// What a send needs of the window. An unset link does nothing.
struct SendLinks {
    // After a send: the view read again with its current auction kept
    // (without one, the auction of this item), the list page shown.
    std::function<void(const QString& item)> view_back;
    // The hourglass on (true) and off again.
    std::function<void(bool busy)> set_busy;
};

// The arguments that hand a letter to the desktop's mail program: one
// mailto: URL. Throws net::MailError when an address is not one plain address.
QStringList xdg_email_arguments(const letters::ComposedLetter& letter, const QString& cc);

// "Send Now" of the mail page: the letter of the letter boxes goes out over
// SMTP (send_pop_mail) or through the desktop's mail program
// (send_mapi_mail), and the auctions it covers are noted.
class LetterSender {
public:
    LetterSender(core::AppContext& ctx, SendLinks links, net::MailClient::Options mail_options = {});

    // ctToolBar4: button 1 sends; the others belong to the bulk mail and
    // printing commands.
    void ctToolBar4_ButtonClick(int button, letters::ComposedLetter& letter, const SendChoices& choices);

    void send_pop_mail(letters::ComposedLetter& letter, const SendChoices& choices);
    void send_mapi_mail(letters::ComposedLetter& letter, const SendChoices& choices);

    // The program that stands in for the mail system ("xdg-email", found on PATH).
    void set_mail_program(QString program) { mail_program_ = std::move(program); }

private:
    // The letter went (`sent_text` says so): its auctions are noted. A copy
    // to self that did not go is told with it.
    void after_send(letters::ComposedLetter& letter, const SendChoices& choices, const QString& sent_text,
                    const std::optional<CopyFailure>& copy_refused = std::nullopt);
    // The letter's last sending lost the server's answer: kept with its
    // auctions (in the book, else beside it, and for this run), or cleared
    // once it is recorded. False when only this run holds it.
    bool keep_unanswered(const letters::ComposedLetter& letter, bool keep);
    bool unanswered(const letters::ComposedLetter& letter) const;
    // The letter went while the book was busy: a Send Now of it waits for
    // its status, or a run delivered a queued copy it could not take out of
    // the queue. Both are on lists kept beside the book.
    bool sent_beside_the_book(const letters::ComposedLetter& letter) const;
    // Yes to a question of Send Now's (No the default).
    bool ask(const QString& question);
    // A failed send: the status text and a box say it, once the command ends.
    void fail(const QString& text);

    core::AppContext& ctx_;
    SendLinks links_;
    net::MailClient client_;
    QString mail_program_ = QStringLiteral("xdg-email");
    QSet<QString> unanswered_;
};

}
