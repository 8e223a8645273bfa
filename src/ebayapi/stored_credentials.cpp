/*
 * Reads each credential from the account secret store first. It falls back to the book's setup row
 * only when the store has nothing for that user.
 */
#include "ebayapi/stored_credentials.h"

#include "core/account_secrets.h"

namespace gavelry::ebayapi {

QString StoredCredentials::ebay_token(const QString& userid) const
{
    if (const auto token = core::read_account_secret(ctx_, userid, core::AccountSecret::ebay_token))
        return *token;
    return setup_row_.ebay_token(userid);
}

QString StoredCredentials::ebay_password(const QString& userid) const
{
    if (const auto password = core::read_account_secret(ctx_, userid, core::AccountSecret::ebay_password))
        return *password;
    return setup_row_.ebay_password(userid);
}

}
