#pragma once

#include "platform/secrets/secret_store.h"

namespace gavelry::secrets {

// The desktop keyring (Secret Service or KWallet) through QtKeychain. Its
// jobs are asynchronous; each call here waits for its job in a local event
// loop, at most `timeout_ms`.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = keyring_service(), int timeout_ms = 20000);

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    QString description() const override;

    // True when the keyring answers a read (found or not found).
    bool answers();

private:
    QString service_;
    int timeout_ms_;
};

}
