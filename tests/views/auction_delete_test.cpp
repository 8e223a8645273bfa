/*
 * Tests the auction housekeeping commands (delete, fee reset and unsubmit) against the
 * HousekeepingTest book and views. Each test shows a view with show() and picks a row. It clears
 * what it will check: the prompter's record of boxes, the status text, or window.calls. Then it
 * runs one command and compares the book's rows, the boxes shown, the status bar and the window's
 * page calls with what is expected. Parameterised suites vary three things: the fee reference that
 * brings the extra delete warning, the answer that declines a delete, and which row's fees are
 * reset.
 */
#include "views/auction_delete.h"

#include "views/fee_display.h"
#include "housekeeping_fixture.h"

using namespace gavelry;
using namespace gavelry::test;
using namespace gavelry::views;

namespace {

// Two of the fixture's accounts. o'neil carries an apostrophe into every lookup that names the
// account.
const QString bob = QStringLiteral("bob99");
const QString oneil = QStringLiteral("o'neil");

// ---- delete ---------------------------------------------------------------

struct FeeQuestionCase {
    const char* name;
    // seller.fee_ref_no as null, empty or text. asks_fee_question says whether the warning box
    // follows the first delete question.
    QVariant fee_ref_no;
    bool asks_fee_question;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const FeeQuestionCase& c) { return os << c.name; }

class DeleteFeeQuestionTest : public HousekeepingTest, public ::testing::WithParamInterface<FeeQuestionCase> {};

TEST_P(DeleteFeeQuestionTest, AppliedFeesAreAskedAboutFirst)
{
    const FeeQuestionCase& c = GetParam();
    book.db().execute("UPDATE seller SET fee_ref_no = ? WHERE item = 'bob99-eBay-prog'", {c.fee_ref_no});
    show("Seller", bob, "eBay", "All Auctions");
    ASSERT_TRUE(select_item("bob99-eBay-prog"));
    // Drops the boxes shown while the view opened, so index 0 is the delete question.
    book.prompter.shown.clear();

    // With the answer queue empty, the prompter answers each box Yes or Ok, so the delete goes
    // ahead in every case.
    EXPECT_TRUE(housekeeping.auction.delete_auction());

    ASSERT_EQ(shown().size(), c.asks_fee_question ? 2u : 1u);
    EXPECT_EQ(shown()[0].title, "Delete Auction");
    EXPECT_EQ(shown()[0].text, "Do you want to delete this auction?");
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Question);
    if (c.asks_fee_question) {
        EXPECT_EQ(shown()[1].title, "Delete Auction Y/N");
        EXPECT_EQ(shown()[1].icon, core::PromptIcon::Warning);
        EXPECT_EQ(shown()[1].buttons, core::PromptButtons::YesNoDefaultNo) << "Return keeps the auction";
        EXPECT_EQ(shown()[1].text, "There are Fees assigned to this Auction.\n"
                                   "Deleting this Auction will affect your Profit/Tax Reports\n"
                                   "Do you want to Delete this Auction");
    }
    EXPECT_FALSE(all_rows().contains("seller:bob99-eBay-prog"));
}

// Each case name becomes the test's suffix, e.g.
// FeeRef/DeleteFeeQuestionTest.AppliedFeesAreAskedAboutFirst/single_blank.
INSTANTIATE_TEST_SUITE_P(FeeRef, DeleteFeeQuestionTest,
                         ::testing::Values(FeeQuestionCase{"null", QVariant(), false},
                                           FeeQuestionCase{"empty", QString(""), false},
                                           // What a fee reset leaves still counts as applied.
                                           FeeQuestionCase{"single_blank", QString(" "), true},
                                           FeeQuestionCase{"entries", QString("123;456"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DeclineCase {
    const char* name;
    // Answers are queued in order: No to the first question, or Yes to it and then No to the fee
    // warning.
    std::vector<core::PromptAnswer> answers;
};

std::ostream& operator<<(std::ostream& os, const DeclineCase& c) { return os << c.name; }

class DeleteDeclinedTest : public HousekeepingTest, public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(DeleteDeclinedTest, NoDeletesNothingAndLeavesTheStatus)
{
    // A reference of '1' brings up the fee warning, so the second case reaches it.
    book.db().execute("UPDATE seller SET fee_ref_no = '1' WHERE item = 'bob99-eBay-prog'");
    show("Seller", bob, "eBay", "All Auctions");
    ASSERT_TRUE(select_item("bob99-eBay-prog"));
    book.status_bar.show_status("before");
    // window.calls records the page changes and refreshes a command makes; a declined delete must
    // leave it empty.
    window.calls.clear();
    const Rows before = all_rows();
    for (auto a : GetParam().answers)
        book.prompter.answers.push_back(a);

    EXPECT_FALSE(housekeeping.auction.delete_auction());

    EXPECT_EQ(all_rows(), before);
    EXPECT_EQ(status(), "before");
    EXPECT_TRUE(window.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteDeclinedTest,
                         ::testing::Values(DeclineCase{"first_question", {core::PromptAnswer::No}},
                                           DeclineCase{"fee_question", {core::PromptAnswer::Yes, core::PromptAnswer::No}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HousekeepingTest, DeleteOnAOneRowSellerViewIsRefused)
{
    // The table holds many rows, but the view shows one.
    book.db().execute("UPDATE seller SET fee_ref_no = '7' WHERE item = 'bob99-eBay-tmpl'");
    // Template Auctions shows only bob99's template row, and that row has a fee reference, so both
    // questions come before the refusal.
    show("Seller", bob, "eBay", "Template Auctions");
    ASSERT_EQ(items_shown(), QStringList{"bob99-eBay-tmpl"});
    book.prompter.shown.clear();
    book.status_bar.show_total("stale");
    const Rows before = all_rows();

    // The refusal comes after both questions, shown by the two boxes. It leaves the status message
    // instead of deleting, and the stale total is replaced.
    housekeeping.auction.del_mnu_Click();

    EXPECT_EQ(all_rows(), before);
    EXPECT_EQ(status(), "Can't delete last auction in the database.");
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1].title, "Delete Auction Y/N");
    EXPECT_EQ(book.status_bar.total(), "Total: 2.00");
}

TEST_F(HousekeepingTest, DeleteInTheSellerViewEndsOnTheFreshListPage)
{
    show("Seller", bob, "eBay", "All Auctions");
    ASSERT_TRUE(select_item("bob99-eBay-endprog"));
    window.calls.clear();
    book.status_bar.show_total("stale");

    housekeeping.auction.del_mnu_Click();

    EXPECT_FALSE(all_rows().contains("seller:bob99-eBay-endprog"));
    // The same item under o'neil survives, so the delete removes only this account's row.
    EXPECT_TRUE(all_rows().contains("seller:o'neil-eBay-endprog"));
    EXPECT_FALSE(items_shown().contains("bob99-eBay-endprog"));
    EXPECT_EQ(views->seller().current_index(), 0);
    // Expected calls: page 1 and a refresh, then page 0 and a refresh, which leaves the seller
    // list on its first row.
    EXPECT_EQ(window.calls, QStringList({"set_current_page 1", "tab_refresh", "set_current_page 0", "tab_refresh"}));
    EXPECT_NE(book.status_bar.total(), "stale");
}

TEST_F(HousekeepingTest, DeleteInTheBuyerViewAsksAndMayTakeTheLastRow)
{
    show("Bidder", oneil, "eBay", "Watching");
    ASSERT_EQ(items_shown(), QStringList({"o'neil-eBay-watch", "o'neil-eBay-watchended"}));
    // Each click asks one question only, since the bidder view has no fee warning. The second
    // click takes the last shown row, which the seller view refuses to do.
    for (int i = 0; i < 2; ++i) {
        book.prompter.shown.clear();
        housekeeping.auction.del_mnu_Click();
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].title, "Delete Auction");
    }
    EXPECT_EQ(items_shown(), QStringList());
    // bob99's Bidder row of the same item is untouched.
    EXPECT_TRUE(all_rows().contains("Bidder:bob99-eBay-watch"));
}

TEST_F(HousekeepingTest, CommandsWithoutACurrentRowDoNothing)
{
    // An unknown site leaves the seller view empty, so no row is current.
    show("Seller", bob, "nosuchsite", "All Auctions");
    ASSERT_FALSE(views->seller().has_current());
    book.prompter.shown.clear();
    book.status_bar.show_status("before");
    const Rows before = all_rows();

    housekeeping.auction.del_mnu_Click();
    housekeeping.auction.remove_fees_mnu_Click();
    housekeeping.auction.remove_unsubmit_mnu_Click();

    EXPECT_EQ(all_rows(), before);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(status(), "before");
}

TEST_F(HousekeepingTest, DeleteRefusedByTheBookSaysSo)
{
    show("Seller", bob, "eBay", "All Auctions");
    const Rows before = all_rows();
    // query_only makes this connection, the program's own in a writable book, refuse writes, so
    // the delete fails. It is turned off again before the checks read the book.
    book.db().execute("PRAGMA query_only = 1");
    book.prompter.shown.clear();

    EXPECT_FALSE(housekeeping.auction.delete_auction());

    book.db().execute("PRAGMA query_only = 0");
    EXPECT_EQ(all_rows(), before);
    ASSERT_EQ(shown().size(), 2u);
    // Box 0 is the delete question; box 1 is the error that the book refused the delete.
    EXPECT_EQ(shown()[1].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[1].title, "Delete Auction");
}

// ---- fee reset ------------------------------------------------------------

class FeeResetTest : public HousekeepingTest {
protected:
    // Adds seven seller rows, each tagged in Comments so tests can tell them apart. Every row gets
    // fee_ref_no '11;12' and every fee field set to 25000. bob99 has two rows of item 555, o'neil
    // one, and bob99 also has item 556, two empty items and one null item.
    FeeResetTest()
    {
        // One item listed by bob99 and sold twice, and the same item number
        // in o'neil's book; every row with fees applied.
        const struct {
            const char* account;
            const char* item;
            const char* tag;
        } rows[] = {
            {"bob99", "555", "listing"}, {"bob99", "555", "sale"}, {"o'neil", "555", "other account"},
            {"bob99", "556", "other item"}, {"bob99", "", "unsubmitted"}, {"bob99", "", "another unsubmitted"},
            {"bob99", nullptr, "no item"},
        };
        for (const auto& r : rows) {
            QStringList sets{"fee_ref_no = '11;12'"};
            for (const FeeField& f : fee_fields())
                sets << QLatin1String(f.name) + QStringLiteral(" = 25000");
            // A null item pointer binds a null QVariant, unlike the empty string of the two
            // unsubmitted rows.
            book.db().execute("INSERT INTO seller (item, username, site, Comments, \"End\") VALUES (?, ?, 'eBay', ?, '2026-12-30')",
                              {r.item ? QVariant(QString::fromLatin1(r.item)) : QVariant(), QString::fromLatin1(r.account),
                               QString::fromLatin1(r.tag)});
            // The fees go in by a second UPDATE matched on the row's tag. For example, it sets
            // fee_ref_no = '11;12' and then each fee name = 25000, joined by commas.
            book.db().execute(QStringLiteral("UPDATE seller SET %1 WHERE Comments = ?").arg(sets.join(", ")),
                              {QString::fromLatin1(r.tag)});
        }
    }

    // Moves the seller view, through the views so the window follows, to the first shown row with
    // that tag. Returns false when no shown row has it.
    bool select_tag(const QString& tag)
    {
        db::DataControl& dc = views->seller();
        for (qint64 i = 0; i < dc.record_count(); ++i)
            if (dc.row(i).value("Comments").toString() == tag) {
                views->move_to_row(ViewTable::seller, i);
                return true;
            }
        return false;
    }

    // The tags of the rows whose fees are all zero and whose reference is one blank.
    QStringList reset_rows()
    {
        QStringList zeroed;
        QStringList sum;
        for (const FeeField& f : fee_fields())
            sum << QLatin1String(f.name);
        // The SQL adds every fee field together. A row counts as reset only when that sum is 0 and
        // the reference is one blank. Every other tagged row must still read '11;12'; the
        // fixture's own rows have no Comments and are left out.
        for (const db::Record& r : book.db().rows(QStringLiteral("SELECT Comments, fee_ref_no, %1 FROM seller "
                                                                 "WHERE Comments IS NOT NULL ORDER BY rowid")
                                                      .arg(sum.join(" + "))))
            if (r.value_at(1).toString() == " " && r.value_at(2).toLongLong() == 0)
                zeroed << r.value_at(0).toString();
            else
                EXPECT_EQ(r.value_at(1).toString(), "11;12") << r.value_at(0).toString().toStdString();
        return zeroed;
    }
};

struct FeeResetCase {
    const char* name;
    const char* current;
    QStringList reset;
};

std::ostream& operator<<(std::ostream& os, const FeeResetCase& c) { return os << c.name; }

class FeeResetCases : public FeeResetTest, public ::testing::WithParamInterface<FeeResetCase> {};

TEST_P(FeeResetCases, ZeroesTheFeesOfThisAccountsRowsOfTheItemOnly)
{
    const FeeResetCase& c = GetParam();
    show("Seller", bob, "eBay", "All Auctions");
    ASSERT_TRUE(select_tag(QLatin1String(c.current)));
    window.calls.clear();

    housekeeping.auction.remove_fees_mnu_Click();

    EXPECT_EQ(reset_rows(), c.reset);
    EXPECT_EQ(status(), "Fees Removed");
    // A reset moves the window to page 0, then to page 1, then refreshes.
    EXPECT_EQ(window.calls, QStringList({"set_current_page 0", "set_current_page 1", "tab_refresh"}));
    // The row shown carries the new values, for the fee boxes to read.
    EXPECT_EQ(views->seller().value("Comments").toString(), QLatin1String(c.current));
    EXPECT_EQ(views->seller().value("fee_insertion").toLongLong(), 0);
}

// Either row of bob99's item 555 resets both of them, but not o'neil's 555 or bob99's 556. An
// empty or null item resets only its own row, so the two unsubmitted rows with '' do not match
// each other.
INSTANTIATE_TEST_SUITE_P(
    CurrentRow, FeeResetCases,
    ::testing::Values(FeeResetCase{"listing_row", "listing", {"listing", "sale"}},
                      FeeResetCase{"sale_row", "sale", {"listing", "sale"}},
                      FeeResetCase{"empty_item_is_this_row_alone", "unsubmitted", {"unsubmitted"}},
                      FeeResetCase{"null_item_is_this_row_alone", "no item", {"no item"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeeResetTest, RefusedByTheBookChangesNothing)
{
    show("Seller", bob, "eBay", "All Auctions");
    ASSERT_TRUE(select_tag("listing"));
    book.status_bar.show_status("before");
    // With writes refused, the reset shows one critical box and leaves the fees, reference and
    // status as they were.
    book.db().execute("PRAGMA query_only = 1");

    housekeeping.auction.remove_fees_mnu_Click();

    book.db().execute("PRAGMA query_only = 0");
    EXPECT_EQ(reset_rows(), QStringList());
    EXPECT_EQ(status(), "before");
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
}

// ---- unsubmit -------------------------------------------------------------

TEST_F(HousekeepingTest, UnsubmitTakesTheRowOutOfTheUnsubmittedView)
{
    // Bulk_list is set to 1 so the test also sees unsubmit clear it, along with pending.
    book.db().execute("UPDATE seller SET Bulk_list = 1 WHERE item = 'bob99-eBay-unsub'");
    show("Seller", bob, "eBay", "Unsubmitted Auctions");
    ASSERT_TRUE(select_item("bob99-eBay-unsub"));

    housekeeping.auction.remove_unsubmit_mnu_Click();

    EXPECT_EQ(field("seller", "bob99-eBay-unsub", "pending").toInt(), 0);
    EXPECT_EQ(field("seller", "bob99-eBay-unsub", "Bulk_list").toInt(), 0);
    // Afterwards only the template row stays in the Unsubmitted view, and the status counts that
    // one row.
    EXPECT_EQ(items_shown(), QStringList{"bob99-eBay-tmpl"});
    EXPECT_EQ(status(), "Records Returned: 1");
    EXPECT_EQ(book.status_bar.total(), "Total: 2.00");
}

TEST_F(HousekeepingTest, SellerRowCommandsDoNothingInTheBuyerView)
{
    book.db().execute("UPDATE seller SET fee_ref_no = '9', fee_bin = 500 WHERE item = 'bob99-eBay-unsub'");
    show("Seller", bob, "eBay", "Unsubmitted Auctions");
    ASSERT_TRUE(select_item("bob99-eBay-unsub"));
    // The seller row stays selected while the bidder view shows, yet both commands act only in the
    // seller view.
    show("Bidder", bob, "eBay", "All Auctions");
    book.status_bar.show_status("before");

    housekeeping.auction.remove_unsubmit_mnu_Click();
    housekeeping.auction.remove_fees_mnu_Click();

    // pending is still 1 and fee_bin still 500, so neither command touched the row.
    EXPECT_EQ(field("seller", "bob99-eBay-unsub", "pending").toInt(), 1);
    EXPECT_EQ(field("seller", "bob99-eBay-unsub", "fee_bin").toInt(), 500);
    EXPECT_EQ(status(), "before");
}

}
