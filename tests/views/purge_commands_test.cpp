/*
 * Checks each of the eight purge commands against a book widened with extra seller and Bidder
 * rows, comparing the rows that vanish with the rows the case names. PurgeTest adds, for every
 * account and both sites, one row of each kind in extra_rows. rows_of expands a case's kinds over
 * o'neil alone or over every account, and the set difference of all_rows before and after the run
 * must equal that expansion. The plain HousekeepingTest cases cover a refreshed data control, a No
 * answer, a pending edit saved before the delete, a purge that matches nothing and a delete the
 * book refuses.
 */
#include "views/purge_commands.h"

#include "housekeeping_fixture.h"

using namespace gavelry;
using namespace gavelry::test;
using namespace gavelry::views;

namespace {

// The sale results the purges tell apart, added to the fixture book for both
// accounts and sites. Kinds of the fixture itself that a purge removes:
// seller endcomp1 and endcomp2, Bidder endcomp (its Id is Null).
struct ExtraRow {
    // Table the row goes into.
    const char* table;
    // Suffix that item_of appends to make the row's item.
    const char* kind;
    const char* id;   // nullptr: the account's own id
    // Completed is inserted as 1 for every row, so nobidopen and lostopen differ from nobid and
    // lost only by this 0; no case expects either of them gone.
    int trans_comp;
};

// Expected removals: nobid by the no-bid and seller completed purges, dutch by seller completed,
// won by Bidder completed, and lost by the unsuccessful and Bidder completed purges.
const ExtraRow extra_rows[] = {
    {"seller", "nobid", "No Bids", 1},
    {"seller", "nobidopen", "No Bids", 0},
    {"seller", "dutch", "0 Dutch Bids", 1},
    {"Bidder", "won", nullptr, 1},
    {"Bidder", "lost", "someone", 1},
    {"Bidder", "lostopen", "someone", 0},
};

// this_user_only limits the expected owners to o'neil, the shown account; kinds are the item
// suffixes expected to go from table.
struct PurgeCase {
    const char* name;
    Purge purge;
    bool this_user_only;
    const char* table;
    QStringList kinds;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& os, const PurgeCase& c) { return os << c.name; }

const QString oneil = QStringLiteral("o'neil");

class PurgeTest : public HousekeepingTest, public ::testing::WithParamInterface<PurgeCase> {
protected:
    PurgeTest()
    {
        // Adds accounts() × 2 sites × 6 rows; a null id falls back to the account itself, so won
        // rows carry the user's own id.
        for (const QString& account : accounts())
            for (const QString& site : {QStringLiteral("eBay"), QStringLiteral("eBayUK")})
                for (const ExtraRow& r : extra_rows)
                    book.db().execute(QStringLiteral("INSERT INTO %1 (item, username, site, Id, Completed, Trans_comp) "
                                                     "VALUES (?, ?, ?, ?, 1, ?)")
                                          .arg(QLatin1String(r.table)),
                                      {item_of(account, site, QLatin1String(r.kind)), account, site,
                                       r.id ? QLatin1String(r.id) : account, r.trans_comp});
    }

    Rows rows_of(const PurgeCase& c)
    {
        Rows rows;
        // The owners follow the command's scope: o'neil alone for This User Only, every account
        // for Entire Database.
        const QStringList owners = c.this_user_only ? QStringList{oneil} : accounts();
        for (const QString& account : owners)
            for (const QString& site : {QStringLiteral("eBay"), QStringLiteral("eBayUK")})
                for (const QString& kind : c.kinds)
                    rows.insert(QLatin1String(c.table) + QLatin1Char(':') + item_of(account, site, kind));
        return rows;
    }
};

TEST_P(PurgeTest, DeletesExactlyItsRowsAndReportsTheCount)
{
    const PurgeCase& c = GetParam();
    const bool seller = QLatin1String(c.table) == QLatin1String("seller");
    // A completed list is shown so the current data control has rows when the purge runs.
    show(seller ? "Seller" : "Bidder", oneil, "eBay", "Auctions Ended - Transaction Completed");
    ASSERT_GT(views->current_data_control().record_count(), 0);
    book.prompter.shown.clear();
    const Rows before = all_rows();

    const qint64 deleted = housekeeping.purge.run(c.purge);

    Rows gone;
    const Rows after = all_rows();
    // Both sets are std::set and already sorted, as set_difference needs; gone holds before minus
    // after.
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(gone, gone.end()));
    EXPECT_EQ(gone, rows_of(c));
    // The returned count and the status text both equal the number of rows that vanished.
    EXPECT_EQ(deleted, qint64(gone.size()));
    EXPECT_EQ(status(), QString::number(gone.size()) + " Records Deleted");

    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].title, "Purging Database");
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Question);
    // The default button is No, so pressing Return on the confirmation deletes nothing.
    EXPECT_EQ(shown()[0].buttons, core::PromptButtons::YesNoDefaultNo) << "Return deletes nothing";
    EXPECT_EQ(shown()[0].text, purge_confirmation(seller ? ViewTable::seller : ViewTable::Bidder));
    EXPECT_EQ(shown()[1].title, "Purging Complete");
    EXPECT_EQ(shown()[1].icon, core::PromptIcon::Information);
    EXPECT_EQ(shown()[1].text, "To recover space in your database you can exit Gavelry\n"
                               "and user the Convert Utility to Compact the database.");
}

// One instance per command; the lambda names each test after its case, so the names are kept to
// letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    EightCommands, PurgeTest,
    ::testing::Values(PurgeCase{"nobid_this_user", Purge::purge_nobid_mnu, true, "seller", {"nobid"}},
                      PurgeCase{"nobid_entire", Purge::purge_nobid_1_mnu, false, "seller", {"nobid"}},
                      PurgeCase{"seller_completed_this_user", Purge::purge_complete_3_mnu, true, "seller",
                                {"endcomp1", "endcomp2", "nobid", "dutch"}},
                      PurgeCase{"seller_completed_entire", Purge::purge_complete_1_mnu, false, "seller",
                                {"endcomp1", "endcomp2", "nobid", "dutch"}},
                      PurgeCase{"unsuccessful_this_user", Purge::purge_unsuccess_bid_mnu, true, "Bidder", {"lost"}},
                      PurgeCase{"unsuccessful_entire", Purge::purge_unsuccess_bid_1_mnu, false, "Bidder", {"lost"}},
                      PurgeCase{"bidder_completed_this_user", Purge::purge_complete_4_mnu, true, "Bidder",
                                {"endcomp", "won", "lost"}},
                      PurgeCase{"bidder_completed_entire", Purge::purge_complete_2_mnu, false, "Bidder",
                                {"endcomp", "won", "lost"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HousekeepingTest, PurgeRefreshesItsDataControl)
{
    show("Seller", QStringLiteral("bob99"), "eBay", "Auctions Ended - Transaction Completed");
    // These are bob99's two completed seller rows before the purge.
    ASSERT_EQ(items_shown(), QStringList({"bob99-eBay-endcomp1", "bob99-eBay-endcomp2"}));
    // The purge re-reads the shown data control, so the deleted rows leave the list too.
    housekeeping.purge.run(Purge::purge_complete_3_mnu);
    EXPECT_EQ(views->seller().record_count(), 0);
    EXPECT_EQ(items_shown(), QStringList());
}

TEST_F(HousekeepingTest, PurgeAnsweredNoDeletesAndSavesNothing)
{
    show("Seller", QStringLiteral("bob99"), "eBay", "Auctions Ended - Transaction Completed");
    views->seller().set_value("Title", "typed, not saved");
    const Rows before = all_rows();
    book.prompter.answers.push_back(core::PromptAnswer::No);

    // A No answer returns -1, deletes nothing and shows only the confirmation.
    EXPECT_EQ(housekeeping.purge.run(Purge::purge_complete_1_mnu), -1);

    EXPECT_EQ(all_rows(), before);
    EXPECT_EQ(status(), "Purging Cancelled");
    EXPECT_EQ(shown().size(), 1u);
    // The pending Title edit is neither saved nor dropped: the control stays dirty, and the book's
    // Title stays Null.
    EXPECT_TRUE(views->seller().dirty());
    EXPECT_TRUE(field("seller", "bob99-eBay-endcomp1", "Title").isNull());
}

TEST_F(HousekeepingTest, PurgeSavesThePendingEditFirst)
{
    show("Seller", QStringLiteral("bob99"), "eBay", "All Auctions");
    ASSERT_TRUE(select_item("bob99-eBay-prog"));
    views->seller().set_value("Title", "kept");
    // The pending Title on the prog row is written before the delete; prog is not among the
    // completed rows, so it survives with the saved title.
    housekeeping.purge.run(Purge::purge_complete_3_mnu);
    EXPECT_EQ(field("seller", "bob99-eBay-prog", "Title").toString(), "kept");
}

TEST_F(HousekeepingTest, PurgeThatMatchesNothingStillCompletes)
{
    show("Bidder", QStringLiteral("bob99"), "eBay", "All Auctions");
    book.prompter.shown.clear();
    // The unwidened book has no lost Bidder rows, so nothing goes, yet the count 0, the status and
    // the completion box still follow.
    EXPECT_EQ(housekeeping.purge.run(Purge::purge_unsuccess_bid_1_mnu), 0);
    EXPECT_EQ(status(), "0 Records Deleted");
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1].title, "Purging Complete");
}

TEST_F(HousekeepingTest, PurgeRefusedByTheBookChangesNothingAndSaysSo)
{
    show("Seller", QStringLiteral("bob99"), "eBay", "All Auctions");
    book.status_bar.show_status("before");
    const Rows before = all_rows();
    // The book refuses the delete, whichever connection asks.
    book.db().execute("CREATE TRIGGER refuse_delete BEFORE DELETE ON seller BEGIN SELECT RAISE(ABORT, 'refused'); END");
    book.prompter.shown.clear();

    // A refused delete also returns -1, but the second box is Critical and the status bar keeps
    // its earlier text.
    EXPECT_EQ(housekeeping.purge.run(Purge::purge_complete_1_mnu), -1);

    // Dropped before the checks so no later statement of this test is refused.
    book.db().execute("DROP TRIGGER refuse_delete");
    EXPECT_EQ(all_rows(), before);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[1].title, "Purging Database");
    EXPECT_TRUE(shown()[1].text.startsWith("The auctions could not be deleted.\n"));
    EXPECT_EQ(status(), "before");
}

TEST(PurgeTexts, SellerPurgesWarnOfTheFees)
{
    // Only the seller text carries the line about fees; both texts end with the same two lines.
    EXPECT_EQ(purge_confirmation(ViewTable::seller),
              "You are about to delete multiple auctions from the database.\n"
              "Doing so will also remove auction fees that will affect Profit/Tax reports. \n"
              "Once deleted the data is not recoverable.\n"
              "Do you want to continue?");
    EXPECT_EQ(purge_confirmation(ViewTable::Bidder),
              "You are about to delete multiple auctions from the database.\n"
              "Once deleted the data is not recoverable.\n"
              "Do you want to continue?");
}

}
