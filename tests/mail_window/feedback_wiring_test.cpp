/*
 * Tests the contact details page of the mail window. Text typed into the name and address boxes by
 * key events reaches the seller rows when Copy Address is triggered. The feedback comment box
 * fills from Bulk rows and cuts its text to 80 characters. The fixture seeds two seller rows,
 * items 1 and 2, whose name starts as 'old'.
 */
#include "mail/widgets/feedback_wiring.h"

#include "mail_window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// The contact details page (page 2) of the composed window.
class FeedbackWiring : public test::MailWindowTest {
protected:
    // Two seeded rows let the status "2 Name and Addresses Updated" and the COUNT of 2 show that
    // both rows took the new name and address.
    FeedbackWiring()
    {
        for (const char* item : {"1", "2"})
            book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, email, Completed, name) "
                                             "VALUES (?, 'harbourfinds', 'eBay', 'b@example.net', 1, 'old')"),
                              {QLatin1String(item)});
    }
    // One key press a character, as a keyboard sends them.
    static void type(QWidget& box, const QString& text)
    {
        for (const QChar c : text) {
            // A key event with code 0 that carries only the character's text reaches the box as
            // typed input without moving focus, so nothing is committed by leaving the box.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&box, &press);
        }
    }
    // Looks up the action on ctToolBar2 by its exact text, and throws when none matches so the
    // test fails instead of using a missing action.
    QAction& toolbar_button(const char* text)
    {
        for (QAction* a : w<QToolBar>(QStringLiteral("ctToolBar2")).actions())
            if (a->text() == QLatin1String(text))
                return *a;
        throw std::runtime_error(std::string("no button ") + text);
    }
};

TEST_F(FeedbackWiring, CopyAddressTakesTheBoxesAsDisplayed)
{
    open(2);
    // Typed as the user types, without leaving the boxes.
    auto& name = w<QLineEdit>(QStringLiteral("hi_bidder_name_txt_0"));
    // Selecting all first makes the typed text replace whatever the box held.
    name.selectAll();
    type(name, QStringLiteral("Café Libro's Books"));
    auto& address = w<QPlainTextEdit>(QStringLiteral("hi_bidder_address_txt_0"));
    address.selectAll();
    type(address, QStringLiteral("12 Quay St"));
    // Return inside the plain text edit breaks the line, so the stored address is expected as "12
    // Quay St\nCork".
    QTest::keyClick(&address, Qt::Key_Return);
    type(address, QStringLiteral("Cork"));
    toolbar_button("Copy Address").trigger();
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("2 Name and Addresses Updated"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM seller WHERE name = ? AND address = ?"),
                               {QStringLiteral("Café Libro's Books"), QStringLiteral("12 Quay St\nCork")})
                  .toLongLong(),
              2);
}

TEST_F(FeedbackWiring, CommentListFillsOnThePageAndTheBoxStopsAtEighty)
{
    book.db().execute(QStringLiteral("INSERT INTO Bulk (feedback_comment) VALUES ('Great buyer')"));
    open(2);
    auto& comment = w<QComboBox>(QStringLiteral("Combo1_0"));
    ASSERT_EQ(comment.count(), 1);
    EXPECT_EQ(comment.itemText(0), QStringLiteral("Great buyer"));
    // Setting 200 characters is expected to leave exactly 80 in the box and put the limit message
    // in the status bar.
    comment.setEditText(QString(200, QLatin1Char('x')));
    EXPECT_EQ(comment.currentText().size(), 80);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Comment can't be greater than 80 characters."));
}

}
