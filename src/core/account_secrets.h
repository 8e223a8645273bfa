#pragma once

#include <QString>
#include <optional>

namespace gavelry::db {
class Database;
}
namespace gavelry::secrets {
class SecretStore;
}

namespace gavelry::core {

class AppContext;

// The secrets an account has. The book's fields for them (ebaytkn,
// password, emailpassword, ftplogonpass) stay empty.
enum class AccountSecret {
    ebay_token,
    ebay_password,
    mail_password,
    ftp_password,
};

// All of these go to ctx.secret_store and throw secrets::SecretStoreError
// (a std::runtime_error naming the store, never the value) when it cannot
// answer or when no store is open. User ids are matched without regard to
// case and blanks at the ends, as the setup table matches them.

std::optional<QString> read_account_secret(AppContext& ctx, const QString& userid, AccountSecret which);
// An empty value removes the secret.
void write_account_secret(AppContext& ctx, const QString& userid, AccountSecret which, const QString& value);
// A rename: every secret of `from` is kept under `to` and no longer under `from`.
void move_account_secrets(AppContext& ctx, const QString& from, const QString& to);
void remove_account_secrets(AppContext& ctx, const QString& userid);

// The browser's token capture: keeps the token of the account. An empty
// token is never stored.
void store_ebay_token(AppContext& ctx, const QString& userid, const QString& token);

// An older book keeps secrets in its setup rows. Each one goes to the store
// (where the store holds none for it yet) and is then blanked in the book,
// overwritten rather than unlinked: the file is rebuilt and its write-ahead
// log emptied, so neither they nor a later backup hold it. Returns whether a
// secret was found. Throws SecretStoreError before the book is changed, or
// db::DbError.
bool move_book_secrets_to_store(db::Database& book, secrets::SecretStore& store);

}
