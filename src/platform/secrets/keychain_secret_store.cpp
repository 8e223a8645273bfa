/*
 * Stores secrets in the desktop keyring through a plugin library that is loaded on first use and
 * gives a KeyringJobs object. Each call passes the service name and timeout and turns the
 * KeyringOutcome into a value or a SecretStoreError. answers() checks that the keyring works by
 * doing a read.
 */
#include "platform/secrets/keychain_secret_store.h"

#include "platform/loading/shared_library.h"
#include "platform/secrets/keyring_jobs.h"

namespace gavelry::secrets {

namespace {

[[noreturn]] void fail(const char* what, const KeyringOutcome& outcome)
{
    // An unfinished outcome gets the no-answer message; a finished one carries the keyring's
    // error_text.
    if (!outcome.finished)
        throw SecretStoreError(QStringLiteral("The desktop keyring did not answer while %1.").arg(QLatin1String(what)));
    throw SecretStoreError(QStringLiteral("The desktop keyring failed while %1: %2").arg(QLatin1String(what), outcome.error_text));
}

}

KeychainSecretStore::KeychainSecretStore(QString service, int timeout_ms, QString plugin)
    : service_(std::move(service))
    , timeout_ms_(timeout_ms)
    , plugin_(std::move(plugin))
{
}

KeyringJobs& KeychainSecretStore::jobs()
{
    // jobs_ stays unset when loading throws, so the next call tries again.
    if (!jobs_) {
        try {
            const QString what = QStringLiteral("The desktop keyring");
            const loading::SharedLibrary plugin(loading::plugin_file(plugin_, what), what);
            jobs_ = plugin.function<KeyringJobsEntry>(keyring_jobs_entry)();
        } catch (const loading::LibraryMissing& missing) {
            // A missing plugin becomes a SecretStoreError, so callers catch one error type from
            // every store call.
            throw SecretStoreError(missing.message());
        }
    }
    return *jobs_;
}

std::optional<QString> KeychainSecretStore::read(const QString& key)
{
    const KeyringOutcome outcome = jobs().read(service_, key, timeout_ms_);
    // A finished not-found is absence, not an error; it is checked before failed, so it returns
    // nullopt even when failed is also set.
    if (outcome.finished && outcome.not_found)
        return std::nullopt;
    if (!outcome.finished || outcome.failed)
        fail("reading", outcome);
    return outcome.data;
}

void KeychainSecretStore::write(const QString& key, const QString& value)
{
    const KeyringOutcome outcome = jobs().write(service_, key, value, timeout_ms_);
    // For a write, not_found counts as a failure as well.
    if (!outcome.finished || outcome.failed || outcome.not_found)
        fail("storing", outcome);
}

void KeychainSecretStore::remove(const QString& key)
{
    const KeyringOutcome outcome = jobs().remove(service_, key, timeout_ms_);
    // A finished remove without failed succeeds, so removing an absent key is not an error.
    if (outcome.finished && !outcome.failed)
        return;
    fail("removing", outcome);
}

QString KeychainSecretStore::description() const
{
    return QStringLiteral("the desktop keyring");
}

bool KeychainSecretStore::answers()
{
    try {
        // Any answer, found or not, means the keyring works; a missing plugin, no answer or a
        // failure gives false. The value read is discarded.
        read(QStringLiteral("keyring-probe"));
        return true;
    } catch (const SecretStoreError&) {
        return false;
    }
}

}
