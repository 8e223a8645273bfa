#pragma once

#include <QString>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::ebayapi {

// Where an account's eBay token and password come from. The accounts keep
// them in the secret store; a book from before that keeps them in its
// setup row (SetupRowCredentials).
class CredentialSource {
public:
    virtual ~CredentialSource() = default;
    virtual QString ebay_token(const QString& userid) const = 0;
    virtual QString ebay_password(const QString& userid) const = 0;
};

// Reads `ebaytkn` and `password` of the account's setup row.
class SetupRowCredentials final : public CredentialSource {
public:
    explicit SetupRowCredentials(core::AppContext& ctx) : ctx_(ctx) {}
    QString ebay_token(const QString& userid) const override;
    QString ebay_password(const QString& userid) const override;

private:
    core::AppContext& ctx_;
};

// What a call sends for the current account, read afresh at every call.
struct AccountLogin {
    QString userid;    // the account list's text
    QString password;
    QString token;
    QString site;      // countrylocation in decimal; "0" when the row has none
};

AccountLogin current_login(core::AppContext& ctx, const CredentialSource& secrets);

}
