#include "core/program_start.h"

#include "core/account_secrets.h"
#include "core/clean_close.h"
#include "core/database_conversion.h"
#include "core/long_work.h"
#include "core/schema_upgrade.h"
#include "core/schema.h"
#include "platform/cause/cause_words.h"
#include "platform/db/book_lock.h"
#include "platform/db/private_files.h"
#include "platform/db/stops_when.h"
#include "platform/db/db_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <exception>
#include <thread>

namespace gavelry::core {

QString default_database_folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/gavelry");
}

namespace {

bool is_default(const QString& folder, const QString& default_folder)
{
    return QDir::cleanPath(folder) == QDir::cleanPath(default_folder);
}

// Where the book is, found before anything is written: the configured
// folder's, or the default folder's when the configured folder lacks it (a
// configured folder that is not there is said by the opening). The default
// folder gets a new book on the first run (the installer's job elsewhere).
struct BookPlace {
    QString folder;
    QString path;
    bool to_make = false;
};

BookPlace find_book(const QString& folder, const QString& file_name, const QString& default_folder)
{
    if (!is_default(folder, default_folder)) {
        const QFileInfo configured(folder + file_name);
        if (configured.exists() || !configured.absoluteDir().exists())
            return {folder, folder + file_name};
    }
    const QString path = default_folder + file_name;
    return {default_folder, path, !QFileInfo::exists(path)};
}

// One running program per book (taken before anything is written there, the
// folder of a first book made for it); false once the seller has been told
// that another one runs with it.
bool take_book_lock(db::BookLock& lock, const BookPlace& place, Prompter& prompter)
{
    if (place.to_make)
        db::make_private_folder(place.folder);
    if (!QFileInfo(place.path).absoluteDir().exists())
        return true;
    switch (lock.take(place.path)) {
    case db::BookLock::Outcome::held_elsewhere:
        prompter.warning(QStringLiteral("Gavelry is already running with this book."), QStringLiteral("Gavelry"));
        return false;
    case db::BookLock::Outcome::refused:
        prompter.warning(lock.refusal(), QStringLiteral("Gavelry"));
        return false;
    case db::BookLock::Outcome::taken:
    case db::BookLock::Outcome::not_possible:
        break;
    }
    return true;
}

// Whether the file is a book of this program, before anything is written to
// it: another program's file is left as it was. A book that lacks a table
// fails here, not as an empty view later on; a book of a newer layout is
// never written by this version.
void check_book(db::Database& book)
{
    QStringList missing;
    for (const char* table : book_tables)
        if (!book.has_table(QLatin1String(table)))
            missing << QLatin1String(table);
    if (missing.size() == std::ssize(book_tables))
        throw db::DbError(db::DbErrorCode::NotADatabase, cause::sentence(cause::not_a_book()));
    if (!missing.isEmpty())
        throw db::DbError(db::DbErrorCode::NoSuchTable, cause::sentence(cause::book_lacks_table(missing.first())),
                          QStringLiteral("no such table: ") + missing.first());
    if (const int version = book.user_version(); version > schema_version)
        throw db::DbError(db::DbErrorCode::Other, cause::sentence(cause::book_newer(version, schema_version)));
}

// Every page of the book read (SQLite's quick check) on a thread and
// connection of its own while a window says so: seconds on a large book.
// The book is known to be one of this program's by now, so a crash's log or
// journal is taken in as any opening would. The check only reads: closing
// its window stops it, and the start, with the book as it was.
void check_whole_book(const QString& path, Prompter& prompter)
{
    std::atomic<bool> ended{false};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::thread checker([&] {
        try {
            // A log or journal that holds something belongs to the book's
            // last pages; an empty one is nothing to take in.
            const bool unfinished = QFileInfo(path + QStringLiteral("-wal")).size() > 0
                                    || QFileInfo(path + QStringLiteral("-journal")).size() > 0;
            db::Database own = unfinished ? db::Database::open_untouched(path) : db::Database::open_to_look(path);
            const db::StopsWhen stops(own, [&stop] { return stop.load(); });
            own.check_whole();
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    });
    try {
        show_work(prompter, QStringLiteral("Gavelry"),
                  QStringLiteral("Checking the book before it opens.\nOn a large book this takes a moment."),
                  [&ended] { return WorkShown{0, 0, ended.load()}; }, [&stop] { stop = true; });
    } catch (...) {
        checker.join();
        throw;
    }
    checker.join();
    if (stop)
        throw StartStopped();
    if (failure)
        std::rethrow_exception(failure);
}

db::Database open_book(const BookPlace& place, const SettingsStore& settings, Prompter& prompter, StartFootprint* made)
{
    if (!place.to_make) {
        // Looked at first on a connection that writes nothing and reads no
        // side file: another program's file, its journal or log, a newer
        // layout or a book that lacks a table is left as it was.
        {
            db::Database look = db::Database::open_to_look(place.path);
            check_book(look);
        }
        // Every page only where a crash or another program may have left
        // damage: the book the program closed cleanly opens at once.
        if (!closed_cleanly(settings, place.path))
            check_whole_book(place.path, prompter);
        return db::Database::open_untouched(place.path);
    }
    db::Database book = db::Database::create(place.path, QString::fromUtf8(schema_sql()), schema_version);
    if (made)
        made->made_now(place.path);
    return book;
}

// A book with every field but an older layout's indexes gets the new ones
// here, in one transaction (a book that lacks fields waits for the
// converter). A book that cannot be written is used as it is: its views
// read the same rows, only slower.
// On a big book the build takes seconds before any window exists: it runs
// off the window's thread, with a window that says what happens. The new
// indexes' pages are copied from the log into the book beside the window,
// as after any other long write, not before it shows.
void add_missing_indexes(db::Database& book, Prompter& prompter)
{
    try {
        if (book.user_version() < schema_version && !needs_conversion(book)) {
            run_long_work(prompter, book, QStringLiteral("Gavelry"),
                          QStringLiteral("Bringing the database up to this version of Gavelry.\n"
                                         "On a large database this takes a moment."),
                          [](db::Database& own, db::WorkCount&) {
                              own.hold_checkpoints();
                              const struct Release {
                                  db::Database& db;
                                  ~Release() { db.release_checkpoints(); }
                              } release{own};
                              upgrade_book(own);
                          });
            book.checkpoint_in_background();
        }
    } catch (const db::DbError&) {
    }
}

// Before anything reads the book: the rebuild needs it to itself.
void move_older_book_secrets(db::Database& book, secrets::SecretStore& store)
{
    try {
        move_book_secrets_to_store(book, store);
    } catch (const secrets::SecretStoreError&) {
        // The book keeps them until the store answers; the Setup page says why it cannot save.
    } catch (const db::DbError&) {
        // A read-only book keeps them; the copy in the store is the one read.
    }
}

// Once, at start: every change would otherwise meet the same refusal unannounced.
void say_if_never_written(Prompter& prompter, db::Database::WriteBar bar, bool log_unread, const QString& file)
{
    if (bar == db::Database::WriteBar::None)
        return;
    const QString reason = db::Database::write_bar_cause(bar);
    // The view kept for the next start lives beside the book: it is said here, never at each Quit.
    const QString view = bar == db::Database::WriteBar::Folder
                             ? QStringLiteral("\nThe view shown is not kept for the next start either.")
                             : QString();
    prompter.warning(QStringLiteral("The book %1 cannot be written: %2.\n"
                                    "You can look at your auctions, but no change you make can be saved.")
                             .arg(file, reason)
                         + view
                         + (log_unread ? QStringLiteral("\nThe latest changes, kept in the book's log beside it, are "
                                                        "not shown: Gavelry can read them only from a folder it may "
                                                        "write.")
                                       : QString()),
                     QStringLiteral("Read-Only Book"));
}

}

std::unique_ptr<AppContext> program_start(SettingsStore& settings, Prompter& prompter, Clock& clock,
                                          StatusBar& status_bar, const QString& default_folder, StartFootprint* made,
                                          db::BookLock* lock)
{
    try {
        const QString file_name = settings.get(QStringLiteral("Database"), QStringLiteral("Dbname"), default_database_file_name());
        const BookPlace place = find_book(settings.get(QStringLiteral("Database"), QStringLiteral("Path"), default_folder),
                                          file_name, default_folder);
        if (made && place.to_make)
            made->note_book(place.path);
        if (lock && !take_book_lock(*lock, place, prompter))
            return nullptr;
        db::Database database = open_book(place, settings, prompter, made);
        if (lock && place.to_make)
            lock->hold_book_file(place.path);
        check_book(database);
        database.take_for_writing();
        add_missing_indexes(database, prompter);
        // Opening asks nothing of the keyring yet; the first secret read does.
        std::unique_ptr<secrets::SecretStore> store = secrets::open_secret_store(secrets::backend_from_environment());
        move_older_book_secrets(database, *store);
        const db::Database::WriteBar bar = database.write_bar();
        const bool log_unread = database.log_left_unread();
        const QString shown_name = QFileInfo(database.path()).fileName();
        auto context =
            std::make_unique<AppContext>(settings, prompter, clock, status_bar, place.folder, file_name, std::move(database));
        context->secret_store = std::move(store);
        // The first reads have made the new book's log files by now.
        if (made && place.to_make)
            made->made_now(place.path);
        say_if_never_written(prompter, bar, log_unread, shown_name);
        return context;
    } catch (const StartStopped&) {
        throw;
    } catch (const std::exception& e) {
        report_startup_failure(prompter, e);
        return nullptr;
    }
}

void report_startup_failure(Prompter& prompter, const std::exception& e)
{
    prompter.critical(QStringLiteral("Error message is: ") + QString::fromUtf8(e.what()), QStringLiteral("Startup Error"));
}

}
