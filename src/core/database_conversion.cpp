/*
 * Spots a book of an older layout by probing for a seller column and a status-note column, then
 * tells the user and starts the converter that ships beside the executable. The return value tells
 * the caller to end the program. Any failure while probing counts as no conversion needed, so it
 * never blocks the start.
 */
#include "core/database_conversion.h"

#include "core/prompter.h"
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace gavelry::core {

QString converter_path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/gavelry-convert");
}

bool needs_conversion(db::Database& db)
{
    try {
        // A book without a seller table is never sent to the converter.
        if (!db.has_table(QStringLiteral("seller")))
            return false;
        // Queued letters' notes point at their letter since the layout that added bulk_id.
        const bool notes_current = !db.has_table(QStringLiteral("bulkstatuslog"))
            || db.has_column(QStringLiteral("bulkstatuslog"), QStringLiteral("bulk_id"));
        return !db.has_column(QStringLiteral("seller"), QStringLiteral("transactionid")) || !notes_current;
    } catch (...) {
        return false;
    }
}

bool check_database_conversion(db::Database& db, Prompter& prompter, const QString& database_path,
                               const ProgramLauncher& launch)
{
    if (!needs_conversion(db))
        return false;
    QString text = QStringLiteral(
        "You must convert the database to the latest version before continuing.\n"
        "Gavelry will end and the database conversion program will now be started.\n"
        "Choose Update V5 Database, then press the Start button to complete the conversion\n"
        "If the database converter doesn't start you can run it from the Gavelry start menu.");
    const QString program = converter_path();
    const bool present = QFileInfo(program).isExecutable();
    // The box is shown either way; a missing converter only adds its expected path, and no launch
    // is tried.
    if (!present)
        text += QStringLiteral("\n\nThe database converter was not found: ") + program;
    prompter.message(PromptIcon::Critical, QStringLiteral("Database Needs Conversion"), text, PromptButtons::Ok);
    if (present)
        launch(program, {QStringLiteral("upgrade"), database_path});
    // True even when the converter was missing; the launcher's result is not checked.
    return true;
}

}
