#include "letter_roads.h"

#include "support/book_lock.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
const QString own_address = QStringLiteral("sales@harbourfinds.test");
const QString buyer = QStringLiteral("lampe.kaeufer@example.de");
using test::delivered_to;
using test::send_again_question;

enum class Road { send_now, bulk };
enum class Fault { answer_lost_then_no, answer_lost_then_yes, copy_refused };

struct RoadCase {
    const char* name;
    Road road;
    Fault fault;
};

// The window main composes over one ended sale whose winning-bid letter is
// due, its mail going to an SMTP server on loopback.
template <class Base>
class LetterWindow : public Base {
protected:
    LetterWindow()
    {
        test::start_book(book, account);
        test::hold_due_letters(
            book, account, own_address, peer.smtp_server(),
            {{QStringLiteral("110000000001"),
              QStringLiteral("Jugendstil Messinglampe mit geätztem Glasschirm, restauriert, voll funktionsfähig, 1910"), buyer,
              QStringLiteral("lampenfreund"), 240000}});
        test::open_on_all_auctions(composed, account);
    }

    core::AppContext& ctx() { return book.context(); }
    template <class W>
    W& w(const char* name)
    {
        return composed.w<W>(QLatin1String(name));
    }
    qint64 queued() { return test::queued_letters(book.db()); }
    QVariant sale(const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = '110000000001'").arg(QLatin1String(field)));
    }
    std::vector<test::ScriptedPrompter::Shown> questions() const { return test::shown_with(book.prompter, core::PromptIcon::Question); }
    QString critical_text() const
    {
        const auto boxes = test::shown_with(book.prompter, core::PromptIcon::Critical);
        return boxes.empty() ? QString() : boxes.front().text;
    }

    test::TempBook book;
    test::MailPeer peer{{nullptr, {}, {}}};
    test::ComposedWindow composed{ctx()};
};

// "Send CC to myself" ticked, sent by Send Now or by a bulk run.
class LetterAnswerRoads : public LetterWindow<::testing::TestWithParam<RoadCase>> {
protected:
    // F8 shows the letter; for the bulk road it goes into the queue.
    void write_letter()
    {
        ASSERT_NO_FATAL_FAILURE(test::write_letter_with_copy(composed, buyer));
        if (GetParam().road == Road::bulk) {
            test::press_bulk_mail_send(composed);
            ASSERT_EQ(queued(), 1);
        }
    }
    // The command the seller presses to send it.
    void press_send()
    {
        if (GetParam().road == Road::send_now)
            test::press_send_now(composed);
        else
            test::press_send_bulk_mail_now(composed);
    }
};

// A letter whose answer was lost is never sent again without a question (No
// records it as sent, Yes sends it once more); a refused copy address never
// stops the buyer's letter, which is recorded as sent, the seller told why
// the copy did not go.
TEST_P(LetterAnswerRoads, OneDeliveryOrAQuestionAndACopyNeverStopsTheLetter)
{
    const RoadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(write_letter());
    book.prompter.shown.clear();

    if (c.fault == Fault::copy_refused) {
        peer.refuse_recipient(own_address);
        press_send();
        ASSERT_EQ(peer.messages().size(), 1);
        EXPECT_TRUE(peer.messages().at(0).contains("\r\nTo: " + buyer.toUtf8() + "\r\n"));
        // The letter went in its own transaction, the copy tried after it.
        const QStringList events = peer.events();
        const auto rcpt_buyer = events.indexOf(QStringLiteral("smtp rcpt ") + buyer);
        const auto data = events.indexOf(QStringLiteral("smtp data 1 tls=0"));
        const auto rcpt_own = events.indexOf(QStringLiteral("smtp rcpt ") + own_address);
        EXPECT_TRUE(rcpt_buyer >= 0 && rcpt_buyer < data && data < rcpt_own) << events.join('|').toStdString();
        const QString said = critical_text();
        EXPECT_TRUE(said.contains(c.road == Road::send_now ? QStringLiteral("The copy to yourself could not be sent: ")
                                                           : QStringLiteral("The letter to ") + buyer
                                                                 + QStringLiteral(" went and is recorded as sent, but its copy to yourself did not go.")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("550 no such user"))) << said.toStdString();
        EXPECT_FALSE(said.startsWith(QStringLiteral("POP3/SMTP mail error"))) << said.toStdString();
        EXPECT_EQ(sale("Contact").toInt(), 1);
        EXPECT_EQ(sale("status_log").toString().count(QStringLiteral("Winning Bidder")), 1) << sale("status_log").toString().toStdString();
        EXPECT_EQ(queued(), 0);
        EXPECT_TRUE(questions().empty());
        return;
    }

    peer.drop_after_data_for(buyer);
    press_send();
    ASSERT_EQ(peer.messages().size(), 1);
    // No copy says that a letter went whose answer never came.
    EXPECT_EQ(delivered_to(peer, own_address), 0);
    EXPECT_TRUE(critical_text().contains(QStringLiteral("may have"))) << critical_text().toStdString();
    EXPECT_TRUE(sale("status_log").toString().isEmpty());
    EXPECT_EQ(queued(), c.road == Road::bulk ? 1 : 0);
    EXPECT_TRUE(questions().empty());

    // The server answers again; the same letter is sent once more.
    peer.drop_after_data_for({});
    book.prompter.shown.clear();
    const bool again = c.fault == Fault::answer_lost_then_yes;
    book.prompter.answers = {again ? core::PromptAnswer::Yes : core::PromptAnswer::No};
    press_send();
    const auto asked = questions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.startsWith(send_again_question)) << asked[0].text.toStdString();
    EXPECT_EQ(asked[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(delivered_to(peer, buyer), again ? 2 : 1);
    EXPECT_EQ(delivered_to(peer, own_address), again ? 1 : 0);
    EXPECT_EQ(sale("Contact").toInt(), 1);
    EXPECT_EQ(sale("status_log").toString().count(QStringLiteral("Winning Bidder")), 1) << sale("status_log").toString().toStdString();
    EXPECT_EQ(queued(), 0);
    EXPECT_TRUE(critical_text().isEmpty()) << critical_text().toStdString();

    // Recorded: a later send asks nothing more.
    if (c.road == Road::send_now) {
        EXPECT_TRUE(sale("letter_unanswered").isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, LetterAnswerRoads,
                         ::testing::Values(RoadCase{"send_now_answer_lost_no", Road::send_now, Fault::answer_lost_then_no},
                                           RoadCase{"send_now_answer_lost_yes", Road::send_now, Fault::answer_lost_then_yes},
                                           RoadCase{"send_now_copy_refused", Road::send_now, Fault::copy_refused},
                                           RoadCase{"bulk_answer_lost_no", Road::bulk, Fault::answer_lost_then_no},
                                           RoadCase{"bulk_answer_lost_yes", Road::bulk, Fault::answer_lost_then_yes},
                                           RoadCase{"bulk_copy_refused", Road::bulk, Fault::copy_refused}),
                         [](const auto& info) { return std::string(info.param.name); });

using LetterPage = LetterWindow<::testing::Test>;

// Email (F8) shows the current auction's letter even when the Bulk Emailing
// sub-page was the last one shown; the queue only when it is asked for.
TEST_F(LetterPage, EmailShowsTheLetterNotTheQueueLastShown)
{
    QTest::keyClick(&composed.window, Qt::Key_F8);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    auto& tabs = w<QTabWidget>("SSTab3");
    EXPECT_EQ(tabs.currentIndex(), 0);
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(1).center());
    ASSERT_EQ(tabs.currentIndex(), 1);
    composed.window.set_current_page(mainwindow::list_page);

    QTest::keyClick(&composed.window, Qt::Key_F8);

    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(w<QLineEdit>("emailletter_txt_1").text(), buyer);
    EXPECT_FALSE(w<QLineEdit>("emailletter_txt_3").text().isEmpty());
}

// A letter of no stage (a reply) whose note the book would not take is told
// what is true of it: recorded as sent, and still offered.
TEST_F(LetterPage, ALetterOfNoStageWhoseNoteWaitsIsNotSaidToBeWithdrawn)
{
    QTest::keyClick(&composed.window, Qt::Key_F8);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    QTest::mouseClick(&w<QPushButton>("other_letters_btn_1"), Qt::LeftButton);
    ASSERT_EQ(w<QLineEdit>("emailletter_txt_1").text(), buyer);
    book.prompter.shown.clear();
    {
        test::HeldBookLock other(book.path());
        test::press_send_now(composed);
    }

    ASSERT_EQ(peer.messages().size(), 1);
    const QString said = critical_text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Mail sent, but the auction status could not be updated: "))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("not offered again"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("This letter is still offered: do not send it again."))) << said.toStdString();
}

}
