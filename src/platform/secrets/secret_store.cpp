#include "platform/secrets/secret_store.h"

#include "platform/secrets/file_secret_store.h"
#include "platform/secrets/keychain_secret_store.h"

#include <QStandardPaths>

#include <cstdlib>

namespace gavelry::secrets {

namespace {

// The keyring while one answers, else the private file. Whether the keyring
// answers is asked once, at the first use, so that a program that never
// needs a secret never talks to D-Bus. Entries written to the file while no
// keyring ran are still found (and moved over at their next write).
class AutomaticSecretStore final : public SecretStore {
public:
    explicit AutomaticSecretStore(const QString& file_path)
        : file_(file_path)
    {
    }

    std::optional<QString> read(const QString& key) override
    {
        if (keyring_up()) {
            if (auto value = keyring_.read(key))
                return value;
        }
        return file_.read(key);
    }

    void write(const QString& key, const QString& value) override
    {
        if (!keyring_up()) {
            file_.write(key, value);
            return;
        }
        keyring_.write(key, value);
        if (file_.read(key))
            file_.remove(key);
    }

    void remove(const QString& key) override
    {
        if (keyring_up())
            keyring_.remove(key);
        file_.remove(key);
    }

    QString description() const override
    {
        return keyring_state_ == State::Up ? keyring_.description() : file_.description();
    }

private:
    enum class State { Unknown, Up, Down };

    bool keyring_up()
    {
        if (keyring_state_ == State::Unknown)
            keyring_state_ = keyring_.answers() ? State::Up : State::Down;
        return keyring_state_ == State::Up;
    }

    // A probe should not keep a headless start waiting long.
    KeychainSecretStore keyring_{keyring_service(), 5000};
    FileSecretStore file_;
    State keyring_state_ = State::Unknown;
};

}

SecretBackend backend_from_environment()
{
    const QByteArray choice = qgetenv("GAVELRY_SECRET_STORE").trimmed().toLower();
    if (choice == "file")
        return SecretBackend::File;
    if (choice == "keyring")
        return SecretBackend::Keyring;
    return SecretBackend::Automatic;
}

QString default_secret_file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/gavelry/secrets");
}

std::unique_ptr<SecretStore> open_secret_store(SecretBackend backend, const QString& file_path)
{
    switch (backend) {
    case SecretBackend::Keyring:
        return std::make_unique<KeychainSecretStore>();
    case SecretBackend::File:
        return std::make_unique<FileSecretStore>(file_path);
    case SecretBackend::Automatic:
        break;
    }
    return std::make_unique<AutomaticSecretStore>(file_path);
}

}
