#pragma once

#include <QString>
#include <functional>

namespace gavelry::db { class Database; }

namespace gavelry::core {

class Prompter;

// Starts a program detached; false when it could not be started.
using ProgramLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

// The converter that ships beside the program.
QString converter_path();

// True when the book lacks fields only the converter adds (see below).
bool needs_conversion(db::Database& db);

// A book whose seller table lacks transactionid, or whose status notes lack
// bulk_id, is of an older layout: the
// user is told, the converter is started, and the caller must end the
// program at once (true). Any other problem is passed over (false).
bool check_database_conversion(db::Database& db, Prompter& prompter, const QString& database_path,
                               const ProgramLauncher& launch);

}
