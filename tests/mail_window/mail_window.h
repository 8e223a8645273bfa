#pragma once

#include "core/locale_helpers.h"
#include "letters/widgets/letters_wiring.h"
#include "mail/widgets/bulk_mail_wiring.h"
#include "mail/widgets/feedback_wiring.h"
#include "mail/widgets/send_now_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "setup/accounts_wiring.h"
#include "support/temp_book.h"
#include "support/window_controls.h"
#include "views/auction_views.h"

#include <gtest/gtest.h>

namespace gavelry::test {

// The main window over a book with the account "harbourfinds", its letters,
// mail toolbars and feedback commands composed as the program's main does.
class MailWindowTest : public ::testing::Test {
protected:
    MailWindowTest()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        book.clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = 'harbourfinds', UserEmail = 'sales@harbourfinds.test'"));
        ctx().rs_setup.requery();
        book.db().execute(QStringLiteral("DELETE FROM seller"));
    }

    // Loads the window on the account with every auction in view, on `page`.
    void open(int page)
    {
        ctx().rs_setup.requery();
        ASSERT_TRUE(window.Form_Load());
        window.Form_Activate();
        pick_account(window, QStringLiteral("harbourfinds"));
        window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        window.set_current_page(page);
    }

    template <class W>
    W& w(const QString& name)
    {
        return control<W>(window, name);
    }

    core::AppContext& ctx() { return book.context(); }
    letters::ComposedLetter& letter() { return letters.desk().letter(); }

    TempBook book;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    letters::LettersWiring& letters = letters::install_letters(window);
    mail::SendNowWiring send_now{ctx(), window, [this] { return &letter(); }};
    // The window owns it, as in the program.
    mail::BulkMailWiring* bulk_mail = new mail::BulkMailWiring(ctx(), window, [this] { return &letter(); });
    mail::FeedbackWiring feedback{ctx(), window};
};

}
