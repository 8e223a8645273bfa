/*
 * Drives the feedback desk against a faked eBay service and a test book, and checks the calls
 * sent, the boxes shown, the status bar and the stored Bidder row. The fixture sets up one ended
 * fixed-price buyer row and selects it. It registers its view set in the shared context and clears
 * it again on destruction, so the desk works on that selected row. Failures are injected per call
 * name, which lets the tests pin the order GetItemTransactions then LeaveFeedback, and show that a
 * failed first call stops the second.
 */
#include "mail/feedback_desk.h"

#include "buyerimport/buyer_fixture.h"
#include "core/setup_page.h"
#include "sellerimport/import_failure.h"

#include <QApplication>

using namespace gavelry;

namespace {

// The percent sign and double quotes make any escaping or reformatting of the comment on its way
// into the request body show up in the CommentText check.
const QString kComment = QStringLiteral("Quick payment, 100% \"A+\"");

class FeedbackDeskTest : public test::BuyerTest {
protected:
    // By the time a test clicks, the item must exist on the fake service and the row must be
    // selected. The stored transaction is the only source of the TransactionID, because the row
    // itself holds none.
    FeedbackDeskTest()
    {
        // The context only points at this member. The destructor resets the pointer, so the
        // context never outlives the views it refers to.
        ctx().views = &views;
        production.add_items({{.item_id = "73580", .listing_type = "FixedPriceItem", .end_time = test::in_two_days}});
        // Seller_id becomes the feedback target. status_log starts as "older note", so a test can
        // see a new note being put in front of it.
        row = add_row(QStringLiteral("item, username, site, auction_type, Seller_id, Completed, Title, status_log"),
                      {"73580", "pinecrest_buys", "eBay", "9", "oldmill_books", 1, "Tin drum", "older note"});
        views.auction_filter();
        EXPECT_TRUE(views.Bidder().move_to_rowid(row));
        production.edit([&](fake_ebay::State& s) {
            s.transactions.push_back(fake_ebay::stored_transaction(
                fake_ebay::transaction_xml({.item_id = "73580", .transaction_id = "880019", .buyer_id = "pinecrest_buys"})));
        });
    }
    ~FeedbackDeskTest() override { ctx().views = nullptr; }

    // Returns the named columns of the fixture's row as text, in the order asked for, from the
    // first result row. fields is pasted into the SQL as text, so only column names written in the
    // test belong there.
    QStringList stored(const char* fields)
    {
        const auto r = book.db().rows(QStringLiteral("SELECT %1 FROM Bidder WHERE rowid = ?").arg(QLatin1String(fields)), {row});
        QStringList out;
        for (int i = 0; i < r.at(0).field_count(); ++i)
            out << r.at(0).value_at(i).toString();
        return out;
    }

    qint64 row = 0;
    // Members are initialised before the constructor body runs, so this desk is built before the
    // view set is registered and before the row exists.
    mail::FeedbackDesk desk{ctx(), credentials};
};

TEST_F(FeedbackDeskTest, FixedPriceBuyGetsItsTransactionIdThenPositiveFeedback)
{
    // Button 1 is the feedback command. The empty third argument is the name-and-address part,
    // which this command does not use.
    desk.ctToolBar2_ButtonClick(1, {kComment, mail::FeedbackKind::positive}, {});

    // Exactly one transaction lookup comes first, because the row has no transaction id of its
    // own.
    ASSERT_EQ(sent("GetItemTransactions").size(), 1u);
    const auto left = sent("LeaveFeedback");
    ASSERT_EQ(left.size(), 1u);
    // 880019 can only have come from the stored transaction, and oldmill_books from the row's
    // Seller_id column.
    EXPECT_EQ(left[0].body_value("//TransactionID"), "880019");
    EXPECT_EQ(left[0].body_value("//TargetUser"), "oldmill_books");
    EXPECT_EQ(left[0].body_value("//ItemID"), "73580");
    EXPECT_EQ(left[0].body_value("//CommentType"), "Positive");
    EXPECT_EQ(left[0].body_value("//CommentText"), kComment.toStdString());
    EXPECT_TRUE(shown().empty());

    const QStringList r = stored("Feedback, status_log");
    EXPECT_EQ(r[0], QStringLiteral("1"));
    // The note's time comes from the test book's fixed clock. The new note goes before the older
    // one, joined by CRLF.
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("Posted Positive Feedback 12/12/26 12:00:00 PM\r\nolder note"))) << r[1].toStdString();
    // On success the status bar is left empty, and the busy cursor must have been released.
    EXPECT_EQ(book.status_bar.status(), QString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Offered again after a restart.
    mail::FeedbackDesk again(ctx(), credentials);
    // The posted comment has been saved, so a desk built afresh lists it in its combo.
    again.populate_feedback_combo();
    EXPECT_EQ(again.comment_list(), QStringList{kComment});
}

TEST_F(FeedbackDeskTest, CommentBoxOffersTheSavedCommentsAsTheSetupPageListsThem)
{
    // Saved out of order, one twice (an older book), and an empty comment.
    for (const char* c : {"Well packed", "A pleasure", "", "Well packed", "Fast payer"})
        book.db().execute(QStringLiteral("INSERT INTO Bulk (feedback_comment) VALUES (?)"), {QString::fromLatin1(c)});
    desk.populate_feedback_combo();
    // The saved list is sorted, holds each comment once and drops the empty one. Five inserts give
    // three entries.
    EXPECT_EQ(desk.comment_list(), (QStringList{"A pleasure", "Fast payer", "Well packed"}));
    EXPECT_EQ(desk.comment_list(), core::saved_feedback_comments(ctx()));
}

TEST_F(FeedbackDeskTest, EbayRefusalShowsItsBoxAndLeavesTheRow)
{
    // Only LeaveFeedback fails here, so the transaction lookup still succeeds first.
    production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "LeaveFeedback"});
    desk.ctToolBar2_ButtonClick(1, {kComment, mail::FeedbackKind::positive}, {});
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 10007"));
    EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("Internal error to the application."))) << shown()[0].text.toStdString();
    // A refused post keeps Feedback at 0 and writes no note.
    EXPECT_EQ(stored("Feedback, status_log"), (QStringList{"0", "older note"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The bar says what happened, not the step it was at.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Feedback not posted"));
}

// A lost answer is one box, as Validate/Post and Relist tell it.
TEST_F(FeedbackDeskTest, LostConnectionShowsTheConnectionBoxThenTheError)
{
    // An HTTP 500 answer to the post leaves its outcome unknown.
    production.fail({.mode = fake_ebay::FailureMode::Http500, .call = "LeaveFeedback"});
    desk.ctToolBar2_ButtonClick(1, {kComment, mail::FeedbackKind::neutral}, {});
    ASSERT_EQ(shown().size(), 1u);
    // A server answered: never the system's words for no connection.
    EXPECT_EQ(shown().back().title, QStringLiteral("eBay Call Failed"));
    EXPECT_TRUE(shown().back().text.startsWith(QStringLiteral("A server answered, but not with eBay's reply.\n"
                                                              "The server answered with HTTP status 500.\n")))
        << shown().back().text.toStdString();
    // An unknown outcome is not recorded as posted.
    EXPECT_EQ(stored("Feedback"), QStringList{"0"});
    // The request may have reached eBay: the box and the bar both say so.
    const QString may_have = sellerimport::ebay_may_have_done_it();
    EXPECT_TRUE(shown().back().text.contains(may_have)) << shown().back().text.toStdString();
    // The status bar is the fixed prefix followed by the same shared sentence the box holds.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Feedback may have been posted. ") + may_have);
}

TEST_F(FeedbackDeskTest, EmptyCommentAndRefusedNegativeSendNothing)
{
    // An empty comment is refused with its box before any call is made.
    desk.ctToolBar2_ButtonClick(1, {QString(), mail::FeedbackKind::positive}, {});
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("No Feedback Comment"));
    // The queued No answers the confirmation that a negative feedback asks for.
    book.prompter.answers = {core::PromptAnswer::No};
    // This calls the sender directly, skipping the toolbar, to reach the negative-feedback check.
    desk.send_feedback_API({kComment, mail::FeedbackKind::negative});
    EXPECT_EQ(shown().back().title, QStringLiteral("Feedback Warning"));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Feedback not posted"));
    EXPECT_TRUE(sent("LeaveFeedback").empty());
    EXPECT_EQ(stored("Feedback, status_log"), (QStringList{"0", "older note"}));
}

TEST_F(FeedbackDeskTest, CommentStopsAtEightyCharacters)
{
    const QString before = book.status_bar.status();
    // Combo1_Change returns the comment cut to at most 80 characters. 79 passes as it is and the
    // status bar is unchanged; 200 comes back as 80, with a message.
    EXPECT_EQ(desk.Combo1_Change(QString(79, QLatin1Char('a'))).size(), 79);
    EXPECT_EQ(book.status_bar.status(), before);
    EXPECT_EQ(desk.Combo1_Change(QString(200, QLatin1Char('a'))).size(), 80);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Comment can't be greater than 80 characters."));
}

TEST_F(FeedbackDeskTest, CopyAddressWritesEveryEndedAuctionOfTheSeller)
{
    const QString email = QStringLiteral("orders@oldmill.example.net");
    // The fixture row gets the seller's email and an old name and address, so it is one of the
    // rows to be updated.
    book.db().execute(QStringLiteral("UPDATE Bidder SET Seller_email = ?, name = 'old', address = 'old' WHERE rowid = ?"), {email, row});
    add_row(QStringLiteral("item, username, site, Seller_email, Completed, name, address"), {"73581", "pinecrest_buys", "eBay", email, 1, "old", "old"});
    add_row(QStringLiteral("item, username, site, Seller_email, Completed, name, address"), {"73582", "pinecrest_buys", "eBay", email, 1, "old", "old"});
    // This row has a different buyer but the same seller email. It is still counted, as the total
    // of 4 shows.
    add_row(QStringLiteral("item, username, site, Seller_email, Completed, name, address"), {"73583", "other_buyer", "eBay", email, 1, "old", "old"});
    // Completed = 0 marks a running auction, which must keep its old name and address.
    const qint64 running = add_row(QStringLiteral("item, username, site, Seller_email, Completed, name, address"),
                                   {"73584", "pinecrest_buys", "eBay", email, 0, "old", "old"});
    // The accent, apostrophe and line break check that the values reach the database unchanged.
    const QString name = QStringLiteral("Café Libro's Books");
    const QString address = QStringLiteral("12 Quay St\nCork");

    // Button 2 takes email, name and address. Rows 73580, 73581, 73582 and 73583 are ended, so
    // they make 4; 73584 is running and is excluded.
    desk.ctToolBar2_ButtonClick(2, {}, {email, name, address});
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("4 Name and Addresses Updated"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Bidder WHERE name = ? AND address = ?"), {name, address}).toLongLong(), 4);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT name || address FROM Bidder WHERE rowid = ?"), {running}).toString(),
              QStringLiteral("oldold"));
}

TEST_F(FeedbackDeskTest, CopyAddressRefusesAnEmptyAddressAndNo)
{
    const QString before = book.status_bar.status();
    // The No declines the confirmation, so nothing is written and the status bar is untouched.
    book.prompter.answers = {core::PromptAnswer::No};
    desk.copy_address_btn({QStringLiteral("a@example.net"), QStringLiteral("n"), QStringLiteral("a")});
    EXPECT_EQ(book.status_bar.status(), before);
    // An empty email is refused with a box, and the status bar reports the nothing-updated case.
    desk.copy_address_btn({QString(), QStringLiteral("n"), QStringLiteral("a")});
    EXPECT_EQ(shown().back().title, QStringLiteral("Unable to Copy"));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("No Name and Addresses Updated"));
}

}

namespace {

// Runs the same test once for each failure mode of the transaction lookup.
class FailedTransactionId : public FeedbackDeskTest, public ::testing::WithParamInterface<fake_ebay::FailureMode> {};

}

// The transaction id's call fails: its box is the one said, and the feedback
// is not posted without the id, as a failed call stops its command.
TEST_P(FailedTransactionId, StopsTheFeedbackAfterItsOneBox)
{
    // Only the first call fails; LeaveFeedback is left able to succeed, so the test would see it
    // if it were sent.
    production.fail({.mode = GetParam(), .call = "GetItemTransactions"});
    desk.ctToolBar2_ButtonClick(1, {kComment, mail::FeedbackKind::positive}, {});

    // The lookup was attempted, so the stop came from its failure and not from an earlier check.
    EXPECT_FALSE(sent("GetItemTransactions").empty());
    EXPECT_TRUE(sent("LeaveFeedback").empty()) << "posted without its TransactionID";
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(stored("Feedback")[0].toInt(), 0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Feedback not posted"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// One run each for an eBay error answer, an HTTP 500 and a dropped connection.
INSTANTIATE_TEST_SUITE_P(Failures, FailedTransactionId,
                         ::testing::Values(fake_ebay::FailureMode::EbayError, fake_ebay::FailureMode::Http500,
                                           fake_ebay::FailureMode::Dropped));
