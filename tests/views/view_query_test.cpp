/*
 * Exercises AuctionViews queries over the ViewsTest fixture's book. The status filter of each
 * layout must show exactly the fixture's rows for one account and site, with the record count and
 * Total in the status bar, and no prompt. Further tests drive failures through the same calls and
 * check the box the prompter records and the zeroed status bar: a malformed condition, an unknown
 * field, a sum too large, a damaged file. Others cover saves held back during an import, a save
 * the book refuses, the saved query text, the default first view and the lists of status entries.
 */
#include "views_fixture.h"

#include "core/money.h"
#include "views/status_filter.h"

using namespace gavelry;
using gavelry::test::ViewsTest;

namespace {

struct StatusCase {
    // Cases are named by this field in the test output.
    const char* name;
    const char* layout;
    const char* status;
    const char* account;
    const char* site;
    std::vector<const char*> kinds; // newest end first
};

class StatusViews : public ViewsTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusViews, ShowExactlyTheRowsOfTheStatusForTheAccountAndSite)
{
    const StatusCase& c = GetParam();
    show(c.layout, c.account, c.site, c.status);

    QStringList expected;
    qint64 total = 0;
    // The layout text picks the table whose prices are looked up; prices is keyed by table name
    // plus item.
    const QString table = QLatin1String(c.layout) == QLatin1String("Seller") ? "seller" : "Bidder";
    // Builds the expected items in the case's order and sums their stored prices in units.
    for (const char* kind : c.kinds) {
        expected << item_of(c.account, c.site, kind);
        total += prices.at(table + expected.back());
    }
    EXPECT_EQ(items_shown(), expected);
    // The count equals the number of expected rows, e.g. 6 for SellerAll.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: %1").arg(expected.size()));
    // The fixture's rows name no site: their total shows no sign; no row, the regional form.
    const core::Money sum = core::Money::from_units(total);
    EXPECT_EQ(book.status_bar.total(), "Total: " + (expected.isEmpty() ? sum.to_currency_string(book.context().locale)
                                                                        : sum.to_number_string(book.context().locale)));
    // A correct view prompts nothing.
    EXPECT_TRUE(book.prompter.shown.empty());
}

// Accounts alternate between bob99 and o'neil, so the apostrophe goes through statuses of both
// layouts; sites alternate too. The seller's unsubmitted view includes the template row, seller
// All Auctions shows all six kinds, and buyer All Auctions leaves out the watched rows that
// Watching shows.
INSTANTIATE_TEST_SUITE_P(
    BothLayouts, StatusViews,
    ::testing::Values(
        StatusCase{"SellerInProgress", "Seller", "Auctions in Progress", "bob99", "eBay", {"prog"}},
        StatusCase{"SellerEndedInProgress", "Seller", "Auctions Ended - Transaction in Progress", "o'neil", "eBay", {"endprog"}},
        StatusCase{"SellerEndedCompleted", "Seller", "Auctions Ended - Transaction Completed", "bob99", "eBayUK",
                   {"endcomp1", "endcomp2"}},
        StatusCase{"SellerUnsubmitted", "Seller", "Unsubmitted Auctions", "o'neil", "eBayUK", {"unsub", "tmpl"}},
        StatusCase{"SellerTemplates", "Seller", "Template Auctions", "bob99", "eBay", {"tmpl"}},
        StatusCase{"SellerAll", "Seller", "All Auctions", "o'neil", "eBay",
                   {"prog", "endprog", "endcomp1", "endcomp2", "unsub", "tmpl"}},
        StatusCase{"BuyerInProgress", "Bidder", "Auctions in Progress", "o'neil", "eBayUK", {"prog"}},
        StatusCase{"BuyerEndedInProgress", "Bidder", "Auctions Ended - Transaction in Progress", "bob99", "eBay", {"endprog"}},
        StatusCase{"BuyerEndedCompleted", "Bidder", "Auctions Ended - Transaction Completed", "o'neil", "eBay", {"endcomp"}},
        StatusCase{"BuyerWatching", "Bidder", "Watching", "bob99", "eBayUK", {"watch", "watchended"}},
        StatusCase{"BuyerAllLeavesOutWatched", "Bidder", "All Auctions", "o'neil", "eBayUK", {"prog", "endprog", "endcomp"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows whose site the book does not know: the exact sum in the region's
// number form, with no currency's sign.
TEST_F(ViewsTest, TotalOfRowsOfNoKnownSiteIsTheExactSumWithNoSign)
{
    show("Seller", "o'neil", "eBay", "Auctions Ended - Transaction Completed");
    // 26214399 cents, written with grouping and no currency sign.
    EXPECT_EQ(book.status_bar.total(), "Total: 262,143.99");
    EXPECT_EQ(views->view_total(), core::Money::from_cents(26214399));

    // Switching the locale and summing again leaves the text unchanged.
    book.context().locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    views->sum_grid();
    EXPECT_EQ(book.status_bar.total(), "Total: 262,143.99");
}

TEST_F(ViewsTest, AnEmptyViewCountsZeroAndTotalsZero)
{
    // An account with no rows: count 0, the Total in currency form, and no current row.
    show("Seller", "nobody", "eBay", "All Auctions");
    EXPECT_EQ(book.status_bar.status(), "Records Returned: 0");
    EXPECT_EQ(book.status_bar.total(), "Total: $0.00");
    EXPECT_FALSE(views->seller().has_current());
}

TEST_F(ViewsTest, AStatusTheLayoutLacksKeepsTheConditionAndQueriesAgain)
{
    show("Seller", "bob99", "eBay", "Template Auctions");
    // Kept to compare with the condition after the click below.
    const db::SqlCondition before = views->where_clause();
    // Marks the running row as a template, so a fresh query of the kept condition now returns it
    // as well.
    book.db().execute("UPDATE seller SET template = 1 WHERE item = ?", {item_of("bob99", "eBay", "prog")});
    // Watching is not a seller status: the condition stays, yet the view is queried again, which
    // the extra row shows.
    views->Auction_status_lst_Click("Watching");
    EXPECT_EQ(views->where_clause().sql, before.sql);
    EXPECT_EQ(views->where_clause().values, before.values);
    EXPECT_EQ(items_shown(), QStringList({item_of("bob99", "eBay", "prog"), item_of("bob99", "eBay", "tmpl")}));
}

TEST_F(ViewsTest, ALayoutTextOtherThanSellerIsTheBuyerView)
{
    auto& s = book.context().selection;
    s.auction_type = "seller";
    s.site = "eBay";
    s.status = "All Auctions";
    // The steps run one at a time: select clause, condition, count, then Total.
    views->set_select_clause(core::ViewTable::Bidder);
    views->auction_filter();
    views->records_returned();
    views->sum_grid();
    // The layout text is lowercase seller, not exactly Seller: the Bidder grid gets the rows and
    // the seller grid none.
    EXPECT_EQ(views->Bidder().record_count(), 3);
    EXPECT_EQ(views->seller().record_count(), 0);
    // The buyer rows' Total, 18.00, with no currency sign.
    EXPECT_EQ(book.status_bar.total(), "Total: 18.00");
}

TEST_F(ViewsTest, AQueryTheDatabaseCannotReadShowsTheSyntaxBoxAndIsFlaggedTillTheNextQuery)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    // Two ANDs in a row make a condition the database cannot parse.
    views->set_where_clause({"username = ? AND AND", {"bob99"}});
    views->do_query();
    // Exactly one critical box, with the fixed syntax text.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    const auto& box = book.prompter.shown[0];
    EXPECT_EQ(box.icon, core::PromptIcon::Critical);
    EXPECT_EQ(box.title, "Syntax Error");
    EXPECT_EQ(box.text, "Syntax Error in Query Expression. \n"
                        "Make sure you do not use apostrophies or quotation marks within the query.\n"
                        "Or you use the words YES or NO when evaluating a Boolean expression.");
    // While the flag is set, the count and Total that follow show zero.
    EXPECT_TRUE(views->query_syntax_error());
    views->records_returned();
    views->sum_grid();
    EXPECT_EQ(book.status_bar.status(), "Records Returned: 0");
    EXPECT_EQ(book.status_bar.total(), "Total: $0.00");

    // The flag is that query's: a good view clears it.
    views->auction_filter();
    // auction_filter above rebuilt the condition from the selection, so the six rows are back.
    EXPECT_EQ(views->seller().record_count(), 6);
    EXPECT_FALSE(views->query_syntax_error());
}

TEST_F(ViewsTest, AFieldTheTableLacksEmptiesTheViewAndSaysWhy)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    // A column the seller table lacks: the condition parses but fails on the name.
    views->set_where_clause({"Seller_id = ?", {"x"}});
    views->do_query();
    views->records_returned();
    views->sum_grid();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].title, "Database Error");
    EXPECT_EQ(book.prompter.shown[0].text, "The auctions of this view could not be read from the book.\n"
                                           "The book has no field Seller_id.");
    // A different failure from a syntax error, so the syntax flag stays clear.
    EXPECT_FALSE(views->query_syntax_error());
    EXPECT_EQ(book.status_bar.status(), "Records Returned: 0");
    EXPECT_EQ(book.status_bar.total(), "Total: $0.00");
}

TEST_F(ViewsTest, ATotalTheBookCannotAddIsShownNotZeroed)
{
    // Every bob99 row gets 9,000,000,000,000,000,000 units; the view's six such rows sum past the
    // 64-bit limit of about 9.22e18.
    book.db().execute("UPDATE seller SET Price = 9000000000000000000 WHERE username = 'bob99'");
    show("Seller", "bob99", "eBay", "All Auctions");
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown[0].title, "Database Error");
    EXPECT_TRUE(book.prompter.shown[0].text.endsWith("\nA sum in the book is too large to add up.")) << book.prompter.shown[0].text.toStdString();
}

TEST_F(ViewsTest, TheTotalReadWithTheCountFollowsARowChangedSince)
{
    show("Seller", "o'neil", "eBay", "Auctions Ended - Transaction Completed");
    EXPECT_EQ(book.status_bar.total(), "Total: 262,143.99");
    // Adds 10000 units to each row of this view, written on the book directly, not through the
    // view.
    book.db().execute("UPDATE seller SET Price = Price + 10000 WHERE username = ? AND site = 'eBay' AND Completed = 1 "
                      "AND Trans_comp = 1", {"o'neil"});
    // sum_grid reads again after the write, so the old text no longer stands.
    views->sum_grid();
    EXPECT_NE(book.status_bar.total(), "Total: 262,143.99");
    EXPECT_TRUE(book.prompter.shown.empty());
}

TEST_F(ViewsTest, ABookWithThreeDamagedPagesShowsABoxNamingTheDamage)
{
    // Enough rows for the table to span many pages, written in the order of their end.
    {
        db::Transaction tx(book.db());
        // 3000 rows with long titles and ends a minute apart, so the later rows are written last.
        for (int i = 0; i < 3000; ++i)
            book.db().execute("INSERT INTO seller (item, Title, username, site, \"End\", transactionid) VALUES (?, ?, 'bob99', 'eBay', ?, 0)",
                              {QString::number(500000 + i), QString("A long title to fill the pages, number %1").arg(i).repeated(3),
                               QDateTime(QDate(2027, 1, 1), QTime(0, 0)).addSecs(60 * i).toString("yyyy-MM-dd HH:mm:ss")});
        tx.commit();
    }
    // The three last leaves of seller hold the latest ends: the view's first screen.
    QList<qint64> pages;
    // The three leaves with the largest dbstat path, the rightmost ones of the table.
    for (const auto& r : book.db().rows("SELECT pageno FROM dbstat WHERE name = 'seller' AND pagetype = 'leaf' ORDER BY path DESC LIMIT 3"))
        pages << r.value_at(0).toLongLong();
    ASSERT_EQ(pages.size(), 3);
    const qint64 page_size = book.db().scalar("PRAGMA page_size").toLongLong();
    // Moves the write-ahead log into the main file, so the pages overwritten below are the ones
    // the book reads.
    book.db().scalar("PRAGMA wal_checkpoint(TRUNCATE)");
    {
        QFile file(book.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (const qint64 page : pages) {
            // Pages are numbered from 1, so page n starts at (n - 1) * page_size bytes.
            file.seek((page - 1) * page_size);
            // Each chosen page is overwritten whole with one repeated byte.
            file.write(QByteArray(int(page_size), '\xA5'));
        }
    }
    // Another program's commit makes the open connection read the file afresh.
    {
        db::Database other = db::Database::open_existing(book.path());
        // Writes the current user_version back: a commit that leaves the schema as it was.
        other.execute(QString("PRAGMA user_version = %1").arg(other.user_version()));
    }
    show("Seller", "bob99", "eBay", "All Auctions");
    // One box only, though three pages are damaged, and the count shows 0.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Database Error");
    EXPECT_TRUE(book.prompter.shown[0].text.endsWith("\nThe book file is damaged.")) << book.prompter.shown[0].text.toStdString();
    EXPECT_EQ(book.status_bar.status(), "Records Returned: 0");
}

TEST_F(ViewsTest, SavingPendingEditsWaitsWhileAnImportWritesSellerRows)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    views->seller().set_value("Comments", "typed");
    // While an import writes seller rows, the seller view's save waits, so the stored Comments
    // stays NULL.
    book.context().import_writing_rows = true;
    views->save_data_changed();
    // The current row's item, used to read its stored Comments.
    const QString item = views->seller().value("item").toString();
    EXPECT_TRUE(book.db().scalar("SELECT Comments FROM seller WHERE item = ?", {item}).isNull());

    book.context().import_writing_rows = false;
    // Once the import is done, the same pending edit is saved.
    views->save_data_changed();
    EXPECT_EQ(book.db().scalar("SELECT Comments FROM seller WHERE item = ?", {item}).toString(), "typed");
}

TEST_F(ViewsTest, TheBuyerViewSavesEvenWhileAnImportWrites)
{
    show("Bidder", "bob99", "eBay", "All Auctions");
    // The buyer grid saves at once whatever the import flag says.
    views->Bidder().set_value("Comments", "typed");
    book.context().import_writing_rows = true;
    views->save_data_changed();
    EXPECT_EQ(book.db().scalar("SELECT Comments FROM Bidder WHERE item = ?", {item_of("bob99", "eBay", "prog")}).toString(),
              "typed");
}

// An edit the book can never take asks before it is dropped: No keeps it
// and the save says it did not happen, Yes leaves it unsaved and goes on.
TEST_F(ViewsTest, ASaveTheDatabaseRefusesForGoodAsksBeforeDroppingTheEdit)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    // Completed is NOT NULL in the book, so this edit can never be saved.
    views->seller().set_value("Completed", QVariant());  // NOT NULL
    // Answers are queued before the prompt asks; No keeps the edit.
    book.prompter.answers.push_back(core::PromptAnswer::No);
    EXPECT_FALSE(views->save_pending_edits());
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Unable to Save");
    EXPECT_EQ(book.prompter.shown[0].buttons, core::PromptButtons::YesNoDefaultNo) << "Return keeps the edit";
    EXPECT_EQ(book.prompter.shown[0].text,
              "The changes to this auction cannot be saved: the book does not accept these values. Leave them unsaved?");
    EXPECT_TRUE(views->seller().dirty());

    // Yes drops the edit: the save reports success and the row is no longer dirty.
    book.prompter.answers.push_back(core::PromptAnswer::Yes);
    EXPECT_TRUE(views->save_pending_edits());
    EXPECT_EQ(book.prompter.shown.size(), 2u);
    EXPECT_FALSE(views->seller().dirty());
}

TEST_F(ViewsTest, RecordsReturnedMakesTheFirstRowCurrent)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    // Moves off the first row so the reset can be seen.
    views->seller().set_current_index(3);
    views->records_returned();
    EXPECT_EQ(views->seller().current_index(), 0);
    EXPECT_EQ(views->record_count(), 6);
}

TEST_F(ViewsTest, TheSavedQueryLineReadsAsTheViewWithItsValuesWrittenIn)
{
    show("Seller", "o'neil", "eBay", "Auctions in Progress");
    // Values are written into the text with quotes doubled: o'neil becomes 'o''neil'.
    EXPECT_EQ(views->saved_query_text(),
              "Select * From seller where Completed = 0 AND pending = 0 AND username = 'o''neil' AND site = 'eBay'"
              " order by end desc");
}

TEST_F(ViewsTest, TheDefaultFirstViewIsAllTheAccountsAuctions)
{
    auto& s = book.context().selection;
    s.userid = "o'neil";
    s.site = "eBay";
    // load_default_view sets the status itself and shows all six of the account's rows, newest end
    // first.
    views->load_default_view();
    EXPECT_EQ(s.status, "All Auctions");
    EXPECT_EQ(items_shown(), QStringList({item_of("o'neil", "eBay", "prog"), item_of("o'neil", "eBay", "endprog"),
                                          item_of("o'neil", "eBay", "endcomp1"), item_of("o'neil", "eBay", "endcomp2"),
                                          item_of("o'neil", "eBay", "unsub"), item_of("o'neil", "eBay", "tmpl")}));
}

TEST(StatusFilter, EachLayoutListsItsOwnEntries)
{
    // The seller lists six entries, including Unsubmitted and Template; the buyer lists five,
    // including Watching.
    EXPECT_EQ(views::status_entries(core::ViewTable::seller),
              QStringList({"Auctions in Progress", "Auctions Ended - Transaction in Progress",
                           "Auctions Ended - Transaction Completed", "Unsubmitted Auctions", "Template Auctions",
                           "All Auctions"}));
    EXPECT_EQ(views::status_entries(core::ViewTable::Bidder),
              QStringList({"Auctions in Progress", "Auctions Ended - Transaction in Progress",
                           "Auctions Ended - Transaction Completed", "Watching", "All Auctions"}));
    // Exact texts only.
    EXPECT_FALSE(views::status_condition(core::ViewTable::seller, "all auctions", "a", "eBay"));
}

}
