#pragma once

#include "core/api_menu_checks.h"
#include "core/clock.h"
#include "core/command_start.h"
#include "core/letter_services.h"
#include "core/locale_helpers.h"
#include "core/page_request_flags.h"
#include "core/prompter.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "core/typed_boxes.h"
#include "core/view_services.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/secrets/secret_store.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace gavelry::core {

// The program-wide values and shared flags that several subsystems read.
// Built once at start and passed by reference; there are no globals.
class AppContext {
public:
    AppContext(SettingsStore& settings, Prompter& prompter, Clock& clock, StatusBar& status_bar,
               QString database_folder, QString database_file_name, db::Database database);

    SettingsStore& settings;
    Prompter& prompter;
    Clock& clock;
    StatusBar& status_bar;
    QLocale locale;
    // Read from `locale` at construction; read again if `locale` changes.
    LocaleStrings locale_strings;
    // eBay's clock as calculate_time last set it; it does not run on by itself.
    QDateTime ebay_time;

    // Folder of the book and of every file kept beside it (no trailing separator).
    QString database_folder;
    // File name with its leading separator ("/lv.mdb").
    QString database_file_name;
    QString database_path() const { return database_folder + database_file_name; }
    // A file kept beside the book; name starts with "/".
    QString folder_file(const QString& name) const { return database_folder + name; }

    db::Database db_main;
    // The single Misc row and every setup row, open for the whole run.
    db::Recordset rs_misc;
    db::Recordset rs_setup;
    // The accounts' eBay token and passwords (core/account_secrets.h reads
    // and writes them); the book keeps none. Opened by program_start.
    std::unique_ptr<secrets::SecretStore> secret_store;

    // The current layout, account, status view and site.
    ViewSelection selection;
    // The auction views' refresh family; set once the views exist.
    ViewServices* views = nullptr;
    // The letters' side of the record panel; set once the letters exist.
    LetterServices* letters = nullptr;

    // The eBay items of the Help menu; the window's menu toggles them.
    ApiMenuChecks api_menu;
    // Brings the browser page forward (its refresh opens eBay's sign-in page
    // while signin_page_request is set); empty until the window exists.
    std::function<void()> show_browser_page;
    // Opens the "eBay API Keys" dialog; empty until the window exists.
    std::function<void()> edit_api_keys;
    // The saved feedback comments changed on the Setup page: the contact
    // page's comment box lists them again. Empty until that box is wired.
    std::function<void()> feedback_comments_changed;

    // The seller imports' window: the start of the next import window as
    // "YYYY-MM-DD HH:MM:SS", whether the listing import selects by end time,
    // and whether the import period dialog was cancelled.
    QString from_date_string;
    bool import_by_end_date = false;
    bool import_cancelled = false;
    // Misc.Ebay_hour_difference is measured once a run, from the first eBay
    // reply that carries eBay's time; after that nothing changes it.
    bool clock_offset_taken = false;

    // Shared flags of the main window.
    bool ebay_error_flag = false;
    // Set while the Import Wizard runs its chain: a failure the next import
    // would meet again (keys, token, connection) is shown once and sets
    // import_chain_stopped, which ends the chain.
    bool import_chain_running = false;
    bool import_chain_stopped = false;
    bool signin_page_request = false;
    PageRequestFlags page_request_flags;
    bool import_writing_flag = false;
    bool import_writing_rows = false;
    // True while the Response box asks about the buyer's other auctions.
    bool response_update_mode = false;
    // The last listing check found a missing field (a bulk-list tick is then taken back).
    bool listing_check_failed = false;
    // The window's money, quantity and rate boxes, and the gate every command
    // that stores or sends passes first.
    TypedBoxes typed_boxes{prompter};
    // The start every command passes (pending edits saved, then the gate),
    // and the window's commands wired through it.
    CommandStart command_start{typed_boxes};
    // How the running command ended, shown once it has.
    CommandOutcome outcome{prompter, status_bar};
    CommandTable commands{command_start, outcome};
    // The full path last chosen in a save dialog (reports, pictures); the next one starts there.
    QString last_dialog_file;
};

}
