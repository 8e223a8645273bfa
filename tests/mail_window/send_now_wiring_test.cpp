#include "mail/widgets/send_now_wiring.h"

#include "letters/widgets/mail_page.h"
#include "mail_window.h"
#include "support/mail_peer.h"
#include "support/temp_book.h"
#include "views/auction_views.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

TEST(SendNowWiring, SendsTheLetterAsTheBoxesShowItAndReturnsToTheList)
{
    test::TempBook book;
    auto& ctx = book.context();
    ctx.selection.userid = QStringLiteral("harbourfinds");
    book.db().execute(QStringLiteral("INSERT INTO setup (Userid, UserEmail, mapi_compliant) VALUES ('harbourfinds', 'sales@harbourfinds.test', 1)"));
    test::RecordingMailProgram program(book.folder());

    for (const auto& [item, end] : {std::pair{"4410925", "2026-12-01 10:00:00"}, std::pair{"4410999", "2026-12-10 10:00:00"}})
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, email, Completed, End) "
                                         "VALUES (?, 'harbourfinds', 'eBay', 'kettle@example.net', 1, ?)"),
                          {QLatin1String(item), QLatin1String(end)});
    ctx.selection.status = QStringLiteral("All Auctions");
    views::AuctionViews views(ctx);
    ctx.views = &views;
    views.auction_filter();

    letters::ComposedLetter letter;
    letter.recipient = QStringLiteral("old@example.net");
    letter.letter_items = {QStringLiteral("4410925"), QString()};
    test::MailWindow w;
    mail::SendNowWiring wiring(ctx, w.window, [&letter] { return &letter; });
    w.body->setPlainText(QStringLiteral("Edited body"));
    w.to->setText(QStringLiteral("kettle@example.net"));
    w.subject->setText(QStringLiteral("Kettle"));
    w.cc->setChecked(true);

    auto* toolbar = w.window.findChild<QToolBar*>(QStringLiteral("ctToolBar4"));
    ASSERT_NE(toolbar, nullptr);
    ASSERT_EQ(toolbar->actions().size(), 1);
    EXPECT_EQ(toolbar->actions()[0]->text(), QStringLiteral("Send Now"));
    EXPECT_EQ(toolbar->actions()[0]->toolTip(), QStringLiteral("Send Mail Now"));
    toolbar->actions()[0]->trigger();
    EXPECT_EQ(program.arguments(),
              (QStringList{"mailto:kettle@example.net?cc=sales@harbourfinds.test&subject=Kettle&body=Edited%20body"}));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mail sent successfully via MAPI to kettle@example.net"));
    EXPECT_EQ(w.window.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex(), 0);
    EXPECT_EQ(views.seller().record_count(), 2);
    // The auction current before the send stays current.
    EXPECT_EQ(views.seller().value(QStringLiteral("item")).toString(), QStringLiteral("4410999"));
    ctx.views = nullptr;
}

TEST(SendNowWiring, HeadsTheSendTabOfTheRealMailPage)
{
    // The page keeps the body in a form inside the "Letter Contents" frame.
    test::TempBook book;
    QWidget window;
    auto* page = new letters::MailPage(&window);
    letters::ComposedLetter letter;
    mail::SendNowWiring wiring(book.context(), window, [&letter] { return &letter; });

    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("ctToolBar4"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(page->isAncestorOf(toolbar));
    auto* frame = window.findChild<QWidget*>(QStringLiteral("letter_contents_frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(toolbar->parentWidget(), frame->parentWidget());
    ASSERT_EQ(toolbar->actions().size(), 1);
    EXPECT_EQ(toolbar->actions()[0]->text(), QStringLiteral("Send Now"));
}

}
