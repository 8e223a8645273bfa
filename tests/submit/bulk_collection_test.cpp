/*
 * Exercises bulk-listing tags through a lister editor, its window and the bulk wiring. Ticking a
 * row's grid cell either builds and stores a request for that row or shows a box and takes the
 * tick back, leaving the row's old request in place. Further tests cover the bulk view, clearing
 * tags and the prompts of a submit run. Each test starts from six seller rows in two accounts,
 * with the view filtered to the shop's rows. Prompts go through a scripted prompter that answers
 * from a queue and records each box it shows, and the tests check those records.
 */
#include "submit_fixture.h"

#include "app/bulk_listing.h"
#include "platform/db/db_error.h"
#include "views/auction_grid.h"
#include "views/auction_grid_model.h"
#include "views/auction_views.h"

#include <QApplication>
#include <QTabWidget>

using namespace gavelry;
using test::ListerEditor;

namespace {

// The shop's three tagged rows and two of its own untagged; two tagged rows
// of the other account.
class BulkCollectionTest : public ::testing::Test {
public:
    // Inserts the rows and only then sets the where clause and queries, so the grid holds only the
    // shop's four rows (three tagged, Brass lamp untagged). The plainseller rows exist only in the
    // table, for tests that check other accounts are left alone.
    BulkCollectionTest()
    {
        auto& db = e.t.book.db();
        db.execute(QStringLiteral("UPDATE setup SET countrylocation = 3 WHERE Userid = ?"), {test::shop});
        // The counter gives each row its own end day, 20 minus n: 19 for the first row down to 14
        // for the sixth.
        int n = 0;
        for (const char* title : {"Walnut desk tidy", "Pewter jug", "Clockwork mouse"})
            add(test::shop, QString::fromUtf8(title), true, ++n);
        add(test::shop, QStringLiteral("Brass lamp"), false, ++n);
        add(QStringLiteral("plainseller"), QStringLiteral("Tin whistle"), true, ++n);
        add(QStringLiteral("plainseller"), QStringLiteral("Tin drum"), true, ++n);
        views().set_where_clause({QStringLiteral("username = ?"), {test::shop}});
        views().do_query();
    }

    // The Bulk_data of every row starts as "old request " plus its title, so a refused tick can be
    // shown to leave the stored request untouched. Bulk_list is 1 or 0 from the tagged flag.
    void add(const QString& user, const QString& title, bool tagged, int n)
    {
        // The record panel shows these in the listing editor (a price in
        // ten-thousandths).
        e.t.book.db().execute(QStringLiteral("INSERT INTO seller (username, Title, \"End\", Bulk_list, Bulk_data, Minbid, "
                                             "quantity, Length, Description1) VALUES (?, ?, ?, ?, ?, 250000, 1, '7', ?)"),
                              {user, title, QStringLiteral("2031-06-%1 10:00:00").arg(20 - n), tagged ? 1 : 0,
                               QStringLiteral("old request ") + title, QStringLiteral("Solid pewter.")});
    }

    views::AuctionViews& views() { return e.t.window.auction_views(); }
    // Finds the grid by its object name, so a rename of that widget breaks every test that ticks a
    // cell.
    views::AuctionGrid& grid() { return *e.t.window.findChild<views::AuctionGrid*>(QStringLiteral("seller_grid")); }
    QVariant field(const QString& title, const char* name)
    {
        // The column name is placed inside a quoted identifier and the row is matched by Title.
        // This works here because all six titles are distinct.
        return e.t.book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE Title = ?").arg(QLatin1String(name)), {title});
    }
    int row_of(const QString& title)
    {
        // Scans the rows the view currently holds, so a title that the filter leaves out, such as
        // a plainseller row, gives -1.
        db::DataControl& seller = views().seller();
        for (qint64 i = 0; i < seller.record_count(); ++i)
            if (seller.row(i).value(QStringLiteral("Title")).toString() == title)
                return int(i);
        return -1;
    }
    // Ticks the row's Bulk List cell as a click in the grid does.
    void tick(const QString& title, bool on = true)
    {
        const int row = row_of(title);
        // A failed ASSERT inside this void helper only leaves the helper. The calling test goes
        // on, and its own checks fail.
        ASSERT_GE(row, 0);
        // Moving to the row first makes the editor show that row, so the request is built from it
        // and not from whichever row was current before.
        views().move_to_row(core::ViewTable::seller, row);
        fill_listing();
        // Row index and view row share the same numbering because row_of read them from the view
        // the grid shows.
        grid().model()->setData(grid().model()->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // The editor's own boxes that no seller field fills.
    void fill_listing()
    {
        e.type("category_no_txt_0", QStringLiteral("1234"));
        e.type("location_txt_1", QStringLiteral("Perth"));
        e.type("image_loc_txt_2", QStringLiteral("https://pics.example.com/jug.jpg"));
        // These four boxes are emptied, so no text left over from another row feeds the request.
        for (const char* empty : {"category_no_txt_1", "subtitle_txt", "Reserve_txt_2", "buy_it_now_txt"})
            e.type(empty, QString());
    }
    // Holds every box the prompter has shown in this test, in order. Nothing clears it between
    // calls unless a test does.
    std::vector<test::ScriptedPrompter::Shown>& shown() { return e.t.book.prompter.shown; }
    QString status() { return e.t.book.status_bar.status(); }

    // e is declared before wiring, and members are built in declaration order, so the window,
    // lister and setup data control that wiring takes from e already exist.
    ListerEditor e;
    app::BulkListingWiring wiring{e.t.window, e.t.lister, e.t.accounts.accounts().setup_datacontrl};
};

}

TEST_F(BulkCollectionTest, TickingStoresTheRequestAndTheEditorsSite)
{
    tick(QStringLiteral("Brass lamp"));

    // gtest only evaluates the streamed message when the check fails, so front() is read only when
    // a box was shown.
    EXPECT_TRUE(shown().empty()) << shown().front().text.toStdString();
    EXPECT_EQ(field(QStringLiteral("Brass lamp"), "Bulk_list").toInt(), 1);
    const QString data = field(QStringLiteral("Brass lamp"), "Bulk_data").toString();
    // The site is read back from the row rather than fixed, so the check holds whichever site the
    // editor's country chose.
    const QVariant site = field(QStringLiteral("Brass lamp"), "Bulk_list_siteid");
    ASSERT_FALSE(site.isNull());
    EXPECT_TRUE(data.contains(QStringLiteral("<SiteId>%1</SiteId>").arg(site.toInt()))) << "the editor's site";
    EXPECT_TRUE(data.contains(QStringLiteral("<Verb>VerifyAddItem</Verb>"))) << data.toStdString();
    EXPECT_TRUE(data.contains(QStringLiteral("Solid pewter.")));
    // The stored request carries no request token.
    EXPECT_FALSE(data.contains(QStringLiteral("RequestToken"))) << "stored without credentials";
}

// A draft made before new rows held a duration shows seven days: tagged,
// its request carries them and the row holds them.
TEST_F(BulkCollectionTest, ATaggedDraftWithoutADurationHoldsTheOneItsRequestCarries)
{
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET Length = NULL WHERE Title = 'Brass lamp'"));
    // The view is queried again so that the editor and grid see the NULL Length and not the cached
    // '7'.
    views().do_query();
    tick(QStringLiteral("Brass lamp"));

    EXPECT_TRUE(shown().empty()) << shown().front().text.toStdString();
    // The request carries seven days, and the row is written back with the same value.
    EXPECT_TRUE(field(QStringLiteral("Brass lamp"), "Bulk_data").toString().contains(QStringLiteral("<Duration>7</Duration>")));
    EXPECT_EQ(field(QStringLiteral("Brass lamp"), "Length").toString(), "7");
}

TEST_F(BulkCollectionTest, AListingWithoutDescriptionIsNotTagged)
{
    // With Description1 NULL the tick is refused with a single box, the editor's tab index 5 comes
    // forward, and the row keeps both its flag and its old request.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET Description1 = NULL WHERE Title = 'Brass lamp'"));
    views().do_query();
    tick(QStringLiteral("Brass lamp"));

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("No Description Entered"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("Enter an auction description"));
    EXPECT_EQ(e.t.window.SSTab1().currentIndex(), 5);
    EXPECT_EQ(field(QStringLiteral("Brass lamp"), "Bulk_list").toInt(), 0) << "the cell is taken back";
    EXPECT_EQ(field(QStringLiteral("Brass lamp"), "Bulk_data").toString(), QStringLiteral("old request Brass lamp"));
}

// A box of the row left holding text that is no amount keeps the row out of
// the bulk collection, and the text stays for correction.
TEST_F(BulkCollectionTest, ARowWhoseReserveHoldsNoAmountIsNotTagged)
{
    const int row = row_of(QStringLiteral("Brass lamp"));
    ASSERT_GE(row, 0);
    views().move_to_row(core::ViewTable::seller, row);
    fill_listing();
    // key_in types the text as keystrokes, whereas type sets the text directly.
    e.key_in("Reserve_txt_0", QStringLiteral("12,5x"));
    // The refusal's box comes once the event that left the box has ended.
    QApplication::processEvents();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("\"Reserve\" must be a number."));
    // Clearing the record makes the count below measure only the boxes shown by the tick.
    shown().clear();
    QApplication::processEvents();

    // The check state is set through the model directly and not through tick(), so the row is not
    // moved to and the editor is not filled again before the check.
    grid().model()->setData(grid().model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Invalid Entry"));
    // Named by its caption; its page comes forward.
    EXPECT_EQ(shown()[0].text, QStringLiteral("\"Reserve\" must be a number."));
    EXPECT_EQ(e.t.window.SSTab1().currentIndex(), 1);
    EXPECT_EQ(field(QStringLiteral("Brass lamp"), "Bulk_list").toInt(), 0) << "the cell is taken back";
    EXPECT_EQ(field(QStringLiteral("Brass lamp"), "Bulk_data").toString(), QStringLiteral("old request Brass lamp"));
    // The bad text is never saved: Reserve stays NULL while the box still shows what was keyed.
    EXPECT_TRUE(field(QStringLiteral("Brass lamp"), "Reserve").isNull());
    EXPECT_EQ(e.t.w<QLineEdit>(QStringLiteral("Reserve_txt_0")).text(), QStringLiteral("12,5x"));
}

// The tag's request is read from the book: a book that refuses the read is
// said in a box, the tick is taken back and the old request stays.
TEST_F(BulkCollectionTest, ABookThatCannotBeReadLeavesTheRowUntagged)
{
    // The hook stands in for reading the book, and throws a Busy database error for any row id.
    // The box then adds the sentence for that code under its fixed first line.
    wiring.bulk().hooks().create_bulk_item_data = [](qint64) -> submit::BulkItemData {
        throw db::DbError(db::DbErrorCode::Busy, QStringLiteral("database is locked"));
    };
    tick(QStringLiteral("Brass lamp"));

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Bulk Listing"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("The listing was not tagged for bulk listing.\nThe book is in use by another program."));
    EXPECT_EQ(field(QStringLiteral("Brass lamp"), "Bulk_list").toInt(), 0) << "the cell is taken back";
    EXPECT_EQ(field(QStringLiteral("Brass lamp"), "Bulk_data").toString(), QStringLiteral("old request Brass lamp"));
}

TEST_F(BulkCollectionTest, TheBulkViewShowsTheTaggedRowsWithOnlyTheBulkColumnsEditable)
{
    wiring.bulk().show_bulk_listing_auctions();

    // Three records: only the shop's tagged rows, because the view keeps the username filter and
    // plainseller's tags are left out.
    EXPECT_EQ(status(), QStringLiteral("Records Returned: 3"));
    EXPECT_EQ(views().seller().record_count(), 3);
    QAbstractItemModel& model = *grid().model();
    for (int column = 0; column < model.columnCount(); ++column) {
        const Qt::ItemFlags flags = model.flags(model.index(0, column));
        // A column counts as editable when it is either editable or checkable, so the Bulk List
        // check column qualifies.
        const bool editable = flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        EXPECT_EQ(editable, column < 3) << "column " << column;
        // Only the first three columns are checked here: none of them may be hidden.
        EXPECT_EQ(grid().isColumnHidden(column) && column < 3, false) << "column " << column;
    }
    wiring.bulk().hide_bulk_list_auctions();
    EXPECT_TRUE(grid().isColumnHidden(0));
    // Hiding shows the status box's view again; these rows carry no site, so it holds none of them.
    EXPECT_EQ(views().seller().record_count(), 0);
}

TEST_F(BulkCollectionTest, ClearingRemovesOnlyThisAccountsTags)
{
    // A No answer leaves the status line saying the removal was cancelled, and every tag stays.
    e.t.book.prompter.answers = {core::PromptAnswer::No};
    wiring.bulk().clear_bulklist_tags();
    EXPECT_EQ(status(), QStringLiteral("Remove bulk listing tags cancelled "));
    EXPECT_EQ(field(QStringLiteral("Pewter jug"), "Bulk_list").toInt(), 1);

    e.t.book.prompter.answers = {core::PromptAnswer::Yes};
    wiring.bulk().clear_bulklist_tags();
    EXPECT_EQ(shown().back().title, QStringLiteral("Removing Bulk Listing Tags"));
    EXPECT_EQ(shown().back().text, QStringLiteral("Remove Bulk Listing Tags for this User Only? Do you want to continue?"));
    EXPECT_EQ(status(), QStringLiteral("3 Tags Removed"));
    // The other account's two tags survive, because the removal is limited to this user.
    EXPECT_EQ(e.t.book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM seller WHERE Bulk_list <> 0 AND username = 'plainseller'")).toInt(), 2);
    // Removing a tag resets only the flag; Bulk_data keeps the old request.
    EXPECT_EQ(field(QStringLiteral("Pewter jug"), "Bulk_data").toString(), QStringLiteral("old request Pewter jug"));
    // The view now holds all four shop rows, none of them tagged.
    EXPECT_EQ(views().seller().record_count(), 4) << "the shop's untagged rows";
}

TEST_F(BulkCollectionTest, SubmittingWithNoTaggedRowSaysSoAndAsksNothing)
{
    // Clears every tag of both accounts, so the run stops before any question, leaves the status
    // line and does not set the results-page flag.
    e.t.book.db().execute(QStringLiteral("UPDATE seller SET Bulk_list = 0"));
    wiring.bulk().submit_bulk_auctions_to_ebay();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(status(), QStringLiteral("No auctions are tagged for bulk listing."));
    EXPECT_FALSE(e.t.ctx().page_request_flags.bulk_results_page_request);
}

TEST_F(BulkCollectionTest, SubmittingAsksBothQuestionsAndNoToTheFirstSendsNothing)
{
    e.t.book.prompter.answers = {core::PromptAnswer::No};
    wiring.bulk().submit_bulk_auctions_to_ebay();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Continue with bulk listing?"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("Are these the auctions you wish to bulk list.\nContinue? Y/N"));
    // The tagged collection is queried and shown before the question, so the answer refers to rows
    // the user can see.
    EXPECT_EQ(views().seller().record_count(), 3) << "the collection is shown first";
    EXPECT_FALSE(e.t.ctx().page_request_flags.bulk_results_page_request);

    // Without eBay keys the first row cannot be sent: the run stops there and
    // the page names it.
    e.t.book.prompter.answers = {core::PromptAnswer::Yes, core::PromptAnswer::No};
    wiring.bulk().submit_bulk_auctions_to_ebay();
    // shown was not cleared after the first run, so it holds that run's question at index 0, this
    // run's question at 1 and the fees question, answered No, at 2.
    ASSERT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown()[2].title, QStringLiteral("Show Fees"));
    EXPECT_EQ(shown()[2].text, QStringLiteral("You can validate auctions by checking for errors and showing the fees to be paid "
                                              "for the listing.\nor you can opt to list the auction without showing any fees.\n"
                                              "Click YES to show fees or NO to just list the auction."));
    // Accepts either outcome of a run that stopped early: the results-page flag is set, or SSTab1
    // index 4 is current.
    EXPECT_TRUE(e.t.ctx().page_request_flags.bulk_results_page_request || e.t.window.SSTab1().currentIndex() == 4);
    // The results page is written as a file in the book's folder and names the first row. That row
    // stays tagged because it was never sent.
    QFile page(e.t.book.folder() + QStringLiteral("/validateitem_bulk.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Walnut desk tidy"));
    EXPECT_EQ(field(QStringLiteral("Walnut desk tidy"), "Bulk_list").toInt(), 1);
}
