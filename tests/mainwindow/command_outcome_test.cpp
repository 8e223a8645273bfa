#include "letter_roads.h"

#include "support/book_lock.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <optional>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");

// The window main composes over one ended sale whose winning-bid letter is
// due, its mail going to an SMTP server on loopback.
class CommandOutcome : public ::testing::Test {
protected:
    CommandOutcome()
    {
        test::start_book(book, account);
        test::hold_due_letters(
            book, account, QStringLiteral("sales@harbourfinds.test"), peer.smtp_server(),
            {{QStringLiteral("110000000001"),
              QStringLiteral("Jugendstil Messinglampe mit geätztem Glasschirm, restauriert, voll funktionsfähig, 1910"),
              QStringLiteral("lampe.kaeufer@example.de"), QStringLiteral("lampenfreund"), 240000}});
        test::open_on_all_auctions(composed, account, mainwindow::auction_details_page);
    }

    core::AppContext& ctx() { return book.context(); }
    template <class W>
    W& w(const char* name)
    {
        return composed.w<W>(QLatin1String(name));
    }
    void click_send_now() { test::press_send_now(composed); }
    QVariant sale(const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = '110000000001'").arg(QLatin1String(field)));
    }

    test::TempBook book;
    test::MailPeer peer{{nullptr, {}, {}}};
    test::ComposedWindow composed{ctx()};
};

// The letter reaches the server, then another program holds the book past
// its wait: the seller is told once, in a box, that the letter went and the
// sale was not noted, and the list page that Send Now returns to leaves that
// text on the status bar.
TEST_F(CommandOutcome, ALetterSentWhoseStatusCouldNotBeWrittenIsSaidOnceOverThePageRefresh)
{
    QTest::mouseClick(&w<QPushButton>("send_winning_bid_letter_chk"), Qt::LeftButton);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    book.prompter.shown.clear();
    {
        test::OtherProgramLock other(book.path(), std::chrono::milliseconds(9000));
        click_send_now();
    }

    EXPECT_EQ(peer.messages().size(), 1);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    const auto& box = book.prompter.shown[0];
    EXPECT_EQ(box.icon, core::PromptIcon::Critical);
    EXPECT_EQ(box.title, QStringLiteral("Send Now"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Mail sent, but the auction status could not be updated: "))) << box.text.toStdString();
    // The cause closes its sentence with a full stop.
    EXPECT_TRUE(box.text.contains(QStringLiteral("could not be updated: the book is in use by another program.\n"))) << box.text.toStdString();
    EXPECT_EQ(book.status_bar.status(), box.text);
    EXPECT_EQ(composed.window.current_page(), mainwindow::list_page);
    EXPECT_EQ(sale("Contact").toInt(), 0);
    EXPECT_TRUE(sale("status_log").toString().isEmpty());
}


// The letter went while another program held the book. While it still holds
// it, F8 does not offer the letter again but says when it went, and Send Now
// sends nothing; once the book is free, the next F8 writes the waiting
// status and the winning letter is no longer due.
TEST_F(CommandOutcome, ALetterThatWentIsNeverOfferedAgainAndItsStatusIsWrittenLater)
{
    QTest::mouseClick(&w<QPushButton>("send_winning_bid_letter_chk"), Qt::LeftButton);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    const QString winning_subject = w<QLineEdit>("emailletter_txt_3").text();
    ASSERT_FALSE(winning_subject.isEmpty());
    book.prompter.shown.clear();
    std::optional<test::HeldBookLock> other(std::in_place, book.path());
    click_send_now();
    ASSERT_EQ(peer.messages().size(), 1);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.startsWith(QStringLiteral("Mail sent, but the auction status could not be updated: ")));
    book.prompter.shown.clear();

    QTest::keyClick(&composed.window, Qt::Key_F8);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    EXPECT_NE(w<QLineEdit>("emailletter_txt_3").text(), winning_subject);
    EXPECT_TRUE(w<QLineEdit>("emailletter_txt_1").text().isEmpty());
    ASSERT_FALSE(book.prompter.shown.empty());
    const auto& said = book.prompter.shown.back();
    EXPECT_EQ(said.title, QStringLiteral("Letter Already Sent"));
    EXPECT_TRUE(said.text.contains(QStringLiteral("lampe.kaeufer@example.de"))) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(QStringLiteral(" was sent on "))) << said.text.toStdString();
    click_send_now();
    EXPECT_EQ(peer.messages().size(), 1);

    other.reset();
    book.prompter.shown.clear();
    composed.window.set_current_page(mainwindow::list_page);
    QTest::keyClick(&composed.window, Qt::Key_F8);
    EXPECT_EQ(sale("Contact").toInt(), 1);
    EXPECT_EQ(sale("status_log").toString().count(QStringLiteral("Winning Bidder")), 1) << sale("status_log").toString().toStdString();
    EXPECT_NE(w<QLineEdit>("emailletter_txt_3").text(), winning_subject);
    EXPECT_EQ(peer.messages().size(), 1);
}

}
