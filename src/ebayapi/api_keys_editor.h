#pragma once

#include <QString>
#include <optional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::ebayapi {

// One developer key set as the "eBay API Keys" dialog shows it.
struct KeySetEntry {
    QString dev_id;
    QString app_id;
    QString cert_id;
    QString endpoint;
};

struct ApiKeysEntry {
    KeySetEntry production;
    KeySetEntry sandbox;
    // The host of the sign-in accept and reject pages.
    QString return_page_host;
    // "Production SDK": the production set, else the sandbox set.
    bool production_sdk = true;
};

// The rules of the "eBay API Keys" dialog: what it shows, what it refuses
// and where each value goes. Ids and endpoints live in the settings; the
// CertIDs in the secret store, never in the settings file.
class ApiKeysEditor {
public:
    explicit ApiKeysEditor(core::AppContext& ctx) : ctx_(ctx) {}

    // Throws secrets::SecretStoreError when the store cannot answer.
    ApiKeysEntry load() const;
    // What is wrong with the entry, in words for a box; nothing when it can be
    // saved. Empty values are allowed: a call names the one it lacks.
    std::optional<QString> refusal(const ApiKeysEntry& entry) const;
    // Keeps the entry; the CertIDs go to the secret store first and any copy
    // the settings file held is removed. Throws secrets::SecretStoreError,
    // leaving the settings as they were.
    void save(const ApiKeysEntry& entry);

private:
    core::AppContext& ctx_;
};

}
