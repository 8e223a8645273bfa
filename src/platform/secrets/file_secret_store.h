#pragma once

#include "platform/secrets/secret_store.h"

#include <QJsonObject>

namespace gavelry::secrets {

// A JSON object of key and value in a file only its owner may read (0600),
// in a folder only its owner may enter (0700). Every write replaces the
// whole file atomically.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString path);

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    QString description() const override;

    const QString& path() const { return path_; }

private:
    QJsonObject load() const;
    void save(const QJsonObject& entries) const;

    QString path_;
};

}
