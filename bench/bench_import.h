#pragma once

// What the import benchmarks share: a book file in a temp folder, the
// context the import runs in, and the fake eBay server on loopback that the
// account's settings point at.
#include "core/app_context.h"
#include "core/schema.h"
#include "ebayapi/account_login.h"
#include "ebayapi/api_keys.h"
#include "platform/db/database.h"
#include "support/fake_ebay/fake_ebay_server.h"

#include <QTemporaryDir>
#include <memory>

namespace gavelry::bench {

// Answers every prompt with OK and counts them: a prompt means the run failed.
class SilentPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString&, const QString&, core::PromptButtons) override
    {
        ++shown;
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& d) override { return d; }
    int shown = 0;
};

class BenchToken final : public ebayapi::CredentialSource {
public:
    QString ebay_token(const QString&) const override { return QStringLiteral("bench-token"); }
    QString ebay_password(const QString&) const override { return {}; }
};

struct ImportBench {
    ImportBench() : settings(dir.path() + QStringLiteral("/settings.ini")), clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0))) {}

    QString book_path() const { return dir.path() + QStringLiteral("/lv.mdb"); }

    db::Database create_book() const
    {
        return db::Database::create(book_path(), QString::fromUtf8(core::schema_sql()), core::schema_version);
    }

    // Opens the filled book for the account and points it at the fake server.
    void open_book(const QString& userid)
    {
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(book_path()));
        ctx->selection.userid = userid;
        server.add_token("bench-token");
        settings.set(ebayapi::setting::production_dev_id, QStringLiteral("dev"));
        settings.set(ebayapi::setting::production_app_id, QStringLiteral("app"));
        settings.set(ebayapi::setting::production_cert_id, QStringLiteral("cert"));
        settings.set(ebayapi::setting::production_endpoint, QString::fromStdString(server.endpoint()));
    }

    QTemporaryDir dir;
    core::SettingsStore settings;
    SilentPrompter prompter;
    core::FixedClock clock;
    core::MemoryStatusBar status_bar;
    std::unique_ptr<core::AppContext> ctx;
    fake_ebay::FakeEbayServer server;
    BenchToken token;
};

}
