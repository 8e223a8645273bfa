#pragma once

#include "app/bulk_listing.h"
#include "app/buyer_imports.h"
#include "app/fee_imports.h"
#include "app/ftp_commands.h"
#include "app/listing_commands.h"
#include "app/seller_imports.h"
#include "app/utility_menu.h"
#include "core/locale_helpers.h"
#include "ebayapi/stored_credentials.h"
#include "letters/widgets/letters_wiring.h"
#include "lister/widgets/lister_wiring.h"
#include "lister/widgets/picture_wiring.h"
#include "mail/widgets/bulk_mail_wiring.h"
#include "mail/widgets/feedback_wiring.h"
#include "mail/widgets/send_now_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "navigation/list_bar.h"
#include "navigation/navigation_wiring.h"
#include "reports/charges/widgets/charges_wiring.h"
#include "reports/layout_registry.h"
#include "reports/layouts/report_layouts.h"
#include "reports/widgets/print_commands_wiring.h"
#include "reports/widgets/reports_wiring.h"
#include "sellerimport/transactions_import.h"
#include "setup/accounts_wiring.h"
#include "support/scripted_file_chooser.h"
#include "support/temp_book.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace gavelry::test {

// The main window over a book, with every page and command wired in the order
// main wires them. Launches are recorded, never started; file dialogs answer
// from a script, or are the program's own `dialogs` when a test passes them.
class ComposedWindow {
public:
    explicit ComposedWindow(core::AppContext& ctx, core::FileChooser* dialogs = nullptr)
        : ctx_(ctx), window(ctx), accounts(setup::install_accounts(window)),
          lister(lister::install_lister(window, accounts.accounts().setup_datacontrl)),
          pictures(lister::install_pictures(window, accounts.accounts().setup_datacontrl)),
          letters(letters::install_letters(window)),
          send_now(ctx, window, [this] { return &letters.desk().letter(); }),
          seller_imports(ctx, window, window.navigation().listbar().commands()),
          bulk_listing(window, lister, accounts.accounts().setup_datacontrl),
          buyer_imports(ctx, window, window.navigation().listbar().commands()), feedback(ctx, window), charges(ctx, window),
          get_name_credentials(ctx), fee_imports(ctx, window, window.navigation().listbar().commands()),
          ftp(ctx, window, accounts), listing_commands(ctx, window, lister, accounts.accounts().setup_datacontrl),
          utility_menu(ctx, window)
    {
        window.set_launcher([this](const QString& program, const QStringList&) {
            launched << program;
            return true;
        });
        send_now.watch(letters.desk());
        new mail::BulkMailWiring(ctx, window, [this] { return &letters.desk().letter(); });
        reports::register_report_layouts(report_layouts, [&ctx] { return ctx.clock.now(); });
        new reports::ReportsWiring(ctx, window, report_layouts, dialogs ? *dialogs : files);
        new reports::PrintCommandsWiring(ctx, window, report_layouts, [this] {
            sellerimport::import_seller_transactions_singleauctiononly_API(ctx_, get_name_credentials);
        });
        ftp.serve_picture_toolbar(pictures);
        pictures.set_file_chooser(dialogs ? *dialogs : files);
        // No dialog may wait for a person here.
        QObject::connect(&no_dialogs, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog opened: " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        no_dialogs.start(200);
    }

    // The load and the first activation, as the splash runs them.
    void open()
    {
        ASSERT_TRUE(window.Form_Load());
        window.Form_Activate();
    }

    template <class W>
    W& w(const QString& name)
    {
        return control<W>(window, name);
    }

    // A click on the list bar's item (both counted from 1), as the user makes it.
    void click_list_bar(int group, int item)
    {
        navigation::ListBar& bar = window.ctListBar1();
        bar.open(group);
        QApplication::processEvents();
        QTest::mouseClick(bar.item_list(group)->viewport(), Qt::LeftButton, {}, bar.item_rect(group, item).center());
        QApplication::processEvents();
    }

    // Full Import w/Options (the seller's list bar) with its form answered
    // Import Auctions Now once shown; the form is the one dialog it expects.
    void full_import_now()
    {
        const bool watching = no_dialogs.isActive();
        no_dialogs.stop();
        QTimer form;
        form.setInterval(20);
        QObject::connect(&form, &QTimer::timeout, [&form] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown || shown->windowTitle() != QLatin1String("Seller Import Auctions"))
                return;
            form.stop();
            for (auto* button : shown->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Import Auctions Now"))
                    button->click();
        });
        form.start();
        click_list_bar(1, 4);
        if (watching)
            no_dialogs.start();
    }

    core::AppContext& ctx_;
    QTimer no_dialogs;
    QStringList launched;
    ScriptedFileChooser files;
    reports::LayoutRegistry report_layouts;
    mainwindow::frmmainfrm window;
    setup::AccountsWiring& accounts;
    lister::ListerWiring& lister;
    lister::PictureWiring& pictures;
    letters::LettersWiring& letters;
    mail::SendNowWiring send_now;
    app::SellerImports seller_imports;
    app::BulkListingWiring bulk_listing;
    app::BuyerImports buyer_imports;
    mail::FeedbackWiring feedback;
    charges::ChargesWiring charges;
    ebayapi::StoredCredentials get_name_credentials;
    app::FeeImports fee_imports;
    app::FtpCommands ftp;
    app::ListingCommands listing_commands;
    app::UtilityMenu utility_menu;
};

// A book whose one account is `userid`, read in `locale`, as a window test
// starts it.
inline void start_book(TempBook& book, const QString& userid,
                       const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
{
    book.context().locale = locale;
    book.context().locale_strings = core::read_locale_strings(locale);
    book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?"), {userid});
    book.context().rs_setup.requery();
}

}
