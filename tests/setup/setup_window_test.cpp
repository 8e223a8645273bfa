/*
 * Drives the main window's Setup page through its widgets as a user would, over a temporary book
 * with the accounts wired in, and checks what reaches the database, the settings, the secret store
 * and the prompter. Each test builds the fixture, may add two accounts with with_accounts, and
 * then calls load before it touches the window, because Form_Load fills the Userid list and the
 * pages. Page 8 is the Setup page: showing it locks the rest of the window until Save or Cancel
 * returns to page 0. Modal dialogs are driven from a polling timer, because their event loops
 * block the test's own line until they close.
 */
#include "setup/accounts_wiring.h"
#include "setup/api_keys_dialog.h"
#include "setup/setup_page_widget.h"
#include "setup/setup_wizard_dialog.h"

#include "core/account_secrets.h"
#include "core/setting_values.h"
#include "mail/widgets/feedback_wiring.h"
#include "ebayapi/api_keys.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/view_bar.h"
#include "navigation/page_refresh.h"
#include "platform/ui/busy_cursor.h"
#include "support/book_lock.h"
#include "support/temp_book.h"
#include "views/auction_views.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <optional>

using namespace gavelry;
using core::PromptAnswer;

namespace {

// The main window over a fresh book, with the Setup page and the accounts
// wired in as the program does it.
class SetupWindowTest : public ::testing::Test {
protected:
    // Sets an English US locale and reads its strings, so the captions and messages compared below
    // come out in English. The launcher is replaced by one that starts nothing and answers true
    // for every request.
    SetupWindowTest()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        window.set_launcher([](const QString&, const QStringList&) { return true; });
    }

    // Names the book's first setup row alice and points the seller rows at her, then adds a second
    // account, bob, which gives two accounts. The requery refreshes the context's setup recordset
    // so that later reads see both rows.
    void with_accounts()
    {
        book.db().execute("UPDATE setup SET Userid = 'alice', name = 'Alice A'");
        book.db().execute("UPDATE seller SET username = 'alice'");
        book.db().execute("INSERT INTO setup (Userid, name) VALUES ('bob', 'Bob B')");
        ctx().rs_setup.requery();
    }
    // An ASSERT inside a void helper only returns from the helper, so a failed Form_Load is
    // recorded but the calling test carries on.
    void load()
    {
        ASSERT_TRUE(window.Form_Load());
    }

    core::AppContext& ctx() { return book.context(); }
    // This is the account combo on the view bar, which the Setup page disables while it is shown.
    QComboBox& Userid_lst() { return *window.view_bar().Userid_lst; }
    // Lists the combo's items in their order, for comparison with an expected QStringList.
    QStringList entries()
    {
        QStringList e;
        for (int i = 0; i < Userid_lst().count(); ++i)
            e << Userid_lst().itemText(i);
        return e;
    }
    // Finds a child of the window by object name and records a non-fatal failure when there is
    // none. It still returns the null, so a caller that goes on to use the result must ASSERT on
    // it, as several tests do.
    template <class W = QWidget>
    W* w(const char* name)
    {
        W* found = window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Members are built in declaration order: the book and its context come first, the window is
    // built over that context, and install_accounts then wires the Setup page into the finished
    // window.
    test::TempBook book;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& wiring = setup::install_accounts(window);
};

TEST_F(SetupWindowTest, ThePageCarriesItsNamedControls)
{
    load();
    // Setup is page 8 of the window, the same index that set_current_page(8) uses in the other
    // tests.
    EXPECT_EQ(window.page(8), &wiring.page_widget());
    QTabWidget* tabs = w<QTabWidget>("SSTab4");
    ASSERT_NE(tabs, nullptr);
    const QStringList captions{"User Properties", "Auction End Properties (Seller)", "Auction End Properties (Buyer)",
                               "General Properties"};
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    // Every box index from 0 to 31 except 22 must have a widget, which makes 31 boxes.
    for (int box = 0; box <= 31; ++box)
        EXPECT_EQ(wiring.page_widget().box(box) != nullptr, box != 22) << box;
    EXPECT_TRUE(w<QLineEdit>("setup_txt_1")->isHidden());
    EXPECT_EQ(w<QLineEdit>("setup_txt_9")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w<QLineEdit>("setup_txt_31")->maxLength(), 45);
    EXPECT_EQ(w<QPushButton>("setup_btn_0")->text(), "Save Settings and Exit Setup");
    EXPECT_EQ(w<QPushButton>("setup_btn_1")->text(), "Set Mail Password");
    EXPECT_EQ(w<QPushButton>("setup_btn_2")->text(), "Cancel");
    EXPECT_EQ(w<QComboBox>("Combo1_1")->count(), 5);
    // The ctToolBar5 toolbar holds exactly three actions: add, rename (checked by its tooltip) and
    // delete.
    const QList<QAction*> tools = w<QToolBar>("ctToolBar5")->actions();
    ASSERT_EQ(tools.size(), 3);
    EXPECT_EQ(tools[0]->text(), "Add Userid");
    EXPECT_EQ(tools[1]->toolTip(), "Renames current userid");
    EXPECT_EQ(tools[2]->text(), "Delete Userid");
}

TEST_F(SetupWindowTest, ShowingThePageLocksTheWindowAndSaveReleasesIt)
{
    with_accounts();
    load();
    // The combo and the context's selection are both set to alice, so the page shows alice's row.
    Userid_lst().setCurrentText("alice");
    ctx().selection.userid = "alice";
    // Showing page 8 disables the account combo and puts the Setup status text on the status bar.
    window.set_current_page(8);
    EXPECT_FALSE(Userid_lst().isEnabled());
    EXPECT_EQ(book.status_bar.status(), navigation::PageRefresh::setup_status);
    EXPECT_EQ(wiring.page_widget().text(3), "Alice A");
    // The colour box is compared by the text its setting is stored as, not as a QColor.
    EXPECT_EQ(core::colour_setting_text(wiring.page_widget().colour(28)), "15138522");

    wiring.page_widget().set_text(3, "Alice Anne");
    // Save writes the page to alice's setup row, enables the combo again and returns to page 0.
    QTest::mouseClick(w<QPushButton>("setup_btn_0"), Qt::LeftButton);
    EXPECT_TRUE(Userid_lst().isEnabled());
    EXPECT_EQ(window.current_page(), 0);
    EXPECT_EQ(book.db().scalar("SELECT name FROM setup WHERE Userid = 'alice'").toString(), "Alice Anne");
}

// A fees server typed as a plain http address is refused by the box's name
// and the page stays; typed again as an https address on an eBay domain,
// Save stores it and leaves the page.
TEST_F(SetupWindowTest, SaveRefusesAServerNameThatIsNone)
{
    with_accounts();
    load();
    Userid_lst().setCurrentText("alice");
    ctx().selection.userid = "alice";
    window.set_current_page(8);
    // Tab 3 is General Properties, which holds the fees server box setup_txt_14.
    w<QTabWidget>("SSTab4")->setCurrentIndex(3);
    QLineEdit* fees = w<QLineEdit>("setup_txt_14");
    ASSERT_NE(fees, nullptr);
    // The stored value is read before typing, so the test can show that a refused Save leaves Misc
    // untouched.
    const QString stored = book.db().scalar("SELECT servername_fees FROM Misc").toString();
    // The box is cleared and filled through key events, so it receives the edits a user would
    // make.
    fees->setFocus();
    fees->selectAll();
    QTest::keyClick(fees, Qt::Key_Delete);
    QTest::keyClicks(fees, "http://cgi3.ebay.de/aw-cgi/");
    QTest::mouseClick(w<QPushButton>("setup_btn_0"), Qt::LeftButton);
    EXPECT_EQ(book.status_bar.status(),
              "You must enter an https address on an eBay domain as the server name for importing auction fees before exiting");
    EXPECT_EQ(window.current_page(), 8);
    EXPECT_EQ(book.db().scalar("SELECT servername_fees FROM Misc").toString(), stored);

    fees->selectAll();
    QTest::keyClick(fees, Qt::Key_Delete);
    QTest::keyClicks(fees, "https://cgi3.ebay.de/aw-cgi/");
    QTest::mouseClick(w<QPushButton>("setup_btn_0"), Qt::LeftButton);
    EXPECT_EQ(window.current_page(), 0);
    EXPECT_EQ(book.db().scalar("SELECT servername_fees FROM Misc").toString(), "https://cgi3.ebay.de/aw-cgi/");
}

// The menu bar's "Duplicate Auction No ID" writes a row and applies the view
// again, which would read the account's row back over the page's edits.
TEST_F(SetupWindowTest, TheDuplicateMenuIsLockedWithTheRestOfTheWindow)
{
    with_accounts();
    load();
    Userid_lst().setCurrentText("alice");
    ctx().selection.userid = "alice";
    // Choosing All Auctions gives the seller view a current row, and with one the duplicate action
    // is enabled.
    window.auction_views().Auction_status_lst_Click("All Auctions");
    ASSERT_TRUE(window.auction_views().seller().has_current());
    QAction* duplicate = w<QAction>("duplicate_auction_over_menu");
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->text(), "Duplicate Auction No ID (site eBay)");
    EXPECT_TRUE(duplicate->isEnabled());
    // The row count is kept so the test can show that the locked menu writes no row.
    const int rows = book.db().scalar("SELECT COUNT(*) FROM seller").toInt();

    window.set_current_page(8);
    EXPECT_FALSE(duplicate->isEnabled());
    wiring.page_widget().set_text(3, "Alice Anne Armitage");
    // Triggering the action while the page is shown must neither add a seller row nor read the
    // account's row back over the unsaved name.
    duplicate->trigger();
    EXPECT_EQ(wiring.page_widget().text(3), "Alice Anne Armitage");
    EXPECT_EQ(book.db().scalar("SELECT COUNT(*) FROM seller").toInt(), rows);
    EXPECT_EQ(book.status_bar.status(), navigation::PageRefresh::setup_status);

    // After Save the action is enabled again and the edited name reaches the database.
    QTest::mouseClick(w<QPushButton>("setup_btn_0"), Qt::LeftButton);
    EXPECT_TRUE(duplicate->isEnabled());
    EXPECT_EQ(book.db().scalar("SELECT name FROM setup WHERE Userid = 'alice'").toString(), "Alice Anne Armitage");
}

TEST_F(SetupWindowTest, ThePasswordsAreReadWhenThePageIsFirstShown)
{
    with_accounts();
    // The mail password is put only in the secret store, before load, so any later text in box 9
    // can only come from there.
    core::write_account_secret(ctx(), "alice", core::AccountSecret::mail_password, "Sommer2026!Versand");
    load();
    Userid_lst().setCurrentText("alice");
    ctx().selection.userid = "alice";
    window.show();
    QApplication::processEvents();
    // A start does not wait for the keyring: the boxes are filled on first sight.
    EXPECT_EQ(w<QLineEdit>("setup_txt_9")->text(), "");
    // Showing page 8 fills the password box from the store, while the name box still holds the
    // name from the database.
    window.set_current_page(8);
    QApplication::processEvents();
    EXPECT_EQ(w<QLineEdit>("setup_txt_9")->text(), "Sommer2026!Versand");
    EXPECT_EQ(wiring.page_widget().text(3), "Alice A");
}

TEST_F(SetupWindowTest, TheToolbarDeletesTheAccountShown)
{
    with_accounts();
    load();
    // After load the list holds both accounts, and the last one, bob, is current.
    EXPECT_EQ(entries(), QStringList({"alice", "bob"}));
    EXPECT_EQ(Userid_lst().currentText(), "bob");
    window.Form_Activate();
    window.set_current_page(8);
    // The prompter answers Yes to the delete question. The third toolbar action then deletes bob,
    // the account shown, which leaves alice current and one setup row.
    book.prompter.answers = {PromptAnswer::Yes};
    w<QToolBar>("ctToolBar5")->actions()[2]->trigger();
    EXPECT_EQ(entries(), QStringList({"alice"}));
    EXPECT_EQ(Userid_lst().currentText(), "alice");
    EXPECT_EQ(book.db().scalar("SELECT COUNT(*) FROM setup").toInt(), 1);
}

TEST_F(SetupWindowTest, ClickingEsmtpLogonUnlocksTheMailLogonBoxes)
{
    with_accounts();
    load();
    window.set_current_page(8);
    // Ticking ESMTP logon shows exactly one prompt and enables the mail userid and password boxes,
    // 8 and 9.
    QTest::mouseClick(w<QCheckBox>("setup_chk_1"), Qt::LeftButton);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Enter Userid and Password");
    EXPECT_TRUE(w<QLineEdit>("setup_txt_8")->isEnabled());
    EXPECT_TRUE(w<QLineEdit>("setup_txt_9")->isEnabled());
}

// The first activation on a fresh book shows the wizard; filled in and saved,
// the window goes on with the new account.
TEST_F(SetupWindowTest, TheFirstActivationRunsTheWizard)
{
    load();
    // A fresh book has no account, so the selection holds this placeholder text.
    EXPECT_EQ(ctx().selection.userid, "No Userid Set");
    bool filled = false;
    const QCursor* pointer_shown = nullptr;
    // The wizard is modal, so Form_Activate blocks in its event loop. The 20 ms timer runs inside
    // that loop, finds the wizard as the active modal widget and fills it once; the filled flag
    // keeps later ticks from typing a second time.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* wizard = qobject_cast<setup::SetupWizardDialog*>(QApplication::activeModalWidget());
        if (!wizard || filled)
            return;
        filled = true;
        // The wizard must show the arrow cursor even though a BusyCursor is active around the
        // activation.
        pointer_shown = QApplication::overrideCursor();
        EXPECT_TRUE(pointer_shown && pointer_shown->shape() == Qt::ArrowCursor);
        EXPECT_EQ(wizard->windowTitle(), "Simple Setup Wizard");
        // The userid is typed with spaces and capitals, and the checks below expect the result to
        // be stored trimmed and lowercased, so "  Alice_Seller " becomes "alice_seller".
        QTest::keyClicks(wizard->box(0), "  Alice_Seller ");
        QTest::keyClicks(wizard->box(1), "alice@example.com");
        QTest::keyClicks(wizard->box(2), "Alice");
        QTest::keyClicks(wizard->box(3), "1 Road");
        QTest::keyClicks(wizard->box(4), "Leeds");
        QTest::keyClicks(wizard->box(5), "Al");
        QTest::mouseClick(wizard->savebtn(), Qt::LeftButton);
    });
    poll.start(20);
    {
        // As at the start: shown, then activated under the splash's hourglass.
        const ui::BusyCursor starting;
        window.show();
        window.Form_Activate();
    }
    poll.stop();

    ASSERT_TRUE(filled);
    // Straight back to the window: its keys work without a click.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::activeWindow(), &window);
    // No override cursor may remain once the BusyCursor scope has closed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(book.prompter.shown.back().title, "Simple Setup Wizard Complete");
    // The new account is the only list entry and the current selection, it has one setup row and
    // one seller row, and it fills the Setup page's userid box.
    EXPECT_EQ(entries(), QStringList({"alice_seller"}));
    EXPECT_EQ(ctx().selection.userid, "alice_seller");
    EXPECT_EQ(book.db().scalar("SELECT COUNT(*) FROM setup WHERE Userid = 'alice_seller'").toInt(), 1);
    EXPECT_EQ(book.db().scalar("SELECT COUNT(*) FROM seller WHERE username = 'alice_seller'").toInt(), 1);
    EXPECT_EQ(wiring.page_widget().text(0), "alice_seller");
}

TEST_F(SetupWindowTest, ThePageOpensAtItsTopWhereverTheLastVisitLeftIt)
{
    with_accounts();
    // A small screen size in the settings makes the page taller than the window, so the scroll
    // bars have room to move.
    book.settings.set("Screen", "Width", "11445");
    book.settings.set("Screen", "Height", "6000");
    load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Collects the Setup page's own vertical bar and the vertical bars of every scroll area inside
    // it.
    auto bars = [this] {
        QList<QScrollBar*> out;
        auto* page = qobject_cast<QScrollArea*>(window.SSTab1().widget(8));
        out << page->verticalScrollBar();
        for (QScrollArea* a : page->findChildren<QScrollArea*>())
            out << a->verticalScrollBar();
        return out;
    };
    window.SSTab1().setCurrentIndex(8);
    bool scrolled = false;
    for (QScrollBar* bar : bars()) {
        bar->setValue(bar->maximum());
        scrolled = scrolled || bar->value() > 0;
    }
    // At least one bar must really move; otherwise the check at the end would pass without testing
    // anything.
    ASSERT_TRUE(scrolled);
    w<QPushButton>("setup_btn_2")->click(); // Cancel: back to the list page
    ASSERT_EQ(window.SSTab1().currentIndex(), 0);
    // The keyboard in the grid: a page change hands it on along the chain.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // This time the focus sits in the seller grid when the page changes, so the return to the top
    // is checked with the focus handed on from there.
    w("seller_grid")->setFocus();
    window.SSTab1().setCurrentIndex(8);
    // Every bar is back at 0 on the second visit, however far the first visit scrolled it.
    for (QScrollBar* bar : bars())
        EXPECT_EQ(bar->value(), 0);
}

// "eBay API Keys" from the Setup page: a refused entry keeps the dialog open;
// the saved keys reach the settings, the CertIDs the secret store only.
TEST_F(SetupWindowTest, TheKeysDialogFromGeneralPropertiesSavesTheKeys)
{
    load();
    // The step counter tracks the dialog's rounds. In round 0 an AppID with a blank is entered,
    // which the dialog refuses while staying open. In round 1 the AppID is corrected, the CertID,
    // sandbox AppID and return host are added, Production SDK is unchecked and the keys are saved.
    int step = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<setup::ApiKeysDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* ok = dialog->findChild<QDialogButtonBox*>("api_keys_buttons")->button(QDialogButtonBox::Ok);
        if (step == 0) {
            EXPECT_EQ(dialog->windowTitle(), "eBay API Keys");
            EXPECT_EQ(dialog->box("production_endpoint_txt")->text(), "https://api.ebay.com/ws/api.dll");
            EXPECT_TRUE(dialog->production_sdk()->isChecked());
            EXPECT_EQ(dialog->box("production_certid_txt")->echoMode(), QLineEdit::Password);
            QTest::keyClicks(dialog->box("production_devid_txt"), "dev");
            QTest::keyClicks(dialog->box("production_appid_txt"), "app with blank");
            QTest::mouseClick(ok, Qt::LeftButton);
            step = 1;
        } else if (step == 1) {
            dialog->box("production_appid_txt")->clear();
            QTest::keyClicks(dialog->box("production_appid_txt"), "app");
            QTest::keyClicks(dialog->box("production_certid_txt"), "cert-secret-1");
            QTest::keyClicks(dialog->box("sandbox_appid_txt"), "sandapp");
            QTest::keyClicks(dialog->box("return_page_host_txt"), "secure.maker.example.org");
            dialog->production_sdk()->click();
            QTest::mouseClick(ok, Qt::LeftButton);
            step = 2;
        }
    });
    poll.start(20);
    // The click blocks in the dialog's event loop while the timer drives it, so a step of 2
    // afterwards shows that both rounds ran.
    QTest::mouseClick(w<QPushButton>("api_keys_btn"), Qt::LeftButton);
    poll.stop();

    ASSERT_EQ(step, 2);
    // Exactly one prompt is shown across both rounds, and it is titled eBay API Keys.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "eBay API Keys");
    EXPECT_EQ(book.settings.get(ebayapi::setting::production_app_id), "app");
    EXPECT_EQ(book.settings.get(ebayapi::setting::sandbox_app_id), "sandapp");
    EXPECT_EQ(book.settings.get(ebayapi::setting::return_page_host), "secure.maker.example.org");
    EXPECT_EQ(ctx().secret_store->read(ebayapi::cert_id_secret(true)), QString("cert-secret-1"));
    // The sync flushes the settings to their file, so its raw bytes can be searched for the
    // CertID.
    book.settings.sync();
    QFile ini(book.settings.file_name());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("cert-secret-1"));
    // "Production SDK" was unchecked: the sandbox set, and the Help menu's mark follows.
    EXPECT_FALSE(ctx().api_menu.production_apikeys);
    EXPECT_FALSE(w<QAction>("production_apikeys")->isChecked());
}

// The "eBay Settings Missing" box's Yes opens the same dialog.
TEST_F(SetupWindowTest, TheMissingKeysBoxOffersTheDialog)
{
    load();
    ASSERT_TRUE(ctx().edit_api_keys);
    bool shown = false;
    // keys_missing_box does not return while the dialog is open. The one-shot timer checks 50 ms
    // in whether the dialog is the active modal widget, then rejects it so the call can return.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<setup::ApiKeysDialog*>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        if (dialog)
            dialog->reject();
    });
    ebayapi::keys_missing_box(ctx(), ebayapi::ApiKeysMissing({"ProductionAppID"}, book.settings.file_name()));
    EXPECT_TRUE(shown);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "eBay Settings Missing");
}

}

TEST_F(SetupWindowTest, SavedCommentsAreEditedAndDeletedAndTheCommentBoxFollows)
{
    // The FeedbackWiring lives for the whole test, so the comment grid and the comment combo stay
    // joined through every step.
    mail::FeedbackWiring feedback(ctx(), window);
    const QString fast = QStringLiteral("Fast payment, great buyer – gerne wieder!");
    const QString quick = QStringLiteral("Schnelle Zahlung über 1.234,56 €, alles bestens. Jederzeit wieder, A+++");
    // Two saved comments with non-ASCII text go in, plus one queued letter row with no comment
    // that must survive every delete.
    for (const QString& c : {fast, quick})
        book.db().execute("INSERT INTO Bulk (feedback_comment) VALUES (?)", {c});
    book.db().execute("INSERT INTO Bulk (emailtext_to, emailtext_subject, username, site, bulkmail) "
                      "VALUES ('robots.buyer@example.jp', 'Kids vintage tin robots', 'alice', 'eBay', 1)");
    with_accounts();
    load();
    // Page 2 holds the comment combo Combo1_0, and page 8 holds the grid that edits the comments.
    window.set_current_page(2);
    QComboBox* combo = w<QComboBox>("Combo1_0");
    const auto listed = [combo] {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    };
    ASSERT_EQ(listed(), QStringList({fast, quick}));
    window.set_current_page(8);
    auto* grid = w<QTableWidget>("feedback_grid");
    ASSERT_EQ(grid->rowCount(), 2);
    // Reads the comments in the book in sorted order, to be matched step by step against the grid
    // and the combo.
    const auto saved = [this] {
        QStringList out;
        for (const auto& r : book.db().rows("SELECT feedback_comment FROM Bulk WHERE feedback_comment IS NOT NULL ORDER BY feedback_comment"))
            out << r.value_at(0).toString();
        return out;
    };

    struct Step {
        const char* name;
        int row;
        QString typed; // a null text is the Delete key
        // The answer to "delete?"; none when nothing is deleted.
        std::optional<PromptAnswer> answer;
        QStringList after;
    };
    const QString long_text = QStringLiteral("Sehr nette Kommunikation, Ware wie beschrieben, schneller Versand mit DHL – "
                                             "vielen Dank und gerne wieder!");
    // The steps run in order, each on the state the previous one left. The long text is cut to 80
    // characters. A blank edit asks before deleting, and No keeps the comment. After the third
    // step only the cut text remains, so the two delete-key steps act on row 0, which holds that
    // text.
    const Step steps[] = {
        {"edit, cut to 80", 1, long_text, std::nullopt, {fast, long_text.left(80)}},
        {"edit to nothing, No keeps it", 0, QStringLiteral("   "), PromptAnswer::No, {fast, long_text.left(80)}},
        {"edit to nothing, Yes deletes", 0, QStringLiteral("   "), PromptAnswer::Yes, {long_text.left(80)}},
        {"delete key, No keeps it", 0, QString(), PromptAnswer::No, {long_text.left(80)}},
        {"delete key, Yes deletes", 0, QString(), PromptAnswer::Yes, {}},
    };
    for (const Step& step : steps) {
        QTableWidgetItem* item = grid->item(step.row, 0);
        ASSERT_NE(item, nullptr) << step.name;
        const QString comment = item->text();
        book.prompter.shown.clear();
        if (step.answer)
            book.prompter.answers = {*step.answer};
        // A null typed text triggers the grid's delete action on the item; any other text is set
        // into the cell as an edit.
        if (step.typed.isNull()) {
            grid->setCurrentItem(item);
            grid->findChild<QAction*>("feedback_grid_delete")->trigger();
        } else {
            item->setText(step.typed);
        }
        // Pending events are processed before the book, the combo and the grid are compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(saved(), step.after) << step.name;
        EXPECT_EQ(listed(), step.after) << step.name;
        EXPECT_EQ(grid->rowCount(), step.after.size()) << step.name;
        // A plain edit asks nothing, so no prompt may appear.
        if (!step.answer) {
            EXPECT_TRUE(book.prompter.shown.empty()) << step.name;
            continue;
        }
        ASSERT_EQ(book.prompter.shown.size(), 1u) << step.name;
        EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Question) << step.name;
        EXPECT_EQ(book.prompter.shown[0].title, "Delete Feedback Comment") << step.name;
        // The question quotes the comment as the row showed it before the step.
        EXPECT_EQ(book.prompter.shown[0].text, "Do you want to delete the feedback comment \"" + comment + "\"?") << step.name;
    }
    // The queued letter is no saved comment and stays.
    EXPECT_EQ(book.db().scalar("SELECT count(*) FROM Bulk WHERE bulkmail = 1").toInt(), 1);
}

// A comment edited while another program holds the book: the box says it
// was not saved and why, as a sentence, and the list shows the book's again.
TEST_F(SetupWindowTest, ACommentEditedOnABookInUseSaysWhyAndShowsTheSavedOne)
{
    mail::FeedbackWiring feedback(ctx(), window);
    const QString fast = QStringLiteral("Fast payment, great buyer – gerne wieder!");
    book.db().execute("INSERT INTO Bulk (feedback_comment) VALUES (?)", {fast});
    with_accounts();
    load();
    window.set_current_page(8);
    auto* grid = w<QTableWidget>("feedback_grid");
    ASSERT_EQ(grid->rowCount(), 1);
    {
        // HeldBookLock holds the book's lock while the cell is edited, and releases it at the
        // closing brace.
        test::HeldBookLock other_program(book.path());
        grid->item(0, 0)->setText(QStringLiteral("Prompt payment, thank you"));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Edit Feedback Comments");
    EXPECT_EQ(book.prompter.shown[0].text, "The feedback comment was not saved; the list shows what the book holds.\n"
                                           "The book is in use by another program.");
    // The book and the grid both still show the old comment.
    EXPECT_EQ(book.db().scalar("SELECT feedback_comment FROM Bulk").toString(), fast);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), fast);
}

// Tab in the Address box moves on to the next box, as in every other box:
// the account is saved with its address, sign-off and location apart, never
// "2 Side St<TAB>Sam<TAB>Berlin" in the address.
TEST_F(SetupWindowTest, TabInTheAddressBoxMovesToTheNextBox)
{
    with_accounts();
    load();
    Userid_lst().setCurrentText("alice");
    ctx().selection.userid = "alice";
    window.show();
    // The window is made active so that key clicks and focus moves reach it.
    QApplication::setActiveWindow(&window);
    window.set_current_page(8);
    auto* address = w<QPlainTextEdit>("setup_txt_4");
    address->setFocus();
    // Ctrl+A followed by Delete empties the address box first.
    QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(address, Qt::Key_Delete);
    // Each text is typed into whichever box has focus and is followed by Tab. The three texts land
    // in the address, sign-off and location boxes only if Tab moves the focus.
    for (const QString& typed : {QStringLiteral("2 Side St"), QStringLiteral("Sam"), QStringLiteral("Berlin")}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(address->toPlainText(), QStringLiteral("2 Side St"));
    EXPECT_EQ(w<QLineEdit>("setup_txt_5")->text(), QStringLiteral("Sam"));
    EXPECT_EQ(w<QLineEdit>("setup_txt_31")->text(), QStringLiteral("Berlin"));
    // Save must store the three texts in three separate columns.
    QTest::mouseClick(w<QPushButton>("setup_btn_0"), Qt::LeftButton);
    EXPECT_EQ(book.db().scalar("SELECT address FROM setup WHERE Userid = 'alice'").toString(), QStringLiteral("2 Side St"));
    EXPECT_EQ(book.db().scalar("SELECT Signiture FROM setup WHERE Userid = 'alice'").toString(), QStringLiteral("Sam"));
    EXPECT_EQ(book.db().scalar("SELECT Location FROM setup WHERE Userid = 'alice'").toString(), QStringLiteral("Berlin"));

    // Every multi-line box of the page moves on with Tab too.
    for (auto* box : window.findChildren<QPlainTextEdit*>())
        EXPECT_TRUE(box->tabChangesFocus()) << box->objectName().toStdString();
}
