#include "app/bulk_listing.h"
#include "app/buyer_imports.h"
#include "app/fee_imports.h"
#include "app/first_paint_report.h"
#include "app/ftp_commands.h"
#include "app/unattended_windows.h"
#include "app/listing_commands.h"
#include "app/seller_imports.h"
#include "app/utility_menu.h"
#include "browser/browser_page.h"
#include "core/c_numbers.h"
#include "core/clean_close.h"
#include "core/clock.h"
#include "ebayapi/stored_credentials.h"
#include "core/program_start.h"
#include "core/recording_prompter.h"
#include "core/settings_store.h"
#include "letters/widgets/letters_wiring.h"
#include "lister/widgets/lister_wiring.h"
#include "lister/widgets/picture_wiring.h"
#include "mail/widgets/bulk_mail_wiring.h"
#include "mail/widgets/feedback_wiring.h"
#include "mail/widgets/send_now_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "mainwindow/startup.h"
#include "mainwindow/status_panels.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/book_lock.h"
#include "platform/ui/file_chooser_dialog.h"
#include "platform/ui/quit_hold.h"
#include "platform/ui/message_box_prompter.h"
#include "platform/ui/start_steps.h"
#include "platform/ui/style_icon.h"
#include "reports/charges/widgets/charges_wiring.h"
#include "reports/layout_registry.h"
#include "reports/layouts/report_layouts.h"
#include "reports/widgets/print_commands_wiring.h"
#include "reports/widgets/reports_wiring.h"
#include "sellerimport/transactions_import.h"
#include "setup/accounts_wiring.h"

#include <QApplication>
#include <optional>

using namespace gavelry;

int main(int argc, char* argv[])
{
    ui::note_start_step("main");
    QApplication app(argc, argv);
    ui::note_start_step("application");
    // The application object set the C library's locale from LANG: files hold numbers with a point.
    core::keep_c_numbers();
    QApplication::setApplicationName(QStringLiteral("gavelry"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gavelry"));
    // The application owns the style.
    QApplication::setStyle(new ui::PngIconStyle);

    ui::MessageBoxPrompter boxes;
    const auto recording = core::RecordingPrompter::from_environment(boxes);
    core::Prompter& prompter = recording ? static_cast<core::Prompter&>(*recording) : boxes;
    std::optional<app::UnattendedWindows> unattended_windows;
    if (recording)
        unattended_windows.emplace(*recording);

    // One running program per book: held until everything below is gone.
    db::BookLock book_lock;
    // Declared before what it notes: it removes them once they are closed,
    // while the lock is held.
    core::StartFootprint made(&book_lock);
    made.note_file(core::SettingsStore::user_file_name());
    core::SettingsStore settings;
    core::SystemClock clock;
    mainwindow::StatusPanels status_bar;
    // Declared before the book's context: it records the clean close once
    // every connection to the book has closed.
    core::CleanCloseRecord clean_close(settings);

    std::unique_ptr<core::AppContext> context;
    try {
        context = core::program_start(settings, prompter, clock, status_bar, core::default_database_folder(), &made, &book_lock);
    } catch (const core::StartStopped&) {
        // The seller ended the start: an end as any Quit is.
        made.remove_at_end();
        return 0;
    }
    if (!context) {
        // A start refused before any window leaves the home as it found it.
        made.remove_at_end();
        return 1;
    }

    ui::note_start_step("book open");
    // Made before the window: its report commands hold them until it is gone.
    reports::LayoutRegistry report_layouts;
    reports::register_report_layouts(report_layouts, [&context] { return context->clock.now(); });
    ebayapi::StoredCredentials get_name_credentials(*context);

    mainwindow::frmmainfrm window(*context);
    ui::note_start_step("window built");
    auto* paint_report = new app::FirstPaintReport(window, [&window]() -> QWidget* {
        window.set_current_page(mainwindow::browser_page);
        return window.browser();
    });
    if (auto* hold = window.findChild<ui::QuitHold*>(QString(), Qt::FindDirectChildrenOnly))
        QObject::connect(hold, &ui::QuitHold::held, paint_report, &app::FirstPaintReport::quit_held);
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    lister::ListerWiring& lister_wiring = lister::install_lister(window, accounts.accounts().setup_datacontrl);
    lister::PictureWiring& pictures = lister::install_pictures(window, accounts.accounts().setup_datacontrl);
    letters::LettersWiring& letters_wiring = letters::install_letters(window);
    mail::SendNowWiring send_now(*context, window, [&letters_wiring] { return &letters_wiring.desk().letter(); });
    send_now.watch(letters_wiring.desk());
    new mail::BulkMailWiring(*context, window, [&letters_wiring] { return &letters_wiring.desk().letter(); });
    app::SellerImports seller_imports(*context, window, window.navigation().listbar().commands());
    app::BulkListingWiring bulk_listing(window, lister_wiring, accounts.accounts().setup_datacontrl);
    app::BuyerImports buyer_imports(*context, window, window.navigation().listbar().commands());
    mail::FeedbackWiring feedback(*context, window);
    charges::ChargesWiring charges(*context, window);
    ui::FileChooserDialog report_files(&window);
    new reports::ReportsWiring(*context, window, report_layouts, report_files);
    // "Get Name" on the record toolbar imports the current auction's buyer.
    new reports::PrintCommandsWiring(*context, window, report_layouts, [&context, &get_name_credentials] {
        sellerimport::import_seller_transactions_singleauctiononly_API(*context, get_name_credentials);
    });
    app::FeeImports fee_imports(*context, window, window.navigation().listbar().commands());
    app::UtilityMenu utility_menu(*context, window);
    app::FtpCommands ftp(*context, window, accounts);
    ftp.serve_picture_toolbar(pictures);
    app::ListingCommands listing_commands(*context, window, lister_wiring, accounts.accounts().setup_datacontrl);
    ui::note_start_step("pages and commands wired");
    boxes.set_parent(&window);
    // The splash shows the version while it opens the main window.
    bool converter_took_over = false;
    mainwindow::startup splash(context->locale);
    splash.set_open_main([&] {
        ui::note_start_step("splash shown");
        if (!window.Form_Load()) {
            converter_took_over = true;
            return;
        }
        ui::note_start_step("window loaded");
        window.show();
        // The first activation may hold the setup wizard open; the splash has done its job by now.
        splash.hide();
        window.Form_Activate();
    });
    splash.show();
    splash.Form_Activate();
    // Leaving before the event loop runs (Quit on the first-run wizard) ends
    // here: the application's quit() does nothing until its loop runs.
    const int code = converter_took_over || window.ending() ? 0 : app.exec();
    // A first start left from the wizard leaves the home as it found it.
    if (window.left_without_account())
        made.remove_at_end();
    else if (!converter_took_over)
        clean_close.closed(context->db_main.path());
    return code;
}
