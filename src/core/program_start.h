#pragma once

#include "core/app_context.h"
#include "core/start_footprint.h"

#include <exception>
#include <memory>

namespace gavelry::db {
class BookLock;
}

namespace gavelry::core {

// Where the book lives when the settings say nothing: the per-user data folder.
QString default_database_folder();
inline QString default_database_file_name() { return QStringLiteral("/lv.mdb"); }

// Finds and opens the book, and the Misc and setup record sets.
// A file missing from the configured folder is looked for once in the default
// folder; the default folder gets a new book on the very first run. Any other
// failure shows "Error message is: ..." titled "Startup Error" and gives nullptr.
// The box of a start that failed: "Error message is: " and the cause, titled "Startup Error".
void report_startup_failure(Prompter& prompter, const std::exception& e);

// The seller closed the window of the book's check at start: the start ends
// there, nothing said and the book as it was.
class StartStopped : public std::exception {
public:
    const char* what() const noexcept override { return "the start was stopped"; }
};

// A book the start makes is noted in `made`, when given. With `lock`, the
// book's lock is taken before anything is written: a book another running
// program holds is said in one box ("Gavelry is already running with this
// book.") and gives nullptr, nothing written. A start the seller stopped
// throws StartStopped.
std::unique_ptr<AppContext> program_start(SettingsStore& settings, Prompter& prompter, Clock& clock,
                                          StatusBar& status_bar, const QString& default_folder,
                                          StartFootprint* made = nullptr, db::BookLock* lock = nullptr);

}
