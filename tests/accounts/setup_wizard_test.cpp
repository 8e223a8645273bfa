/*
 * Drives the first-run setup wizard against a fresh book whose one account is the placeholder,
 * using an in-memory wizard form that records focus and closing. In the full save, the typed user
 * id is trimmed and lower-cased and replaces the placeholder in the account list, the setup and
 * seller rows and the selection. It also fills the setup page, shows a completion prompt and
 * closes the wizard. Parameterised cases show that an empty or bad box is refused with a warning,
 * the focus moves to it and no row changes, and closing unsaved restores the placeholder.
 */
#include "accounts_fixture.h"

#include "core/setup_wizard.h"

using namespace gavelry;

namespace {

class MemoryWizard final : public core::WizardForm {
public:
    // Box texts come straight from texts, which the fixture fills before the wizard is built.
    QString text(int box) const override { return texts[box]; }
    void focus_box(int box) override { focused = box; }
    void close_wizard() override { closed = true; }
    QString texts[6];
    int focused = -1;
    bool closed = false;
};

// A first run: the starting book with its one account "No Userid Set".
class SetupWizardTest : public ::testing::Test {
protected:
    SetupWizardTest()
    {
        ctx().selection.userid = core::no_userid_set();
        ctx().selection.status = "All Auctions";
        // The views are made and filtered before the wizard, so the seller view's count can be
        // checked after the save.
        views = std::make_unique<views::AuctionViews>(ctx());
        accounts.load_userid_list();
        views->auction_filter();
        // Box 0 carries spaces and capitals, so the save exercises the trimming and lower-casing.
        wizard_form.texts[0] = "  Alice_Seller ";
        wizard_form.texts[1] = "alice@example.com";
        wizard_form.texts[2] = "Alice";
        wizard_form.texts[3] = "1 Road\nTown";
        wizard_form.texts[4] = "Leeds";
        wizard_form.texts[5] = "Al";
        wizard = std::make_unique<core::SetupWizard>(ctx(), accounts, wizard_form);
    }
    core::AppContext& ctx() { return book.context(); }
    qint64 count(const QString& sql) { return book.db().scalar(sql).toLongLong(); }

    test::TempBook book;
    test::MemoryForm page_form;
    std::unique_ptr<views::AuctionViews> views;
    core::Accounts accounts{ctx(), page_form, {}};
    MemoryWizard wizard_form;
    std::unique_ptr<core::SetupWizard> wizard;
};

TEST_F(SetupWizardTest, StoresTheTrimmedLowerCaseIdEverywhere)
{
    wizard->Form_Activate();
    EXPECT_EQ(wizard_form.focused, 0);
    // Leaving box 0 twice still gives one entry, and it has replaced the placeholder in the list
    // before any save.
    wizard->setup_txt_LostFocus(0);
    wizard->setup_txt_LostFocus(0);
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice_seller"}));
    wizard->savebtn_Click();

    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'alice_seller' AND UserEmail = 'alice@example.com' AND "
                    "name = 'Alice' AND Location = 'Leeds' AND Signiture = 'Al'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup"), 1);
    // The placeholder's seller row now belongs to the new id, which the seller view also counts as
    // one record.
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'alice_seller'"), 1);
    EXPECT_EQ(accounts.userid_entries(), QStringList({"alice_seller"}));
    EXPECT_EQ(ctx().selection.userid, "alice_seller");
    EXPECT_EQ(page_form.text(0), "alice_seller");
    EXPECT_EQ(page_form.text(31), "Leeds");
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Information);
    EXPECT_EQ(book.prompter.shown[0].title, "Simple Setup Wizard Complete");
    EXPECT_EQ(book.prompter.shown[0].text,
              "Simple Setup Wizard is complete\nMore advanced setup options can be changed on the Setup Screen");
    EXPECT_TRUE(wizard_form.closed);
    EXPECT_EQ(views->seller().record_count(), 1);
}

struct Refusal {
    const char* name;
    int box;
    const char* value;
    const char* text;
};

class WizardRefusals : public SetupWizardTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WizardRefusals, WriteNothing)
{
    const Refusal& r = GetParam();
    // Each case spoils one box of otherwise good input.
    wizard_form.texts[r.box] = QString::fromUtf8(r.value);
    wizard->savebtn_Click();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Warning);
    EXPECT_EQ(book.prompter.shown[0].title, "Information Required");
    EXPECT_EQ(book.prompter.shown[0].text, QString::fromUtf8(r.text));
    EXPECT_EQ(wizard_form.focused, r.box);
    EXPECT_FALSE(wizard_form.closed);
    // The placeholder's setup and seller rows are still there, so nothing was renamed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'No Userid Set'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM seller WHERE username = 'No Userid Set'"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, WizardRefusals,
    ::testing::Values(Refusal{"empty_userid", 0, "", "You need to enter data into this box to proceed."},
                      Refusal{"one_blank_name", 2, " ", "You need to enter data into this box to proceed."},
                      Refusal{"empty_signoff", 5, "", "You need to enter data into this box to proceed."},
                      Refusal{"email_without_at", 1, "alice.example.com", "You need to enter a valid email address to proceed."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupWizardTest, TwoBlanksPassAndAnAtSignAlonePasses)
{
    // A single blank in box 2 is refused above, yet two blanks in box 3 pass, and an email of just
    // @ passes the check that refuses an address without one.
    wizard_form.texts[3] = "  ";
    wizard_form.texts[1] = "@";
    wizard->savebtn_Click();
    EXPECT_TRUE(wizard_form.closed);
}

TEST_F(SetupWizardTest, ClosingWithoutSaveLeavesTheStartingAccount)
{
    // Leaving box 0 first puts the typed id into the list; closing without save must take it out
    // again.
    wizard->setup_txt_LostFocus(0);
    wizard->closed_without_save();
    EXPECT_EQ(accounts.userid_entries(), QStringList({"No Userid Set"}));
    EXPECT_EQ(ctx().selection.userid, "No Userid Set");
    EXPECT_EQ(count("SELECT COUNT(*) FROM setup WHERE Userid = 'No Userid Set'"), 1);
}

}
