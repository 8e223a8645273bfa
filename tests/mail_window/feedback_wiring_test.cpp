#include "mail/widgets/feedback_wiring.h"

#include "support/temp_book.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// The contact details page's controls that the wiring reads, on page 2 of SSTab1.
struct ContactWindow {
    ContactWindow()
    {
        tabs = new QTabWidget(&window);
        tabs->setObjectName(QStringLiteral("SSTab1"));
        for (int i = 0; i < 3; ++i)
            tabs->addTab(new QWidget, QString::number(i));
        QWidget* page = tabs->widget(2);
        toolbar = new QToolBar(page);
        toolbar->setObjectName(QStringLiteral("ctToolBar2"));
        for (const char* text : {"Send Feedback", "Copy Address", "Print Mailing Label"})
            toolbar->addAction(QLatin1String(text));
        email = named<QLineEdit>(page, "email_pnl_0");
        name = named<QLineEdit>(page, "hi_bidder_name_txt_0");
        address = named<QPlainTextEdit>(page, "hi_bidder_address_txt_0");
        comment = named<QComboBox>(page, "Combo1_0");
        comment->setEditable(true);
    }
    template <class W>
    static W* named(QWidget* parent, const char* name)
    {
        auto* w = new W(parent);
        w->setObjectName(QLatin1String(name));
        return w;
    }
    QWidget window;
    QTabWidget* tabs;
    QToolBar* toolbar;
    QLineEdit* email;
    QLineEdit* name;
    QPlainTextEdit* address;
    QComboBox* comment;
};

TEST(FeedbackWiring, CopyAddressTakesTheBoxesAsDisplayed)
{
    test::TempBook book;
    for (const char* item : {"1", "2"})
        book.db().execute(QStringLiteral("INSERT INTO seller (item, email, Completed, name) VALUES (?, 'b@example.net', 1, 'old')"),
                          {QLatin1String(item)});
    ContactWindow w;
    mail::FeedbackWiring wiring(book.context(), w.window);
    w.email->setText(QStringLiteral("b@example.net"));
    w.name->setText(QStringLiteral("Café Libro's Books"));
    w.address->setPlainText(QStringLiteral("12 Quay St\nCork"));
    w.toolbar->actions()[1]->trigger();
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("2 Name and Addresses Updated"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM seller WHERE name = ? AND address = ?"),
                               {QStringLiteral("Café Libro's Books"), QStringLiteral("12 Quay St\nCork")})
                  .toLongLong(),
              2);
}

TEST(FeedbackWiring, CommentListFillsOnThePageAndTheBoxStopsAtEighty)
{
    test::TempBook book;
    book.db().execute(QStringLiteral("INSERT INTO Bulk (feedback_comment) VALUES ('Great buyer')"));
    ContactWindow w;
    mail::FeedbackWiring wiring(book.context(), w.window);
    w.tabs->setCurrentIndex(2);
    ASSERT_EQ(w.comment->count(), 1);
    EXPECT_EQ(w.comment->itemText(0), QStringLiteral("Great buyer"));
    w.comment->setEditText(QString(200, QLatin1Char('x')));
    EXPECT_EQ(w.comment->currentText().size(), 80);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Comment can't be greater than 80 characters."));
}

}
