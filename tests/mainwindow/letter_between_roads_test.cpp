#include "letter_roads.h"
#include "seller_window.h"

#include "support/book_lock.h"
#include "support/started_again.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <memory>
#include <optional>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("lanternehaus");
const QString own_address = QStringLiteral("verkauf@lanternehaus.test");
using test::delivered_to;
using test::send_again_question;

struct Sale {
    QString item;
    QString buyer;
    QString title;
};
const Sale sales[] = {
    {QStringLiteral("110000000011"), QStringLiteral("late3@example.de"), QStringLiteral("Petroleumlampe aus Messing, um 1900")},
    {QStringLiteral("110000000012"), QStringLiteral("sammler.k@example.de"), QStringLiteral("Sturmlaterne Feuerhand 276, verzinkt")},
    {QStringLiteral("110000000013"), QStringLiteral("m.weber@example.at"), QStringLiteral("Tischleuchte Bauhaus-Stil, Opalglas")},
};

// How the first letter reaches the queue: sent with Send Now first (its
// answer lost, or its copy refused), then queued with Bulk Mail Send; or
// queued from the start and sent by Send Bulk Mail Now.
enum class Road { send_now_then_bulk, bulk };
// What goes wrong with the first letter: the server keeps it but its answer
// never comes; the server refuses the copy to self of every letter; the
// answer is lost while another program holds the book, so the attempt can
// only be kept beside the book (and the program is started again).
enum class Fault { answer_lost, copy_refused, book_busy };

struct Case {
    const char* name;
    Road road;
    Fault fault;
};

// The window main composes over three ended sales whose winning-bid letters
// are due, each going with "Send CC to myself" to a real SMTP server on
// loopback; restart() starts the program again over the same book.
class LetterBetweenRoads : public ::testing::TestWithParam<Case> {
protected:
    LetterBetweenRoads()
    {
        test::start_book(book, account, QLocale(QLocale::German, QLocale::Germany));
        std::vector<test::DueLetter> due;
        for (const Sale& s : sales)
            due.push_back({s.item, s.title, s.buyer, s.buyer.section(QLatin1Char('@'), 0, 0), 185000});
        test::hold_due_letters(book, account, own_address, peer.smtp_server(), due);
        open_window(book.context());
    }

    core::AppContext& ctx() { return restarted ? *restarted : book.context(); }
    template <class W>
    W& w(const char* name)
    {
        return composed->w<W>(QLatin1String(name));
    }

    void open_window(core::AppContext& context)
    {
        composed.emplace(context);
        composed->window.resize(1366, 768);
        test::open_on_all_auctions(*composed, account);
    }
    // The program ends and starts again: what it held in memory is gone.
    void restart()
    {
        composed.reset();
        restarted.reset();
        restarted = test::started_again(book);
        open_window(*restarted);
    }

    // The sale's row clicked, F8, and "Send CC to myself" ticked.
    void write_letter(const Sale& sale)
    {
        const qint64 rowid =
            ctx().db_main.scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = ?"), {sale.item}).toLongLong();
        ASSERT_NO_FATAL_FAILURE(test::click_seller_row(composed->window, rowid));
        ASSERT_NO_FATAL_FAILURE(test::write_letter_with_copy(*composed, sale.buyer));
    }
    void send_now() { test::press_send_now(*composed); }
    void bulk_mail_send()
    {
        const qint64 before = queued();
        test::press_bulk_mail_send(*composed);
        ASSERT_EQ(queued(), before + 1) << ctx().status_bar.status().toStdString();
    }
    void send_bulk_mail_now() { test::press_send_bulk_mail_now(*composed); }

    qint64 queued() { return test::queued_letters(ctx().db_main); }
    QVariant sale(const Sale& s, const char* field)
    {
        return ctx().db_main.scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = ?").arg(QLatin1String(field)), {s.item});
    }
    QVariant first_letter_mark()
    {
        return ctx().db_main.scalar(QStringLiteral("SELECT send_unanswered FROM Bulk WHERE emailtext_to = ?"), {sales[0].buyer});
    }
    QString kept_beside() const { return book.path() + QStringLiteral(".may-have-gone"); }
    std::vector<test::ScriptedPrompter::Shown> shown(core::PromptIcon icon) const { return test::shown_with(book.prompter, icon); }

    test::TempBook book;
    test::MailPeer peer{{nullptr, {}, {}}};
    std::unique_ptr<core::AppContext> restarted;
    std::optional<test::ComposedWindow> composed;
};

// Whichever road the first letter takes after a lost answer, it reaches the
// buyer once, or a question comes before it goes again (No records it as
// sent); a refused copy to self never stops a run: every queued letter goes
// in one run, and one box names the copies that did not.
TEST_P(LetterBetweenRoads, OneDeliveryOrAQuestionAndEveryQueuedLetterGoesInOneRun)
{
    const Case& c = GetParam();
    const Sale& first = sales[0];
    const bool bulk = c.road == Road::bulk;
    if (c.fault == Fault::copy_refused)
        peer.refuse_recipient(own_address);
    else
        peer.drop_after_data_for(first.buyer);

    // The first sending: Send Now of the first letter, or a run over all three.
    for (const Sale& s : sales) {
        ASSERT_NO_FATAL_FAILURE(write_letter(s));
        if (!bulk)
            break;
        ASSERT_NO_FATAL_FAILURE(bulk_mail_send());
    }
    book.prompter.shown.clear();
    {
        std::optional<test::HeldBookLock> other;
        if (c.fault == Fault::book_busy)
            other.emplace(book.path());
        bulk ? send_bulk_mail_now() : send_now();
    }
    EXPECT_EQ(delivered_to(peer, first.buyer), 1);
    auto boxes = shown(core::PromptIcon::Critical);
    ASSERT_EQ(boxes.size(), 1u);
    if (c.fault == Fault::copy_refused) {
        // Every letter went; one box names every copy that did not, with its cause.
        const std::vector<Sale> copied = bulk ? std::vector<Sale>{sales[0], sales[1], sales[2]} : std::vector<Sale>{sales[0]};
        const QString said = boxes[0].text;
        // The cause said once, however many copies it stopped.
        EXPECT_EQ(int(said.count(QStringLiteral("550 no such user"))), 1) << said.toStdString();
        for (const Sale& s : copied) {
            EXPECT_EQ(delivered_to(peer, s.buyer), 1) << s.buyer.toStdString();
            EXPECT_TRUE(said.contains(s.buyer)) << said.toStdString();
            EXPECT_EQ(sale(s, "Contact").toInt(), 1) << s.buyer.toStdString();
            EXPECT_EQ(sale(s, "status_log").toString().count(QStringLiteral("Winning Bidder")), 1) << s.buyer.toStdString();
        }
        EXPECT_EQ(queued(), 0);
        EXPECT_TRUE(shown(core::PromptIcon::Question).empty());
        if (bulk) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("The letters to %1, %2, %3 went and are recorded as sent, but their copies to "
                                                       "yourself did not go.\n")
                                            .arg(sales[0].buyer, sales[1].buyer, sales[2].buyer)))
                << said.toStdString();
            return;
        }
        EXPECT_TRUE(said.contains(QStringLiteral("The copy to yourself could not be sent: "))) << said.toStdString();
    } else {
        const QString said = boxes[0].text;
        EXPECT_TRUE(said.contains(QStringLiteral("may have"))) << said.toStdString();
        EXPECT_EQ(delivered_to(peer, own_address), 0) << "no copy says that a letter went whose answer never came";
        EXPECT_EQ(queued(), bulk ? 3 : 0);
        // A busy book could not take the attempt: it waits beside the book.
        EXPECT_EQ(QFile::exists(kept_beside()), c.fault == Fault::book_busy);
        if (bulk)
            EXPECT_EQ(first_letter_mark().toInt(), c.fault == Fault::book_busy ? 0 : 1);
        else
            EXPECT_EQ(sale(first, "letter_unanswered").isNull(), c.fault == Fault::book_busy);
    }

    if (c.fault == Fault::book_busy) {
        restart();
        if (!bulk) {
            ASSERT_NO_FATAL_FAILURE(write_letter(first));
        }
    }
    if (!bulk) {
        // The seller queues it instead of sending it again, and the two others.
        if (c.fault != Fault::copy_refused) {
            composed->window.set_current_page(mainwindow::email_page);
            ASSERT_NO_FATAL_FAILURE(bulk_mail_send());
            // The attempt went with the letter into the queue.
            EXPECT_EQ(first_letter_mark().toInt(), 1);
            EXPECT_TRUE(sale(first, "letter_unanswered").isNull());
            EXPECT_FALSE(QFile::exists(kept_beside()));
        }
        for (const Sale& s : {sales[1], sales[2]}) {
            ASSERT_NO_FATAL_FAILURE(write_letter(s));
            ASSERT_NO_FATAL_FAILURE(bulk_mail_send());
        }
    }

    // The server answers again; the seller sends the queue, and answers No
    // to a question.
    peer.drop_after_data_for({});
    book.prompter.shown.clear();
    book.prompter.answers = {core::PromptAnswer::No};
    send_bulk_mail_now();

    EXPECT_EQ(queued(), 0) << "every queued letter went in one run";
    for (const Sale& s : sales) {
        EXPECT_EQ(delivered_to(peer, s.buyer), 1) << s.buyer.toStdString();
        EXPECT_EQ(sale(s, "Contact").toInt(), 1) << s.buyer.toStdString();
        EXPECT_EQ(sale(s, "status_log").toString().count(QStringLiteral("Winning Bidder")), 1) << s.buyer.toStdString();
        EXPECT_TRUE(sale(s, "letter_unanswered").isNull()) << s.buyer.toStdString();
    }
    EXPECT_FALSE(QFile::exists(kept_beside()));
    const auto asked = shown(core::PromptIcon::Question);
    boxes = shown(core::PromptIcon::Critical);
    if (c.fault == Fault::copy_refused) {
        EXPECT_TRUE(asked.empty());
        ASSERT_EQ(boxes.size(), 1u);
        const QString said = boxes[0].text;
        EXPECT_EQ(int(said.count(QStringLiteral("550 no such user"))), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(sales[1].buyer) && said.contains(sales[2].buyer)) << said.toStdString();
        EXPECT_EQ(delivered_to(peer, own_address), 0);
        return;
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.startsWith(send_again_question)) << asked[0].text.toStdString();
    EXPECT_TRUE(asked[0].text.contains(first.buyer)) << asked[0].text.toStdString();
    EXPECT_EQ(asked[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    // The status ends on the letters after it, and says which was recorded
    // rather than sent.
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Mail sent successfully to %1. Recorded as sent, not sent again: %2.")
                                             .arg(sales[2].buyer, first.buyer));
    EXPECT_EQ(delivered_to(peer, own_address), 2) << "the copies of the two letters that went";
}

INSTANTIATE_TEST_SUITE_P(Roads, LetterBetweenRoads,
                         ::testing::Values(Case{"send_now_then_bulk_answer_lost", Road::send_now_then_bulk, Fault::answer_lost},
                                           Case{"send_now_then_bulk_copy_refused", Road::send_now_then_bulk, Fault::copy_refused},
                                           Case{"send_now_then_bulk_book_busy", Road::send_now_then_bulk, Fault::book_busy},
                                           Case{"bulk_answer_lost", Road::bulk, Fault::answer_lost},
                                           Case{"bulk_copy_refused", Road::bulk, Fault::copy_refused},
                                           Case{"bulk_book_busy", Road::bulk, Fault::book_busy}),
                         [](const auto& info) { return std::string(info.param.name); });

}
