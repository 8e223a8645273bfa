/*
 * Keeps each account's secrets in the context's secret store, under a key built from the
 * normalised user id and the secret's name, and moves secrets that an older book held in its setup
 * rows into that store. Every access through the context goes via store_of, which throws when no
 * store is open. A rename copies each key to the new id and then removes the old one. The book
 * migration writes to the store before it blanks and compacts the book.
 */
#include "core/account_secrets.h"

#include "core/app_context.h"
#include "platform/db/database.h"

#include <QStringList>
#include <array>

namespace gavelry::core {

namespace {

// The set that every rename and removal walks; an AccountSecret left out of it would be skipped by
// move_account_secrets and remove_account_secrets.
constexpr std::array all_secrets{AccountSecret::ebay_token, AccountSecret::ebay_password, AccountSecret::mail_password,
                                 AccountSecret::ftp_password};

QLatin1String secret_name(AccountSecret which)
{
    switch (which) {
    case AccountSecret::ebay_token:
        return QLatin1String("ebay_token");
    case AccountSecret::ebay_password:
        return QLatin1String("ebay_password");
    case AccountSecret::mail_password:
        return QLatin1String("mail_password");
    case AccountSecret::ftp_password:
        return QLatin1String("ftp_password");
    }
    return QLatin1String("unknown");
}

QString key_of(const QString& userid, AccountSecret which)
{
    // " Bob " with ebay_password gives "bob/ebay_password", so ids that differ only in case or end
    // blanks share their keys.
    return userid.trimmed().toLower() + QLatin1Char('/') + secret_name(which);
}

secrets::SecretStore& store_of(AppContext& ctx)
{
    if (!ctx.secret_store)
        throw secrets::SecretStoreError(QStringLiteral("No secret store is open."));
    return *ctx.secret_store;
}

}

std::optional<QString> read_account_secret(AppContext& ctx, const QString& userid, AccountSecret which)
{
    return store_of(ctx).read(key_of(userid, which));
}

void write_account_secret(AppContext& ctx, const QString& userid, AccountSecret which, const QString& value)
{
    // An empty value removes the key rather than storing an empty string.
    if (value.isEmpty())
        store_of(ctx).remove(key_of(userid, which));
    else
        store_of(ctx).write(key_of(userid, which), value);
}

void move_account_secrets(AppContext& ctx, const QString& from, const QString& to)
{
    auto& store = store_of(ctx);
    // Without this check, ids that normalise to the same key, such as a change of case only, would
    // read, write and then remove one key, losing the secret.
    if (key_of(from, AccountSecret::ebay_token) == key_of(to, AccountSecret::ebay_token))
        return;
    for (const AccountSecret which : all_secrets) {
        if (const auto value = store.read(key_of(from, which))) {
            store.write(key_of(to, which), *value);
            store.remove(key_of(from, which));
        } else {
            // A secret the new id held before must not pass to this account.
            store.remove(key_of(to, which));
        }
    }
}

void remove_account_secrets(AppContext& ctx, const QString& userid)
{
    auto& store = store_of(ctx);
    for (const AccountSecret which : all_secrets)
        store.remove(key_of(userid, which));
}

void store_ebay_token(AppContext& ctx, const QString& userid, const QString& token)
{
    if (token.isEmpty())
        return;
    write_account_secret(ctx, userid, AccountSecret::ebay_token, token);
}

namespace {

struct BookSecret {
    const char* field;
    AccountSecret which;
};
constexpr BookSecret book_secrets[] = {
    {"ebaytkn", AccountSecret::ebay_token},
    {"password", AccountSecret::ebay_password},
    {"emailpassword", AccountSecret::mail_password},
    {"ftplogonpass", AccountSecret::ftp_password},
};

}

bool move_book_secrets_to_store(db::Database& book, secrets::SecretStore& store)
{
    QStringList fields;
    QStringList filled;
    for (const BookSecret& s : book_secrets) {
        // Only the columns this book's setup table still has are read and blanked; when none are
        // left there is nothing to move.
        if (!book.has_column(QStringLiteral("setup"), QLatin1String(s.field)))
            continue;
        fields << QLatin1String(s.field);
        filled << QLatin1String(s.field) + QStringLiteral(" <> ''");
    }
    if (fields.isEmpty())
        return false;
    // Only rows with at least one non-empty secret are fetched; fields ebaytkn and password give
    // "WHERE ebaytkn <> '' OR password <> ''".
    const std::vector<db::Record> rows =
        book.rows(QStringLiteral("SELECT rowid, Userid, ") + fields.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM setup WHERE ") + filled.join(QStringLiteral(" OR ")));
    if (rows.empty())
        return false;

    // The store first: should it fail, the book still has them.
    for (const db::Record& row : rows) {
        const QString userid = row[QStringLiteral("Userid")].toString();
        for (const BookSecret& s : book_secrets) {
            if (!fields.contains(QLatin1String(s.field)))
                continue;
            const QString value = row[QLatin1String(s.field)].toString();
            // A secret the store already holds wins over the book's copy, and the book's copy is
            // still blanked below.
            if (!value.isEmpty() && !store.read(key_of(userid, s.which)))
                store.write(key_of(userid, s.which), value);
        }
    }

    // secure_delete makes SQLite overwrite freed content instead of leaving it readable in free
    // pages.
    book.execute(QStringLiteral("PRAGMA secure_delete = ON"));
    {
        db::Transaction t(book);
        for (const db::Record& row : rows)
            book.execute(QStringLiteral("UPDATE setup SET ") + fields.join(QStringLiteral(" = NULL, ")) +
                             QStringLiteral(" = NULL WHERE rowid = ?"),
                         {row[QStringLiteral("rowid")]});
        t.commit();
    }
    // Earlier versions of the row may linger in free pages and in the log.
    book.execute(QStringLiteral("VACUUM"));
    // TRUNCATE checkpoints the write-ahead log into the file and then empties the log.
    book.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return true;
}

}
