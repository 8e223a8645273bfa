// gavelry-convert: keeps a book usable across layouts.
//   gavelry-convert upgrade BOOK   add what an older layout lacks (one transaction)
//   gavelry-convert backup BOOK    copy the book to backup/ beside it, named by date and time
#include "core/c_numbers.h"
#include "core/database_backup.h"
#include "core/schema_upgrade.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

using namespace gavelry;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    core::keep_c_numbers();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2 || (args[0] != QLatin1String("upgrade") && args[0] != QLatin1String("backup"))) {
        err << "usage: gavelry-convert upgrade|backup BOOK\n";
        return 2;
    }
    try {
        db::Database book = db::Database::open_existing(args[1]);
        // No window waits on this tool: another program's lock may be waited for.
        book.set_lock_wait(db::own_thread_lock_wait_ms);
        if (args[0] == QLatin1String("upgrade")) {
            const QStringList added = core::upgrade_book(book);
            for (const QString& a : added)
                out << "added " << a << '\n';
            out << "Conversion complete: " << added.size() << " additions.\n";
        } else {
            const QString target = core::make_backup(book, QDateTime::currentDateTime());
            out << "Backup written: " << target << '\n';
        }
    } catch (const db::DbError& e) {
        err << "gavelry-convert: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
