/*
 * Drives the Send Now action of the mail window's toolbar and checks what it launches, the status
 * it reports and the page it leaves on screen. The first test fills the letter boxes by hand,
 * triggers the action and compares the mailto command that the recording mail program receives. It
 * also checks that the list stays as it was. The second test checks where the toolbar sits inside
 * the mail page.
 */
#include "mail/widgets/send_now_wiring.h"

#include "letters/widgets/mail_page.h"
#include "mail_window.h"
#include "support/mail_peer.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

using SendNowWiring = test::MailWindowTest;

TEST_F(SendNowWiring, SendsTheLetterAsTheBoxesShowItAndReturnsToTheList)
{
    book.db().execute(QStringLiteral("UPDATE setup SET mapi_compliant = 1"));
    // Records the arguments of each launch, so the command built by the send can be compared
    // whole.
    test::RecordingMailProgram program(book.folder());
    // Two completed listings for the account; after the send the list must still hold both.
    for (const auto& [item, end] : {std::pair{"4410925", "2026-12-01 10:00:00"}, std::pair{"4410999", "2026-12-10 10:00:00"}})
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, email, Completed, \"End\") "
                                         "VALUES (?, 'harbourfinds', 'eBay', 'kettle@example.net', 1, ?)"),
                          {QLatin1String(item), QLatin1String(end)});
    open(6);
    // Taken before the send, so the test can show that sending does not move the list's current
    // auction.
    const QString current = window.auction_views().seller().value(QStringLiteral("item")).toString();

    letter().letter_items = {QStringLiteral("4410925"), QString()};
    w<QPlainTextEdit>(QStringLiteral("emailletter_txt_0")).setPlainText(QStringLiteral("Edited body"));
    w<QLineEdit>(QStringLiteral("emailletter_txt_1")).setText(QStringLiteral("kettle@example.net"));
    w<QLineEdit>(QStringLiteral("emailletter_txt_3")).setText(QStringLiteral("Kettle"));
    w<QCheckBox>(QStringLiteral("check1_0")).setChecked(true);

    auto& toolbar = w<QToolBar>(QStringLiteral("ctToolBar4"));
    ASSERT_EQ(toolbar.actions().size(), 2);
    EXPECT_EQ(toolbar.actions()[0]->text(), QStringLiteral("Send Now"));
    EXPECT_EQ(toolbar.actions()[0]->toolTip(), QStringLiteral("Send Mail Now"));
    toolbar.actions()[0]->trigger();
    // Each part comes from a box: the address from txt_1, the subject from txt_3 and the body from
    // txt_0, with its space encoded as %20. The cc is the setup's UserEmail that the fixture
    // wrote.
    EXPECT_EQ(program.arguments(),
              (QStringList{"mailto:kettle@example.net?cc=sales@harbourfinds.test&subject=Kettle&body=Edited%20body"}));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mail sent successfully via MAPI to kettle@example.net"));
    // Index 0 is the list tab, so the send ends back on the list.
    EXPECT_EQ(w<QTabWidget>(QStringLiteral("SSTab1")).currentIndex(), 0);
    EXPECT_EQ(window.auction_views().seller().record_count(), 2);
    // The auction current before the send stays current.
    EXPECT_EQ(window.auction_views().seller().value(QStringLiteral("item")).toString(), current);
}

TEST_F(SendNowWiring, HeadsTheSendTabOfTheMailPage)
{
    open(6);
    auto& toolbar = w<QToolBar>(QStringLiteral("ctToolBar4"));
    auto* page = window.findChild<letters::MailPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->send_email_tab()->isAncestorOf(&toolbar));
    // The page keeps the body in a form inside the "Letter Contents" frame.
    EXPECT_EQ(toolbar.parentWidget(), w<QWidget>(QStringLiteral("letter_contents_frame")).parentWidget());
}

}
