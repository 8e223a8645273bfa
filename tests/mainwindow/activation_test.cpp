/*
 * Checks what each Form_Activate runs, and in what order. Before activating, the fixture replaces
 * the window's seams with lambdas that append to `calls`. The tests cover a book with no account,
 * a change of account, font scaling driven by the Misc table, and a seam that throws.
 */
#include "main_window_fixture.h"

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

class ActivationTest : public MainWindowTest {
protected:
    mainwindow::frmmainfrm& ready()
    {
        // The seams are replaced after loading, so only calls made by later activations are
        // recorded. change_user_id records the selection's userid as it is at call time.
        auto& w = loaded();
        w.seams.setupwizard = [this] { calls << "setupwizard"; };
        w.seams.change_user_id = [this] { calls << "change_user_id " + ctx().selection.userid; };
        w.seams.load_lister_settings = [this] { calls << "load_lister_settings"; };
        return w;
    }
    QStringList calls;
};

TEST_F(ActivationTest, AFreshBookGoesThroughTheWizardEachTime)
{
    auto& w = ready();
    w.Form_Activate();
    w.Form_Activate();
    // Without a Userid the wizard runs on every activation, but the account and lister steps run
    // only on the first one.
    EXPECT_EQ(calls, QStringList({"setupwizard", "change_user_id No Userid Set", "load_lister_settings", "setupwizard"}));
}

TEST_F(ActivationTest, ListingPreferencesLoadOnceAndAgainOnlyForAnotherAccount)
{
    ctx().db_main.execute("UPDATE setup SET Userid = 'alice'");
    ctx().rs_setup.requery();
    auto& w = ready();
    w.Form_Activate();
    w.Form_Activate();
    // A second activation on the same account adds nothing. Only a new selection.userid runs the
    // two steps again.
    EXPECT_EQ(calls, QStringList({"change_user_id alice", "load_lister_settings"}));
    calls.clear();
    ctx().selection.userid = "bob";
    w.Form_Activate();
    EXPECT_EQ(calls, QStringList({"change_user_id bob", "load_lister_settings"}));
}

TEST_F(ActivationTest, FontsFollowTheWindowSizeOnlyWhenMiscSaysSo)
{
    auto& w = ready();
    w.show();
    const qreal designed = w.font().pointSizeF();
    ctx().db_main.execute("UPDATE Misc SET fontsizing = 1");
    ctx().rs_misc.requery();
    w.Form_Activate();
    // A 1.5× resize must enlarge the font only while fontsizing is 1. Setting it to 0 and
    // activating again restores the designed size.
    w.resize(w.width() * 3 / 2, w.height() * 3 / 2);
    EXPECT_GT(w.font().pointSizeF(), designed);

    ctx().db_main.execute("UPDATE Misc SET fontsizing = 0");
    ctx().rs_misc.requery();
    w.Form_Activate();
    EXPECT_EQ(w.font().pointSizeF(), designed);
}

}

namespace {

TEST_F(ActivationTest, AFailingStepIsReportedAndTheWindowGoesOn)
{
    auto& w = ready();
    w.seams.change_user_id = [] { throw std::runtime_error("keyring locked"); };
    w.Form_Activate();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    // A throw from a step becomes one critical box with the exception's text after a fixed prefix,
    // and activation still returns.
    EXPECT_EQ(book.prompter.shown[0].text, "Error message is: keyring locked");
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    // The next activation tries again.
    w.seams.change_user_id = [this] { calls << "change_user_id"; };
    w.Form_Activate();
    EXPECT_TRUE(calls.contains("change_user_id"));
}

}
