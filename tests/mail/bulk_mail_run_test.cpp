/*
 * Drives BulkMailRun over a temporary book whose Bulk queue holds three letters for one account
 * and one letter for a second account. The robots letter covers two auctions, with a copy to self
 * and a Comments copy; kettle and lamp each cover one auction. Letters go either to a MailPeer
 * SMTP server or through a recording sendmail program. Each test checks what reached the
 * transport, what the status bar and prompter show, and how the queue rows, bulkstatuslog notes,
 * seller status_log and Comments, the SentLetterJournal and the send_unanswered marks change.
 * Failures covered include refusals, lost answers, books locked by another program, and mail
 * programs that fail, hang or never read their input. Many tests run a second time to check that
 * nothing already sent goes again.
 */
#include "mail/bulk_mail_run.h"

#include "core/account_secrets.h"
#include "core/settings_store.h"
#include "letters/kept_attempts.h"
#include "letters/sent_letter_journal.h"
#include "mail/letter_sender.h"
#include "support/book_lock.h"
#include "support/mail_peer.h"
#include "support/recording_sendmail.h"
#include "support/temp_book.h"
#include "views/auction_views.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

using namespace gavelry;
using gavelry::test::MailPeer;
using gavelry::test::RecordingSendmail;
using gavelry::test::TempBook;
using gavelry::test::TestCertificates;

namespace {

// The same password is stored as the account's secret and given to MailPeer. The "smtp auth ...
// ok" event can therefore only appear if the run reads the stored secret.
const QString kPassword = QStringLiteral("tin-Robot-42");
// Queued texts and the notes written to the book use CRLF, while the sendmail tests expect the
// program's input to hold LF only.
const QString crlf = QStringLiteral("\r\n");

// Hands each letter to the real transport; once the server has taken the
// n-th, another program takes the book's write lock and holds it.
class LockAfterLetter final : public mail::BulkTransport {
public:
    // n counts calls to send() from 1, one per queued letter, so n = 2 takes the lock right after
    // the kettle letter. hold is how long the other program keeps the lock once it has it.
    LockAfterLetter(mail::BulkTransport& inner, int n, QString book, std::chrono::milliseconds hold)
        : inner_(inner), n_(n), book_(std::move(book)), hold_(hold)
    {
    }
    // The inner send comes first, so the n-th letter has reached the server before the book is
    // locked. If the inner send throws, the letter is not counted and no lock is taken.
    void send(const mail::BulkLetter& letter) override
    {
        inner_.send(letter);
        // The test is equality, so the lock is taken once even when more letters follow. It stays
        // held until release() or until this object is destroyed.
        if (++sent_ == n_)
            lock_.emplace(book_, hold_);
    }
    QString success_text(const QString& to) const override { return inner_.success_text(to); }
    QString failure_prefix() const override { return inner_.failure_prefix(); }
    // Waits until the other program has let go.
    void release() { lock_.reset(); }

private:
    mail::BulkTransport& inner_;
    int n_;
    QString book_;
    std::chrono::milliseconds hold_;
    int sent_ = 0;
    // Empty until the n-th letter has gone.
    std::optional<test::OtherProgramLock> lock_;
};

class BulkRunTest : public ::testing::Test {
protected:
    // The default locale and the context locale are both en_US, and the clock is fixed, so every
    // note carries the date as "12/12/26". The second setup row is a second account with an empty
    // emailusername; its queued letter must stay out of this account's runs.
    BulkRunTest()
    {
        auto& ctx = book.context();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx.selection.userid = QStringLiteral("harbourfinds");
        book.clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        db().execute(QStringLiteral("INSERT INTO setup (Userid, UserEmail, emailusername, mailconnecttype) VALUES "
                                    "('harbourfinds', 'sales@harbourfinds.test', 'mq.mail', 0), ('harbourfinds2', 'two@harbourfinds.test', '', 0)"));
        // Stored under the selected userid, the account whose letters the runs send.
        core::write_account_secret(ctx, ctx.selection.userid, core::AccountSecret::mail_password, kPassword);
        // Only robots asks for a copy to self (sendcc) and a copy into Comments (copyt_comments).
        // It also covers two auctions, so it owns two bulkstatuslog rows.
        robots = queue("Kids vintage tin robots", "robots.buyer@example.jp", {"2209114", "2209130"}, true, true);
        kettle = queue("Invoice 5", "kettle@example.net", {"4410925"}, false, false);
        lamp = queue("Invoice 6", "lamp@example.net", {"5500001"}, false, false);
        // Every auction starts with status_log "older note" and Comments "kept". The tests can
        // then see a note or copy written in front of the old text, and see text left alone where
        // nothing was written.
        for (const auto& [item, email] : {std::pair{"2209114", "robots.buyer@example.jp"}, std::pair{"2209130", "robots.buyer@example.jp"},
                                          std::pair{"4410925", "kettle@example.net"}, std::pair{"5500001", "lamp@example.net"}})
            db().execute(QStringLiteral("INSERT INTO seller (item, username, site, email, Completed, Contact, status_log, Comments) "
                                        "VALUES (?, 'harbourfinds', 'eBay', ?, 1, 1, 'older note', 'kept')"),
                         {QString::fromLatin1(item), QString::fromLatin1(email)});
        // Another account's letter is not part of this account's run.
        queue("Invoice 7", "other@example.net", {"9"}, false, false, "harbourfinds2");
    }

    db::Database& db() { return book.db(); }

    // The account sends through a recording sendmail stand-in.
    RecordingSendmail use_sendmail()
    {
        // With mapi_compliant set, Send Now goes through the sendmail program, whose success
        // status reads "via MAPI". The recording program is placed under the book's folder and
        // named in the settings.
        db().execute(QStringLiteral("UPDATE setup SET mapi_compliant = 1"));
        QDir().mkpath(book.folder() + QStringLiteral("/bin"));
        RecordingSendmail sendmail(book.folder() + QStringLiteral("/bin"));
        book.settings.set(core::setting::sendmail_program, sendmail.program());
        return sendmail;
    }

    // Adds one Bulk row with bulkmail = 1 and the body "Dear buyer," CRLF "thank you for
    // <subject>.", then one bulkstatuslog note per item linked by bulk_id. For example, queuing
    // robots writes one Bulk row and two notes.
    qint64 queue(const QString& subject, const QString& to, const QStringList& items, bool cc, bool copy,
                 const QString& account = QStringLiteral("harbourfinds"))
    {
        db().execute(QStringLiteral("INSERT INTO Bulk (emailtext, emailtext_to, emailtext_subject, username, site, bulkmail, sendcc, copyt_comments) "
                                    "VALUES (?, ?, ?, ?, 'eBay', 1, ?, ?)"),
                     {QStringLiteral("Dear buyer,") + crlf + QStringLiteral("thank you for ") + subject + QLatin1Char('.'), to, subject, account,
                      cc ? 1 : 0, copy ? 1 : 0});
        // last_insert_rowid() is read right after the INSERT on the same database handle, so it is
        // this letter's id.
        const qint64 id = db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        for (const QString& item : items)
            db().execute(QStringLiteral("INSERT INTO bulkstatuslog (auction_number, status_log_note, auction_type, emailtext_subject, emailto, bulk_id) "
                                        "VALUES (?, 'Winning Bidder Letter mailed - ', 'Seller', ?, ?, ?)"),
                         {item, subject, to, id});
        return id;
    }

    // Points both SMTP and POP3 at the peer. A connect type of 0 is used unless a test passes
    // another.
    void point_at(const MailPeer& peer, int connect_type = 0)
    {
        db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, pophost = ?, mailconnecttype = ?"),
                     {peer.smtp_server(), peer.pop3_server(), connect_type});
    }

    // The field name is spliced into the SQL with arg(). Only the tests' own constant column names
    // are ever passed here.
    QString seller(const char* item, const char* field)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = ?").arg(QLatin1String(field)), {QString::fromLatin1(item)}).toString();
    }
    // After a letter has been sent and noted, its bulkstatuslog rows are gone, so 0 here means the
    // run has taken them out.
    qint64 notes_of(qint64 id) { return db().scalar(QStringLiteral("SELECT count(*) FROM bulkstatuslog WHERE bulk_id = ?"), {id}).toLongLong(); }
    bool queued(qint64 id) { return db().scalar(QStringLiteral("SELECT count(*) FROM Bulk WHERE id = ?"), {id}).toInt() == 1; }

    // Counts the peer's events that begin with a given prefix, such as each "smtp mail " command.
    static int count_starting(const QStringList& lines, const QString& start)
    {
        return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); }));
    }

    TempBook book;
    TestCertificates certs;
    QStringList busy;
    int queue_shown = 0;
    // Built after book because members are initialised in declaration order, and the run needs
    // book's context. The first callback logs each on/off switch to busy; the second counts how
    // often the queue was shown again.
    mail::BulkMailRun run{book.context(), {[this](bool on) { busy << (on ? "on" : "off"); }, [this] { ++queue_shown; }}};
    qint64 robots = 0, kettle = 0, lamp = 0;
};

}

TEST_F(BulkRunTest, SmtpRefusalEndsTheRunAndASecondRunSendsTheRestOnce)
{
    // The peer takes TLS with the test certificates and accepts only the account's user name and
    // password.
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    point_at(peer);
    // Invoice 5 is the kettle letter, second in the queue, so the robots letter and its copy go
    // before the run stops.
    peer.refuse_messages_containing("Subject: Invoice 5");
    // A 20 s time-out and the test CA file, so the TLS connection is checked against the test
    // certificates.
    mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), certs.ca_file()});

    // A refused letter makes run() return false.
    EXPECT_FALSE(run.run(smtp));

    const QStringList events = peer.events();
    // Authentication must have happened over TLS.
    EXPECT_TRUE(events.contains(QStringLiteral("smtp auth mq.mail ok tls=1"))) << events.join('|').toStdString();
    // The robots letter, then its copy to self as a message of its own.
    ASSERT_EQ(peer.messages().size(), 2);
    const QByteArray first = peer.messages().at(0);
    EXPECT_TRUE(first.contains("\r\nTo: robots.buyer@example.jp\r\nCc: sales@harbourfinds.test\r\n"));
    EXPECT_TRUE(first.contains("\r\nX-Mailer: Gavelry\r\n"));
    EXPECT_TRUE(peer.messages().at(1).contains("\r\nTo: robots.buyer@example.jp\r\nCc: sales@harbourfinds.test\r\n"));
    // The letter's recipient comes before the first DATA and the copy's recipient comes after it.
    // The copy is therefore a second transaction, not a second RCPT on the first message.
    const auto letter_to = events.indexOf(QStringLiteral("smtp rcpt robots.buyer@example.jp"));
    const auto copy_to = events.indexOf(QStringLiteral("smtp rcpt sales@harbourfinds.test"));
    EXPECT_TRUE(letter_to >= 0 && letter_to < events.indexOf(QStringLiteral("smtp data 1 tls=1")) && copy_to > letter_to)
        << events.join('|').toStdString();
    // Letter 3 never reached the server.
    EXPECT_EQ(count_starting(events, QStringLiteral("smtp mail ")), 3);
    // The server's 554 reply reaches the status bar after the fixed prefix.
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("POP3/SMTP mail error. Error message is ")));
    EXPECT_TRUE(book.status_bar.status().contains(QStringLiteral("554"))) << book.status_bar.status().toStdString();

    // The note is the queued note text ("... mailed - ") plus a space and the date, hence the two
    // spaces, then CRLF in front of the old status_log.
    const QString note = QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf;
    // The Comments copy has a dated header, a blank line, the letter's text and an end line. It is
    // written only because robots asked for it.
    const QString copy = QStringLiteral("------Copied to Comments 12/12/26------") + crlf + crlf + QStringLiteral("Dear buyer,") + crlf
        + QStringLiteral("thank you for Kids vintage tin robots.") + crlf + QStringLiteral("------End copy to Comments------") + crlf + crlf;
    for (const char* item : {"2209114", "2209130"}) {
        EXPECT_EQ(seller(item, "status_log"), note + QStringLiteral("older note"));
        EXPECT_EQ(seller(item, "Comments"), copy + QStringLiteral("kept"));
    }
    // A sent letter leaves the queue and loses its bulkstatuslog rows once its notes are written
    // to the auctions.
    EXPECT_FALSE(queued(robots));
    EXPECT_EQ(notes_of(robots), 0);
    // The refused kettle letter and the unsent lamp letter keep their queue rows and one note
    // each.
    EXPECT_TRUE(queued(kettle) && queued(lamp));
    EXPECT_EQ(notes_of(kettle) + notes_of(lamp), 2);
    EXPECT_EQ(seller("4410925", "status_log"), QStringLiteral("older note"));
    // The busy indicator goes on once and off once, and the queue is shown once, even though the
    // run failed.
    EXPECT_EQ(busy, (QStringList{"on", "off"}));
    EXPECT_EQ(queue_shown, 1);

    // With the refusal cleared, the second run must send only kettle and lamp; robots must not go
    // again.
    peer.refuse_messages_containing({});
    EXPECT_TRUE(run.run(smtp));

    const auto messages = peer.messages();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages[2].contains("Subject: Invoice 5\r\n"));
    EXPECT_TRUE(messages[3].contains("Subject: Invoice 6\r\n"));
    // The status names the last letter sent.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mail sent successfully to lamp@example.net"));
    EXPECT_EQ(seller("4410925", "status_log"), note + QStringLiteral("older note"));
    // Without "CC Com" the Comments stay as they were.
    EXPECT_EQ(seller("4410925", "Comments"), QStringLiteral("kept"));
    // Only the second account's letter and its one note are left.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(username) FROM Bulk")).toString(), QStringLiteral("harbourfinds2"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM bulkstatuslog")).toInt(), 1);
}

TEST_F(BulkRunTest, SendmailGetsTheLetterThenTheCopy)
{
    // Only the robots letter stays queued, so the runs are the letter and its copy.
    db().execute(QStringLiteral("DELETE FROM Bulk WHERE id <> ?"), {robots});
    RecordingSendmail sendmail = use_sendmail();

    EXPECT_TRUE(run.send_bulk_mail_now());

    const auto runs = sendmail.runs();
    ASSERT_EQ(runs.size(), 2);
    // The body follows the blank line after the headers, with LF line ends and a final LF.
    const QByteArray text = "\n\nDear buyer,\nthank you for Kids vintage tin robots.\n";
    // Each recorded run starts with the program's arguments on their own line, here "-t -i", and
    // then the message it read. The From name is the account's emailusername and the address is
    // its UserEmail.
    EXPECT_TRUE(runs[0].startsWith("-t -i\nFrom: \"mq.mail\" <sales@harbourfinds.test>\nTo: robots.buyer@example.jp\nSubject: Kids vintage tin robots\n")) << runs[0].toStdString();
    EXPECT_TRUE(runs[0].endsWith(text));
    // The copy to self is a separate message addressed to the account's own address.
    EXPECT_TRUE(runs[1].startsWith("-t -i\nFrom: \"mq.mail\" <sales@harbourfinds.test>\nTo: sales@harbourfinds.test\nSubject: Kids vintage tin robots\n"));
    EXPECT_TRUE(runs[1].endsWith(text));
    EXPECT_FALSE(runs[1].contains('\r'));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mail sent successfully via MAPI to robots.buyer@example.jp"));
    EXPECT_FALSE(queued(robots));
}

TEST_F(BulkRunTest, SendmailSubjectsKeepAsciiWordsPlainAndFoldWithLineFeeds)
{
    // Only robots and kettle stay queued; sendcc = 0 leaves robots without a copy, so exactly two
    // runs are recorded.
    db().execute(QStringLiteral("DELETE FROM Bulk WHERE id NOT IN (?, ?)"), {robots, kettle});
    // A plain ASCII subject longer than one header line.
    db().execute(QStringLiteral("UPDATE Bulk SET emailtext_subject = ?, sendcc = 0 WHERE id = ?"),
                 {QStringLiteral("Kids vintage tin robots: Invoice 2026-118 for auctions 2209114 and 2209130, shipped today"), robots});
    // A subject in which only some words are not ASCII.
    db().execute(QStringLiteral("UPDATE Bulk SET emailtext_subject = ? WHERE id = ?"),
                 {QStringLiteral("Rechnung für Zoë Müller, Auktion 4410925"), kettle});
    RecordingSendmail sendmail = use_sendmail();

    EXPECT_TRUE(run.send_bulk_mail_now());

    const auto runs = sendmail.runs();
    ASSERT_EQ(runs.size(), 2);
    // The subject is folded at a space, with LF plus a space as the continuation; no CR is used
    // and no encoding is applied to an ASCII subject.
    EXPECT_TRUE(runs[0].contains("\nSubject: Kids vintage tin robots: Invoice 2026-118 for auctions 2209114 and\n"
                                 " 2209130, shipped today\nMIME-Version"))
        << runs[0].toStdString();
    // Only the run of words holding non-ASCII characters, comma included, becomes one UTF-8 base64
    // encoded word. "Rechnung" and "Auktion 4410925" stay plain on either side.
    EXPECT_TRUE(runs[1].contains("\nSubject: Rechnung =?UTF-8?B?" + QStringLiteral("für Zoë Müller,").toUtf8().toBase64()
                                 + "?= Auktion 4410925\n"))
        << runs[1].toStdString();
    for (const QByteArray& r : runs)
        EXPECT_FALSE(r.contains('\r'));
}

TEST_F(BulkRunTest, SendmailFailureKeepsTheLetterQueued)
{
    // The same steps as use_sendmail, inlined so that fail_with can be set on the program before
    // its path is stored in the settings.
    db().execute(QStringLiteral("UPDATE setup SET mapi_compliant = 1"));
    QDir().mkpath(book.folder() + QStringLiteral("/bin"));
    RecordingSendmail sendmail(book.folder() + QStringLiteral("/bin"));
    sendmail.fail_with("Moi@vendeur.test... User unknown");
    book.settings.set(core::setting::sendmail_program, sendmail.program());

    EXPECT_FALSE(run.send_bulk_mail_now());

    // The cause in the program's words: the other program's own are not shown.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mapi Mail error - message is: the mail program %1 ended with code 75. The letter to "
                                                       "robots.buyer@example.jp was not sent; it stays in the Bulk Mailing List. Not "
                                                       "sent, still in the Bulk Mailing List: kettle@example.net, lamp@example.net.")
                                            .arg(QFileInfo(sendmail.program()).fileName()));
    // The run stops at the first letter, so all three letters stay queued.
    EXPECT_TRUE(queued(robots) && queued(kettle) && queued(lamp));
    // The robots letter keeps both of its notes, and its auctions get no note.
    EXPECT_EQ(notes_of(robots), 2);
    EXPECT_EQ(seller("2209114", "status_log"), QStringLiteral("older note"));

    // A program that does not start says so the same way.
    book.settings.set(core::setting::sendmail_program, book.folder() + QStringLiteral("/no-such-sendmail"));
    // A program path that does not exist fails with the same status prefix and also leaves robots
    // queued.
    EXPECT_FALSE(run.send_bulk_mail_now());
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("Mapi Mail error - message is: "))) << book.status_bar.status().toStdString();
    EXPECT_TRUE(queued(robots));
}

// A letter queued to an address holding a line break (one from before the
// queue refused them) is never sent: run together, its lines are another address.
TEST_F(BulkRunTest, ARecipientWithALineBreakStopsTheRunBeforeItIsSent)
{
    // The stored recipient holds a bare LF between two address-like parts.
    db().execute(QStringLiteral("UPDATE Bulk SET emailtext_to = ? WHERE id = ?"),
                 {QStringLiteral("robots.buyer@example.jp\nevil.example"), robots});
    RecordingSendmail sendmail = use_sendmail();

    EXPECT_FALSE(run.send_bulk_mail_now());

    // The check comes before the program starts, so no run is recorded at all.
    EXPECT_TRUE(sendmail.runs().isEmpty());
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("Mapi Mail error - message is: The e-mail address ")))
        << book.status_bar.status().toStdString();
    EXPECT_TRUE(book.status_bar.status().contains(QStringLiteral("holds a line break")));
    // The letter stays queued and its auction gets no note.
    EXPECT_TRUE(queued(robots));
    EXPECT_EQ(seller("2209114", "status_log"), QStringLiteral("older note"));
}

TEST_F(BulkRunTest, AMissingAuctionLeavesTheOthersNotedAndTheLetterGoes)
{
    // One of robots' two auctions has no seller row, so its note has nowhere to go.
    db().execute(QStringLiteral("DELETE FROM seller WHERE item = '2209130'"));
    RecordingSendmail sendmail = use_sendmail();
    db().execute(QStringLiteral("DELETE FROM Bulk WHERE id <> ?"), {robots});

    // The missing auction does not fail the run; the letter still goes and the status says the log
    // was not updated.
    EXPECT_TRUE(run.send_bulk_mail_now());

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Status Log not updated"));
    // The auction that still exists gets its note.
    EXPECT_TRUE(seller("2209114", "status_log").startsWith(QStringLiteral("Winning Bidder Letter mailed -  12/12/26")));
    // The letter leaves the queue and its notes are taken out, even for the auction that could not
    // be noted.
    EXPECT_FALSE(queued(robots));
    EXPECT_EQ(notes_of(robots), 0);
}

TEST_F(BulkRunTest, PendingEditsGoInFirstAndTheViewKeepsItsFilter)
{
    auto& ctx = book.context();
    // Only lamp's auction is not completed, so it is the one record the "Auctions in Progress"
    // filter shows.
    db().execute(QStringLiteral("UPDATE seller SET Completed = 0 WHERE item = '5500001'"));
    ctx.selection.status = QStringLiteral("Auctions in Progress");
    views::AuctionViews views(ctx);
    // The views are attached to the context so the run can see them. The guard is declared after
    // views, so it runs first and detaches them before they are destroyed.
    ctx.views = &views;
    const auto clear_views = qScopeGuard([&ctx] { ctx.views = nullptr; });
    views.auction_filter();
    ASSERT_EQ(views.seller().record_count(), 1);
    // An edit that has not been saved yet on the shown record.
    views.seller().set_value(QStringLiteral("tracking_no"), QStringLiteral("TRK-1"));
    RecordingSendmail sendmail = use_sendmail();

    EXPECT_TRUE(run.send_bulk_mail_now());

    // The edit was saved before the run wrote its note, and the note did not overwrite it.
    EXPECT_EQ(seller("5500001", "tracking_no"), QStringLiteral("TRK-1"));
    EXPECT_TRUE(seller("5500001", "status_log").startsWith(QStringLiteral("Winning Bidder Letter mailed -  12/12/26")));
    // After the run the view still holds one record and stays on the same auction.
    EXPECT_EQ(views.seller().record_count(), 1);
    EXPECT_EQ(views.seller().value(QStringLiteral("item")).toString(), QStringLiteral("5500001"));
    EXPECT_EQ(sendmail.runs().size(), 4); // the copy to self and three letters
}

TEST_F(BulkRunTest, SendmailGetsLongLinesAndUmlautsThatDecodeBackExactly)
{
    QString conditions;
    // The sentence is repeated and then cut to exactly 3000 characters: one long line full of
    // umlauts.
    while (conditions.size() < 3000)
        conditions += QStringLiteral("Zahlung binnen 7 Tagen; versicherter Versand für 6,90 EUR, ab 150,00 EUR frei; Abholung in Köln möglich. ");
    conditions.truncate(3000);
    // The body has CRLF line ends and non-ASCII characters such as ü, é and €.
    const QString text = QStringLiteral("Sehr geehrter Herr Jäger,\r\n\r\n") + conditions + QStringLiteral("\r\nü é €\r\nMit freundlichen Grüßen");
    // The subject holds a euro sign and an en dash, plus 200 more characters so it needs folding.
    const QString subject = QStringLiteral("Ihr Kauf über 1.234,56 € – Artikel 2209114 ") + conditions.left(200);
    // Only robots stays queued, with no copy to self, so exactly one run is recorded.
    db().execute(QStringLiteral("DELETE FROM Bulk WHERE id <> ?"), {robots});
    db().execute(QStringLiteral("UPDATE Bulk SET emailtext = ?, emailtext_subject = ?, sendcc = 0"), {text, subject});
    RecordingSendmail sendmail = use_sendmail();

    EXPECT_TRUE(run.send_bulk_mail_now());

    const auto runs = sendmail.runs();
    ASSERT_EQ(runs.size(), 1);
    // Drops the recorded arguments line so only the message text remains.
    const QByteArray message = runs[0].mid(runs[0].indexOf('\n') + 1);
    EXPECT_FALSE(message.contains('\r'));
    for (const QByteArray& line : message.split('\n'))
        EXPECT_LE(line.size(), 78) << line.toStdString();
    const auto mail = gavelry::test::decode_mail(message);
    EXPECT_EQ(mail.subject, subject);
    // Decoding gives the text back exactly, with each CRLF turned into LF and a final LF added.
    EXPECT_EQ(mail.body, QString(text).replace(crlf, QStringLiteral("\n")) + QLatin1Char('\n'));
}

TEST_F(BulkRunTest, ASentLetterIsNeverSentAgainWhenTheBookIsLockedAfterIt)
{
    RecordingSendmail sendmail = use_sendmail();
    // Run 1 is the robots letter, run 2 its copy to self: then another
    // program holds the book while the notes are to be written.
    sendmail.lock_book_at_run(2, book.path());

    // The robots letter went, but its notes could not be written, so the run reports a failure.
    EXPECT_FALSE(run.send_bulk_mail_now());

    // The status says the letter was sent and its auction status not updated, and lists the
    // letters never tried.
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("Mail sent to robots.buyer@example.jp, but the auction status could not be updated: ")))
        << book.status_bar.status().toStdString();
    EXPECT_TRUE(book.status_bar.status().endsWith(
        QStringLiteral(" Not sent, still in the Bulk Mailing List: kettle@example.net, lamp@example.net.")))
        << book.status_bar.status().toStdString();
    // The same failure is also shown in a box with the Critical icon.
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown.back().icon, core::PromptIcon::Critical);
    // Kettle and lamp were not tried once the book was locked.
    ASSERT_EQ(sendmail.runs().size(), 2);
    // Waits until the other program has let go of the book before the second run starts.
    ASSERT_TRUE(sendmail.wait_until_released());

    EXPECT_TRUE(run.send_bulk_mail_now());

    const auto runs = sendmail.runs();
    ASSERT_EQ(runs.size(), 4); // the robots letter is not sent again
    // The second run sends only kettle and lamp; robots' notes are written without the letter
    // being sent again.
    EXPECT_TRUE(runs[2].contains("To: kettle@example.net\n"));
    EXPECT_TRUE(runs[3].contains("To: lamp@example.net\n"));
    // Its notes came with the second run, once.
    EXPECT_EQ(seller("2209114", "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"));
    EXPECT_FALSE(queued(robots));
    // The notes are written once and then taken out with the queue row. No letter of this account
    // is left queued.
    EXPECT_EQ(notes_of(robots), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Bulk WHERE username = 'harbourfinds'")).toInt(), 0);
}

TEST_F(BulkRunTest, ALetterTheServerTookIsRecordedBesideALockedBookAndNeverSentTwice)
{
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    point_at(peer);
    mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), certs.ca_file()});
    // Held past the busy time-out and its retry.
    LockAfterLetter locking(smtp, 2, book.path(), std::chrono::milliseconds(11500));

    // The lock taken after kettle outlasts the run's busy waits, so the run ends in failure.
    EXPECT_FALSE(run.run(locking));

    const QString status = book.status_bar.status();
    // Kettle went but its status could not be written, so it is recorded as sent in a journal
    // beside the book.
    EXPECT_TRUE(status.startsWith(QStringLiteral("Mail sent to kettle@example.net, but the auction status could not be updated: "
                                                 "the book is in use by another program. It is recorded as sent beside the book ")))
        << status.toStdString();
    // The letter after it is named as not sent, and no path of the book is.
    EXPECT_TRUE(status.endsWith(QStringLiteral(" Not sent, still in the Bulk Mailing List: lamp@example.net."))) << status.toStdString();
    // The journal's location is not given by revealing the book's path.
    EXPECT_FALSE(status.contains(book.path())) << status.toStdString();
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown.back().icon, core::PromptIcon::Critical);
    EXPECT_EQ(peer.messages().size(), 2);
    // The journal beside the book holds exactly one entry, for kettle.
    letters::SentLetterJournal journal(book.path());
    ASSERT_EQ(journal.entries().size(), 1u);
    EXPECT_EQ(journal.entries().front().id, kettle);
    // The journal file is not readable by group or others.
    EXPECT_EQ(QFile::permissions(journal.path()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // Waits for the other program to let go.
    locking.release();

    // A run while the book is locked again sends nothing.
    {
        // While the book is held again, the run fails and sends nothing. The journal is still
        // needed, so it stays.
        test::OtherProgramLock other(book.path(), std::chrono::milliseconds(6000));
        EXPECT_FALSE(run.run(smtp));
    }
    EXPECT_EQ(peer.messages().size(), 2);
    EXPECT_TRUE(QFile::exists(journal.path()));

    // With the book free, the run takes kettle from the journal, writes its notes without sending
    // it, and sends lamp.
    EXPECT_TRUE(run.run(smtp));

    const auto messages = peer.messages();
    ASSERT_EQ(messages.size(), 3);
    // Each address appears in the To header of exactly one message, so no letter went twice.
    for (const char* to : {"robots.buyer@example.jp", "kettle@example.net", "lamp@example.net"}) {
        const QByteArray header = QByteArray("\r\nTo: ") + to + "\r\n";
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [&](const QByteArray& m) { return m.contains(header); }), 1) << to;
    }
    // Kettle's note is written once, and the journal is removed after use.
    EXPECT_EQ(seller("4410925", "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"));
    EXPECT_FALSE(QFile::exists(journal.path()));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Bulk WHERE username = 'harbourfinds'")).toInt(), 0);
    // This account's queue and notes are fully cleared.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM bulkstatuslog WHERE bulk_id IN (?, ?, ?)"), {robots, kettle, lamp}).toInt(), 0);
}

TEST_F(BulkRunTest, ALockShorterThanTwoBusyTimeOutsOnlySlowsTheRun)
{
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    point_at(peer);
    mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), certs.ca_file()});
    // A 300 ms lock is shorter than two busy time-outs, so the run only waits and then carries on.
    LockAfterLetter locking(smtp, 2, book.path(), std::chrono::milliseconds(300));

    EXPECT_TRUE(run.run(locking));

    // All three letters go, kettle's note is written, and no journal is left.
    EXPECT_EQ(peer.messages().size(), 3);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mail sent successfully to lamp@example.net"));
    EXPECT_EQ(seller("4410925", "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"));
    EXPECT_FALSE(QFile::exists(letters::SentLetterJournal(book.path()).path()));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Bulk WHERE username = 'harbourfinds'")).toInt(), 0);
}

TEST_F(BulkRunTest, TheSentRecordMatchesOnlyTheLetterItNamed)
{
    RecordingSendmail sendmail = use_sendmail();
    letters::SentLetterJournal journal(book.path());
    // Finds a queued letter by id as the queue reports it, and throws if it is no longer queued.
    const auto stored = [&](qint64 id) {
        for (const auto& l : letters::BulkQueue(book.context()).queued_letters())
            if (l.id == id)
                return l;
        throw std::runtime_error("letter not queued");
    };
    // The journal holds kettle exactly as queued, so the run takes it as sent.
    journal.record(stored(kettle));
    // The lamp letter's row was deleted and its id taken by another letter.
    mail::BulkLetter earlier = stored(lamp);
    // Same id as lamp but different text, so the journal entry must not match the lamp letter now
    // queued.
    earlier.text = QStringLiteral("Dear buyer,") + crlf + QStringLiteral("your parcel left today.");
    journal.record(earlier);

    EXPECT_TRUE(run.send_bulk_mail_now());

    const auto runs = sendmail.runs();
    ASSERT_EQ(runs.size(), 3); // the robots letter, its copy and the lamp letter
    EXPECT_TRUE(runs[0].contains("To: robots.buyer@example.jp\n"));
    EXPECT_TRUE(runs[2].contains("To: lamp@example.net\n"));
    // Kettle is noted from the journal, not by being sent.
    EXPECT_TRUE(seller("4410925", "status_log").startsWith(QStringLiteral("Winning Bidder Letter mailed -  12/12/26")));
    EXPECT_FALSE(queued(kettle));
    // The journal is removed once the run has used it.
    EXPECT_FALSE(QFile::exists(journal.path()));
}

// A letter a run delivered but could not take out of the queue is never
// shown as waiting, busy book or not, and Delete All records it as sent
// rather than deleting it; the next run writes its notes and sends nothing.
TEST_F(BulkRunTest, ADeliveredLetterLeavesTheQueueAndDeleteAllNeverDeletesIt)
{
    RecordingSendmail sendmail = use_sendmail();
    letters::BulkQueue queue(book.context());
    // The ids the queue lists as waiting, in the order it gives them.
    const auto ids = [&] {
        std::vector<qint64> out;
        for (const auto& l : queue.queued_letters())
            out.push_back(l.id);
        return out;
    };
    // Kettle is recorded in the journal as if a run had sent it but could not take it out of the
    // queue.
    for (const auto& l : queue.queued_letters())
        if (l.id == kettle)
            letters::SentLetterJournal(book.path()).record(l);
    {
        // Even while another program holds the book, the listing leaves out the journaled kettle
        // letter.
        test::HeldBookLock other(book.path());
        EXPECT_EQ(ids(), (std::vector<qint64>{robots, lamp}));
    }
    // Listing the queue leaves the journal in place.
    EXPECT_TRUE(QFile::exists(letters::SentLetterJournal(book.path()).path()));

    // The Yes answer confirms Delete All.
    book.prompter.answers = {core::PromptAnswer::Yes};
    EXPECT_TRUE(queue.delete_all());

    EXPECT_TRUE(ids().empty());
    EXPECT_FALSE(queued(robots));
    // Kettle's row is kept with bulkmail = 0 and one note, its auction gets letter_sent, and the
    // journal is removed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT bulkmail FROM Bulk WHERE id = ?"), {kettle}).toInt(), 0);
    EXPECT_EQ(notes_of(kettle), 1);
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT letter_sent FROM seller WHERE item = '4410925'")).isNull());
    EXPECT_FALSE(QFile::exists(letters::SentLetterJournal(book.path()).path()));

    // The next run sends nothing, writes kettle's note once and removes its queue row.
    EXPECT_TRUE(run.send_bulk_mail_now());
    EXPECT_TRUE(sendmail.runs().empty());
    EXPECT_EQ(seller("4410925", "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"));
    EXPECT_FALSE(queued(kettle));
}

TEST_F(BulkRunTest, ARunThatOnlyWritesTheNotesOfALetterSentEarlierSaysSo)
{
    for (const bool mapi : {false, true}) {
        // Each pass starts with only kettle queued, every auction's status_log reset, and the
        // transport chosen by mapi_compliant.
        db().execute(QStringLiteral("DELETE FROM Bulk WHERE username = 'harbourfinds' AND id <> ?"), {kettle});
        db().execute(QStringLiteral("UPDATE setup SET mapi_compliant = ?"), {mapi ? 1 : 0});
        db().execute(QStringLiteral("UPDATE seller SET status_log = 'older note'"));
        db().execute(QStringLiteral("UPDATE Bulk SET bulkmail = 1 WHERE id = ?"), {kettle});
        // An earlier run sent it while the book was locked.
        letters::SentLetterJournal(book.path()).record(letters::BulkQueue(book.context()).queued_letters().front());
        // Cleared so the check below sees only this pass's boxes.
        book.prompter.shown.clear();

        // Writing the notes of the letter sent earlier counts as success, and the run says so in
        // the status bar without a box.
        EXPECT_TRUE(run.send_bulk_mail_now()) << mapi;

        EXPECT_EQ(book.status_bar.status(),
                  QStringLiteral("The auction status of 1 letter(s) sent earlier is updated. No other letter is queued."))
            << mapi;
        EXPECT_TRUE(book.prompter.shown.empty()) << mapi;
        EXPECT_EQ(seller("4410925", "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"))
            << mapi;
        EXPECT_FALSE(queued(kettle));
        // The first pass took kettle out of the queue, so it is queued again and its new id is
        // stored for the next pass.
        kettle = queue("Invoice 5", "kettle@example.net", {"4410925"}, false, false);
    }
}

TEST_F(BulkRunTest, AnEmptyQueueIsNoFailureAndSaysSoInTheStatusBarOnly)
{
    // Only the second account's letter is left queued.
    db().execute(QStringLiteral("DELETE FROM Bulk WHERE username = 'harbourfinds'"));
    for (const bool mapi : {false, true}) {
        db().execute(QStringLiteral("UPDATE setup SET mapi_compliant = ?"), {mapi ? 1 : 0});
        book.prompter.shown.clear();
        // An empty queue is a success for both transports; it is reported in the status bar only,
        // with no box.
        EXPECT_TRUE(run.send_bulk_mail_now()) << mapi;
        EXPECT_EQ(book.status_bar.status(), QStringLiteral("Nothing to send: the Bulk Mailing List holds no letter for this account."))
            << mapi;
        EXPECT_TRUE(book.prompter.shown.empty()) << mapi;
    }
}

// The mail program takes every letter and refuses only the copies to self:
// one run sends every queued letter, each recorded as sent (out of the
// queue, its notes and its Comments copy written), and one box at the end
// names the copies that did not go, with the cause.
TEST_F(BulkRunTest, RefusedCopiesToSelfNeverStopTheRunAndAreToldOnceAtTheEnd)
{
    RecordingSendmail sendmail = use_sendmail();
    // A second program that refuses messages to the account's own address and ends with code 75.
    const QString program = sendmail.refusing_copies_to("sales@harbourfinds.test", "copy refused");
    book.settings.set(core::setting::sendmail_program, program);
    // Every letter asks for a copy to self.
    db().execute(QStringLiteral("UPDATE Bulk SET sendcc = 1 WHERE username = 'harbourfinds'"));

    EXPECT_TRUE(run.send_bulk_mail_now());

    const auto runs = sendmail.runs();
    // Only the three letters appear among the recorded runs.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_TRUE(runs[0].contains("\nTo: robots.buyer@example.jp\n"));
    EXPECT_TRUE(runs[1].contains("\nTo: kettle@example.net\n"));
    EXPECT_TRUE(runs[2].contains("\nTo: lamp@example.net\n"));
    // One box for the whole run, shown at the end.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    const QString said = book.prompter.shown[0].text;
    // The letters named, the cause said once.
    EXPECT_EQ(said.toStdString(),
              "The letters to robots.buyer@example.jp, kettle@example.net, lamp@example.net went and are recorded as sent, "
              "but their copies to yourself did not go.\nThe mail program refusing-copies ended with code 75.");
    // The status bar carries the same text as the box.
    EXPECT_EQ(book.status_bar.status(), said);
    const QString note = QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf;
    for (const char* item : {"2209114", "2209130"}) {
        EXPECT_EQ(seller(item, "status_log"), note + QStringLiteral("older note"));
        EXPECT_TRUE(seller(item, "Comments").startsWith(QStringLiteral("------Copied to Comments 12/12/26------")));
    }
    for (const char* item : {"4410925", "5500001"})
        EXPECT_EQ(seller(item, "status_log"), note + QStringLiteral("older note"));
    // All three letters are out of the queue with their notes taken out.
    EXPECT_FALSE(queued(robots) || queued(kettle) || queued(lamp));
    EXPECT_EQ(notes_of(robots) + notes_of(kettle) + notes_of(lamp), 0);

    // Nothing is left to send again.
    QFile::remove(program);
    book.settings.set(core::setting::sendmail_program, sendmail.program());
    EXPECT_TRUE(run.send_bulk_mail_now());
    EXPECT_EQ(sendmail.runs().size(), 3);
}

// A copy stopped on the SMTP road is named with the letter that stopped the
// run, in the one box: the run stops for the letter, never for its copy.
TEST_F(BulkRunTest, RefusedCopiesAreNamedWithTheLetterThatStopsTheRun)
{
    // A peer without TLS or a user name, and the account's emailusername is cleared to match.
    MailPeer peer({nullptr, {}, {}});
    db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, emailusername = '', mailconnecttype = 0"), {peer.smtp_server()});
    db().execute(QStringLiteral("UPDATE Bulk SET sendcc = 1 WHERE username = 'harbourfinds'"));
    // The peer refuses every copy to the account's own address and the lamp letter, which is
    // third, so the copies of robots and kettle fail before lamp stops the run.
    peer.refuse_recipient(QStringLiteral("sales@harbourfinds.test"));
    peer.refuse_messages_containing("Subject: Invoice 6");
    mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), {}});

    EXPECT_FALSE(run.run(smtp));

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    const QString said = book.prompter.shown[0].text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("POP3/SMTP mail error. Error message is "))) << said.toStdString();
    // The stopping letter comes first in the box, followed by the sent letters whose copies
    // failed.
    EXPECT_TRUE(said.contains(QStringLiteral(" The letter to lamp@example.net was not sent; it stays in the Bulk Mailing List.\n\n"
                                             "The letters to robots.buyer@example.jp, kettle@example.net went and are recorded as sent, "
                                             "but their copies to yourself did not go.\nThe mail server refused them")))
        << said.toStdString();
    // The server's refusal of the copies is quoted only once.
    EXPECT_EQ(int(said.count(QStringLiteral("550 no such user"))), 1) << said.toStdString();
    EXPECT_FALSE(queued(robots) || queued(kettle));
    // Robots and kettle count as sent; only lamp stays queued.
    EXPECT_TRUE(queued(lamp));
}

// A run the mail server stops (a refusal, a lost answer, a server gone) says
// which letter failed and names every letter still queued; a lost answer
// keeps the attempt with the queue row.
TEST_F(BulkRunTest, ARunStoppedByTheMailServerNamesTheLetterThatFailedAndThoseStillQueued)
{
    // Three ways the mail server can stop the run.
    enum class Stop { refused, answer_lost, server_gone };
    const struct {
        const char* name;
        Stop stop;
        const char* cause;
        const char* failed;
        const char* still_queued;
    } cases[] = {
        {"server gone", Stop::server_gone, "POP3/SMTP mail error. Error message is ", "robots.buyer@example.jp",
         "kettle@example.net, lamp@example.net"},
        {"refused", Stop::refused, "554 5.7.1 Message refused by policy", "kettle@example.net", "lamp@example.net"},
        // Last: the run holds this attempt, and would ask about the same letter queued again.
        {"answer lost", Stop::answer_lost, "the mail server may have sent the letter", "kettle@example.net", "lamp@example.net"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the same three queued letters without copies; the ids
        // change on each pass.
        db().execute(QStringLiteral("DELETE FROM Bulk WHERE username = 'harbourfinds'"));
        db().execute(QStringLiteral("DELETE FROM bulkstatuslog"));
        robots = queue("Kids vintage tin robots", "robots.buyer@example.jp", {"2209114", "2209130"}, false, false);
        kettle = queue("Invoice 5", "kettle@example.net", {"4410925"}, false, false);
        lamp = queue("Invoice 6", "lamp@example.net", {"5500001"}, false, false);
        // Kept in an optional so server_gone can destroy it after its address has been stored in
        // the setup.
        std::optional<MailPeer> peer(std::in_place, MailPeer::Options{nullptr, {}, {}});
        db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, emailusername = '', mailconnecttype = 0"), {peer->smtp_server()});
        // Invoice 5 is kettle, so robots goes before the refusal.
        if (c.stop == Stop::refused)
            peer->refuse_messages_containing("Subject: Invoice 5");
        // The peer hangs up after DATA for kettle, so the run does not know whether kettle went.
        if (c.stop == Stop::answer_lost)
            peer->drop_after_data_for(QStringLiteral("kettle@example.net"));
        if (c.stop == Stop::server_gone)
            peer.reset();
        mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), {}});
        book.prompter.shown.clear();

        // In every case the run returns false.
        EXPECT_FALSE(run.run(smtp));

        const QString said = book.status_bar.status();
        EXPECT_TRUE(said.startsWith(QStringLiteral("POP3/SMTP mail error. Error message is "))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.cause))) << said.toStdString();
        const QString failed = QLatin1String(c.failed);
        // A lost answer is told as "may have gone" rather than "was not sent".
        if (c.stop == Stop::answer_lost)
            EXPECT_TRUE(said.contains(QStringLiteral(" The letter to %1 may have gone; it stays in the Bulk Mailing List, and "
                                                     "the next run asks before sending it again.")
                                          .arg(failed)))
                << said.toStdString();
        else
            EXPECT_TRUE(said.contains(QStringLiteral(" The letter to %1 was not sent; it stays in the Bulk Mailing List.").arg(failed)))
                << said.toStdString();
        // The status ends with every letter that was never tried.
        EXPECT_TRUE(said.endsWith(QStringLiteral(" Not sent, still in the Bulk Mailing List: %1.").arg(QLatin1String(c.still_queued))))
            << said.toStdString();
        // One box is shown, with the same text as the status bar.
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].text, said);
        EXPECT_TRUE(queued(kettle) && queued(lamp));
        // Only a lost answer marks kettle's row send_unanswered, which is what makes the next run
        // ask.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT send_unanswered FROM Bulk WHERE id = ?"), {kettle}).toInt(),
                  c.stop == Stop::answer_lost ? 1 : 0);
    }
}

// The next run asks once for every letter whose answer was lost, before any
// letter goes; No takes them as sent (out of the queue, their notes written)
// and sends the rest.
TEST_F(BulkRunTest, LettersThatMayHaveGoneAreAskedAboutOnceBeforeTheRunSendsAnything)
{
    MailPeer peer({nullptr, {}, {}});
    db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, emailusername = '', mailconnecttype = 0"), {peer.smtp_server()});
    // Marks kettle and lamp as sent before with no answer.
    db().execute(QStringLiteral("UPDATE Bulk SET send_unanswered = 1 WHERE id IN (?, ?)"), {kettle, lamp});
    // The answer No means "do not send them again".
    book.prompter.answers = {core::PromptAnswer::No};
    mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), {}});

    // Recording the two as sent does not count as a failure.
    EXPECT_TRUE(run.run(smtp));

    // A single question lists both letters before anything goes.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    const auto& asked = book.prompter.shown[0];
    EXPECT_EQ(asked.icon, core::PromptIcon::Question);
    // No is the default button.
    EXPECT_EQ(asked.buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(asked.text.toStdString(),
              "The mail server did not answer when these letters were last sent; they may already have gone. Send them again?\n\n"
              "kettle@example.net: \"Invoice 5\"\nlamp@example.net: \"Invoice 6\"");
    // Only the robots letter and its copy went.
    for (const QByteArray& m : peer.messages())
        EXPECT_TRUE(m.contains("Subject: Kids vintage tin robots\r\n"));
    // Only the robots letter and its copy reached the server.
    EXPECT_EQ(peer.messages().size(), 2);
    EXPECT_FALSE(queued(robots) || queued(kettle) || queued(lamp));
    // The status ends on the letter that went, and names those recorded.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mail sent successfully to robots.buyer@example.jp. Recorded as sent, not sent again: "
                                                       "kettle@example.net, lamp@example.net."));
    EXPECT_EQ(seller("4410925", "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"));
    EXPECT_EQ(seller("5500001", "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"));
}

// A book another program holds when the run starts is no mail error: nothing
// was sent and the box says the book's cause in the program's words.
TEST_F(BulkRunTest, ALockedBookAtTheStartIsNotToldAsAMailError)
{
    MailPeer peer({nullptr, {}, {}});
    point_at(peer);
    // A letter an earlier run sent waits for its notes: the run writes them first.
    db().execute(QStringLiteral("UPDATE Bulk SET bulkmail = 0 WHERE id = ?"), {kettle});
    mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), {}});
    {
        // Another program holds the book for the whole run.
        test::HeldBookLock other(book.path());
        EXPECT_FALSE(run.run(smtp));
    }

    const QString said = book.status_bar.status();
    // The book being busy is not told as a mail error.
    EXPECT_FALSE(said.contains(QStringLiteral("mail error"), Qt::CaseInsensitive)) << said.toStdString();
    // The step that failed wrote the book: not said to be a read. The cause
    // stands as a sentence of its own.
    EXPECT_EQ(said, QStringLiteral("No letter was sent: the book could not be made ready for the run.\n"
                                   "The book is in use by another program."));
    // Nothing was sent and the letters stay queued.
    EXPECT_TRUE(peer.messages().isEmpty());
    EXPECT_TRUE(queued(robots) && queued(lamp));
}

// A mail program that never reads its input did not take the letter: the
// run tells it as not sent, keeps it queued with no attempt to ask about,
// and the next run sends it without a question.
TEST_F(BulkRunTest, ASendmailThatNeverReadsTheLetterDidNotTakeIt)
{
    RecordingSendmail sendmail = use_sendmail();
    // The program exits without reading its input.
    sendmail.never_read();
    // A 1 s time-out.
    mail::SendmailBulkTransport never(book.context(), sendmail.program(), std::chrono::seconds(1));

    EXPECT_FALSE(run.run(never));

    const QString said = book.status_bar.status();
    EXPECT_TRUE(said.contains(QStringLiteral("The letter to robots.buyer@example.jp was not sent; it stays in the Bulk Mailing List.")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("may have gone"))) << said.toStdString();
    EXPECT_TRUE(queued(robots) && queued(kettle) && queued(lamp));
    // Not reading the input counts as not sent, so no row is marked and no attempt is kept.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Bulk WHERE send_unanswered <> 0")).toInt(), 0);
    EXPECT_FALSE(QFile::exists(letters::KeptAttempts(book.context()).path()));

    // The program reads again, so the next run sends all three without asking.
    sendmail.answer_again();
    book.prompter.shown.clear();
    mail::SendmailBulkTransport reading(book.context(), sendmail.program(), std::chrono::seconds(5));
    EXPECT_TRUE(run.run(reading));
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().text.toStdString();
    EXPECT_FALSE(queued(robots) || queued(kettle) || queued(lamp));
}

// How the mail program reads the letter: its input as given, or /dev/stdin opened anew.
class SendmailReading : public BulkRunTest, public ::testing::WithParamInterface<bool> {};

// A mail program that read the whole letter and then hung may have taken
// it, however it read it: the attempt is kept, and the next run asks before
// it goes again.
TEST_P(SendmailReading, AProgramThatReadTheLetterAndHungMayHaveTakenIt)
{
    RecordingSendmail sendmail = use_sendmail();
    // The parameter chooses whether the program reads the letter through /dev/stdin or its own
    // input as given.
    if (GetParam())
        sendmail.read_through_dev_stdin();
    // The program reads the whole letter and then does not exit.
    sendmail.hang_after_taking();
    mail::SendmailBulkTransport hanging(book.context(), sendmail.program(), std::chrono::seconds(1));

    // The transport gives up after 1 s.
    EXPECT_FALSE(run.run(hanging));

    const QString said = book.status_bar.status();
    EXPECT_TRUE(said.contains(QStringLiteral("The letter to robots.buyer@example.jp may have gone"))) << said.toStdString();
    ASSERT_EQ(sendmail.runs().size(), 1);
    EXPECT_TRUE(sendmail.runs().front().contains("Subject: Kids vintage tin robots")) << "it read the letter whole";
    // A hang after the letter was read counts as an unknown outcome, so the row is marked
    // send_unanswered.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT send_unanswered FROM Bulk WHERE id = ?"), {robots}).toInt(), 1);

    // The next run asks; No records it as sent and the others go, once each.
    sendmail.answer_again();
    book.prompter.shown.clear();
    // No records robots as sent without sending it.
    book.prompter.answers = {core::PromptAnswer::No};
    mail::SendmailBulkTransport reading(book.context(), sendmail.program(), std::chrono::seconds(5));
    EXPECT_TRUE(run.run(reading));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.contains(QStringLiteral("robots.buyer@example.jp"))) << book.prompter.shown[0].text.toStdString();
    // The hung run plus kettle and lamp: robots did not go a second time.
    EXPECT_EQ(sendmail.runs().size(), 3);
    EXPECT_FALSE(queued(robots) || queued(kettle) || queued(lamp));
}

// Names the two instances after how the program reads the letter.
INSTANTIATE_TEST_SUITE_P(Reads, SendmailReading, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "dev_stdin" : "input"); });

namespace {

// The robots letter as Send Now composes it: the queued one's words, on one
// or both of its auctions.
letters::ComposedLetter robots_letter(const QString& text, const QStringList& items)
{
    // Builds a seller letter to the robots buyer whose body is the queued text, with
    // combined_count set to the number of items.
    letters::ComposedLetter letter;
    letter.view = letters::LetterView::seller;
    letter.recipient = QStringLiteral("robots.buyer@example.jp");
    letter.subject = QStringLiteral("Kid's vintage tin robots");
    letter.body = text;
    letter.combined_count = items.size();
    letter.letter_items = items + QStringList{QString()};
    letter.counterpart_email = letter.recipient;
    letter.status_log_note = QStringLiteral("Winning Bidder Letter mailed - ");
    return letter;
}

}

// Send Now lost the answer of the robots letter, and so did the bulk run
// that sent its queued copy: the next run's No records it once and clears
// both marks, so nothing asks again and no second note is written.
TEST_F(BulkRunTest, AfterADoubleLossTheRunsNoClearsTheAuctionsMarkToo)
{
    MailPeer peer({nullptr, {}, {}});
    db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, emailusername = '', mailconnecttype = 0"), {peer.smtp_server()});
    const QString text = db().scalar(QStringLiteral("SELECT emailtext FROM Bulk WHERE id = ?"), {robots}).toString();
    // The letter Send Now sent covers both of robots' auctions.
    const letters::ComposedLetter sent_now = robots_letter(text, {QStringLiteral("2209114"), QStringLiteral("2209130")});
    // Keeps the attempt whose answer was lost.
    ASSERT_TRUE(letters::KeptAttempts(book.context()).keep(sent_now));
    // The queued copy is marked as sent with no answer as well.
    db().execute(QStringLiteral("UPDATE Bulk SET send_unanswered = 1 WHERE id = ?"), {robots});
    // Only the robots letter is left queued.
    db().execute(QStringLiteral("DELETE FROM Bulk WHERE id IN (?, ?)"), {kettle, lamp});
    mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), {}});
    book.prompter.answers = {core::PromptAnswer::No};

    EXPECT_TRUE(run.run(smtp));

    // One question for the robots letter, even though both marks are set.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(peer.messages().isEmpty());
    EXPECT_FALSE(queued(robots));
    // No seller row keeps its unanswered mark, and the kept attempt is gone.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE letter_unanswered IS NOT NULL")).toInt(), 0);
    EXPECT_FALSE(letters::KeptAttempts(book.context()).kept(sent_now));
    // Each auction gets its note once.
    for (const char* item : {"2209114", "2209130"})
        EXPECT_EQ(seller(item, "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"));

    // The next run has nothing to ask.
    book.prompter.shown.clear();
    // With both marks cleared, the next run asks nothing.
    EXPECT_TRUE(run.run(smtp));
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().text.toStdString();
}

// Send Now's No on a letter covering one of the two auctions its queued copy
// covers: the copy leaves the queue and the other auction gets its note too.
TEST_F(BulkRunTest, SendNowsNoOnALetterOfFewerAuctionsNotesEveryAuctionOfItsQueuedCopy)
{
    MailPeer peer({nullptr, {}, {}});
    db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, emailusername = '', mailconnecttype = 0"), {peer.smtp_server()});
    // The queued robots letter is marked as sent with no answer.
    db().execute(QStringLiteral("UPDATE Bulk SET send_unanswered = 1 WHERE id = ?"), {robots});
    const QString text = db().scalar(QStringLiteral("SELECT emailtext FROM Bulk WHERE id = ?"), {robots}).toString();
    // The Send Now letter covers only the first of the two auctions.
    letters::ComposedLetter letter = robots_letter(text, {QStringLiteral("2209114")});
    book.prompter.answers = {core::PromptAnswer::No};

    // The No answer given here records the letter as sent without sending it.
    mail::LetterSender(book.context(), {}, {std::chrono::milliseconds(20000), {}}).ctToolBar4_ButtonClick(1, letter, {});

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    // The question offers Yes and No, with No as the default.
    EXPECT_EQ(book.prompter.shown[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_TRUE(peer.messages().isEmpty());
    // The queued copy leaves the queue and its notes are taken out; kettle and lamp stay queued.
    EXPECT_FALSE(queued(robots));
    EXPECT_EQ(notes_of(robots), 0);
    EXPECT_TRUE(queued(kettle) && queued(lamp));
    const QString first = seller("2209114", "status_log");
    // The first auction gets exactly one note.
    EXPECT_EQ(first.count(QStringLiteral("Winning Bidder Letter mailed - ")), 1) << first.toStdString();
    EXPECT_TRUE(first.endsWith(crlf + QStringLiteral("older note"))) << first.toStdString();
    // The auction Send Now's letter left out, with the copy's note and its
    // letter in Comments (the copy asked for that).
    EXPECT_EQ(seller("2209130", "status_log"), QStringLiteral("Winning Bidder Letter mailed -  12/12/26") + crlf + QStringLiteral("older note"));
    EXPECT_TRUE(seller("2209130", "Comments").startsWith(QStringLiteral("------Copied to Comments 12/12/26------"))) << seller("2209130", "Comments").toStdString();

    // The next run sends the other letters and nothing of the robots.
    book.prompter.shown.clear();
    mail::SmtpBulkTransport smtp(book.context(), {std::chrono::milliseconds(20000), {}});
    // The next run sends kettle and lamp without asking, and nothing about the robots.
    EXPECT_TRUE(run.run(smtp));
    EXPECT_TRUE(book.prompter.shown.empty());
    for (const QByteArray& m : peer.messages())
        EXPECT_FALSE(m.contains("robots")) << m.toStdString();
}
