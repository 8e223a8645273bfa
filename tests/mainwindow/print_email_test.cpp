/*
 * Drives the composed main window through printing a letter. The test starts a book for one
 * account, holds one due letter, and opens All Auctions on the auction details page. F8 moves to
 * the mail page, where the test overwrites the body and subject. It then triggers the mail
 * toolbar's third action and reads the report page's printed lines for the edited text and the
 * buyer's address.
 */
#include "letter_roads.h"
#include "reports/layouts/layout_lines.h"

#include "platform/report/paged_report.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>

using namespace gavelry;

namespace {

// The mail page's toolbar ends with Print Email, which prints the letter as
// its boxes hold it after the seller's edits.
TEST(PrintEmail, TheMailToolbarsThirdButtonPrintsTheLetterInItsBoxes)
{
    const QString account = QStringLiteral("harbourfinds");
    test::TempBook book;
    test::start_book(book, account);
    test::hold_due_letters(book, account, QStringLiteral("sales@harbourfinds.test"), QStringLiteral("127.0.0.1"),
                           {{QStringLiteral("110000000001"),
                             QStringLiteral("Victorian solid brass & copper oil lamp, fully restored, with etched glass shade"),
                             QStringLiteral("ann.whitcombe@example.org"), QStringLiteral("lampfan_ann"), 240000}});
    test::ComposedWindow composed(book.context());
    test::open_on_all_auctions(composed, account, mainwindow::auction_details_page);
    // F8 leads from auction details to the mail page; the assert stops the test there if it does
    // not.
    QTest::keyClick(&composed.window, Qt::Key_F8);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);

    // The seller writes over the letter shown.
    auto& body = composed.w<QPlainTextEdit>(QStringLiteral("emailletter_txt_0"));
    body.setFocus();
    // Ctrl+A selects the whole body, so the typed text replaces the shown letter instead of being
    // added to it.
    QTest::keyClick(&body, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&body, QStringLiteral("Dear Ann, the lamp goes to the post on Monday."));
    auto& subject = composed.w<QLineEdit>(QStringLiteral("emailletter_txt_3"));
    subject.setFocus();
    // Subject is selected the same way, so the printed subject is only the typed one.
    subject.selectAll();
    QTest::keyClicks(&subject, QStringLiteral("Your brass lamp"));

    auto& mail = composed.w<QToolBar>(QStringLiteral("ctToolBar4"));
    // The count check comes first, so at(2) below is in range.
    ASSERT_EQ(mail.actions().size(), 3);
    EXPECT_EQ(mail.actions().at(2)->text(), QStringLiteral("Print Email"));
    EXPECT_EQ(mail.actions().at(2)->toolTip(), QStringLiteral("Print the contents of this email"));
    test::click_action(mail, 2);

    EXPECT_EQ(composed.window.current_page(), mainwindow::reports_page);
    auto* reports = composed.window.findChild<reports::ReportsPage*>();
    ASSERT_NE(reports, nullptr);
    // pages() must hold a report before it is dereferenced for its lines.
    ASSERT_TRUE(reports->arv->pages());
    const QString printed = test::lines_of(*reports->arv->pages()).join(u'\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("Dear Ann, the lamp goes to the post on Monday."))) << printed.toStdString();
    // The address was never typed; it reaches the print from the held letter, alongside the edits.
    EXPECT_TRUE(printed.contains(QStringLiteral("ann.whitcombe@example.org"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Your brass lamp"))) << printed.toStdString();
}

}
