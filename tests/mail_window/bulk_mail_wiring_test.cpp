/*
 * Drives the composed mail window through widgets found by object name, and checks what the bulk
 * mail queue shows and stores. The tests cover queuing a letter from the mail toolbar and listing
 * and deleting it on the bulk page, listing rows already in the Bulk table, and refusing the
 * letter while another program holds the book's lock. The last test reports sixteen refused copies
 * from a recording sendmail in one box that must fit the screen. The MailWindowTest fixture
 * supplies window, book, open(), letter() and w<T>(). Prompts are read back from
 * book.prompter.shown, except the final real message box.
 */
#include "letters/widgets/mail_page.h"
#include "mail/widgets/bulk_mail_wiring.h"

#include "mail_window.h"

#include "core/settings_store.h"
#include "platform/ui/message_box_prompter.h"
#include "support/book_lock.h"
#include "support/recording_sendmail.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

using BulkMailWiring = test::MailWindowTest;

TEST_F(BulkMailWiring, QueuesFromTheMailToolbarAndListsOnTheBulkPage)
{
    open(6);
    // The CRLF in the body is what lets the grid's one-line text be compared with its untouched
    // tooltip further down.
    letter().body = QStringLiteral("Dear buyer,\r\nthe robots are yours.");
    letter().recipient = QStringLiteral("robots.buyer@example.jp");
    // The apostrophe here is expected to be gone from emailletter_txt_3 once the letter is queued
    // ("Kids robots").
    letter().subject = QStringLiteral("Kids' robots");
    letter().combined_count = 1;
    letter().letter_items = {QStringLiteral("2209114"), QString()};
    // With this box ticked, the queued row is later expected to have CC Com (column 1) checked and
    // Send CC (column 0) unchecked.
    w<QCheckBox>(QStringLiteral("check1_1")).setChecked(true);

    auto& toolbar = w<QToolBar>(QStringLiteral("ctToolBar4"));
    // The toolbar must hold exactly two actions, and index 1 is the bulk send, as checked by its
    // text and tooltip.
    ASSERT_EQ(toolbar.actions().size(), 2);
    EXPECT_EQ(toolbar.actions()[1]->text(), QStringLiteral("Bulk Mail Send"));
    EXPECT_EQ(toolbar.actions()[1]->toolTip(), QStringLiteral("Send as part of a bulk mail posting"));
    toolbar.actions()[1]->trigger();

    EXPECT_EQ(w<QLineEdit>(QStringLiteral("emailletter_txt_3")).text(), QStringLiteral("Kids robots"));
    // Queuing leaves the window on tab 0 of SSTab1, and the status bar reports the addition.
    EXPECT_EQ(w<QTabWidget>(QStringLiteral("SSTab1")).currentIndex(), 0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Auction Added to the Bulk Mailing List"));

    // The bulk list is tab 1 of the MailPage's tabs, so the page is made current and that tab
    // selected before the grid is read.
    window.set_current_page(6);
    auto* page = window.findChild<letters::MailPage*>();
    ASSERT_NE(page, nullptr);
    page->tabs()->setCurrentIndex(1);
    auto& grid = w<QTableView>(QStringLiteral("TDBGrid1"));
    // Checks that the grid found by the name TDBGrid1 is the one inside the bulk tab.
    EXPECT_TRUE(page->bulk_tab()->isAncestorOf(&grid));
    auto* model = grid.model();
    ASSERT_EQ(model->rowCount(), 1);
    QStringList headers, header_tips;
    // Collects every column's header text and tooltip in order, so both lists must match all five
    // expected entries exactly.
    for (int c = 0; c < model->columnCount(); ++c) {
        headers << model->headerData(c, Qt::Horizontal).toString();
        header_tips << model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    }
    EXPECT_EQ(headers, (QStringList{"Send CC", "CC Com", "Email To:", "Email Subject:", "Email Text:"}));
    EXPECT_EQ(header_tips, (QStringList{"Send Carbon Copy to Myself", "Copy Contents to Comments", "Email To Address", "Email Subject",
                                        "Email Contents"}));
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The text shows on one line, whole in its tip.
    EXPECT_EQ(model->index(0, 4).data().toString(), QStringLiteral("Dear buyer, the robots are yours."));
    EXPECT_EQ(model->index(0, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("Dear buyer,\r\nthe robots are yours."));
    QStringList queue_buttons, queue_tips;
    for (QAction* a : w<QToolBar>(QStringLiteral("ctToolBar7")).actions()) {
        queue_buttons << a->text();
        queue_tips << a->toolTip();
    }
    EXPECT_EQ(queue_buttons, (QStringList{"Send Bulk Mail Now", "Refresh List", "Delete All"}));
    EXPECT_EQ(queue_tips, (QStringList{"Start sending displayed email", "Update displayed list", "Delete all bulk mail"}));

    // Selecting a cell in row 0 gives the grid's only action, bound to the Delete key, a row to
    // act on. Afterwards the model holds no rows and bulkstatuslog counts zero.
    grid.setCurrentIndex(model->index(0, 2));
    ASSERT_EQ(grid.actions().size(), 1);
    EXPECT_EQ(grid.actions()[0]->shortcut(), QKeySequence(QKeySequence::Delete));
    grid.actions()[0]->trigger();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM bulkstatuslog")).toInt(), 0);
}

// The bulk page lists what is already queued for the account when it opens.
TEST_F(BulkMailWiring, TheBulkPageListsTheQueuedMail)
{
    // The row goes straight into Bulk before the window opens, so the single grid row can only
    // come from what the page reads when it opens.
    book.db().execute(QStringLiteral("INSERT INTO Bulk (emailtext_to, emailtext_subject, username, site, bulkmail) "
                                     "VALUES ('a@example.org', 'Invoice 5', 'harbourfinds', 'eBay', 1)"));
    open(6);
    auto* page = window.findChild<letters::MailPage*>();
    ASSERT_NE(page, nullptr);
    page->tabs()->setCurrentIndex(1);
    EXPECT_EQ(w<QTableView>(QStringLiteral("TDBGrid1")).model()->rowCount(), 1);
}

// A book another program holds refuses the letter in the program's words,
// naming the book alone.
TEST_F(BulkMailWiring, ABusyBookRefusesTheLetterInTheBooksWords)
{
    open(6);
    letter().body = QStringLiteral("Bonjour,\r\nles robots sont à vous.");
    letter().recipient = QStringLiteral("robots.acheteur@example.fr");
    letter().subject = QStringLiteral("Robots d'époque");
    letter().combined_count = 1;
    letter().letter_items = {QStringLiteral("2209114"), QString()};
    {
        // The lock lives only inside this block, so it is held while the action runs and released
        // before the prompt and the Bulk table are checked.
        test::HeldBookLock other(book.path());
        w<QToolBar>(QStringLiteral("ctToolBar4")).actions()[1]->trigger();
    }

    // Exactly one prompt is expected, in three lines, free of the word "database", and Bulk must
    // stay empty.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    const QString said = book.prompter.shown[0].text;
    EXPECT_EQ(said, QStringLiteral("The letter was not added to the Bulk Mailing List.\nThe book was left as it was.\n"
                                   "The book is in use by another program."));
    EXPECT_FALSE(said.contains(QStringLiteral("database"), Qt::CaseInsensitive));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM Bulk")).toInt(), 0);
}

// Sixteen letters whose copies to self the mail program refused: one box
// names them and says the cause once in the program's words, and it fits a 1366 x 768 screen with
// its OK button on it.
TEST_F(BulkMailWiring, RefusedCopiesOfSixteenLettersFitOneBoxOnTheScreen)
{
    // Together with the sendmail_program setting below, this row value comes before a run that is
    // expected to call the recording sendmail once per letter.
    book.db().execute(QStringLiteral("UPDATE setup SET mapi_compliant = 1"));
    QDir().mkpath(book.folder() + QStringLiteral("/bin"));
    test::RecordingSendmail sendmail(book.folder() + QStringLiteral("/bin"));
    // Copies addressed to the seller's address are refused with this text; the box must never
    // repeat it (checked below).
    const QString program = sendmail.refusing_copies_to("sales@harbourfinds.test", "copy refused: mailbox full");
    book.settings.set(core::setting::sendmail_program, program);
    QStringList buyers;
    // Sixteen rows, each with sendcc = 1 and a long subject, make the report text long enough to
    // test whether the box fits.
    for (int i = 1; i <= 16; ++i) {
        const QString to = QStringLiteral("acheteur.numero%1@exemple-de-boutique.fr").arg(i);
        buyers << to;
        book.db().execute(QStringLiteral("INSERT INTO Bulk (emailtext, emailtext_to, emailtext_subject, username, site, bulkmail, sendcc) "
                                         "VALUES ('Bonjour,', ?, ?, 'harbourfinds', 'eBay', 1, 1)"),
                          {to, QStringLiteral("Facture %1 pour la lampe d'atelier en laiton, abat-jour émaillé vert").arg(i)});
    }
    open(6);
    w<QTabWidget>(QStringLiteral("SSTab3")).setCurrentIndex(1);
    // Action 0 of ctToolBar7 is "Send Bulk Mail Now", as the first test lists.
    w<QToolBar>(QStringLiteral("ctToolBar7")).actions()[0]->trigger();

    // There is one sendmail run per letter, 16 in all, yet only one prompt for every refusal.
    ASSERT_EQ(sendmail.runs().size(), 16);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    const QString said = book.prompter.shown[0].text;
    // The cause in the program's words, once; never the other program's own.
    EXPECT_EQ(int(said.count(QStringLiteral("ended with code 75"))), 1) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("mailbox full"))) << said.toStdString();
    for (const QString& to : buyers)
        EXPECT_TRUE(said.contains(to)) << to.toStdString();

    // The same text in the program's own box.
    window.resize(1366, 768);
    // The window is shown at 1366 x 768 so the message box has a real, sized parent to open over.
    window.show();
    int height = 0;
    bool ok_on_screen = false;
    // message() blocks in the modal box's own event loop, and this zero-delay timer fires inside
    // that loop. It measures the box, checks the OK button, and accepts the box so message()
    // returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        height = box->frameGeometry().height();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok_on_screen = QRect(0, 0, 1366, 768).contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
        box->accept();
    });
    ui::MessageBoxPrompter(&window).message(core::PromptIcon::Critical, QStringLiteral("Send Bulk Mail Now"), said, core::PromptButtons::Ok);
    EXPECT_GT(height, 0);
    EXPECT_LE(height, 768);
    EXPECT_TRUE(ok_on_screen);
}

}
