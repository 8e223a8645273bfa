/*
 * Runs the keyring jobs on QtKeychain's side of the plugin. Each of read, write and remove builds
 * a job for the service and hands it to run. run sets the key, starts the job and blocks in a
 * local event loop until either the finished signal or the time-out quits it, then turns the job's
 * error and text into a KeyringOutcome. The exported C function returns one function-local static
 * instance.
 */
#include "platform/secrets/keyring_jobs.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace gavelry::secrets {

namespace {

// Starts the job and waits for it. The job deletes itself once it has
// finished (QtKeychain's auto-delete), also when it outlives a time-out; the
// connection ends with the local loop, so a late answer reaches nothing.
KeyringOutcome run(QKeychain::Job* job, const QString& key, int timeout_ms)
{
    KeyringOutcome outcome;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* done) {
        outcome.finished = true;
        // A missing entry is an answer, not an error: not_found and failed are never both set.
        outcome.not_found = done->error() == QKeychain::EntryNotFound;
        outcome.failed = done->error() != QKeychain::NoError && !outcome.not_found;
        outcome.error_text = done->errorString();
        if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome.data = reading->textData();
        loop.quit();
    });
    // The timer is parented to the loop, so it dies with it; when it fires first, finished stays
    // false.
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    job->setKey(key);
    job->setAutoDelete(true);
    job->start();
    // If finished already fired inside start(), exec() is skipped, since the loop would not see
    // that quit and would wait out the full time-out.
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

class QtKeyringJobs final : public KeyringJobs {
public:
    KeyringOutcome read(const QString& service, const QString& key, int timeout_ms) override
    {
        return run(new QKeychain::ReadPasswordJob(service), key, timeout_ms);
    }

    KeyringOutcome write(const QString& service, const QString& key, const QString& value, int timeout_ms) override
    {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setTextData(value);
        return run(job, key, timeout_ms);
    }

    KeyringOutcome remove(const QString& service, const QString& key, int timeout_ms) override
    {
        return run(new QKeychain::DeletePasswordJob(service), key, timeout_ms);
    }
};

}

}

extern "C" __attribute__((visibility("default"))) gavelry::secrets::KeyringJobs* gavelry_keyring_jobs()
{
    // A function-local static, so the pointer stays valid while the plugin is loaded and must
    // never be deleted by the caller.
    static gavelry::secrets::QtKeyringJobs jobs;
    return &jobs;
}
