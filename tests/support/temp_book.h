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

// A fresh book with the schema and starting rows in a temporary folder, and
// everything an AppContext needs around it.
class TempBook {
public:
    // read_only: the file has mode 0444 and the program's connection opened
    // it as a user who may not write it; db() is then the owner's
    // connection, opened before, through which a test fills the book.
    enum class File { writable, read_only };
    explicit TempBook(File file = File::writable);

    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.path() + QStringLiteral("/lv.mdb"); }
    core::AppContext& context() { return *context_; }
    db::Database& db() { return owner_ ? *owner_ : context_->db_main; }

    QTemporaryDir dir_;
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
