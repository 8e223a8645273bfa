#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// The mail fields of the current account's setup row, read when a letter goes.
struct MailAccount {
    QString userid;
    QString user_email;      // UserEmail
    QString email_username;  // emailusername
    QString smtphost;
    QString pophost;
    QVariant mailconnecttype;  // null when the row holds none
    bool mapi_compliant = false;
};

// Throws db::DbError; an account without a setup row reads as empty.
MailAccount read_mail_account(core::AppContext& ctx);

// A date and time as the notes carry them: the regional short date, a blank
// and the time; midnight shows the date alone.
QString note_date_time(const QLocale& locale, const QDateTime& when);

}
