/*
 * Builds a test book: a fresh file with the schema in a temporary folder, which may be made
 * read-only or put on its own small tmpfs disk, and an AppContext opened on it. Member order
 * carries the lifetimes: dir_ is declared before disk_, so the folder exists when the disk mounts
 * over it, and both connections close before the disk goes. fill_disk() then lets a test make the
 * book's next write fail for lack of room.
 */
#include "support/temp_book.h"

#include "core/schema.h"
#include "platform/db/database.h"
#include "platform/secrets/file_secret_store.h"
#include "support/read_only_file.h"
#include "support/small_disk.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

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

// dir_ is initialised before disk_ by declaration order, so dir_.path() is valid here; the small
// disk is 8 MiB.
TempBook::TempBook(File file)
    : disk_(file == File::on_small_disk ? std::make_unique<SmallDisk>(dir_.path(), 8 * 1024 * 1024) : nullptr),
      settings(dir_.path() + QStringLiteral("/settings.ini")),
      clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0)))
{
    create_book(path());
    // The owner's connection opens while the file is still writable, so db() can fill the book
    // after make_read_only while the program's connection cannot.
    if (file == File::read_only) {
        owner_.emplace(db::Database::open_existing(path()));
        make_read_only(path());
    }
    context_ = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir_.path(), QStringLiteral("/lv.mdb"),
                                                  open_as_user(path()));
    context_->secret_store = std::make_unique<secrets::FileSecretStore>(dir_.path() + QStringLiteral("/secrets"));
}

TempBook::~TempBook()
{
    // The book closes before its disk goes.
    context_.reset();
    owner_.reset();
}

QString TempBook::small_disk_absent() const
{
    if (!disk_)
        return QStringLiteral("no small disk was asked for");
    return disk_->absent();
}

bool TempBook::fill_disk()
{
    // Without a mounted small disk, the filler would land on the ordinary disk and fill nothing,
    // so the method does nothing.
    if (!disk_ || !disk_->mounted())
        return false;
    // The write-ahead log emptied first, so the next write must grow it.
    context_->db_main.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QByteArray path = QFile::encodeName(dir_.path() + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'x');
    // Writes 4 KiB blocks until write() returns 0 or -1, which on the tmpfs happens once no room
    // is left. The filler file stays, so the disk stays full.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return true;
}

}
