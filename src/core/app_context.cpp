/*
 * Builds the shared context: it stores the services passed in, reads the locale strings from the
 * system locale, takes over the opened database and opens the Misc and setup tables on it.
 */
#include "core/app_context.h"

namespace gavelry::core {

// The recordsets open on db_main after it has been moved in, because members are initialised in
// the order they are declared.
AppContext::AppContext(SettingsStore& settings_, Prompter& prompter_, Clock& clock_, StatusBar& status_bar_,
                       QString folder, QString file_name, db::Database database)
    : settings(settings_), prompter(prompter_), clock(clock_), status_bar(status_bar_),
      locale(QLocale::system()), locale_strings(read_locale_strings(locale)),
      database_folder(std::move(folder)), database_file_name(std::move(file_name)),
      db_main(std::move(database)),
      rs_misc(db_main.open_table(QStringLiteral("Misc"))),
      rs_setup(db_main.open_table(QStringLiteral("setup")))
{
}

}
