/*
 * Tests the account setup page through the shared accounts fixture. Boxes and ticks are set on an
 * in-memory form, and page handlers such as the tick clicks, save, cancel and set_mail_password
 * are called. The results are read back from the book's rows, the settings, the prompts shown and
 * the form. Save checks the hour difference, the tax rate and the server names before it writes
 * anything; a refused save sets a status message, focuses the bad box and leaves the rows and the
 * tab lock as they were. Passwords and the token go to the secret store, not the row, and a second
 * fixture wraps the file store to count its reads and check that secrets are read only once the
 * page is shown.
 */
#include "accounts_fixture.h"

#include "core/account_secrets.h"
#include "core/setting_values.h"
#include "core/update_check.h"
#include "platform/secrets/file_secret_store.h"


using namespace gavelry;
using core::PromptAnswer;

namespace {

class SetupPageTest : public test::AccountsTest {
protected:
    // Sets the site column to 3 before change_user_id loads the account into the form, so a later
    // test can check that save keeps a value no box on the page set.
    SetupPageTest()
    {
        book.db().execute("UPDATE setup SET countrylocation = 3 WHERE Userid = 'bob'");
        accounts.change_user_id();
        page.fill_colour_swatches();
    }
    // Reads one column of the bob row; the field name is spliced into the SQL text, so only fixed
    // column names are passed.
    QVariant bob(const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT %1 FROM setup WHERE Userid = 'bob'").arg(QLatin1String(field)));
    }
};

TEST_F(SetupPageTest, EsmtpLogonShowsItsMessageAndIsStoredAsTwo)
{
    form.set_checked(0, true);
    form.set_checked(1, true);
    // With box 0 also ticked, clicking box 1 shows one warning, opens boxes 8 and 9 for the logon,
    // moves focus to box 8 and clears box 0, so the two ticks never stand together.
    page.setup_chk_Click(1);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Warning);
    EXPECT_EQ(book.prompter.shown[0].title, "Enter Userid and Password");
    EXPECT_EQ(book.prompter.shown[0].text, "You must enter you mail logon Userid and Password\nfor this option.");
    EXPECT_TRUE(form.box_enabled(8));
    EXPECT_TRUE(form.box_enabled(9));
    EXPECT_EQ(form.focused, 8);
    EXPECT_FALSE(form.checked(0));

    // Box 1 ticked is stored as 2 in mailconnecttype; unticking it and saving again stores 0.
    page.save();
    EXPECT_EQ(bob("mailconnecttype").toInt(), 2);
    // tabs_enabled reaches 1 after an accepted save or a cancel, while the refused and failed
    // saves below leave it at 0.
    EXPECT_EQ(tabs_enabled, 1);

    form.set_checked(1, false);
    page.save();
    EXPECT_EQ(bob("mailconnecttype").toInt(), 0);
}

TEST_F(SetupPageTest, MapiUnticksEsmtp)
{
    form.set_checked(1, true);
    // Clicking box 0 while box 1 is ticked clears box 1 without any prompt, the reverse of the
    // case above.
    page.setup_chk_Click(0);
    EXPECT_FALSE(form.checked(1));
    EXPECT_TRUE(book.prompter.shown.empty());
}

TEST_F(SetupPageTest, HourDifferenceIsStoredAndMovesEbayTime)
{
    form.set_text(21, "8");
    // Worked example: 8 in box 21 is stored as 8, and ebay_time becomes the clock's now plus 8 *
    // 3600 = 28800 seconds.
    page.save();
    EXPECT_EQ(book.db().scalar("SELECT Ebay_hour_difference FROM Misc").toInt(), 8);
    EXPECT_EQ(ctx().ebay_time, book.clock.now().addSecs(8 * 3600));
}

TEST_F(SetupPageTest, SetDefaultShowsTheDefaultColoursAndSaveStoresThem)
{
    form.set_checked(6, true);
    // Ticking box 6 applies the default colours at once, but the settings hold them only after
    // save runs, as the contains check before save shows.
    page.setup_chk_Click(6);
    ASSERT_TRUE(applied);
    EXPECT_EQ(core::colour_setting_text(applied->even), "15138522");
    EXPECT_FALSE(book.settings.contains(core::setting::evengrid));
    page.save();
    EXPECT_EQ(book.settings.get(core::setting::evengrid), "15138522");
    EXPECT_EQ(book.settings.get(core::setting::oddgrid), "16709082");
    EXPECT_EQ(book.settings.get(core::setting::listbar), "8421504");
}

TEST_F(SetupPageTest, ACancelledColourDialogChangesNothing)
{
    const QColor before = form.colour(29);
    // No answer stands for a cancelled colour dialog: box 29 keeps its colour and nothing is
    // applied.
    form.dialog_answer = std::nullopt;
    page.setup_txt_Click(29);
    EXPECT_EQ(form.colour(29), before);
    EXPECT_FALSE(applied);

    // An answer both recolours box 29 and applies that colour as the odd one.
    form.dialog_answer = QColor(1, 2, 3);
    page.setup_txt_Click(29);
    EXPECT_EQ(form.colour(29), QColor(1, 2, 3));
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->odd, QColor(1, 2, 3));
}

TEST_F(SetupPageTest, ABoxThatIsNoUsableNumberIsRefusedWithItsMessage)
{
    const QString hours = QStringLiteral("You must enter the time difference in whole hours before exiting");
    const QString rate = QStringLiteral("You must enter a number for the sales tax rate before exiting");
    struct Case {
        int box;
        const char* text;
        const QString& message;
    };
    // Hours that would run eBay's clock out of range, and rates no tax can be worked out with.
    const Case cases[] = {{21, "eight", hours}, {21, "9223372036854775807", hours}, {21, "-878401", hours},
                          {27, "8%", rate},     {27, "inf", rate},                  {27, "nan", rate},
                          {27, "1e400", rate}};
    // Each pass resets the status bar, the focus, box 21 to a valid 0 and box 27 to empty, then
    // spoils one box, so the message and focus point at the box under test.
    for (const Case& c : cases) {
        book.status_bar.show_status(QString());
        form.focused = -1;
        form.set_text(21, "0");
        form.set_text(27, "");
        form.set_text(c.box, c.text);
        page.save();
        EXPECT_EQ(status(), c.message) << c.text;
        EXPECT_EQ(form.focused, c.box) << c.text;
        // A refused save writes nothing: the hour difference stays 0, the tax rate stays null and
        // the tabs stay locked.
        EXPECT_EQ(book.db().scalar("SELECT Ebay_hour_difference FROM Misc").toLongLong(), 0) << c.text;
        EXPECT_TRUE(bob("taxrate").isNull()) << c.text;
        EXPECT_EQ(tabs_enabled, 0) << c.text;
    }
}

// Save holds the seven server names to the rule the update check holds
// them to: host names, the fees server an https address on an eBay domain.
// A name that breaks it is refused by the box's name, the box takes the
// focus and nothing is stored; an empty box (an older book's) passes.
TEST_F(SetupPageTest, AServerNameThatIsNoHostNameIsRefusedByName)
{
    const struct {
        int box;
        const char* text;
        bool refused;
    } cases[] = {
        {6, "cgi.ebay.com/ws/eBayISAPI.dll", true},  {10, "import server", true},  {12, "http://cgi.ebay.com", true},
        {13, "cgi.ebay.com:8080", true},              {11, "-cgi.ebay.com", true},  {26, "cgi.ebaymotors.com", false},
        {14, "http://cgi3.ebay.com/aw-cgi/", true},   {14, "https://fees.example.com/aw-cgi/", true},
        {14, "cgi3.ebay.com", true},                  {14, "https://cgi3.ebay.de/aw-cgi/", false},
        {11, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.text);
        // Each pass restores the stored fees and motors names and clears the tax rate. A refused
        // save then shows as an unchanged fees name and a null rate, and an accepted one as the
        // stored 8.25.
        book.db().execute("UPDATE Misc SET servername_fees = 'https://cgi3.ebay.com/aw-cgi/', servername_ebaymotors = 'cgi.ebaymotors.com'");
        book.db().execute("UPDATE setup SET taxrate = NULL WHERE Userid = 'bob'");
        // Fills every box in update_name_boxes with a name that passes before one box is spoiled:
        // an https address for box 14, the motors host for box 26 and a plain host for the rest.
        for (const int box : core::update_name_boxes)
            form.set_text(box, box == 14 ? "https://cgi3.ebay.com/aw-cgi/" : box == 26 ? "cgi.ebaymotors.com" : "cgi.ebay.com");
        book.status_bar.show_status(QString());
        form.focused = -1;
        form.set_text(27, "8.25");
        form.set_text(c.box, c.text);
        page.save();
        if (c.refused) {
            EXPECT_EQ(status(), core::SetupPage::server_name_refusal(c.box));
            EXPECT_EQ(form.focused, c.box);
            EXPECT_TRUE(bob("taxrate").isNull());
            EXPECT_EQ(book.db().scalar("SELECT servername_fees FROM Misc").toString(), "https://cgi3.ebay.com/aw-cgi/");
        } else {
            // An accepted name, the empty box 11 among them, must not raise that box's refusal,
            // and it lets the rate through.
            EXPECT_NE(status(), core::SetupPage::server_name_refusal(c.box));
            EXPECT_DOUBLE_EQ(bob("taxrate").toDouble(), 8.25);
        }
    }
    // The refusal names the box by what it is used for, not by its number.
    EXPECT_EQ(core::SetupPage::server_name_refusal(10),
              "You must enter a host name such as cgi.ebay.com as the server name for importing Bidder auctions before exiting");
    EXPECT_EQ(core::SetupPage::server_name_refusal(14),
              "You must enter an https address on an eBay domain as the server name for importing auction fees before exiting");
}

TEST_F(SetupPageTest, SaveKeepsTheAccountsSiteAndStoresTheBoxes)
{
    form.set_text(27, "8.25");
    // Markup and an apostrophe in the footer are stored exactly as typed.
    form.set_text(24, "<b>thanks</b> o'neil");
    form.set_text(11, "desc.example.com");
    form.set_backup_interval(2);
    page.save();
    EXPECT_EQ(bob("countrylocation").toInt(), 3);
    EXPECT_DOUBLE_EQ(bob("taxrate").toDouble(), 8.25);
    EXPECT_EQ(bob("description_footer").toString(), "<b>thanks</b> o'neil");
    EXPECT_EQ(book.db().scalar("SELECT servername_desc FROM Misc").toString(), "desc.example.com");
    // The referral address is written to Misc by the save from core::referral_address, not from
    // any box.
    EXPECT_EQ(book.db().scalar("SELECT refurl FROM Misc").toString(), core::referral_address());
    // The backup interval picked as 2 is stored as the text 2.
    EXPECT_EQ(book.settings.get(core::setting::backupevery), "2");
}

TEST_F(SetupPageTest, SetMailPasswordAnsweredNoStillWritesTheServerNames)
{
    form.set_text(6, "import.example.com");
    // The one queued answer is No, so the logon boxes stay closed, yet box 6 is still written to
    // servername_import.
    book.prompter.answers = {PromptAnswer::No};
    page.set_mail_password();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Mail Username and Password");
    EXPECT_EQ(book.prompter.shown[0].text,
              "Normally it's not necessary to enter your Username and Password to send mail.\n"
              "But if you experience problems in sending mail enter them now.\n \n"
              "Do you want to enter your POP3 Username and Password");
    EXPECT_FALSE(form.box_enabled(8));
    EXPECT_EQ(book.db().scalar("SELECT servername_import FROM Misc").toString(), "import.example.com");
}

TEST_F(SetupPageTest, CancelDropsTypedEditsAndUnlocks)
{
    form.set_text(7, "typed.example.com");
    // Cancel clears the typed host from box 7, unlocks the tabs and writes no smtphost.
    page.cancel();
    EXPECT_EQ(form.text(7), "");
    EXPECT_EQ(tabs_enabled, 1);
    EXPECT_TRUE(bob("smtphost").isNull());
}

// The mail password and the token live in the secret store: the book's
// bytes hold neither, and a new start over the same files still has both.
TEST_F(SetupPageTest, SecretsStayOutOfTheBookAndSurviveARestart)
{
    const QString mail_password = "MailPass-7f3e9a";
    const QString token = "AgAAAA**Token-91c2bd**";
    // An older book kept the token in its row.
    book.db().execute("UPDATE setup SET ebaytkn = ? WHERE Userid = 'bob'", {token});
    // Turning on the logon option enables boxes 8 and 9, so the mail password typed next is taken
    // by save.
    form.set_checked(1, true);
    page.setup_chk_Click(1);
    form.set_text(8, "bob@mail");
    form.set_text(9, mail_password);
    page.save();

    // After save both columns are null and neither secret appears anywhere in the book's raw
    // bytes, so the old token was moved out of its row, not merely cleared from the form.
    EXPECT_TRUE(bob("emailpassword").isNull());
    EXPECT_TRUE(bob("ebaytkn").isNull());
    const QByteArray bytes = book_bytes();
    EXPECT_FALSE(bytes.contains(mail_password.toUtf8()));
    EXPECT_FALSE(bytes.contains(token.toUtf8()));

    // A restart: the book and the secret file opened afresh.
    test::MemoryForm again;
    // A new file store over the same secrets path and a new Accounts over a fresh form act as a
    // second start.
    ctx().secret_store = std::make_unique<secrets::FileSecretStore>(book.folder() + "/secrets");
    core::Accounts restarted(ctx(), again, {});
    restarted.point_at_account("bob");
    restarted.show_setup_values();
    // Box 9 shows the mail password read back from the store, and the token read through
    // read_account_secret matches the one first kept in the row.
    EXPECT_EQ(again.text(9), mail_password);
    EXPECT_EQ(core::read_account_secret(ctx(), "bob", core::AccountSecret::ebay_token), token);
}

TEST_F(SetupPageTest, AStoreThatFailsLeavesTheBookAsItWas)
{
    form.set_text(9, "new-mail-pass");
    form.set_text(3, "Robert");
    // With no secret store the save stops before any row is touched: one Setup Not Saved prompt
    // gives the reason, the new name in box 3 is not stored and the tabs stay locked.
    ctx().secret_store.reset();
    page.save();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Setup Not Saved");
    EXPECT_EQ(book.prompter.shown[0].text, "The passwords could not be stored.\nNo secret store is open.");
    EXPECT_EQ(bob("name").toString(), "bob Smith");
    EXPECT_EQ(tabs_enabled, 0);
}

}

namespace {

// The real file store, counting the reads that reach it.
class CountedStore final : public secrets::SecretStore {
public:
    explicit CountedStore(const QString& path) : file_(path) {}
    std::optional<QString> read(const QString& key) override
    {
        // Counts each read before passing it on, so a test can see whether loading an account
        // touched the store.
        ++reads;
        return file_.read(key);
    }
    void write(const QString& key, const QString& value) override { file_.write(key, value); }
    void remove(const QString& key) override { file_.remove(key); }
    QString description() const override { return file_.description(); }
    // Number of reads that reached the store since it was made.
    int reads = 0;

private:
    secrets::FileSecretStore file_;
};

class SecretsWhenShownTest : public test::AccountsTest {
protected:
    SecretsWhenShownTest()
    {
        // Secrets are written through the context's store before it is swapped for the counting
        // one over the same path, so the count starts at zero.
        core::write_account_secret(ctx(), "bob", core::AccountSecret::mail_password, bob_mail);
        core::write_account_secret(ctx(), "bob", core::AccountSecret::ebay_password, bob_ebay);
        core::write_account_secret(ctx(), "alice", core::AccountSecret::mail_password, alice_mail);
        auto counted = std::make_unique<CountedStore>(book.folder() + "/secrets");
        store = counted.get();
        ctx().secret_store = std::move(counted);
        // Deferring the reads is switched on before change_user_id loads the account, so that load
        // leaves the secret boxes empty.
        accounts.read_secrets_when_page_shown();
        accounts.change_user_id();
        page.fill_colour_swatches();
    }
    QVariant bob(const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT %1 FROM setup WHERE Userid = 'bob'").arg(QLatin1String(field)));
    }
    // The three secrets written by the constructor; alice gets no second password, so her box 1
    // shows empty.
    const QString bob_mail = "Ex7!mail-Passwort-für-Bob";
    const QString bob_ebay = "bob-eBay-Kennwort-2026";
    const QString alice_mail = "alice-smtp-9c1f";
    // Points at the store now owned by the context; it stays valid while the context holds it.
    CountedStore* store = nullptr;
};

TEST_F(SecretsWhenShownTest, TheStoreIsNotAskedUntilThePageIsShown)
{
    // Before the page is shown nothing reads the store: boxes 1 and 9 are empty while the plain
    // name in box 3 is already loaded.
    EXPECT_EQ(store->reads, 0);
    EXPECT_EQ(form.text(1), "");
    EXPECT_EQ(form.text(9), "");
    EXPECT_EQ(form.text(3), "bob Smith");
    // Showing the page reads both secrets of the current account into boxes 1 and 9.
    accounts.setup_page_shown();
    EXPECT_EQ(form.text(1), bob_ebay);
    EXPECT_EQ(form.text(9), bob_mail);
    // From then on every account change shows its own.
    ctx().selection.userid = "alice";
    accounts.change_user_id();
    EXPECT_EQ(form.text(9), alice_mail);
    EXPECT_EQ(form.text(1), "");
}

TEST_F(SecretsWhenShownTest, SaveBeforeThePageWasShownKeepsTheStoredSecrets)
{
    form.set_text(3, "Robert Smith");
    // Saving while boxes 1 and 9 are still empty, because the page was never shown, changes the
    // name but leaves both stored secrets as they were.
    page.save();
    EXPECT_EQ(bob("name").toString(), "Robert Smith");
    EXPECT_EQ(core::read_account_secret(ctx(), "bob", core::AccountSecret::mail_password), bob_mail);
    EXPECT_EQ(core::read_account_secret(ctx(), "bob", core::AccountSecret::ebay_password), bob_ebay);
}

TEST_F(SecretsWhenShownTest, APasswordTypedBeforeThePageWasShownIsStored)
{
    form.set_text(9, "neues-Mail-Passwort");
    // A password typed into box 9 before showing is stored, while the untouched box 1 keeps its
    // stored secret.
    page.save();
    EXPECT_EQ(core::read_account_secret(ctx(), "bob", core::AccountSecret::mail_password), "neues-Mail-Passwort");
    EXPECT_EQ(core::read_account_secret(ctx(), "bob", core::AccountSecret::ebay_password), bob_ebay);
}

}
