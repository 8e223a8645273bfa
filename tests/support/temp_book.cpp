#include "support/temp_book.h"

#include "core/schema.h"
#include "platform/db/database.h"
#include "platform/secrets/file_secret_store.h"

namespace gavelry::test {

void create_book(const QString& path)
{
    db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
}

TempBook::TempBook()
    : settings(dir_.path() + QStringLiteral("/settings.ini")),
      clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0)))
{
    create_book(path());
    context_ = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir_.path(), QStringLiteral("/lv.mdb"),
                                                  db::Database::open_existing(path()));
    context_->secret_store = std::make_unique<secrets::FileSecretStore>(dir_.path() + QStringLiteral("/secrets"));
}

}
