#pragma once

#include "core/app_context.h"
#include "ebayapi/account_login.h"
#include "ebayapi/api_keys.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/temp_book.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace gavelry::test {

// Tokens and passwords as the secret store would hand them out.
class MapCredentials final : public ebayapi::CredentialSource {
public:
    QString ebay_token(const QString& userid) const override { return tokens.value(userid); }
    QString ebay_password(const QString& userid) const override { return passwords.value(userid); }
    QMap<QString, QString> tokens;
    QMap<QString, QString> passwords;
};

// A book with the account "alice" on site 3, the production keys pointing at
// one fake eBay and the sandbox keys at another.
class EbayFixture : public ::testing::Test {
public:
    // `file`: the book as TempBook makes it (read-only, on a small disk).
    explicit EbayFixture(TempBook::File file = TempBook::File::writable) : book(file)
    {
        book.db().execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('alice', 3)"));
        ctx().selection.userid = QStringLiteral("alice");
        credentials.tokens[QStringLiteral("alice")] = QString::fromStdString(token);

        production.edit([](fake_ebay::State& s) {
            s.dev_id = "devid1";
            s.app_id = "prodapp";
            s.cert_id = "prodcert";
        });
        sandbox.edit([](fake_ebay::State& s) {
            s.dev_id = "devid1";
            s.app_id = "sandapp";
            s.cert_id = "sandcert";
        });
        production.add_token(token);
        sandbox.add_token(token);

        auto& settings = book.settings;
        settings.set(ebayapi::setting::production_dev_id, QStringLiteral("devid1"));
        settings.set(ebayapi::setting::production_app_id, QStringLiteral("prodapp"));
        settings.set(ebayapi::setting::production_cert_id, QStringLiteral("prodcert"));
        settings.set(ebayapi::setting::production_endpoint, QString::fromStdString(production.endpoint()));
        settings.set(ebayapi::setting::sandbox_app_id, QStringLiteral("sandapp"));
        settings.set(ebayapi::setting::sandbox_cert_id, QStringLiteral("sandcert"));
        settings.set(ebayapi::setting::sandbox_endpoint, QString::fromStdString(sandbox.endpoint()));
        settings.set(ebayapi::setting::return_page_host, QStringLiteral("pages.example.com"));
    }

    core::AppContext& ctx() { return book.context(); }

    QByteArray file(const char* name) const
    {
        QFile f(book.folder() + QLatin1Char('/') + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool has_file(const char* name) const { return QFile::exists(book.folder() + QLatin1Char('/') + QLatin1String(name)); }

    std::vector<ScriptedPrompter::Shown>& shown() { return book.prompter.shown; }

    // A token with characters that need escaping, and one URL-encoding would spoil.
    const std::string token = "AgAAAA<tok>&en+/x==";
    TempBook book;
    MapCredentials credentials;
    fake_ebay::FakeEbayServer production;
    fake_ebay::FakeEbayServer sandbox;
};

}
