/*
 * Reads the current account's mail settings from its setup row and formats send times for the
 * notes written on auctions; both are used when a letter goes.
 */
#include "mail/mail_account.h"

#include "core/app_context.h"

#include <QLocale>

namespace gavelry::mail {

MailAccount read_mail_account(core::AppContext& ctx)
{
    MailAccount a;
    a.userid = ctx.selection.userid;
    const auto rows = ctx.db_main.rows(
        QStringLiteral("SELECT UserEmail, emailusername, smtphost, pophost, mailconnecttype, mapi_compliant "
                       "FROM setup WHERE Userid = ? LIMIT 1"),
        {ctx.selection.userid});
    // No setup row: the account comes back with only userid filled, the other fields empty or
    // false, and mailconnecttype null.
    if (rows.empty())
        return a;
    const auto& r = rows.front();
    a.user_email = r.value(QStringLiteral("UserEmail")).toString();
    a.email_username = r.value(QStringLiteral("emailusername")).toString();
    a.smtphost = r.value(QStringLiteral("smtphost")).toString();
    a.pophost = r.value(QStringLiteral("pophost")).toString();
    a.mailconnecttype = r.value(QStringLiteral("mailconnecttype"));
    a.mapi_compliant = r.value(QStringLiteral("mapi_compliant")).toLongLong() != 0;
    return a;
}

QString note_date_time(const QLocale& locale, const QDateTime& when)
{
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    // Only an exact 00:00:00.000 counts as midnight; a send at 00:00:01 still shows its time.
    if (when.time() == QTime(0, 0))
        return date;
    // The zone part ('t') is dropped and the leftover blank trimmed, so a long format such as
    // "h:mm:ss AP t" gives "h:mm:ss AP".
    QString time_format = locale.timeFormat(QLocale::LongFormat);
    time_format.remove(QLatin1Char('t'));
    return date + QLatin1Char(' ') + locale.toString(when.time(), time_format.trimmed());
}

}
