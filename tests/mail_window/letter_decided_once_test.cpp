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
#include "support/book_lock.h"
#include "support/started_again.h"
#include "support/mail_peer.h"
#include "support/recording_sendmail.h"
#include "support/temp_book.h"
#include "support/window_controls.h"
#include "views/auction_views.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("brocante-lumiere");
const QString own_address = QStringLiteral("ventes@brocante-lumiere.test");
const QString buyer = QStringLiteral("collection.martin@example.fr");
const QString item = QStringLiteral("150000000731");
// The subject the letters take from it holds an apostrophe, which the queue removes.
const QString title = QStringLiteral("Lampe d'atelier en laiton, abat-jour émaillé vert, vers 1930, électrifiée, revue");
const QString send_again = QStringLiteral("The mail server did not answer when this letter was last sent; it may already have gone. Send it again?");

// How the bulk run lost the letter's answer: the SMTP server kept it and
// closed before answering, or the sendmail program took it whole and hung
// past its limit.
enum class Loss { smtp_answer_lost, sendmail_time_out };
// The letter: a reply typed by the seller, a feedback request, or the
// winning-bid letter (sent again once the seller has unticked Contact, which
// the queue had ticked).
enum class Letter { reply, feedback_request, winning };

std::string letter_name(Letter letter)
{
    return letter == Letter::reply ? "reply" : letter == Letter::feedback_request ? "feedback" : "winning";
}

struct Case {
    std::string name;
    Loss loss;
    bool book_busy; // another program holds the book while the run loses the answer
    bool restart;   // the program starts again before Send Now
    Letter letter;
};

std::vector<Case> all_cases()
{
    std::vector<Case> out;
    for (const Loss loss : {Loss::smtp_answer_lost, Loss::sendmail_time_out})
        for (const bool busy : {false, true})
            for (const bool restart : {false, true})
                for (const Letter letter : {Letter::feedback_request, Letter::winning})
                    out.push_back({std::string(loss == Loss::smtp_answer_lost ? "smtp" : "sendmail") + (busy ? "_busy" : "_free")
                                       + (restart ? "_restart" : "") + "_" + letter_name(letter),
                                   loss, busy, restart, letter});
    return out;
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

void click_action(QToolBar& toolbar, int action)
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

// A letter whose bulk run lost the answer; then the same letter by Send Now.
class LetterDecidedOnce : public MailRoads, public ::testing::WithParamInterface<Case> {
protected:
    LetterDecidedOnce() { prepare(GetParam().letter, GetParam().loss == Loss::sendmail_time_out); }
};

// A letter whose bulk run lost the answer is asked about (No the default)
// before Send Now sends it again; No records it as sent: the buyer has one
// letter, the queue lets it go, and nothing asks about it again.
TEST_P(LetterDecidedOnce, SendNowAsksBeforeAnySecondDeliveryAndNoLeavesOneLetter)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(write_letter());
    ASSERT_NO_FATAL_FAILURE(bulk_mail_send());
    if (c.loss == Loss::smtp_answer_lost)
        peer.drop_after_data_for(buyer);
    else
        sendmail->hang_after_taking();
    book.prompter.shown.clear();
    {
        std::optional<test::HeldBookLock> other;
        if (c.book_busy)
            other.emplace(book.path());
        send_bulk_mail_now();
    }
    ASSERT_EQ(delivered(), 1);
    const auto lost = shown_with(core::PromptIcon::Critical);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_TRUE(lost[0].text.contains(QStringLiteral("The letter to %1 may have gone").arg(buyer))) << lost[0].text.toStdString();
    // The program is named, never its path.
    EXPECT_FALSE(lost[0].text.contains(book.folder())) << lost[0].text.toStdString();
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(QFile::exists(kept_beside()), c.book_busy);

    if (c.restart) {
        ASSERT_NO_FATAL_FAILURE(restart());
    }
    peer.drop_after_data_for({});
    sendmail->answer_again();
    if (c.letter == Letter::winning) {
        ASSERT_NO_FATAL_FAILURE(untick_contact());
    }
    ASSERT_NO_FATAL_FAILURE(write_letter());
    book.prompter.shown.clear();
    book.prompter.answers = {core::PromptAnswer::No};
    test::RecordingMailProgram mail_program(book.folder());
    send_now();

    const auto asked = shown_with(core::PromptIcon::Question);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, send_again);
    EXPECT_EQ(asked[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_TRUE(shown_with(core::PromptIcon::Critical).empty()) << shown_with(core::PromptIcon::Critical).front().text.toStdString();
    EXPECT_EQ(delivered(), 1);
    EXPECT_TRUE(mail_program.arguments(300).isEmpty()) << "no mail program was opened for it";
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Recorded as sent, not sent again: the letter to ") + buyer);
    // Recorded as sent once: one note, its status ticked, no mark left.
    EXPECT_EQ(sale("status_log").toString().count(note_of_letter()), 1) << sale("status_log").toString().toStdString();
    EXPECT_EQ(sale("Contact").toInt(), 1);
    EXPECT_TRUE(sale("letter_unanswered").isNull());
    EXPECT_EQ(queued(), 0);
    EXPECT_FALSE(QFile::exists(kept_beside()));

    // The next run has nothing to ask about and nothing to send.
    book.prompter.shown.clear();
    send_bulk_mail_now();
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().text.toStdString();
    EXPECT_EQ(delivered(), 1);
    EXPECT_EQ(sale("status_log").toString().count(note_of_letter()), 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, LetterDecidedOnce, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });


// The feedback request queued first, then sent by Send Now; the bulk run
// comes after. How Send Now ended, the book, a restart and the run's road.
struct QueuedFirstCase {
    std::string name;
    bool answer_lost; // Send Now's answer was lost (else it was delivered)
    bool book_busy;   // another program holds the book during Send Now
    bool restart;     // the program starts again before the run
    bool sendmail;    // the run goes through sendmail, which would hang past its limit
};

std::vector<QueuedFirstCase> queued_first_cases()
{
    std::vector<QueuedFirstCase> out;
    for (const bool lost : {true, false})
        for (const bool busy : {false, true})
            for (const bool restart : {false, true})
                for (const bool sendmail : {false, true})
                    out.push_back({std::string(lost ? "lost" : "delivered") + (busy ? "_busy" : "_free") + (restart ? "_restart" : "")
                                       + (sendmail ? "_sendmail" : "_smtp"),
                                   lost, busy, restart, sendmail});
    return out;
}

class QueuedFirstThenSendNow : public MailRoads, public ::testing::WithParamInterface<QueuedFirstCase> {
protected:
    QueuedFirstThenSendNow() { prepare(Letter::feedback_request, false); }
};

// Send Now and the queue settle each other: a letter Send Now delivered
// leaves the queue with its note written once; one whose answer Send Now
// lost is asked about by the run (No the default), which records it once.
// Either way the buyer has one letter, and the queue and the marks end empty.
TEST_P(QueuedFirstThenSendNow, TheQueuedCopyNeverGoesAgainWithoutAYes)
{
    const QueuedFirstCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(write_letter());
    ASSERT_NO_FATAL_FAILURE(bulk_mail_send());
    ASSERT_NO_FATAL_FAILURE(write_letter());
    if (c.answer_lost)
        peer.drop_after_data_for(buyer);
    book.prompter.shown.clear();
    {
        std::optional<test::HeldBookLock> other;
        if (c.book_busy)
            other.emplace(book.path());
        send_now();
    }
    ASSERT_EQ(delivered(), 1);
    const auto told = shown_with(core::PromptIcon::Critical);
    if (c.answer_lost) {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.contains(QStringLiteral("asks before sending it again"))) << told[0].text.toStdString();
        // A busy book: the attempt waits beside it.
        EXPECT_EQ(QFile::exists(kept_beside()), c.book_busy);
        EXPECT_EQ(queued(), 1);
    } else if (c.book_busy) {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.startsWith(QStringLiteral("Mail sent, but the auction status could not be updated"))) << told[0].text.toStdString();
    } else {
        EXPECT_TRUE(told.empty()) << told.front().text.toStdString();
        EXPECT_EQ(queued(), 0) << "delivered: its queued copy left with it";
    }

    if (c.restart) {
        ASSERT_NO_FATAL_FAILURE(restart());
    }
    peer.drop_after_data_for({});
    if (c.sendmail) {
        // The seller moved the account to the mail program: anything the
        // run handed over would be taken and then time out.
        ctx().db_main.execute(QStringLiteral("UPDATE setup SET mapi_compliant = 1"));
        sendmail->hang_after_taking();
    }
    book.prompter.shown.clear();
    book.prompter.answers = {core::PromptAnswer::No};
    send_bulk_mail_now();

    const auto asked = shown_with(core::PromptIcon::Question);
    if (c.answer_lost) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].text.startsWith(send_again)) << asked[0].text.toStdString();
        EXPECT_EQ(asked[0].buttons, core::PromptButtons::YesNoDefaultNo);
    } else {
        EXPECT_TRUE(asked.empty()) << asked.front().text.toStdString();
    }
    EXPECT_TRUE(shown_with(core::PromptIcon::Critical).empty()) << shown_with(core::PromptIcon::Critical).front().text.toStdString();
    EXPECT_EQ(delivered(), 1);
    EXPECT_EQ(queued(), 0);
    EXPECT_TRUE(sale("letter_unanswered").isNull()) << sale("letter_unanswered").toString().toStdString();
    EXPECT_FALSE(QFile::exists(kept_beside()));
    EXPECT_EQ(sale("status_log").toString().count(note_of_letter()), 1) << sale("status_log").toString().toStdString();

    // The next run has nothing to ask about and nothing to send.
    book.prompter.shown.clear();
    send_bulk_mail_now();
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().text.toStdString();
    EXPECT_EQ(delivered(), 1);
    EXPECT_EQ(sale("status_log").toString().count(note_of_letter()), 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, QueuedFirstThenSendNow, ::testing::ValuesIn(queued_first_cases()),
                         [](const auto& info) { return info.param.name; });

// A letter whose answer was lost (by Send Now or by a bulk run), then a
// letter of the same kind and auction with other words.
struct NewLetterCase {
    std::string name;
    Letter letter;
    bool lost_in_run;
};

std::vector<NewLetterCase> new_letter_cases()
{
    std::vector<NewLetterCase> out;
    for (const Letter letter : {Letter::reply, Letter::feedback_request, Letter::winning})
        for (const bool run : {false, true})
            out.push_back({letter_name(letter) + (run ? "_lost_in_run" : "_lost_by_send_now"), letter, run});
    return out;
}

class NewLetterIsNotTheLostOne : public MailRoads, public ::testing::WithParamInterface<NewLetterCase> {
protected:
    NewLetterIsNotTheLostOne() { prepare(GetParam().letter, false); }
};

// Another text is another letter: it goes at once, with no question, and
// the lost one keeps its attempt (the run still asks about it).
TEST_P(NewLetterIsNotTheLostOne, GoesWithoutTheQuestionAndTheLostOneKeepsItsAttempt)
{
    const NewLetterCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(write_letter());
    peer.drop_after_data_for(buyer);
    book.prompter.shown.clear();
    if (c.lost_in_run) {
        ASSERT_NO_FATAL_FAILURE(bulk_mail_send());
        send_bulk_mail_now();
    } else {
        send_now();
    }
    ASSERT_EQ(delivered(), 1);
    ASSERT_EQ(shown_with(core::PromptIcon::Critical).size(), 1u);
    peer.drop_after_data_for({});

    if (c.lost_in_run && c.letter == Letter::winning) {
        ASSERT_NO_FATAL_FAILURE(untick_contact());
    }
    ASSERT_NO_FATAL_FAILURE(write_letter(QStringLiteral("Bonjour, le colis est parti ce matin, voici le suivi : 8R01234567890.")));
    if (c.letter != Letter::reply) {
        ASSERT_NO_FATAL_FAILURE(add_words(QStringLiteral(" Merci encore pour votre patience.")));
    }
    book.prompter.shown.clear();
    send_now();

    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().text.toStdString();
    EXPECT_EQ(delivered(), 2);
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Mail sent successfully to ") + buyer);
    if (!c.lost_in_run) {
        EXPECT_FALSE(sale("letter_unanswered").isNull()) << "the lost letter's attempt stays on its auction";
        return;
    }
    ASSERT_EQ(queued(), 1);
    book.prompter.answers = {core::PromptAnswer::No};
    send_bulk_mail_now();
    const auto asked = shown_with(core::PromptIcon::Question);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.startsWith(send_again)) << asked[0].text.toStdString();
    EXPECT_EQ(delivered(), 2);
    EXPECT_EQ(queued(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, NewLetterIsNotTheLostOne, ::testing::ValuesIn(new_letter_cases()),
                         [](const auto& info) { return info.param.name; });

}
