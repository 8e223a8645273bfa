#include "seller_window.h"

#include "mainwindow/pages.h"
#include "sellerimport/import_failure.h"
#include "support/book_lock.h"
#include "views/auction_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("brocante_lyon");
const std::string token = "token-brocante-lyon";
const QString saved_comment = QStringLiteral("Top acheteur, merci d'avance");

// A seller's sale on the contact details page, with a feedback comment saved
// before, and eBay (the fake server) holding the item.
class SendFeedback : public test::SellerWindow {
protected:
    SendFeedback() : SellerWindow(seller, token)
    {
        ebay.add_items({{.item_id = "180012345678",
                         .title = "Service à café en porcelaine de Limoges, 12 pièces, décor floral doré, vers 1920"}});
        book.db().execute(QStringLiteral("INSERT INTO Bulk (feedback_comment) VALUES (?)"), {saved_comment});
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Id, email, transactionid, \"End\") "
                                         "VALUES ('180012345678', ?, ?, 'eBay', 1, 'marie_dupont75', 'marie.dupont@example.fr', "
                                         "'2900011', '2026-12-01 10:00:00')"),
                          {QStringLiteral("Service à café en porcelaine de Limoges, 12 pièces, décor floral doré, vers 1920"), seller});
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        show_page(mainwindow::contact_details_page);
        shown().clear();
    }

    QComboBox& comment() { return w<QComboBox>("Combo1_0"); }
    // Types over the comment box, then Enter, as a seller does.
    void type_comment(const QString& text)
    {
        QLineEdit& line = *comment().lineEdit();
        line.setFocus();
        line.selectAll();
        type_characters(line, text);
        QTest::keyClick(&line, Qt::Key_Return);
    }
    void click_send_feedback()
    {
        auto& toolbar = w<QToolBar>("ctToolBar2");
        QTest::mouseClick(toolbar.widgetForAction(toolbar.actions().at(0)), Qt::LeftButton);
    }
    std::vector<fake_ebay::RecordedRequest> posted() const { return ebay.requests_for("LeaveFeedback"); }
    QVariant sale(const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = '180012345678'").arg(QLatin1String(field)));
    }
};

// The box never completes or re-cases what is typed: eBay gets the comment
// as it was typed, its apostrophe an apostrophe once the XML is read.
TEST_F(SendFeedback, EbayGetsTheCommentExactlyAsTyped)
{
    const QString typed[] = {QStringLiteral("Top"), QStringLiteral("TOP ACHETEUR, MERCI D'AVANCE"), saved_comment,
                             QStringLiteral("Très bon acheteur, paiement rapide. À recommander !")};
    for (const QString& text : typed) {
        type_comment(text);
        EXPECT_EQ(comment().currentText(), text);
        click_send_feedback();
        const auto sent = posted();
        ASSERT_FALSE(sent.empty()) << text.toStdString();
        EXPECT_EQ(QString::fromStdString(sent.back().body_value("//CommentText")), text);
        EXPECT_EQ(QString::fromStdString(sent.back().body_value("//TargetUser")), QStringLiteral("marie_dupont75"));
    }
    EXPECT_EQ(posted().size(), std::size(typed));
    // The saved comments are still there to pick from.
    EXPECT_NE(comment().findText(saved_comment, Qt::MatchExactly | Qt::MatchCaseSensitive), -1);
}

// eBay took the feedback, then the book was held by another program: the
// seller is told that it was posted and what was not saved; the tick stays
// on screen and is stored by the next command, and a second press asks
// before posting again.
TEST_F(SendFeedback, PostedUnderALockSaysSoAndASecondPressAsksFirst)
{
    type_comment(saved_comment);
    {
        test::OtherProgramLock other(book.path(), std::chrono::milliseconds(8000));
        click_send_feedback();
    }
    ASSERT_EQ(posted().size(), 1u);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Send Feedback"));
    EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("Feedback posted, but "))) << shown()[0].text.toStdString();
    EXPECT_FALSE(shown()[0].text.contains(QStringLiteral("Error 3043")));
    // The cause closes its sentence.
    EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("could not be saved: the book is in use by another program.\nThey are kept")))
        << shown()[0].text.toStdString();
    EXPECT_EQ(book.status_bar.status(), shown()[0].text);
    EXPECT_TRUE(w<QCheckBox>("feedback_chk_0").isChecked());

    book.prompter.answers = {core::PromptAnswer::No};
    click_send_feedback();

    EXPECT_EQ(posted().size(), 1u);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1].title, QStringLiteral("Feedback Warning"));
    EXPECT_EQ(shown()[1].text, QStringLiteral("Feedback has already been posted for this auction.\nDo you want to post it again?"));
    EXPECT_EQ(shown()[1].buttons, core::PromptButtons::YesNoDefaultNo) << "Return posts nothing again";
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Feedback not posted"));
    EXPECT_EQ(sale("Feedback").toInt(), 1);
    EXPECT_TRUE(sale("status_log").toString().startsWith(QStringLiteral("Posted Positive Feedback "))) << sale("status_log").toString().toStdString();
}


// eBay's answer to the post is lost: the row keeps the attempt in the book,
// and the next press asks before posting again; No posts nothing, Yes posts
// once more and the attempt goes.
TEST_F(SendFeedback, AfterALostAnswerTheNextPressAsksFirst)
{
    type_comment(saved_comment);
    ebay.fail({.mode = fake_ebay::FailureMode::TruncatedBody, .call = "LeaveFeedback"});
    click_send_feedback();
    ASSERT_EQ(posted().size(), 1u);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(sale("Feedback").toInt(), 0);
    EXPECT_EQ(sale("feedback_unanswered").toInt(), 1);
    // The box and the status bar agree: eBay may have posted it.
    const QString may_have = sellerimport::ebay_may_have_done_it();
    EXPECT_TRUE(shown().back().text.contains(may_have)) << shown_texts();
    EXPECT_TRUE(book.status_bar.status().contains(may_have)) << book.status_bar.status().toStdString();
    EXPECT_NE(book.status_bar.status(), QStringLiteral("Feedback not posted"));
    shown().clear();

    book.prompter.answers = {core::PromptAnswer::No};
    click_send_feedback();
    EXPECT_EQ(posted().size(), 1u);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Feedback Warning"));
    EXPECT_EQ(shown()[0].text,
              QStringLiteral("eBay did not answer the last post of this feedback; it may already be posted. Post it again?"));
    EXPECT_EQ(shown()[0].buttons, core::PromptButtons::YesNoDefaultNo) << "Return posts nothing again";
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Feedback not posted"));
    shown().clear();

    book.prompter.answers = {core::PromptAnswer::Yes};
    click_send_feedback();
    EXPECT_EQ(posted().size(), 2u);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    // eBay took the first post and refuses a second: the row records it as posted.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("eBay already had this feedback: the earlier post went through."));
    EXPECT_EQ(sale("Feedback").toInt(), 1);
    EXPECT_EQ(sale("feedback_unanswered").toInt(), 0);
}

}
