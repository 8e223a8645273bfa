#pragma once

#include "core/locale_helpers.h"
#include "core/prompter.h"
#include "core/settings_store.h"
#include "core/status_model.h"
#include "letters/widgets/letters_wiring.h"
#include "mail/widgets/bulk_mail_wiring.h"
#include "mail/widgets/feedback_wiring.h"
#include "mail/widgets/send_now_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "setup/accounts_wiring.h"
#include "support/started_again.h"
#include "support/mail_peer.h"
#include "support/recording_sendmail.h"
#include "support/temp_book.h"
#include "support/window_controls.h"
#include "views/auction_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

// One French sale, the main window over its book, and the roads its letters
// take: Send Now and the bulk queue, to an SMTP peer on loopback or a
// sendmail stand-in.
namespace gavelry::test::roads {

inline const QString account = QStringLiteral("brocante-lumiere");
inline const QString own_address = QStringLiteral("ventes@brocante-lumiere.test");
inline const QString buyer = QStringLiteral("collection.martin@example.fr");
inline const QString item = QStringLiteral("150000000731");
// The subject the letters take from it holds an apostrophe, which the queue removes.
inline const QString title = QStringLiteral("Lampe d'atelier en laiton, abat-jour émaillé vert, vers 1930, électrifiée, revue");
inline const QString send_again = QStringLiteral("The mail server did not answer when this letter was last sent; it may already have gone. Send it again?");

// How the bulk run lost the letter's answer: the SMTP server kept it and
// closed before answering, or the sendmail program took it whole and hung
// past its limit.
enum class Loss { smtp_answer_lost, sendmail_time_out };
// The letter: a reply typed by the seller, a feedback request, or the
// winning-bid letter (sent again once the seller has unticked Contact, which
// the queue had ticked).
enum class Letter { reply, feedback_request, winning };

inline std::string letter_name(Letter letter)
{
    return letter == Letter::reply ? "reply" : letter == Letter::feedback_request ? "feedback" : "winning";
}


// The main window with its letters, mail toolbars and feedback commands,
// composed over `ctx` as the program's main composes them.
struct MailWindow {
    explicit MailWindow(core::AppContext& ctx)
        : window(ctx), accounts(setup::install_accounts(window)), letters(letters::install_letters(window)),
          send_now(ctx, window, [this] { return &letters.desk().letter(); }), feedback(ctx, window)
    {
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        send_now.watch(letters.desk());
        // The window owns it, as in the program.
        new mail::BulkMailWiring(ctx, window, [this] { return &letters.desk().letter(); });
    }
    template <class W>
    W& w(const char* name)
    {
        return test::control<W>(window, QLatin1String(name));
    }

    mainwindow::frmmainfrm window;
    setup::AccountsWiring& accounts;
    letters::LettersWiring& letters;
    mail::SendNowWiring send_now;
    mail::FeedbackWiring feedback;
};

inline void click_action(QToolBar& toolbar, int action)
{
    QTest::mouseClick(toolbar.widgetForAction(toolbar.actions().at(action)), Qt::LeftButton);
}

// One sale (French seller, French buyer) and the main window over its book,
// with a loopback SMTP peer and a sendmail stand-in beside it.
class MailRoads : public ::testing::Test {
protected:
    // `mail_program`: the account sends through the mail program (the bulk
    // run hands its letters to sendmail) rather than by SMTP.
    void prepare(Letter letter, bool mail_program)
    {
        letter_ = letter;
        auto& c = book.context();
        c.locale = QLocale(QLocale::French, QLocale::France);
        c.locale_strings = core::read_locale_strings(c.locale);
        book.clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, UserEmail = ?, emailusername = '', mailconnecttype = 0, "
                                         "mapi_compliant = ?, smtphost = ?"),
                          {account, own_address, mail_program ? 1 : 0, peer.smtp_server()});
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        const bool winning = letter == Letter::winning;
        // Ended and sold; the feedback request needs the sale complete.
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, email, Id, quantity_sold, Price, "
                                         "\"End\", Contact, Response, Payment, Trans_comp, Status_date) "
                                         "VALUES (?, ?, ?, 'eBay', 1, 1, ?, 'martin_lampes', 1, 18500, '2026-12-01 10:00:00', ?, ?, ?, ?, ?)"),
                          {item, title, account, buyer, winning ? 0 : 1, winning ? 0 : 1, winning ? 0 : 1, winning ? 0 : 1,
                           winning ? QVariant() : QVariant(QStringLiteral("2026-12-10"))});
        QDir().mkpath(book.folder() + QStringLiteral("/bin"));
        sendmail.emplace(book.folder() + QStringLiteral("/bin"));
        book.settings.set(core::setting::sendmail_program, sendmail->program());
        // One second stands for the two minutes a real program is given.
        book.settings.set(core::setting::sendmail_seconds, QStringLiteral("1"));
        book.context().rs_setup.requery();
        open_window(book.context());
    }

    core::AppContext& ctx() { return restarted ? *restarted : book.context(); }
    MailWindow& win() { return *shown; }

    void open_window(core::AppContext& context)
    {
        shown.emplace(context);
        shown->window.resize(1366, 768);
        ASSERT_TRUE(shown->window.Form_Load());
        shown->window.Form_Activate();
        test::pick_account(shown->window, account);
        shown->window.show();
        QApplication::setActiveWindow(&shown->window);
        shown->window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        shown->window.set_current_page(mainwindow::list_page);
    }
    // The program ends and starts again over the same book: what it held in
    // memory is gone.
    void restart()
    {
        shown.reset();
        restarted.reset();
        restarted = test::started_again(book);
        open_window(*restarted);
    }

    // Email (F8) on the sale, then the letter's own button: a reply the
    // seller types (`reply_words`), or the feedback request.
    void write_letter(const QString& reply_words = QStringLiteral("Bonjour, la lampe part demain matin en colissimo."))
    {
        QTest::keyClick(&win().window, Qt::Key_F8);
        ASSERT_EQ(win().window.current_page(), mainwindow::email_page);
        if (letter_ == Letter::feedback_request)
            QTest::mouseClick(&win().w<QPushButton>("other_letters_btn_0"), Qt::LeftButton);
        if (letter_ == Letter::reply) {
            QTest::mouseClick(&win().w<QPushButton>("other_letters_btn_1"), Qt::LeftButton);
            add_words(reply_words);
        }
        ASSERT_EQ(win().w<QLineEdit>("emailletter_txt_1").text(), buyer);
        ASSERT_TRUE(win().w<QLineEdit>("emailletter_txt_3").text().contains(QLatin1Char('\'')))
            << win().w<QLineEdit>("emailletter_txt_3").text().toStdString();
    }
    // The seller types words at the end of the letter's text.
    void add_words(const QString& words)
    {
        auto& body = win().w<QPlainTextEdit>("emailletter_txt_0");
        QTest::mouseClick(body.viewport(), Qt::LeftButton);
        QTest::keyClick(&body, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(&body, words);
        ASSERT_TRUE(body.toPlainText().endsWith(words));
    }
    void bulk_mail_send()
    {
        click_action(win().w<QToolBar>("ctToolBar4"), 1);
        ASSERT_EQ(queued(), 1) << ctx().status_bar.status().toStdString();
    }
    void send_bulk_mail_now()
    {
        win().window.set_current_page(mainwindow::email_page);
        win().w<QTabWidget>("SSTab3").setCurrentIndex(1);
        click_action(win().w<QToolBar>("ctToolBar7"), 0);
    }
    void send_now() { click_action(win().w<QToolBar>("ctToolBar4"), 0); }
    // The seller takes back the Contact tick the queue gave, on the details page.
    void untick_contact()
    {
        win().window.set_current_page(mainwindow::auction_details_page);
        auto& contact = win().w<QCheckBox>("contact_chk_0");
        ASSERT_TRUE(contact.isChecked());
        QTest::mouseClick(&contact, Qt::LeftButton, {}, QPoint(6, contact.height() / 2));
        ASSERT_EQ(sale("Contact").toInt(), 0);
        win().window.set_current_page(mainwindow::list_page);
    }

    // Letters that reached the buyer (the server or the sendmail program
    // kept them, answered or not).
    int delivered() { return test::delivered_to(peer, buyer) + int(sendmail->runs().size()); }
    qint64 queued() { return ctx().db_main.scalar(QStringLiteral("SELECT count(*) FROM Bulk WHERE bulkmail <> 0")).toLongLong(); }
    QVariant sale(const char* field)
    {
        return ctx().db_main.scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = ?").arg(QLatin1String(field)), {item});
    }
    QString kept_beside() const { return book.path() + QStringLiteral(".may-have-gone"); }
    std::vector<test::ScriptedPrompter::Shown> shown_with(core::PromptIcon icon) const
    {
        std::vector<test::ScriptedPrompter::Shown> out;
        for (const auto& s : book.prompter.shown)
            if (s.icon == icon)
                out.push_back(s);
        return out;
    }
    QString note_of_letter() const
    {
        return letter_ == Letter::feedback_request ? QString(core::stored_text::log_request_feedback)
            : letter_ == Letter::winning           ? QString(core::stored_text::log_winning_bidder)
                                                   : QString(core::stored_text::log_undefined_status);
    }

    Letter letter_ = Letter::feedback_request;
    test::TempBook book;
    test::MailPeer peer{{nullptr, {}, {}}};
    std::optional<test::RecordingSendmail> sendmail;
    std::unique_ptr<core::AppContext> restarted;
    std::optional<MailWindow> shown;
};


}
