/*
 * Tests for StatusBoxWriter, which writes one status tick of the current row straight to the book
 * when its box is released. The fixture builds a temporary book with three seller rows and one
 * Bidder row for alice, plus a trigger log that counts UPDATE statements per table. It also sets
 * up two DataControls over those rows and a fake letter service placed in the context. The writer
 * picks the seller or Bidder row from the context's auction type: "Seller" means seller, and any
 * other value means Bidder. Tests cover single-statement writes, pending edits left alone, date
 * stamping, reported failures, and the response step that asks about a buyer's other auctions and
 * then restores the seller view.
 */
#include "views/status_boxes.h"

#include "platform/db/data_control.h"
#include "platform/db/db_error.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::views;

namespace {

// Stands in for the letters: records what the panel asked, and, as the real
// one does, points the seller rows elsewhere and answers for other rows.
class FakeLetters final : public core::LetterServices {
public:
    FakeLetters(core::AppContext& ctx, db::DataControl& seller) : ctx_(ctx), seller_(seller) {}

    void which_letter_icon_status_to_display() override { ++icon_refreshes; }
    // Repoints the shared seller DataControl at other rows before it can fail, so the writer has
    // to put the view back whether this returns or throws.
    void how_many_auctions_response(const QString& buyer_email) override
    {
        emails << buyer_email;
        // Records the flag at call time, so a test can tell that the writer set it around the call
        // and cleared it afterwards.
        mode_during_call = ctx_.response_update_mode;
        seller_.set_record_source(QStringLiteral("seller"), {QStringLiteral("email = ? AND Response = 1"), {buyer_email}});
        seller_.refresh();
        // The throw comes before the write to 'other', so on failure that row stays unanswered.
        if (fail)
            throw db::DbError(db::DbErrorCode::Other, QStringLiteral("disk I/O error"));
        ctx_.db_main.execute(QStringLiteral("UPDATE seller SET Response = 1 WHERE email = ? AND item = 'other'"), {buyer_email});
    }

    // Counts the icon refreshes the writer asks for; each successful release is expected to add
    // exactly one.
    int icon_refreshes = 0;
    QStringList emails;
    bool mode_during_call = false;
    bool fail = false;

private:
    // seller_ is the same DataControl the writer holds, so repointing it here changes the writer's
    // view too.
    core::AppContext& ctx_;
    db::DataControl& seller_;
};

class StatusBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = book.db();
        // All three seller rows share one buyer email, so the response step can reach 'other' even
        // though the view's filter hides it.
        for (const char* item : {"100", "200", "other"})
            db.execute(QStringLiteral("INSERT INTO seller (item, username, email, Completed, Contact, Status_date, Comments) "
                                      "VALUES (?, 'alice', 'b@x.org', 1, 1, '2007-01-02', 'old')"),
                       {QString::fromLatin1(item)});
        db.execute(QStringLiteral("INSERT INTO Bidder (item, username, Status_date) VALUES ('900', 'alice', '2007-01-02')"));
        // Counts UPDATE statements per row, to tell one write from two.
        db.execute(QStringLiteral("CREATE TABLE update_log (tbl TEXT, item TEXT)"));
        // Each updated row adds one log entry, so one statement that sets both tick and date
        // counts once while two statements count twice.
        for (const char* t : {"seller", "Bidder"})
            db.execute(QStringLiteral("CREATE TRIGGER log_%1 AFTER UPDATE ON %1 BEGIN INSERT INTO update_log VALUES ('%1', new.item); END")
                           .arg(QLatin1String(t)));
        // Ordering by item makes index 0 item 100 and index 1 item 200, which the response tests
        // rely on.
        seller.set_record_source(QStringLiteral("seller"), {QStringLiteral("username = ? AND item <> 'other'"), {QStringLiteral("alice")}},
                                 QStringLiteral("ORDER BY item"));
        seller.refresh();
        Bidder.set_record_source(QStringLiteral("Bidder"), {QStringLiteral("username = ?"), {QStringLiteral("alice")}});
        Bidder.refresh();
        book.context().letters = &letters;
        // A fixed clock makes the stamped date predictable: 2007-05-24.
        book.clock.set(QDateTime(QDate(2007, 5, 24), QTime(9, 30)));
    }

    // Clears the pointer before the fixture's members, letters among them, are destroyed.
    void TearDown() override { book.context().letters = nullptr; }

    // Sets the layout the writer reads to choose between the seller and Bidder row.
    void view(const char* layout) { book.context().selection.auction_type = QString::fromLatin1(layout); }
    QVariant stored(const char* table, const char* item, const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM %2 WHERE item = ?").arg(QLatin1String(field), QLatin1String(table)),
                                {QString::fromLatin1(item)});
    }
    int updates(const char* table) { return book.db().scalar(QStringLiteral("SELECT count(*) FROM update_log WHERE tbl = ?"), {QString::fromLatin1(table)}).toInt(); }

    // Members are built in declaration order: book first, because every later member takes its
    // database or context.
    test::TempBook book;
    db::DataControl seller{book.db()};
    db::DataControl Bidder{book.db()};
    FakeLetters letters{book.context(), seller};
    StatusBoxWriter writer{book.context(), seller, Bidder};
};

}

TEST_F(StatusBoxesTest, GoodsBoxInBuyerViewWritesTickAndTodayInOneUpdate)
{
    view("Bidder");
    Bidder.set_value(QStringLiteral("Comments"), QStringLiteral("typed"));
    ASSERT_TRUE(writer.status_box_released(StatusBox::trans_comp_chk, true));
    EXPECT_EQ(stored("Bidder", "900", "Trans_comp").toInt(), 1);
    EXPECT_EQ(stored("Bidder", "900", "Status_date").toString(), QStringLiteral("2007-05-24"));
    // A count of 1 shows the tick and today's date went out in one UPDATE.
    EXPECT_EQ(updates("Bidder"), 1);
    // Other edits of the row stay pending for the view's save.
    EXPECT_TRUE(stored("Bidder", "900", "Comments").isNull());
    // The untouched Comments edit keeps the row dirty; only the tick was copied into the binding.
    EXPECT_TRUE(Bidder.dirty());
    EXPECT_EQ(Bidder.value(QStringLiteral("Trans_comp")).toBool(), true);
    EXPECT_EQ(letters.icon_refreshes, 1);

    // Unticking writes the box alone and leaves the date.
    book.clock.set(QDateTime(QDate(2007, 6, 1), QTime(9, 30)));
    ASSERT_TRUE(writer.status_box_released(StatusBox::trans_comp_chk, false));
    EXPECT_EQ(stored("Bidder", "900", "Trans_comp").toInt(), 0);
    EXPECT_EQ(stored("Bidder", "900", "Status_date").toString(), QStringLiteral("2007-05-24"));
}

// In the seller view the writer leaves the date alone, so the pending date edit reaches the book
// only when the view saves.
TEST_F(StatusBoxesTest, GoodsBoxInSellerViewWritesTheTickOnly)
{
    view("Seller");
    // The page's date box was stamped: its binding holds the date as a pending edit.
    seller.set_value(QStringLiteral("Status_date"), QStringLiteral("2007-05-24"));
    ASSERT_TRUE(writer.status_box_released(StatusBox::trans_comp_chk, true));
    EXPECT_EQ(stored("seller", "100", "Trans_comp").toInt(), 1);
    EXPECT_EQ(stored("seller", "100", "Status_date").toString(), QStringLiteral("2007-01-02"));
    EXPECT_EQ(updates("seller"), 1);
    seller.save();
    EXPECT_EQ(stored("seller", "100", "Status_date").toString(), QStringLiteral("2007-05-24"));
}

TEST_F(StatusBoxesTest, EachBoxWritesItsFieldOfTheViewsRow)
{
    for (const char* layout : {"Seller", "Bidder", "anything else"}) {
        view(layout);
        const bool seller_view = QLatin1String(layout) == QLatin1String("Seller");
        const char* table = seller_view ? "seller" : "Bidder";
        const char* item = seller_view ? "100" : "900";
        for (const StatusBoxInfo& b : status_box_table()) {
            for (bool ticked : {true, false}) {
                ASSERT_TRUE(writer.status_box_released(b.box, ticked));
                EXPECT_EQ(stored(table, item, b.field).toBool(), ticked) << layout << ' ' << b.control;
            }
        }
    }
}

// There is no check for an unchanged state: each release writes and refreshes the icon again.
TEST_F(StatusBoxesTest, ReleaseWithTheStateUnchangedWritesItAgain)
{
    view("Seller");
    writer.status_box_released(StatusBox::payment_chk, true);
    writer.status_box_released(StatusBox::payment_chk, true);
    EXPECT_EQ(updates("seller"), 2);
    EXPECT_EQ(letters.icon_refreshes, 2);
}

// With no current row, release returns false and neither writes nor refreshes.
TEST_F(StatusBoxesTest, EmptyViewDoesNothing)
{
    view("Bidder");
    Bidder.set_record_source(QStringLiteral("Bidder"), {QStringLiteral("username = ?"), {QStringLiteral("nobody")}});
    Bidder.refresh();
    EXPECT_FALSE(writer.status_box_released(StatusBox::trans_comp_chk, true));
    EXPECT_EQ(updates("Bidder"), 0);
    EXPECT_EQ(letters.icon_refreshes, 0);
}

TEST_F(StatusBoxesTest, ResponseInSellerViewAsksAboutTheBuyersOtherAuctionsAndComesBack)
{
    view("Seller");
    // Item 200 is used so the test can check that the same row is current again after the view is
    // restored.
    seller.set_current_index(1); // item 200
    seller.set_value(QStringLiteral("Comments"), QStringLiteral("typed before"));
    int grid_refreshes = 0;
    writer.set_refresh_seller_grid([&] { ++grid_refreshes; });
    // The response tick is stored first; the step then marks the buyer's other rows through the
    // letter service.
    ASSERT_TRUE(writer.status_box_released(StatusBox::response_chk, true));
    EXPECT_EQ(letters.emails, QStringList{QStringLiteral("b@x.org")});
    EXPECT_TRUE(letters.mode_during_call);
    EXPECT_FALSE(book.context().response_update_mode);
    // The view's rows again, the same row current, and the other row's answer visible.
    EXPECT_EQ(seller.where().sql, QStringLiteral("username = ? AND item <> 'other'"));
    EXPECT_EQ(seller.record_count(), 2);
    EXPECT_EQ(seller.value(QStringLiteral("item")).toString(), QStringLiteral("200"));
    EXPECT_EQ(stored("seller", "200", "Response").toInt(), 1);
    EXPECT_EQ(stored("seller", "other", "Response").toInt(), 1);
    // What the user typed into the row before ticking is kept.
    EXPECT_EQ(stored("seller", "200", "Comments").toString(), QStringLiteral("typed before"));
    EXPECT_EQ(grid_refreshes, 1);
    EXPECT_EQ(letters.icon_refreshes, 1);
}

// The aborting trigger makes every Bidder update fail, so neither the tick nor the date changes
// and one prompt appears.
TEST_F(StatusBoxesTest, FailedWritesAreReportedAndChangeNothing)
{
    book.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Bidder BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    view("Bidder");
    EXPECT_FALSE(writer.status_box_released(StatusBox::trans_comp_chk, true));
    EXPECT_EQ(stored("Bidder", "900", "Trans_comp").toInt(), 0);
    EXPECT_EQ(stored("Bidder", "900", "Status_date").toString(), QStringLiteral("2007-01-02"));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Unable to Save"));
    // The tick goes back: it is named as not stored, in the program's words.
    EXPECT_EQ(book.prompter.shown[0].text,
              QStringLiteral("The tick \"Goods Received / Sent (Transaction Completed)\" was not stored; it shows again what the book "
                             "holds.\nA value breaks a rule of the book."));

    // A failed taxable write is reported the same way, adding a second prompt.
    book.db().execute(QStringLiteral("CREATE TRIGGER refuse_seller BEFORE UPDATE ON seller BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    writer.taxable_released(true);
    EXPECT_EQ(stored("seller", "100", "taxable").toInt(), 0);
    EXPECT_EQ(book.prompter.shown.size(), 2u);
}

// Here the letter service throws after repointing the view; the flag, filter and current row must
// still be restored.
TEST_F(StatusBoxesTest, FailedOtherAuctionsStepStillRestoresTheView)
{
    view("Seller");
    seller.set_current_index(1);
    letters.fail = true;
    writer.status_box_released(StatusBox::response_chk, true);
    EXPECT_FALSE(book.context().response_update_mode);
    EXPECT_EQ(seller.where().sql, QStringLiteral("username = ? AND item <> 'other'"));
    EXPECT_EQ(seller.value(QStringLiteral("item")).toString(), QStringLiteral("200"));
    // The tick was written before the failing step, so it stays stored.
    EXPECT_EQ(stored("seller", "200", "Response").toInt(), 1);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Unable to Save"));
}

// The other-auctions step runs only for a tick in the seller view; both of these cases write the
// field alone.
TEST_F(StatusBoxesTest, ResponseUntickedOrInBuyerViewRunsNoOtherAuctionsStep)
{
    view("Seller");
    writer.status_box_released(StatusBox::response_chk, false);
    view("Bidder");
    writer.status_box_released(StatusBox::response_chk, true);
    EXPECT_TRUE(letters.emails.isEmpty());
    EXPECT_EQ(stored("Bidder", "900", "Response").toInt(), 1);
}

// Taxable always writes the current seller row, even when the Bidder layout is shown.
TEST_F(StatusBoxesTest, TaxableWritesTheSellerRowInEitherView)
{
    view("Bidder");
    writer.taxable_released(true);
    EXPECT_EQ(stored("seller", "100", "taxable").toInt(), 1);
    writer.taxable_released(false);
    EXPECT_EQ(stored("seller", "100", "taxable").toInt(), 0);
    seller.set_record_source(QStringLiteral("seller"), {QStringLiteral("username = ?"), {QStringLiteral("nobody")}});
    seller.refresh();
    // With no seller row the call writes nothing and shows no prompt.
    writer.taxable_released(true); // no row: nothing, no failure
    EXPECT_EQ(stored("seller", "100", "taxable").toInt(), 0);
}

// The date uses the context locale's short format: the same fixed day gives 24/05/2007 in the UK
// and 5/24/07 in the US.
TEST_F(StatusBoxesTest, TodaysShortDateFollowsTheRegion)
{
    book.context().locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(todays_short_date(book.context()), QStringLiteral("24/05/2007"));
    book.context().locale = QLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(todays_short_date(book.context()), QStringLiteral("5/24/07"));
}
