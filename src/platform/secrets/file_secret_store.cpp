/*
 * Keeps account secrets as one JSON object in a file. Each read, write or remove loads the whole
 * file again, and writes and removes save the whole object back. load treats a missing or blank
 * file as empty and stops at a damaged one. save creates a missing folder, limits it to its owner,
 * and writes the file owner-only through db::write_whole_file.
 */
#include "platform/secrets/file_secret_store.h"

#include "platform/cause/cause_words.h"
#include "platform/db/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace gavelry::secrets {

namespace {

constexpr QFileDevice::Permissions owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The owner may read and write the file (0600); for the folder, execute is added so the owner can
// enter it (0700).
constexpr QFileDevice::Permissions owner_folder = owner_only | QFileDevice::ExeOwner;

}

FileSecretStore::FileSecretStore(QString path)
    : path_(std::move(path))
{
}

QString FileSecretStore::description() const
{
    return QStringLiteral("the file ") + cause::as_the_guide_names(path_);
}

QJsonObject FileSecretStore::load() const
{
    QFile file(path_);
    // A missing file reads as empty, so the first write creates it.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw SecretStoreError(cause::sentence(QStringLiteral("the file that holds the account secrets could not be read")));
    const QByteArray bytes = file.readAll();
    // A file of only whitespace also counts as empty.
    if (bytes.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A damaged file is left alone rather than overwritten with one entry.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw SecretStoreError(cause::sentence(cause::secret_file_damaged(path_)));
    return document.object();
}

// The causes speak the program's words, without the file's path: the box
// that shows one says what was not stored.
void FileSecretStore::save(const QJsonObject& entries) const
{
    const QFileInfo info(path_);
    QDir folder = info.dir();
    if (!folder.exists()) {
        // mkpath also makes any missing parent folders; only the last folder is given owner-only
        // permissions.
        if (!folder.mkpath(QStringLiteral(".")))
            throw SecretStoreError(cause::sentence(cause::folder_not_made()));
        QFile::setPermissions(folder.path(), owner_folder);
    }
    // Private before a byte goes in; a full disk leaves the earlier file.
    const QByteArray bytes = QJsonDocument(entries).toJson(QJsonDocument::Indented);
    if (const QString why = db::write_whole_file(path_, bytes, db::FileAccess::owner_only); !why.isEmpty())
        throw SecretStoreError(cause::sentence(why));
}

std::optional<QString> FileSecretStore::read(const QString& key)
{
    const QJsonObject entries = load();
    const auto found = entries.constFind(key);
    // A key whose value is not a string reads as absent.
    if (found == entries.constEnd() || !found->isString())
        return std::nullopt;
    return found->toString();
}

void FileSecretStore::write(const QString& key, const QString& value)
{
    // A damaged file makes load throw here, before anything is written.
    QJsonObject entries = load();
    entries.insert(key, value);
    save(entries);
}

void FileSecretStore::remove(const QString& key)
{
    QJsonObject entries = load();
    // Removing an absent key writes nothing, so no file is created or rewritten.
    if (!entries.contains(key))
        return;
    entries.remove(key);
    save(entries);
}

}
