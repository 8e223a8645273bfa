#include "mail_roads.h"

#include "support/book_lock.h"

#include <QFile>

using namespace gavelry;
using namespace gavelry::test::roads;

namespace {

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
