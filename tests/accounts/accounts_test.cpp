/*
 * Tests of adding, renaming, deleting and picking accounts through core::Accounts and
 * core::SetupPage over the fixture's book. They check which rows, letters, settings and secrets
 * follow an account, which prompt appears and what each answer does, and how the Userid list, the
 * current id and the status bar read afterwards. Answers to prompts are queued before the call
 * that asks, and the prompter's shown list records each box with its title, text, icon and
 * buttons.
 */
#include "accounts_fixture.h"

#include "core/account_secrets.h"
#include "core/settings_store.h"

using namespace gavelry;
using core::PromptAnswer;

namespace {

using test::AccountsTest;

TEST_F(AccountsTest, DeleteAsksAndNoChangesNothing)
{
    // The queued No answers the confirmation, so bob and every one of his rows must stay.
    book.prompter.answers = {PromptAnswer::No};
    accounts.delete_userid();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Delete User Id");
    EXPECT_EQ(book.prompter.shown[0].text,
              "Deleting this User Id will also delete all auctions for this User.\nDo you want to continue");
    EXPECT_EQ(book.prompter.shown[0].buttons, core::PromptButtons::YesNoDefaultNo) << "Return keeps the account";
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'bob'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup"), 2);
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice", "bob"}));
}

TEST_F(AccountsTest, DeleteYesRemovesExactlyThatAccountsRowsAndSecrets)
{
    // Tokens are stored for both accounts, so the test can show that only the deleted account's
    // secret goes.
    core::store_ebay_token(ctx(), "bob", "bob-token");
    core::store_ebay_token(ctx(), "alice", "alice-token");
    book.prompter.answers = {PromptAnswer::Yes};
    accounts.delete_userid();

    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'bob'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bidder WHERE username = 'bob'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'bob'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'alice'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bidder WHERE username = 'alice'"), 1);
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice"}));
    // bob was current. After the delete, alice becomes current, box 0 shows her id, and the status
    // bar counts her three seller rows.
    EXPECT_EQ(ctx().selection.userid, "alice");
    EXPECT_EQ(form.text(0), "alice");
    EXPECT_EQ(status(), "Records Returned: 3");
    EXPECT_EQ(core::read_account_secret(ctx(), "bob", core::AccountSecret::ebay_token), std::nullopt);
    EXPECT_EQ(core::read_account_secret(ctx(), "alice", core::AccountSecret::ebay_token), QStringLiteral("alice-token"));
    // Busy is turned on once for the delete and off once after it.
    EXPECT_EQ(busy_calls, std::vector<bool>({true, false}));
}

TEST_F(AccountsTest, DeleteTakesTheAccountsLettersAndSettingsToo)
{
    auto& db = book.db();
    db.execute("INSERT INTO Bulk (id, username, emailtext_subject, emailtext_to, bulkmail) VALUES (1, 'bob', 'Paid', 'x@y', 1)");
    // The same subject and recipient under another account keeps its own notes.
    db.execute("INSERT INTO Bulk (id, username, emailtext_subject, emailtext_to, bulkmail) VALUES (2, 'alice', 'Paid', 'x@y', 1)");
    // This row has no username and so belongs to no account. It survives with alice's row, which
    // leaves Bulk with 2 rows.
    db.execute("INSERT INTO Bulk (feedback_comment) VALUES ('Great buyer')");
    db.execute("INSERT INTO bulkstatuslog (auction_number, emailtext_subject, emailto, bulk_id) VALUES ('1', 'Paid', 'x@y', 1)");
    // Log rows point at Bulk through bulk_id. Only the log row of bob's letter (bulk_id 1) goes.
    db.execute("INSERT INTO bulkstatuslog (auction_number, emailtext_subject, emailto, bulk_id) VALUES ('2', 'Paid', 'x@y', 2)");
    book.settings.set(core::setting::account_modtime, "2026-01-01 00:00:00", "bob");
    book.prompter.answers = {PromptAnswer::Yes};
    accounts.delete_userid();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bulk WHERE username = 'bob'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bulk"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bulkstatuslog WHERE bulk_id = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bulkstatuslog"), 1);
    EXPECT_FALSE(book.settings.contains(core::setting::account_modtime, "bob"));
}

TEST_F(AccountsTest, RenameMovesTheAccountsSettingsAndLetters)
{
    book.db().execute("INSERT INTO Bulk (username, emailtext_subject, bulkmail) VALUES ('bob', 'Paid', 1)");
    book.settings.set(core::setting::account_modtime, "2026-01-01 00:00:00", "bob");
    // rename_userid only opens box 0; the new id takes effect when the page is saved.
    accounts.rename_userid();
    form.set_text(0, "robert");
    page.save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bulk WHERE username = 'robert'"), 1);
    EXPECT_EQ(book.settings.get(core::setting::account_modtime, "robert"), "2026-01-01 00:00:00");
    EXPECT_FALSE(book.settings.contains(core::setting::account_modtime, "bob"));
}

TEST_F(AccountsTest, TheLastAccountCannotBeDeleted)
{
    book.prompter.answers = {PromptAnswer::Yes};
    // The first delete removes bob and leaves alice alone. The second must then refuse with a
    // critical box and delete nothing.
    accounts.delete_userid();
    book.prompter.shown.clear();
    accounts.delete_userid();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].title, "Can't Delete");
    EXPECT_EQ(book.prompter.shown[0].text, "You can't delete the last UserId in the Database");
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup"), 1);
}

TEST_F(AccountsTest, RenameCarriesEveryRowToTheNewIdWithAnApostrophe)
{
    core::store_ebay_token(ctx(), "bob", "bob-token");
    accounts.rename_userid();
    EXPECT_TRUE(form.box_enabled(0));
    EXPECT_EQ(form.focused, 0);
    // The counts below double the quote inside their SQL literals so they match the stored id
    // "o'brien".
    form.set_text(0, "o'brien");
    page.setup_txt_LostFocus(0);
    page.save();

    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'o''brien'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bidder WHERE username = 'o''brien'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'o''brien'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'bob'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'alice'"), 3);
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice", "o'brien"}));
    EXPECT_EQ(ctx().selection.userid, "o'brien");
    // The views, filtered again on the new id, still find bob's three seller rows.
    EXPECT_EQ(views->seller().record_count(), 3);
    EXPECT_FALSE(accounts.renaming_userid);
    EXPECT_FALSE(form.box_enabled(0));
    EXPECT_EQ(core::read_account_secret(ctx(), "o'brien", core::AccountSecret::ebay_token), QStringLiteral("bob-token"));
    EXPECT_EQ(core::read_account_secret(ctx(), "bob", core::AccountSecret::ebay_token), std::nullopt);
}

TEST_F(AccountsTest, RenameToAnExistingIdIsRefusedAndChangesNoRow)
{
    accounts.rename_userid();
    // The leading blank and capitals still collide with alice, and the refusal comes before any
    // row is moved.
    form.set_text(0, " ALICE");
    page.setup_txt_LostFocus(0);
    page.save();

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].title, "Can't Rename Userid");
    EXPECT_EQ(book.prompter.shown[0].text, "You can't rename this Userid.\nThere is already a Userid with this name.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'bob'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'bob'"), 1);
    // The rename stays open after the refusal, so the id can be changed and saved again.
    EXPECT_TRUE(accounts.renaming_userid);
}

TEST_F(AccountsTest, RenameWithTheNameEmptiedIsRefusedBeforeAnyRowChanges)
{
    accounts.rename_userid();
    form.set_text(0, "robert");
    // Box 3 holds the name. Emptying it makes the save fail and focus that box, before any row
    // moves to robert.
    form.set_text(3, "");
    page.setup_txt_LostFocus(0);
    page.save();

    EXPECT_EQ(status(), "You must enter your name before exiting");
    EXPECT_EQ(form.focused, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'bob'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'robert'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'bob'"), 1);
}

TEST_F(AccountsTest, CancelOfARenameRefillsTheListWithoutRepeats)
{
    // Box 1 is emptied before the rename. The cancel must still restore bob.
    form.set_text(1, "");
    accounts.rename_userid();
    form.set_text(0, "robert");
    page.setup_txt_LostFocus(0);
    // Leaving the box already lists the new id in bob's place. The cancel puts bob back without
    // listing either id twice.
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice", "robert"}));
    page.cancel();
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice", "bob"}));
    EXPECT_EQ(ctx().selection.userid, "bob");
    EXPECT_EQ(form.text(0), "bob");
    EXPECT_FALSE(accounts.renaming_userid);
    // The cancel enables the tabs exactly once.
    EXPECT_EQ(tabs_enabled, 1);
}

TEST_F(AccountsTest, AddLowersTheIdSavesARowAtOnceAndSaveCompletesIt)
{
    accounts.add_userid();
    // add_userid writes a setup row with no Userid at once; the save fills that row rather than
    // adding another.
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid IS NULL"), 1);
    form.set_text(0, "Carol Ann");
    page.setup_txt_LostFocus(0);
    // The id is lowered as the box is left.
    EXPECT_EQ(form.text(0), "carol ann");
    // Leaving the box again does not list the id twice, nor refuse it as taken.
    page.setup_txt_LostFocus(0);
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice", "bob", "carol ann"}));
    form.set_text(3, "Carol");
    page.save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'carol ann' AND name = 'Carol'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid IS NULL"), 0);
    EXPECT_FALSE(accounts.adding_userid);
}

TEST_F(AccountsTest, AnActivationDuringAnAddKeepsTheNewRow)
{
    accounts.add_userid();
    form.set_text(0, "carol");
    page.setup_txt_LostFocus(0);
    // A message box closes and the window is active again.
    accounts.change_user_id();
    form.set_text(3, "Carol");
    page.save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'carol' AND name = 'Carol'"), 1);
    EXPECT_FALSE(accounts.adding_userid);
}

TEST_F(AccountsTest, CancelOfAnAddRemovesTheRowAndTheEntryWithoutAPasswordCheck)
{
    accounts.add_userid();
    form.set_text(0, "carol");
    page.setup_txt_LostFocus(0);
    page.cancel();
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup"), 2);
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice", "bob"}));
    EXPECT_EQ(ctx().selection.userid, "bob");
    EXPECT_EQ(form.text(0), "bob");
    // A cancelled add must not leave the refusal of an empty id in the status bar.
    EXPECT_NE(status(), core::SetupPage::userid_refusal());
    EXPECT_FALSE(accounts.adding_userid);
}

TEST_F(AccountsTest, AddingAnIdThatExistsIsRefusedAndTheNewRowGoes)
{
    accounts.add_userid();
    form.set_text(0, "Alice");
    page.setup_txt_LostFocus(0);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Can't Add Userid");
    EXPECT_EQ(book.prompter.shown[0].text, "You can't add this Userid.\nThere is already a Userid with this name.");
    // The refused add also removes its blank row, so setup is back to its two accounts and bob is
    // still current.
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup"), 2);
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice", "bob"}));
    EXPECT_EQ(ctx().selection.userid, "bob");
    EXPECT_FALSE(accounts.adding_userid);
}

TEST_F(AccountsTest, UseridChecksRefuseEmptyAndDoubleBlanks)
{
    const struct {
        const char* userid;
        bool passes;
    } cases[] = {{"", false}, {"a  b", false}, {"  ", false}, {"a b", true}, {"bob", true}};
    for (const auto& c : cases) {
        // The status is cleared first, so each case is judged by its own message.
        book.status_bar.show_status("");
        form.set_text(0, c.userid);
        page.save();
        EXPECT_EQ(status() == core::SetupPage::userid_refusal(), !c.passes) << c.userid;
        // Box 0 goes back to bob, so the next case starts from an id that passes.
        form.set_text(0, "bob");
    }
}

TEST_F(AccountsTest, NamesThatLookLikeSqlOrSitesNeverBreakTheView)
{
    // Each odd id gets one seller row, and bob has three. So the expected count tells whose rows
    // the view shows.
    for (const char* odd : {"no", "ebay"}) {
        book.db().execute("INSERT INTO setup (Userid, name) VALUES (?, 'x')", {QString::fromLatin1(odd)});
        book.db().execute("INSERT INTO seller (item, username, site, Completed, pending) VALUES ('x1', ?, 'eBay', 0, 0)",
                          {QString::fromLatin1(odd)});
    }
    accounts.load_userid_list();
    // Two rounds of alternating picks: each pick must show that account's own count, however often
    // the accounts are switched.
    for (int round = 0; round < 2; ++round) {
        for (const char* id : {"no", "bob", "ebay", "bob"}) {
            accounts.Userid_lst_Click(QString::fromLatin1(id));
            EXPECT_EQ(status(), QString::fromLatin1(QLatin1String(id) == QLatin1String("bob") ? "Records Returned: 3" : "Records Returned: 1"))
                << id << " round " << round;
        }
    }
}

TEST_F(AccountsTest, PickingAnAccountShowsTheListPageAndUnticksTheFilterQuietly)
{
    accounts.Userid_lst_Click("alice");
    EXPECT_EQ(pages, std::vector<int>({0}));
    // The pick unticks the free filter, and filter_click_suppressed is false again once the pick
    // is done.
    EXPECT_FALSE(views->apply_flt_chk());
    EXPECT_FALSE(accounts.filter_click_suppressed);
    EXPECT_EQ(form.text(0), "alice");
    // Box 3 shows alice's name as stored in setup by the fixture.
    EXPECT_EQ(form.text(3), "alice Smith");
}

TEST_F(AccountsTest, ARowWithoutUseridIsDeletedWhenTheListIsFilled)
{
    // A setup row with no Userid; filling the list deletes it and lists only the two accounts.
    book.db().execute("INSERT INTO setup (name) VALUES ('nobody')");
    accounts.load_userid_list();
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid IS NULL"), 0);
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice", "bob"}));
}

TEST_F(AccountsTest, SampleTextsFillTheBoxesWithoutSaving)
{
    accounts.set_default_options();
    EXPECT_EQ(form.text(0), "Your Username here");
    EXPECT_EQ(form.text(5), "Sign off name here");
    // The samples fill the boxes only. bob's setup row still exists under his id, because nothing
    // was saved.
    EXPECT_EQ(form.text(21), "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'bob'"), 1);
}

}

// The account's rows move to the new id one by one; its listing with two
// sales is still left out of the total once they all have, each sale counted once
// (rows of no known site: the total shows no sign).
TEST_F(AccountsTest, RenameKeepsEachSaleCountedOnceInTheTotal)
{
    auto& db = book.db();
    // bob-0 is the listing and gets two completed sales below, each with its own transactionid and
    // buyer email. bob-1 is an ordinary row with a price.
    db.execute("UPDATE seller SET Price = 300000 WHERE item = 'bob-0'");
    db.execute("UPDATE seller SET Price = 50000 WHERE item = 'bob-1'");
    for (int sale = 1; sale <= 2; ++sale)
        db.execute("INSERT INTO seller (item, username, site, transactionid, Price, Completed, pending, email) "
                   "VALUES ('bob-0', 'bob', 'eBay', ?, 100000, 1, 0, ?)",
                   {7700 + sale, QStringLiteral("buyer%1@example.org").arg(sale)});
    // The locale fixes the number format of the total's text, so the same string can be compared
    // before and after.
    ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
    views->Auction_status_lst_Click("All Auctions");
    // The total before the rename is the baseline that the total after it must match.
    ASSERT_EQ(book.status_bar.total(), "Total: 25.00");

    accounts.rename_userid();
    form.set_text(0, "robert");
    page.save();

    ASSERT_EQ(ctx().selection.userid, "robert");
    views->Auction_status_lst_Click("All Auctions");
    EXPECT_EQ(book.status_bar.total(), "Total: 25.00");
    // has_sales is set on the bob-0 listing row alone, and after the rename on no other seller
    // row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE has_sales = 1 AND username = 'robert' AND item = 'bob-0'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE has_sales = 1"), 1);
}
