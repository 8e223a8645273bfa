#pragma once

#include <QString>

namespace gavelry::secrets {

// What one keyring job came to. Nothing is thrown across the plugin's edge.
struct KeyringOutcome {
    bool finished = false;   // false: no answer within the time-out
    bool not_found = false;  // the entry does not exist
    bool failed = false;
    QString error_text;
    QString data;
};

// The desktop keyring's jobs, each waited for at most `timeout_ms`. They live
// in the keyring plugin (gavelry_keyring.so), so that QtKeychain and its D-Bus
// and libsecret libraries are mapped only when a secret is first asked for.
class KeyringJobs {
public:
    virtual ~KeyringJobs() = default;
    virtual KeyringOutcome read(const QString& service, const QString& key, int timeout_ms) = 0;
    virtual KeyringOutcome write(const QString& service, const QString& key, const QString& value, int timeout_ms) = 0;
    virtual KeyringOutcome remove(const QString& service, const QString& key, int timeout_ms) = 0;
};

// The plugin's one export: the jobs, alive for as long as the plugin is loaded.
using KeyringJobsEntry = KeyringJobs* (*)();
inline constexpr const char* keyring_jobs_entry = "gavelry_keyring_jobs";

}
