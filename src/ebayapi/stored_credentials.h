#pragma once

#include "ebayapi/account_login.h"

namespace gavelry::ebayapi {

// The account's token and eBay password from the secret store. A book from
// before the store still holds them in its setup row; they are read from
// there while the store has none for the account. Throws
// secrets::SecretStoreError when the store cannot answer.
class StoredCredentials final : public CredentialSource {
public:
    explicit StoredCredentials(core::AppContext& ctx) : ctx_(ctx), setup_row_(ctx) {}
    QString ebay_token(const QString& userid) const override;
    QString ebay_password(const QString& userid) const override;

private:
    core::AppContext& ctx_;
    SetupRowCredentials setup_row_;
};

}
