#include "platform/secrets/keychain_secret_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace gavelry::secrets {

namespace {

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString error_text;
    QString data;
};

// Starts the job and waits for it. The job deletes itself once it has
// finished (QtKeychain's auto-delete), also when it outlives a time-out; the
// connection ends with the local loop, so a late answer reaches nothing.
JobOutcome run(QKeychain::Job* job, int timeout_ms)
{
    JobOutcome outcome;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* done) {
        outcome.finished = true;
        outcome.error = done->error();
        outcome.error_text = done->errorString();
        if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome.data = reading->textData();
        loop.quit();
    });
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

[[noreturn]] void fail(const char* what, const JobOutcome& outcome)
{
    if (!outcome.finished)
        throw SecretStoreError(QStringLiteral("The desktop keyring did not answer while %1.").arg(QLatin1String(what)));
    throw SecretStoreError(QStringLiteral("The desktop keyring failed while %1: %2").arg(QLatin1String(what), outcome.error_text));
}

}

KeychainSecretStore::KeychainSecretStore(QString service, int timeout_ms)
    : service_(std::move(service))
    , timeout_ms_(timeout_ms)
{
}

std::optional<QString> KeychainSecretStore::read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    const JobOutcome outcome = run(job, timeout_ms_);
    if (outcome.finished && outcome.error == QKeychain::EntryNotFound)
        return std::nullopt;
    if (!outcome.finished || outcome.error != QKeychain::NoError)
        fail("reading", outcome);
    return outcome.data;
}

void KeychainSecretStore::write(const QString& key, const QString& value)
{
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(value);
    const JobOutcome outcome = run(job, timeout_ms_);
    if (!outcome.finished || outcome.error != QKeychain::NoError)
        fail("storing", outcome);
}

void KeychainSecretStore::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    const JobOutcome outcome = run(job, timeout_ms_);
    if (outcome.finished && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound))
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
        read(QStringLiteral("keyring-probe"));
        return true;
    } catch (const SecretStoreError&) {
        return false;
    }
}

}
