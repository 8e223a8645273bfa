/*
 * Builds the login a Trading call sends for the selected account: the user id from the selection,
 * the token and password from the given CredentialSource, and the site from the account's setup
 * row.
 */
#include "ebayapi/account_login.h"

#include "core/app_context.h"

namespace gavelry::ebayapi {

namespace {

// Reads one column of the account's setup row, with userid bound as a parameter.
QVariant setup_field(core::AppContext& ctx, const QString& userid, const char* field)
{
    // The field name comes from this file only.
    return ctx.db_main.scalar(QStringLiteral("SELECT %1 FROM setup WHERE Userid = ?").arg(QLatin1String(field)), {userid});
}

}

QString SetupRowCredentials::ebay_token(const QString& userid) const
{
    return setup_field(ctx_, userid, "ebaytkn").toString();
}

QString SetupRowCredentials::ebay_password(const QString& userid) const
{
    return setup_field(ctx_, userid, "password").toString();
}

AccountLogin current_login(core::AppContext& ctx, const CredentialSource& secrets)
{
    AccountLogin login;
    login.userid = ctx.selection.userid;
    login.password = secrets.ebay_password(login.userid);
    login.token = secrets.ebay_token(login.userid);
    // An account without a site is treated as eBay's US site, 0.
    const QVariant site = setup_field(ctx, login.userid, "countrylocation");
    bool ok = false;
    // A null or non-numeric countrylocation leaves ok false, so the site becomes "0".
    const qlonglong number = site.toLongLong(&ok);
    login.site = QString::number(ok ? number : 0);
    return login;
}

}
