#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace gavelry::secrets {

// A store that cannot answer. The message names the store and what went
// wrong, never a value.
class SecretStoreError : public std::runtime_error {
public:
    explicit SecretStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Keeps short secrets by key. Every operation throws SecretStoreError when the
// store cannot answer.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Nothing when the key holds no value.
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    // Removing an absent key is no failure.
    virtual void remove(const QString& key) = 0;
    // For messages: "the desktop keyring", "the file /home/…/secrets".
    virtual QString description() const = 0;
};

enum class SecretBackend {
    // The keyring while it answers, else the file.
    Automatic,
    Keyring,
    File,
};

// GAVELRY_SECRET_STORE: "file", "keyring" or unset (automatic).
SecretBackend backend_from_environment();

// ~/.config/gavelry/secrets
QString default_secret_file();

// The keyring entries are kept under this service name.
inline QString keyring_service() { return QStringLiteral("Gavelry"); }

std::unique_ptr<SecretStore> open_secret_store(SecretBackend backend, const QString& file_path = default_secret_file());

}
