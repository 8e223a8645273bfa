#include "support/temp_book.h"

#include "core/schema.h"
#include "platform/db/database.h"
#include "platform/secrets/file_secret_store.h"
#include "support/read_only_file.h"

namespace gavelry::test {

void create_book(const QString& path)
{
    db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
}

namespace {

db::Database open_as_user(const QString& path)
{
    const FileModesHold as_user;
    return db::Database::open_existing(path);
}

}

TempBook::TempBook(File file)
    : settings(dir_.path() + QStringLiteral("/settings.ini")),
      clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0)))
{
    create_book(path());
    if (file == File::read_only) {
        owner_.emplace(db::Database::open_existing(path()));
        make_read_only(path());
    }
    context_ = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir_.path(), QStringLiteral("/lv.mdb"),
                                                  open_as_user(path()));
    context_->secret_store = std::make_unique<secrets::FileSecretStore>(dir_.path() + QStringLiteral("/secrets"));
}

}
