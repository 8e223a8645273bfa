#pragma once

#include "platform/secrets/secret_store.h"

namespace gavelry::secrets {
class KeyringJobs;
}

namespace gavelry::secrets {

// The desktop keyring (Secret Service or KWallet) through QtKeychain, which
// the keyring plugin holds; the plugin is opened at the first call. Its jobs
// are asynchronous; each call here waits for its job in a local event loop,
// at most `timeout_ms`. Without the plugin every call throws SecretStoreError.
class KeychainSecretStore final : public SecretStore {
public:
    // `plugin` is the keyring plugin's file name in the program's plugin folder.
    explicit KeychainSecretStore(QString service = keyring_service(), int timeout_ms = 20000,
                                 QString plugin = QStringLiteral("gavelry_keyring.so"));

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    QString description() const override;

    // True when the keyring answers a read (found or not found).
    bool answers();

private:
    KeyringJobs& jobs();

    QString service_;
    int timeout_ms_;
    QString plugin_;
    KeyringJobs* jobs_ = nullptr;
};

}
