#pragma once

#include "core/app_context.h"
#include "core/clock.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "support/scripted_prompter.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace gavelry::test {

class SmallDisk;

// A fresh book with the schema and starting rows in a temporary folder, and
// everything an AppContext needs around it.
class TempBook {
public:
    // read_only: the file has mode 0444 and the program's connection opened
    // it as a user who may not write it; db() is then the owner's
    // connection, opened before, through which a test fills the book.
    // on_small_disk: the folder is a small disk of its own (a tmpfs, which
    // takes the right to mount), that fill_disk() fills.
    enum class File { writable, read_only, on_small_disk };
    explicit TempBook(File file = File::writable);
    ~TempBook();

    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.path() + QStringLiteral("/lv.mdb"); }
    core::AppContext& context() { return *context_; }
    db::Database& db() { return owner_ ? *owner_ : context_->db_main; }

    // The folder's small disk is full: the book's next write finds no room,
    // as on a seller's full disk. False when there is no small disk.
    bool fill_disk();
    // Why there is no small disk, for the skip; "" when there is one.
    QString small_disk_absent() const;

    QTemporaryDir dir_;
    std::unique_ptr<SmallDisk> disk_;
    core::SettingsStore settings;
    ScriptedPrompter prompter;
    core::FixedClock clock;
    core::MemoryStatusBar status_bar;

private:
    std::optional<db::Database> owner_;
    std::unique_ptr<core::AppContext> context_;
};

// Creates a book file with the program's schema at this path.
void create_book(const QString& path);

}
