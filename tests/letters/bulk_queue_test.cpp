/*
 * Exercises BulkQueue on a fixture database of seller, Bulk and bulkstatuslog rows. Queueing a
 * composed letter writes one Bulk row and one status note per covered auction, then marks those
 * auctions contacted. Duplicates, missing letters and recipients with line breaks are refused with
 * a status message and write nothing. The KeptAttempts tests follow an unanswered Send Now attempt
 * from the auctions' letter_unanswered into Bulk.send_unanswered and back when the queued letter
 * is deleted unsent. QueuedInvoices checks that deleting one letter, or all of them, removes
 * exactly the matching notes and spares other accounts and saved feedback comments.
 */
#include "letter_fixture.h"
#include "core/setup_page.h"
#include "letters/bulk_queue.h"
#include "letters/kept_attempts.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::letters;
using test::LetterBook;

namespace {

// Three completed auctions for one buyer: two not yet contacted or paid, one already contacted and
// paid, so the desk's letter covers only the first two.
class RobotsQueue : public testing::Test, public LetterBook {
protected:
    RobotsQueue()
    {
        first = robot("2209114", 0, 0);
        second = robot("2209130", 0, 0);
        goods = robot("2209177", 1, 1);
        // The inputs come from the first auction's row; the letter is chosen here so every test
        // starts from the desk's choice for these rows.
        inputs = row_inputs(QStringLiteral("seller"), first);
        desk.which_letter_to_display();
    }

    // Adds a harbourfinds eBay seller row with a fixed buyer, title and price, completed with the
    // reserve met; only the item number and the Contact and Payment flags vary. Returns the rowid.
    qint64 robot(const char* item, int contact, int payment)
    {
        return add(QStringLiteral("seller"), {{"item", item}, {"Title", "Tin robot"}, {"username", "harbourfinds"}, {"site", "eBay"},
                                              {"email", "robots.buyer@example.jp"}, {"Id", "robotfan"}, {"Completed", 1},
                                              {"Reserve_met", 1}, {"Contact", contact}, {"Payment", payment}, {"Price", money("12.00")}});
    }

    // Reads one column of one seller row as text; the column name is pasted into the SQL, so only
    // literal column names belong here.
    QString field(qint64 rowid, const char* name)
    {
        return db().scalar(QStringLiteral("select %1 from seller where rowid = ?").arg(QLatin1String(name)), {rowid}).toString();
    }

    qint64 count(const char* sql) { return db().scalar(QString::fromLatin1(sql)).toLongLong(); }

    // Built from the fixture's context before the constructor body adds any rows.
    BulkQueue queue{book.context()};
    qint64 first = 0;
    qint64 second = 0;
    qint64 goods = 0;
};

}

// The apostrophes come out of the subject both on the caller's letter and on the queued copy, and
// the winning flag is cleared once the letter is queued.
TEST_F(RobotsQueue, QueueingTheWinningLetterWritesTheLetterItsNotesAndTheStatus)
{
    ComposedLetter& letter = desk.letter();
    ASSERT_EQ(letter.covered_items(), QStringList({"2209114", "2209130"}));
    letter.subject = QStringLiteral("Kids' 'vintage' tin robots");

    ASSERT_TRUE(queue.set_bulk_mail(letter, {}, QStringLiteral("robots.buyer@example.jp")));

    EXPECT_EQ(letter.subject, QStringLiteral("Kids vintage tin robots"));
    EXPECT_FALSE(letter.pending.winning);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Auction Added to the Bulk Mailing List"));
    const auto queued = queue.queued_letters();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].subject, QStringLiteral("Kids vintage tin robots"));
    EXPECT_EQ(queued[0].to, QStringLiteral("robots.buyer@example.jp"));
    EXPECT_EQ(queued[0].text, letter.body);
    EXPECT_FALSE(queued[0].send_cc);
    // The subquery orders by rowid so group_concat lists the notes in insertion order; each note
    // reads auction|type|note|bulk id, and both point at the one queued letter.
    EXPECT_EQ(db().scalar("select group_concat(auction_number || '|' || auction_type || '|' || status_log_note || '|' || bulk_id, ';') "
                          "from (select * from bulkstatuslog order by rowid)")
                  .toString(),
              QStringLiteral("2209114|Seller|Winning Bidder Letter mailed - |%1;2209130|Seller|Winning Bidder Letter mailed - |%1").arg(queued[0].id));
    // Only the covered auctions are marked contacted and get a status date; the goods row keeps an
    // empty one.
    for (qint64 row : {first, second}) {
        EXPECT_EQ(field(row, "Contact"), "1");
        EXPECT_EQ(field(row, "Status_date"), "2025-11-20");
    }
    EXPECT_TRUE(field(goods, "Status_date").isEmpty());
}

// A Send Now whose answer was lost left its attempt on the auctions: the
// letter queued takes it into the queue (the run asks before sending it),
// and a queued letter deleted unsent gives it back to the auctions.
TEST_F(RobotsQueue, TheAttemptOfALetterThatMayHaveGoneGoesWithIt)
{
    ComposedLetter& letter = desk.letter();
    letter.subject = QStringLiteral("Your tin robots from harbourfinds");
    // Stands in for a lost Send Now answer by leaving the subject on both covered rows.
    db().execute(QStringLiteral("update seller set letter_unanswered = ? where rowid in (?, ?)"), {letter.subject, first, second});
    // A copy of the letter as composed, used later to compute the mark and to look the attempt up.
    const ComposedLetter sent = letter;

    ASSERT_TRUE(queue.set_bulk_mail(letter, {}, QStringLiteral("robots.buyer@example.jp")));

    // The attempt moves: one Bulk row now carries it and no seller row keeps it.
    EXPECT_EQ(count("select count(*) from Bulk where send_unanswered <> 0"), 1);
    EXPECT_EQ(count("select count(*) from seller where letter_unanswered is not null"), 0);
    // Another letter to the same buyer carries nothing.
    ComposedLetter other = sent;
    other.subject = QStringLiteral("Payment reminder");
    other.status_log_note = QStringLiteral("Payment received letter mailed - ");
    ASSERT_TRUE(queue.set_bulk_mail(other, {}, QStringLiteral("robots.buyer@example.jp")));
    EXPECT_EQ(count("select count(*) from Bulk where send_unanswered <> 0"), 1);

    const auto queued = queue.queued_letters();
    ASSERT_EQ(queued.size(), 2u);
    // queued[0] is taken to be the first letter, the one that took the attempt.
    queue.delete_letter(queued[0].id);

    // Back as the letter's mark, which Send Now finds it by.
    EXPECT_EQ(field(first, "letter_unanswered"), letter_mark(sent));
    EXPECT_EQ(field(second, "letter_unanswered"), letter_mark(sent));
    EXPECT_TRUE(field(goods, "letter_unanswered").isEmpty());
    EXPECT_TRUE(KeptAttempts(book.context()).kept(sent));
}

// The queue takes the apostrophes out of a subject: the attempt of a letter
// is found by its auctions, kind and text whichever way it went, so Send Now
// of the letter as composed (apostrophes and all) asks; a letter of another
// kind or text is not it.
TEST_F(RobotsQueue, ALetterIsFoundByItsAuctionsKindAndTextNotByItsSubject)
{
    ComposedLetter& letter = desk.letter();
    letter.subject = QStringLiteral("Kids' 'vintage' tin robots");
    const ComposedLetter as_composed = letter;
    // A new KeptAttempts for each check, so every answer comes from the database and not from an
    // earlier instance.
    const auto fresh = [&] { return KeptAttempts(book.context()); };
    // Kept with the apostrophes still in the subject.
    ASSERT_TRUE(fresh().keep(as_composed));
    ASSERT_TRUE(queue.set_bulk_mail(letter, {}, QStringLiteral("robots.buyer@example.jp")));
    ASSERT_EQ(letter.subject, QStringLiteral("Kids vintage tin robots"));
    const qint64 id = queue.queued_letters().at(0).id;
    // Queueing took the attempt off the auctions even though the stored subject lost its
    // apostrophes.
    EXPECT_EQ(count("select count(*) from seller where letter_unanswered is not null"), 0);
    // In the queue: still the composed letter's attempt.
    EXPECT_TRUE(fresh().kept(as_composed));

    queue.delete_letter(id);
    EXPECT_TRUE(fresh().kept(as_composed)) << "given back to the auctions, found again after a restart";

    // A bulk run lost the answer of the letter queued again; a letter of
    // another kind is queued beside it, never tried.
    ComposedLetter again = as_composed;
    // The same letter queued again takes the attempt back into the queue; the payment letter
    // differs only in subject and status note, so it is a different kind.
    ASSERT_TRUE(queue.set_bulk_mail(again, {}, QStringLiteral("robots.buyer@example.jp")));
    ComposedLetter payment = as_composed;
    payment.subject = QStringLiteral("Payment received, thank you");
    payment.status_log_note = QStringLiteral("Payment received letter mailed - ");
    ASSERT_TRUE(queue.set_bulk_mail(payment, {}, QStringLiteral("robots.buyer@example.jp")));
    EXPECT_EQ(count("select count(*) from Bulk where send_unanswered <> 0"), 1);
    EXPECT_TRUE(fresh().kept(as_composed));
    EXPECT_FALSE(fresh().kept(payment));

    // Its copy in the queue is the one queued again, not the other kind's;
    // a letter of the same kind and auctions with another text has none.
    const auto copies = fresh().copies_in_queue(as_composed);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].subject, QStringLiteral("Kids vintage tin robots"));
    ComposedLetter retyped = as_composed;
    // Same kind and auctions but a longer body: neither a copy nor a kept attempt.
    retyped.body += QStringLiteral("\r\nP.S. Both robots travel in their boxes.");
    EXPECT_TRUE(fresh().copies_in_queue(retyped).empty());
    EXPECT_FALSE(fresh().kept(retyped));
}

TEST_F(RobotsQueue, TheSameSubjectAndRecipientAreQueuedOnce)
{
    desk.letter().subject = QStringLiteral("Kids' 'vintage' tin robots");
    ASSERT_TRUE(queue.set_bulk_mail(desk.letter(), {}, QStringLiteral("robots.buyer@example.jp")));
    // Another account's letter blocks it too: the test goes over every row.
    book.context().selection.userid = QStringLiteral("harbourfinds2");
    // A row of the other account with the same buyer email.
    add(QStringLiteral("seller"), {{"item", "2209999"}, {"email", "robots.buyer@example.jp"}, {"Completed", 1}});
    ComposedLetter again = desk.letter();
    // The recipient differs only in case and the subject only by a trailing apostrophe, which the
    // queue strips, so this matches the queued letter.
    again.recipient = QStringLiteral("Robots.Buyer@example.jp");
    again.subject = QStringLiteral("Kids vintage tin robots'");
    // Set so the test can show a refused letter leaves the flag as it was.
    again.pending.winning = true;

    EXPECT_FALSE(queue.set_bulk_mail(again, {}, QStringLiteral("robots.buyer@example.jp")));

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Duplicate email found not adding to the Bulk Mailing List"));
    EXPECT_TRUE(again.pending.winning);
    // Nothing new is written: one Bulk row, the first letter's two notes, and the covered auctions
    // still contacted and unpaid.
    EXPECT_EQ(count("select count(*) from Bulk"), 1);
    EXPECT_EQ(count("select count(*) from bulkstatuslog"), 2);
    EXPECT_EQ(count("select count(*) from seller where Contact = 1 and Payment = 0"), 2);
}

TEST_F(RobotsQueue, NoLetterComposedQueuesNothing)
{
    // A default letter, left uncomposed although it has a recipient and subject.
    ComposedLetter none;
    none.recipient = QStringLiteral("robots.buyer@example.jp");
    none.subject = QStringLiteral("Hello");

    EXPECT_FALSE(queue.set_bulk_mail(none, {true, true}, QStringLiteral("robots.buyer@example.jp")));

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("No letter to add to the Bulk Mailing List"));
    EXPECT_EQ(count("select count(*) from Bulk") + count("select count(*) from bulkstatuslog"), 0);
}

// A recipient holding a line break is never queued: sent, its lines would
// run together into another address.
TEST_F(RobotsQueue, ARecipientWithALineBreakIsNotQueued)
{
    ComposedLetter& letter = desk.letter();
    letter.recipient = QStringLiteral("robots.buyer@example.jp\r\nevil.example");

    EXPECT_FALSE(queue.set_bulk_mail(letter, {}, QStringLiteral("robots.buyer@example.jp")));

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Not adding to the Bulk Mailing List: the recipient holds a line break"));
    // The refusal is also shown once as a prompt titled Unable to Mail.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Unable to Mail"));
    EXPECT_TRUE(book.prompter.shown[0].text.contains(QStringLiteral("holds a line break"))) << book.prompter.shown[0].text.toStdString();
    EXPECT_EQ(count("select count(*) from Bulk") + count("select count(*) from bulkstatuslog"), 0);
    // Only the goods row, contacted beforehand, has Contact = 1; the covered auctions stay
    // untouched.
    EXPECT_EQ(count("select count(*) from seller where Contact = 1"), 1);
}

namespace {

// Four queued letters across two accounts, plus two Bulk rows that hold only feedback comments.
class QueuedInvoices : public testing::Test, public LetterBook {
protected:
    QueuedInvoices()
    {
        a5 = letter("harbourfinds", "Invoice 5", "a@example.org", 2);
        b5 = letter("harbourfinds", "Invoice 5", "b@example.org", 3);
        a6 = letter("harbourfinds", "Invoice 6", "a@example.org", 1);
        other = letter("harbourfinds2", "Invoice 7", "c@example.org", 2);
        add(QStringLiteral("Bulk"), {{"feedback_comment", "Lovely to deal with"}});
        add(QStringLiteral("Bulk"), {{"feedback_comment", "A pleasure"}});
    }

    // Adds a bulkmail row and the given number of notes pointing back at it through bulk_id. A
    // note's auction number is id * 10 + i, so its letter can be read off: id 2 with 3 notes gives
    // 20, 21, 22.
    qint64 letter(const char* account, const char* subject, const char* to, int notes)
    {
        const qint64 id = add(QStringLiteral("Bulk"), {{"emailtext", "Dear buyer"}, {"emailtext_to", to}, {"emailtext_subject", subject},
                                                       {"username", account}, {"site", "eBay"}, {"bulkmail", 1}});
        for (int i = 0; i < notes; ++i)
            add(QStringLiteral("bulkstatuslog"), {{"auction_number", QString::number(id * 10 + i)}, {"status_log_note", "note"},
                                                  {"auction_type", "Seller"}, {"emailtext_subject", subject}, {"emailto", to}, {"bulk_id", id}});
        return id;
    }

    // The auction numbers of all notes in insertion order, separated by spaces.
    QString notes() { return db().scalar("select group_concat(auction_number, ' ') from (select * from bulkstatuslog order by rowid)").toString(); }

    BulkQueue queue{book.context()};
    qint64 a5 = 0, b5 = 0, a6 = 0, other = 0;
};

}

// b5 shares its subject with a5, and a6 shares a5's recipient, so only a match on the letter's own
// id removes just b5's three notes.
TEST_F(QueuedInvoices, DeletingOneLetterDeletesExactlyItsNotes)
{
    queue.delete_letter(b5);

    EXPECT_EQ(notes(), QStringLiteral("%1 %2 %3 %4 %5").arg(a5 * 10).arg(a5 * 10 + 1).arg(a6 * 10).arg(other * 10).arg(other * 10 + 1));
    // Left are a5 and a6; the other account's letter and the comment-only rows are never listed.
    EXPECT_EQ(queue.queued_letters().size(), 2u);
}

TEST_F(QueuedInvoices, DeleteAllKeepsOtherAccountsAndSavedComments)
{
    // Answering No keeps all three letters and returns false.
    book.prompter.answers = {core::PromptAnswer::No};
    EXPECT_FALSE(queue.delete_all());
    EXPECT_EQ(queue.queued_letters().size(), 3u);

    book.prompter.answers = {core::PromptAnswer::Yes};
    EXPECT_TRUE(queue.delete_all());

    EXPECT_EQ(book.prompter.shown.back().text, QStringLiteral("Delete all bulk mail?"));
    EXPECT_EQ(book.prompter.shown.back().title, QStringLiteral("Delete Mail"));
    EXPECT_TRUE(queue.queued_letters().empty());
    // Only the other account's notes survive.
    EXPECT_EQ(notes(), QStringLiteral("%1 %2").arg(other * 10).arg(other * 10 + 1));
    EXPECT_EQ(db().scalar("select count(*) from Bulk where username = 'harbourfinds2'").toInt(), 1);
    // Expected in alphabetical order, not in the order the comment rows were added.
    EXPECT_EQ(core::saved_feedback_comments(book.context()), (QStringList{"A pleasure", "Lovely to deal with"}));
}
