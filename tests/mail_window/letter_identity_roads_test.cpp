#include "mail_roads.h"

#include "support/book_lock.h"

#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace gavelry;
using namespace gavelry::test::roads;

namespace {

// How the two letters meet: the first queued, the second sent by Send Now;
// the first sent by Send Now, the second queued; the first's answer lost by
// Send Now, the second sent by Send Now; the first delivered by a run that
// could not take it out of the queue (the book was busy), the second sent by
// Send Now, with or without the Bulk Mailing List opened between, first while
// the book is still busy, then once it is free; both sent by Send Now while
// another program holds the book.
enum class Road {
    queued_then_send_now,
    send_now_then_queued,
    lost_then_new,
    run_busy_then_send_now,
    run_busy_then_list_then_send_now,
    send_now_busy_twice
};
// How the second letter differs from the first.
enum class Differs { nothing, subject, text };

struct Case {
    std::string name;
    Road road;
    Differs differs;
};

std::vector<Case> cases()
{
    const std::pair<Road, const char*> roads[] = {{Road::queued_then_send_now, "queued_then_send_now"},
                                                  {Road::send_now_then_queued, "send_now_then_queued"},
                                                  {Road::lost_then_new, "lost_then_new"},
                                                  {Road::run_busy_then_send_now, "run_busy_then_send_now"},
                                                  {Road::run_busy_then_list_then_send_now, "run_busy_then_list_then_send_now"},
                                                  {Road::send_now_busy_twice, "send_now_busy_twice"}};
    const std::pair<Differs, const char*> differences[] = {
        {Differs::nothing, "same"}, {Differs::subject, "other_subject"}, {Differs::text, "other_text"}};
    std::vector<Case> out;
    for (const auto& [road, road_name] : roads)
        for (const auto& [differs, differs_name] : differences)
            out.push_back({std::string(road_name) + "_" + differs_name, road, differs});
    return out;
}

// A reply the seller writes: its subject (empty keeps the one composed, which
// holds an apostrophe the queue takes out) and the words typed into it.
struct Reply {
    QString subject;
    QString words;
};

const QString first_words = QStringLiteral("Bonjour, la lampe part demain matin en colissimo.");

Reply first_reply(Differs d)
{
    // Subjects alone tell these apart: neither has words of its own.
    if (d == Differs::subject)
        return {QStringLiteral("Votre colis part lundi"), {}};
    return {{}, first_words};
}

Reply second_reply(Differs d)
{
    switch (d) {
    case Differs::nothing:
        return {{}, first_words};
    case Differs::subject:
        return {QStringLiteral("Merci de confirmer votre adresse"), {}};
    case Differs::text:
        return {{}, QStringLiteral("Bonjour, le colis est parti ce matin, voici le suivi : 8R01234567890.")};
    }
    return {};
}

class LetterIdentityRoads : public MailRoads, public ::testing::WithParamInterface<Case> {
protected:
    LetterIdentityRoads() { prepare(Letter::reply, false); }

    void write(const Reply& reply)
    {
        ASSERT_NO_FATAL_FAILURE(write_letter(reply.words));
        if (reply.subject.isEmpty())
            return;
        auto& subject = win().w<QLineEdit>("emailletter_txt_3");
        QTest::mouseClick(&subject, Qt::LeftButton);
        QTest::keyClick(&subject, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&subject, reply.subject);
        ASSERT_EQ(subject.text(), reply.subject);
    }
    void press_bulk_mail_send() { click_action(win().w<QToolBar>("ctToolBar4"), 1); }
    int notes() { return int(sale("status_log").toString().count(note_of_letter())); }
    std::vector<test::ScriptedPrompter::Shown> questions() const { return shown_with(core::PromptIcon::Question); }
    QString sent_beside() const { return book.path() + QStringLiteral(".sent-letters"); }
    // The seller leaves the Bulk Emailing sub-page and clicks its tab again.
    void open_list_again()
    {
        QTabBar& tabs = *win().w<QTabWidget>("SSTab3").tabBar();
        ASSERT_EQ(tabs.currentIndex(), 1);
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
        ASSERT_EQ(tabs.currentIndex(), 1);
    }
    int list_rows() { return win().w<QTableView>("TDBGrid1").model()->rowCount(); }
};

const QString sent_already = QStringLiteral("This letter has already been sent. Send it again?");

// Two letters to one buyer about one sale are one letter only when kind,
// recipient, subject and text agree: the same letter reaches the buyer once
// (or after a question, No the default), two letters reach them once each,
// whichever roads they take; the queue, the notes and the marks end right.
TEST_P(LetterIdentityRoads, EachLetterReachesTheBuyerOnce)
{
    const Case& c = GetParam();
    const bool same = c.differs == Differs::nothing;
    const int letters = same ? 1 : 2;

    // The first letter.
    ASSERT_NO_FATAL_FAILURE(write(first_reply(c.differs)));
    std::optional<test::HeldBookLock> other;
    switch (c.road) {
    case Road::queued_then_send_now:
        ASSERT_NO_FATAL_FAILURE(bulk_mail_send());
        break;
    case Road::send_now_then_queued:
        send_now();
        break;
    case Road::lost_then_new:
        peer.drop_after_data_for(buyer);
        send_now();
        ASSERT_EQ(shown_with(core::PromptIcon::Critical).size(), 1u);
        peer.drop_after_data_for({});
        break;
    case Road::run_busy_then_send_now:
    case Road::run_busy_then_list_then_send_now: {
        ASSERT_NO_FATAL_FAILURE(bulk_mail_send());
        const bool list = c.road == Road::run_busy_then_list_then_send_now;
        {
            test::HeldBookLock other(book.path());
            send_bulk_mail_now();
            if (list) {
                // The list opened again while the book is still busy: the
                // letter went, so it is not shown as waiting.
                ASSERT_NO_FATAL_FAILURE(open_list_again());
                EXPECT_EQ(list_rows(), 0);
            }
        }
        const auto told = shown_with(core::PromptIcon::Critical);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.contains(QStringLiteral("recorded as sent beside the book"))) << told[0].text.toStdString();
        // It went, but the book could not take it out of the queue.
        EXPECT_EQ(queued(), 1);
        EXPECT_TRUE(QFile::exists(sent_beside()));
        if (list) {
            // Once the book is free, reading the list records it as sent.
            click_action(win().w<QToolBar>("ctToolBar7"), 1);
            EXPECT_EQ(list_rows(), 0);
            EXPECT_EQ(queued(), 0);
            EXPECT_FALSE(sale("letter_sent").isNull());
            EXPECT_FALSE(QFile::exists(sent_beside()));
            EXPECT_EQ(shown_with(core::PromptIcon::Critical).size(), 1u);
        }
        break;
    }
    case Road::send_now_busy_twice:
        other.emplace(book.path());
        send_now();
        ASSERT_EQ(shown_with(core::PromptIcon::Critical).size(), 1u);
        break;
    }
    ASSERT_EQ(delivered(), c.road == Road::queued_then_send_now ? 0 : 1);

    // The second letter; No to any question.
    ASSERT_NO_FATAL_FAILURE(write(second_reply(c.differs)));
    book.prompter.shown.clear();
    book.prompter.answers = {core::PromptAnswer::No};
    if (c.road == Road::send_now_then_queued)
        press_bulk_mail_send();
    else
        send_now();
    other.reset();

    const auto asked = questions();
    // Another letter sent while the book is busy is told so again.
    EXPECT_EQ(shown_with(core::PromptIcon::Critical).size(), c.road == Road::send_now_busy_twice && !same ? 1u : 0u);
    if (!same || c.road == Road::queued_then_send_now) {
        // Another letter goes without a question; Send Now of a queued one settles its copy.
        EXPECT_TRUE(asked.empty()) << asked.front().text.toStdString();
    } else {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, c.road == Road::lost_then_new ? send_again : sent_already);
        EXPECT_EQ(asked[0].buttons, core::PromptButtons::YesNoDefaultNo);
    }
    switch (c.road) {
    case Road::queued_then_send_now:
        EXPECT_EQ(delivered(), 1);
        // The queued copy of the same letter is settled by Send Now; another stays.
        EXPECT_EQ(queued(), same ? 0 : 1);
        EXPECT_EQ(notes(), 1);
        break;
    case Road::send_now_then_queued:
        EXPECT_EQ(queued(), same ? 0 : 1);
        if (same) {
            EXPECT_EQ(ctx().status_bar.status(),
                      QStringLiteral("Not adding to the Bulk Mailing List: the letter to %1 has already been sent.").arg(buyer));
        }
        break;
    case Road::lost_then_new:
        EXPECT_EQ(delivered(), letters);
        EXPECT_EQ(notes(), 1);
        // The lost letter keeps its attempt until it is decided.
        EXPECT_EQ(sale("letter_unanswered").isNull(), same);
        break;
    case Road::run_busy_then_send_now:
    case Road::run_busy_then_list_then_send_now:
    case Road::send_now_busy_twice:
        EXPECT_EQ(delivered(), letters);
        if (same) {
            EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Not sent again: the letter to %1 has already been sent.").arg(buyer));
        }
        break;
    }

    // The run sends what waits and writes what an earlier run could not;
    // a second run finds nothing.
    for (int pass = 0; pass < 2; ++pass) {
        book.prompter.shown.clear();
        send_bulk_mail_now();
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().text.toStdString();
    }
    EXPECT_EQ(delivered(), letters) << "one delivery per letter";
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(notes(), c.road == Road::lost_then_new ? 1 : letters) << sale("status_log").toString().toStdString();
    EXPECT_EQ(sale("letter_unanswered").isNull(), same || c.road != Road::lost_then_new);
    EXPECT_FALSE(sale("letter_sent").isNull());
    EXPECT_FALSE(QFile::exists(kept_beside()));
    EXPECT_FALSE(QFile::exists(sent_beside()));
}

INSTANTIATE_TEST_SUITE_P(Roads, LetterIdentityRoads, ::testing::ValuesIn(cases()), [](const auto& info) { return info.param.name; });

}
