/*
 * Drives the listing editor inside the fully wired main window, reaching real widgets by object
 * name and reading results back from the temporary book's seller and setup tables. The fixture
 * points setup at one account, installs the accounts and lister wiring, and open() loads, shows
 * and activates the window, then picks that account. Tests cover Add Auction from the list bar,
 * field binding and locale-aware money entry, refusal of mistyped numbers, and the essential-data
 * check with its focus moves. They also cover writing and loading the preview page, and the
 * category reload command. Prompts and status text are read from book.prompter and
 * book.status_bar.
 */
#include "lister/widgets/lister_page.h"
#include "lister/widgets/lister_wiring.h"
#include "lister/widgets/listing_editor_wiring.h"
#include "lister/preferences/site_currency.h"

#include "browser/browser_page.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/view_bar.h"
#include "core/money.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"
#include "views/record_panel.h"
#include "navigation/list_bar.h"
#include "platform/browser/browser_view.h"
#include "setup/accounts_wiring.h"
#include "support/page_server.h"
#include "support/temp_book.h"
#include "support/window_controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// The account each test shows; setup's Userid is set to it, and insert_seller uses it to tell this
// account's rows from another's.
const QString account = QStringLiteral("northgate_coins");
// The status text set by a preview; one test checks it right after the click and again after the
// page has loaded, so the load must leave it in place.
const QString sell_status = QStringLiteral("Displaying Sell Item Page .... Press 'Validate/Post' to check fees and post this auction.");
// How long a test waits for the browser's document_complete signal before failing.
constexpr int load_wait_ms = 30000;

// The main window as the program wires it, in the seller layout, with the
// account "northgate_coins" shown.
class ListingEditorTest : public ::testing::Test {
protected:
    // Setup is changed before any test runs, and rs_setup is then requeried so the context's setup
    // rows carry the new user, location and footer. The location and footer hold '&', '<', '>' and
    // an hr tag, so the preview tests can check escaping and the footer's place. The launcher is
    // replaced by a lambda that only returns true.
    ListingEditorTest()
    {
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, Location = ?, description_footer = ?"),
                          {account, QStringLiteral("Mill & Co <Depot>"), QStringLiteral("<hr>Ships in 2 days")});
        ctx().rs_setup.requery();
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        // A fixed size keeps the layout, and with it the list bar item rectangles used by
        // click_list_bar, the same in every test.
        window.resize(1366, 768);
    }

    // A fatal assertion here returns only from open(); the calling test carries on after it.
    void open()
    {
        ASSERT_TRUE(window.Form_Load());
        window.show();
        window.Form_Activate();
        test::pick_account(window, account);
    }

    core::AppContext& ctx() { return book.context(); }

    // Looks a child up by object name and type. Throwing instead of returning null makes a renamed
    // or retyped control a reported test error rather than a crash.
    template <class W = QWidget>
    W& w(const char* name)
    {
        W* found = window.findChild<W*>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }

    void status_view(const QString& status) { window.auction_views().Auction_status_lst_Click(status); }

    // Opens the group and flushes events so the item list is laid out before the item's rectangle
    // is read. The click then lands on that rectangle's centre. Group 2, item 2 is the Add Auction
    // command in these tests.
    void click_list_bar(int group, int item)
    {
        navigation::ListBar& bar = window.ctListBar1();
        bar.open(group);
        QApplication::processEvents();
        QTest::mouseClick(bar.item_list(group)->viewport(), Qt::LeftButton, {}, bar.item_rect(group, item).center());
    }

    // Inserts a seller row with a fixed site and email, then returns its rowid through
    // last_insert_rowid on the same connection.
    qint64 insert_seller(const QString& title, const QString& user, bool pending, bool is_template = false)
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (username, site, Title, pending, template, email) VALUES (?, 'eBay', ?, ?, ?, ?)"),
                          {user, title, pending, is_template, QStringLiteral("buyer@x.test")});
        return book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    // Rows in insertion order, with rowid aliased as rid, so before and after lists can be
    // compared index by index and a row can be found again by rid.
    std::vector<db::Record> seller_rows()
    {
        return book.db().rows(QStringLiteral("SELECT rowid AS rid, * FROM seller ORDER BY rowid"));
    }

    // The editor's six inputs, all valid.
    void fill_listing()
    {
        w<QLineEdit>("category_no_txt_0").setText(QStringLiteral("11116"));
        w<QLineEdit>("Minbid_txt_2").setText(QStringLiteral("9.99"));
        w<QLineEdit>("Quantity_txt_2").setText(QStringLiteral("1"));
        w<QComboBox>("duration_lst_1").setEditText(QStringLiteral("7"));
        w<QPlainTextEdit>("Description1_txt_2").setPlainText(QStringLiteral("Mint"));
        w<QLineEdit>("location_txt_1").setText(QStringLiteral("Leeds"));
    }

    // The browser's listing actions by number: 1 is Validate/Post Listing and 2 is Bulk Listing
    // Item, as the captions test asserts.
    QAction& toolbar_button(int n) { return *window.browser()->listing_button(n); }

    void click_preview()
    {
        // Page 5 is the one the editor tests type on, so the Preview button is on screen before
        // the click.
        window.set_current_page(5);
        QTest::mouseClick(&w<QPushButton>("ctbutton_1"), Qt::LeftButton);
    }

    // Returns "<missing>" when the file cannot be opened, so a test can tell an unwritten page
    // from any written one.
    QByteArray sell_page_bytes()
    {
        QFile f(book.folder() + QStringLiteral("/sellitem.htm"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Also counts focus on a child as focus on the box, as when a combo box's inner editor holds
    // the focus.
    bool focused(QWidget& box)
    {
        QWidget* f = window.focusWidget();
        return f == &box || (f && box.isAncestorOf(f));
    }

    // Members are built in declaration order: the book before the window that takes its context,
    // the window before the wirings installed into it, and the accounts wiring before the lister
    // that takes its setup data control.
    test::TempBook book;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    lister::ListerWiring& lister = lister::install_lister(window, accounts.accounts().setup_datacontrl);
};

// ---- Add Auction ----

TEST_F(ListingEditorTest, AddAuctionAddsOneUnsubmittedRowAndOpensItsDetailsWithTheFocusOnTheTitle)
{
    // A template row of this account and a pending row of another account: Add Auction must leave
    // both untouched.
    insert_seller(QStringLiteral("Template lamp"), account, false, true);
    insert_seller(QStringLiteral("Someone else's draft"), QStringLiteral("other_seller"), true);
    open();
    // Starting on the template view shows that the add itself switches the view to Unsubmitted
    // Auctions.
    status_view(QStringLiteral("Template Auctions"));
    const auto before = seller_rows();

    click_list_bar(2, 2);

    const auto after = seller_rows();
    // Exactly one row is added, and every earlier row keeps all its values.
    ASSERT_EQ(after.size(), before.size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].values(), before[i].values()) << "row " << i << " changed";
    const db::Record& added = after.back();
    EXPECT_EQ(added.value("username").toString(), account);
    EXPECT_EQ(added.value("site").toString(), "eBay");
    EXPECT_EQ(added.value("pending").toInt(), 1);
    // The totals are stored as zero rather than NULL, and the title stays NULL until it is typed.
    EXPECT_EQ(added.value("total_tax").toLongLong(), 0);
    EXPECT_FALSE(added.value("total_tax").isNull());
    EXPECT_EQ(added.value("total_purchase").toLongLong(), 0);
    EXPECT_FALSE(added.value("total_purchase").isNull());
    EXPECT_EQ(added.value("quantity").toLongLong(), 1);
    EXPECT_TRUE(added.value("email").toString().isEmpty());
    EXPECT_TRUE(added.value("Title").isNull());

    EXPECT_EQ(window.view_bar().Auction_status_lst->currentText(), "Unsubmitted Auctions");
    EXPECT_EQ(window.SSTab1().currentIndex(), 1);
    EXPECT_EQ(window.SSTab1().tabText(1), "Auction Details (F3)");
    EXPECT_TRUE(focused(w("title_txt_0")));
    EXPECT_FALSE(w<QLineEdit>("Quantity_txt_0").isReadOnly());

    // Typing into the details title and then leaving the page stores the title in the new row
    // only.
    QTest::keyClicks(&w("title_txt_0"), QStringLiteral("Brass lamp"));
    window.set_current_page(0);

    const auto typed = seller_rows();
    EXPECT_EQ(typed.back().value("Title").toString(), "Brass lamp");
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(typed[i].values(), before[i].values()) << "row " << i << " changed";
}

// A new auction takes its account's listing site (eBay US where the
// account names none) and that site's currency, so that the Lister, the
// record page and the book show one currency for its amounts, whatever the
// region's.
TEST_F(ListingEditorTest, AddAuctionShowsItsAccountsListingCurrencyOnEveryPage)
{
    struct Case {
        const char* name;
        QVariant site;
        const char* currency;
        const char* sign;
    };
    // Each case pairs a site value with the currency code and sign it should produce. A null site
    // expects USD and a stored Bulk_list_siteid of 0.
    const Case cases[] = {{"no site", QVariant(), "USD", "$"}, {"eBay UK", 3, "GBP", "\u00a3"}, {"eBay Germany", 77, "EUR", "\u20ac"}};
    open();
    // Every site is tried under both a US and a German locale, so the currency is shown to follow
    // the site and not the region.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)})
        for (const Case& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + ", " + c.name);
            ctx().locale = locale;
            // The account's site is changed on its setup row, then rs_setup is requeried and the
            // account picked again, so that the next add reads the new site.
            book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = ? WHERE Userid = ?"), {c.site, account});
            ctx().rs_setup.requery();
            test::pick_account(window, account);
            click_list_bar(2, 2);
            // The Lister follows the new row once the event loop is back, as after a user's click.
            QApplication::processEvents();
            const db::Record added = seller_rows().back();
            EXPECT_EQ(added.value("currency").toString(), QString::fromLatin1(c.currency));
            EXPECT_EQ(added.value("Bulk_list_siteid").toInt(), c.site.isNull() ? 0 : c.site.toInt());
            window.set_current_page(5);
            auto& bid = w<QLineEdit>("Minbid_txt_2");
            bid.setFocus();
            bid.selectAll();
            // The bid is typed with the locale's own decimal point: "12.50" in the US locale,
            // "12,50" in the German one.
            QTest::keyClicks(&bid, QStringLiteral("12") + locale.decimalPoint() + QStringLiteral("50"));
            QTest::keyClick(&bid, Qt::Key_Return);
            // Writes any pending edit before the row is read back.
            window.auction_views().save_data_changed();
            // 12.50 is stored as 125000 units, ten thousand per currency unit, in every locale and
            // currency.
            EXPECT_EQ(book.db().scalar("SELECT Minbid FROM seller WHERE rowid = ?", {added.value("rid")}).toLongLong(), 125000);
            const QString sign = QString::fromUtf8(c.sign);
            // The site combo's text maps to the expected sign. The details page then shows the
            // amount with that sign and with the locale's decimal point.
            EXPECT_EQ(lister::site_currency_sign(w<QComboBox>("country_loc_combo").currentText()), sign);
            const QString details = w<QLineEdit>("Minbid_txt_0").text();
            EXPECT_TRUE(details.contains(sign)) << details.toStdString();
            EXPECT_TRUE(details.contains(QStringLiteral("12") + locale.decimalPoint() + QStringLiteral("50"))) << details.toStdString();
        }
}

TEST_F(ListingEditorTest, AddAuctionTwiceAddsTwoRows)
{
    open();
    click_list_bar(2, 2);
    click_list_bar(2, 2);
    // Each click adds its own pending row with quantity 1, and the view stays on Unsubmitted
    // Auctions.
    EXPECT_EQ(book.db().scalar("SELECT COUNT(*) FROM seller WHERE pending = 1 AND username = ? AND quantity = 1", {account}).toInt(), 2);
    EXPECT_EQ(ctx().selection.status, "Unsubmitted Auctions");
}

// Each Add Auction's row is current when the command has ended, after the
// view has been read again, so what is typed next goes into that row and
// never into an earlier unsubmitted one at the top of the view.
TEST_F(ListingEditorTest, EachAddAuctionTypesIntoItsOwnRow)
{
    open();
    const QString titles[] = {QStringLiteral("Brass desk lamp with green glass shade, 1930s"), QStringLiteral("Second lamp")};
    const QString bids[] = {QStringLiteral("25.00"), QStringLiteral("12.00")};
    for (int i = 0; i < 2; ++i) {
        click_list_bar(2, 2);
        // A short wait and an event flush let the Lister follow the new row before it is checked
        // as current.
        QTest::qWait(50);
        QApplication::processEvents();
        // The largest rowid is the row this click made, since the test inserts no other rows.
        const qint64 added = book.db().scalar("SELECT MAX(rowid) FROM seller").toLongLong();
        db::DataControl& rows = window.auction_views().seller();
        ASSERT_TRUE(rows.has_current());
        EXPECT_EQ(rows.rowid_at(rows.current_index()), added) << "listing " << i + 1;
        window.set_current_page(5);
        auto& title = w<QLineEdit>("title_txt_2");
        title.setFocus();
        QTest::keyClicks(&title, titles[i]);
        auto& bid = w<QLineEdit>("Minbid_txt_2");
        bid.setFocus();
        bid.selectAll();
        QTest::keyClicks(&bid, bids[i]);
        QTest::keyClick(&bid, Qt::Key_Return);
        window.auction_views().save_data_changed();
    }
    const auto rows = book.db().rows(QStringLiteral("SELECT Title, Minbid FROM seller WHERE username = ? ORDER BY rowid"), {account});
    ASSERT_EQ(rows.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows[size_t(i)].value("Title").toString(), titles[i]);
        // Money::parse_plain gives the units stored for the typed text, e.g. "25.00" as 250000.
        EXPECT_EQ(rows[size_t(i)].value("Minbid").toLongLong(), core::Money::parse_plain(bids[i])->units());
    }
}

// The shipping choice is the account's, not the listing's: the next new
// listing keeps "I know my shipping costs" beside the amount kept for it.
TEST_F(ListingEditorTest, TheNextNewListingKeepsTheShippingChoiceWithItsAmount)
{
    open();
    click_list_bar(2, 2);
    QTest::qWait(20);
    window.set_current_page(5);
    w<QRadioButton>("shipping_cost_opt_1").click();
    auto& shipping = w<QLineEdit>("Ipurhase_S_and_H_txt");
    shipping.setFocus();
    shipping.selectAll();
    QTest::keyClicks(&shipping, QStringLiteral("6.99"));
    QTest::keyClick(&shipping, Qt::Key_Return);
    fill_listing();
    w<QLineEdit>("title_txt_2").setText(QStringLiteral("Brass desk lamp"));
    // A full, valid preview is run between the two adds; the second add must then show the same
    // shipping choice and amount.
    click_preview();
    QTest::qWait(20);

    click_list_bar(2, 2);
    QTest::qWait(20);
    window.set_current_page(5);
    // The same box object is read after the second add: it still shows 6.99, with option 1 checked
    // and option 0 not.
    EXPECT_EQ(shipping.text(), "6.99");
    EXPECT_TRUE(w<QRadioButton>("shipping_cost_opt_1").isChecked());
    EXPECT_FALSE(w<QRadioButton>("shipping_cost_opt_0").isChecked());
}

// A text that is no number in the user's locale is refused as the box is
// left: the box is named, the text stays on screen, nothing is stored.
TEST_F(ListingEditorTest, AMistypedNumberIsNamedKeptOnScreenAndNeverStored)
{
    // One pending row holding 99.00, 150.00 and 295.00 as 990000, 1500000 and 2950000 units, plus
    // quantity 1. Each refusal is compared against these stored values.
    book.db().execute(QStringLiteral("INSERT INTO seller (username, site, pending, Title, Minbid, Reserve, buyitnow, quantity) "
                                     "VALUES (?, 'eBay', 1, 'Brass desk lamp', 990000, 1500000, 2950000, 1)"),
                      {account});
    open();
    status_view(QStringLiteral("Unsubmitted Auctions"));
    window.set_current_page(5);
    struct Case {
        const char* box;
        const char* caption;
        const char* field;
        const char* typed;
        // What the box is told, where it is not "must be a number".
        const char* said = nullptr;
    };
    // The money boxes refuse texts with letters among the digits, a second decimal point, and
    // "1.234,50", each with the "must be a number" text. The quantity box has its own messages for
    // a fraction, a value above 2,147,483,647 and a word.
    const Case cases[] = {
        {"Minbid_txt_2", "Starting Bid", "Minbid", "99,0O"},
        {"Reserve_txt_2", "Reserve Price", "Reserve", "15O.00"},
        {"Reserve_txt_2", "Reserve Price", "Reserve", "150.00.00"},
        {"buy_it_now_txt", "Buy It Now Price", "buyitnow", "29S.00"},
        {"buy_it_now_txt", "Buy It Now Price", "buyitnow", "1.234,50"},
        {"Quantity_txt_2", "Quantity", "quantity", "2.5", "\"Quantity\" must be a whole number."},
        {"Quantity_txt_2", "Quantity", "quantity", "3000000000",
         "\"Quantity\" is out of range: it must be a whole number from 0 to 2,147,483,647."},
        {"Quantity_txt_2", "Quantity", "quantity", "two", "\"Quantity\" must be a whole number."},
    };
    // The column name is put into the SQL text because a column cannot be bound as a parameter.
    // Only the literal field names from the case table reach it.
    const auto stored = [this](const char* field) {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE username = ?").arg(QLatin1String(field)), {account});
    };
    // Empties the box before typing so the new text replaces the old rather than joining it.
    // Return then ends the edit.
    const auto key_in = [](QLineEdit& box, const QString& text) {
        box.setFocus();
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Return);
    };
    for (const Case& c : cases) {
        const QVariant before = stored(c.field);
        // Cleared each round, so the count below is the prompts raised by this entry alone.
        book.prompter.shown.clear();
        auto& box = w<QLineEdit>(c.box);
        key_in(box, QLatin1String(c.typed));
        window.auction_views().save_data_changed();
        // The refusal's box once the key's event has ended.
        QApplication::processEvents();

        // Exactly one critical prompt names the box's caption. The typed text stays on screen, and
        // the stored value is unchanged.
        ASSERT_EQ(book.prompter.shown.size(), 1u) << c.box << " " << c.typed;
        EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
        EXPECT_EQ(book.prompter.shown[0].title, "Invalid Listing Data");
        EXPECT_EQ(book.prompter.shown[0].text,
                  c.said ? QLatin1String(c.said) : QStringLiteral("\"%1\" must be a number.").arg(QLatin1String(c.caption)));
        EXPECT_EQ(box.text(), QLatin1String(c.typed));
        EXPECT_EQ(stored(c.field), before) << c.box << " " << c.typed;

        // Corrected, it is stored.
        key_in(box, QStringLiteral("7"));
        window.auction_views().save_data_changed();
        EXPECT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(stored(c.field).toLongLong(), QLatin1String(c.field) == QLatin1String("quantity") ? 7 : 70000) << c.box;
    }
}

TEST_F(ListingEditorTest, AddAuctionWhileAnotherConnectionHoldsAWriteLockShowsTheReasonAndAddsNothing)
{
    open();
    status_view(QStringLiteral("Template Auctions"));
    const qint64 rows = book.db().scalar("SELECT COUNT(*) FROM seller").toLongLong();
    // A 50 ms busy timeout makes the add give up quickly against the other connection's lock
    // rather than waiting.
    book.db().execute(QStringLiteral("PRAGMA busy_timeout = 50"));
    book.prompter.shown.clear();
    {
        // A second, separately named Qt connection to the same file takes an exclusive lock, so
        // the add's write is refused while it holds.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        other.setDatabaseName(book.path());
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        click_list_bar(2, 2);

        // The lock is released and the connection closed inside the block, so the QSqlDatabase
        // handle is gone before removeDatabase drops the named connection.
        lock.exec(QStringLiteral("ROLLBACK"));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].title, "Add Auction");
    EXPECT_TRUE(book.prompter.shown[0].text.startsWith("The new auction could not be added."));
    EXPECT_TRUE(book.prompter.shown[0].text.contains("in use by another program")) << book.prompter.shown[0].text.toStdString();
    // Nothing is added, the view stays on Template Auctions, and the details tab is not brought
    // forward.
    EXPECT_EQ(book.db().scalar("SELECT COUNT(*) FROM seller").toLongLong(), rows);
    EXPECT_EQ(ctx().selection.status, "Template Auctions");
    EXPECT_NE(window.SSTab1().currentIndex(), 1);
}

// ---- the listing fields ----

TEST_F(ListingEditorTest, TheListingFieldsShowAndTakeTheCurrentSellerRow)
{
    // Minbid 125000 should show as "12.50" and Length '10' as the duration list's text. The
    // location should come from setup, since the inserted seller row sets none.
    book.db().execute(QStringLiteral("INSERT INTO seller (username, site, pending, Title, Minbid, quantity, Length, Description1, category_no) "
                                     "VALUES (?, 'eBay', 1, 'Old clock', 125000, 2, '10', 'Ticks', '2222')"),
                      {account});
    open();
    status_view(QStringLiteral("Unsubmitted Auctions"));

    EXPECT_EQ(w<QLineEdit>("title_txt_2").text(), "Old clock");
    EXPECT_EQ(w<QLineEdit>("Minbid_txt_2").text(), "12.50");
    EXPECT_EQ(w<QLineEdit>("Quantity_txt_2").text(), "2");
    EXPECT_EQ(w<QComboBox>("duration_lst_1").currentText(), "10");
    EXPECT_EQ(w<QPlainTextEdit>("Description1_txt_2").toPlainText(), "Ticks");
    EXPECT_EQ(w<QLineEdit>("category_no_txt_0").text(), "2222");
    EXPECT_EQ(w<QLineEdit>("location_txt_1").text(), "Mill & Co <Depot>");

    window.set_current_page(5);
    w<QLineEdit>("title_txt_2").selectAll();
    QTest::keyClicks(&w("title_txt_2"), QStringLiteral("Old clock, boxed"));
    w<QLineEdit>("location_txt_1").selectAll();
    QTest::keyClicks(&w("location_txt_1"), QStringLiteral("York"));
    // Return ends the location edit, and leaving the page commits the title.
    QTest::keyClick(&w("location_txt_1"), Qt::Key_Return);
    window.set_current_page(0);

    EXPECT_EQ(book.db().scalar("SELECT Title FROM seller WHERE username = ?", {account}).toString(), "Old clock, boxed");
    // The location is written back to the account's setup row.
    EXPECT_EQ(book.db().scalar("SELECT Location FROM setup WHERE Userid = ?", {account}).toString(), "York");
}

TEST_F(ListingEditorTest, TheSubtitleShowsAndTakesTheCurrentSellerRow)
{
    book.db().execute(QStringLiteral("INSERT INTO seller (username, site, pending, Title, subtitle) VALUES (?, 'eBay', 1, 'Old clock', 'Brass')"),
                      {account});
    open();
    status_view(QStringLiteral("Unsubmitted Auctions"));
    EXPECT_EQ(w<QLineEdit>("subtitle_txt").text(), "Brass");

    window.set_current_page(5);
    w<QLineEdit>("subtitle_txt").selectAll();
    QTest::keyClicks(&w("subtitle_txt"), QStringLiteral("Brass, boxed"));
    window.set_current_page(0);

    EXPECT_EQ(book.db().scalar("SELECT subtitle FROM seller WHERE username = ?", {account}).toString(), "Brass, boxed");
}

TEST_F(ListingEditorTest, TheFieldsHaveTheirCaptionsAndTips)
{
    open();
    EXPECT_EQ(w<QCheckBox>("footerdescription_chk").text(), "Use Descripton Footer");
    EXPECT_EQ(w<QCheckBox>("footerdescription_chk").toolTip(), "Footer description from setup will be added to end of auction description");
    EXPECT_EQ(w<QPushButton>("ctbutton_0").text(), "Load Category Numbers");
    EXPECT_EQ(w<QPushButton>("ctbutton_1").text(), "Preview Auction");
    EXPECT_EQ(toolbar_button(1).text(), "Validate/Post Listing");
    EXPECT_EQ(toolbar_button(1).toolTip(), "Preview and then post the current data ");
    EXPECT_EQ(toolbar_button(2).text(), "Bulk Listing Item");
    EXPECT_EQ(toolbar_button(2).toolTip(), "Add this auction to the bulk listing collection");
    // With no seller row current, both listing actions start disabled.
    EXPECT_FALSE(toolbar_button(1).isEnabled());
    EXPECT_FALSE(toolbar_button(2).isEnabled());
    // The editor shows the same two buttons.
    EXPECT_EQ(w<QToolButton>("ctToolBar3_1_button").defaultAction(), &toolbar_button(1));
    EXPECT_EQ(w<QToolButton>("ctToolBar3_2_button").defaultAction(), &toolbar_button(2));
}

TEST_F(ListingEditorTest, TabVisitsTheListingFieldsAndTheToolbarThenThePreferences)
{
    open();
    // Tab visits the boxes of a row: without one the row's ticks take no focus.
    insert_seller(QStringLiteral("Victoria young head penny 1860, bun head, toothed border, VF"), account, true);
    status_view(QStringLiteral("All Auctions"));
    window.set_current_page(5);
    QApplication::setActiveWindow(&window);
    // Enabled by hand so the toolbar buttons take part in the tab order.
    toolbar_button(1).setEnabled(true);
    toolbar_button(2).setEnabled(true);
    w("title_txt_2").setFocus();

    QStringList visited{QApplication::focusWidget()->objectName()};
    // Thirteen Tabs from the title give fourteen names: twelve editor controls, then the two
    // toolbar buttons.
    for (int i = 0; i < 13; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }

    EXPECT_EQ(visited.mid(0, 12), (QStringList{"title_txt_2", "Minbid_txt_2", "Quantity_txt_2", "location_txt_1",
                                               "footerdescription_chk", "template_chk", "subtitle_txt", "Reserve_txt_2",
                                               "buy_it_now_txt", "Description1_txt_2", "ctbutton_0", "ctbutton_1"}));
    EXPECT_EQ(visited.mid(12), (QStringList{"ctToolBar3_1_button", "ctToolBar3_2_button"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Where the category boxes sit in the chain is the category page's choice.
    while (QApplication::focusWidget()->objectName().startsWith("category_no_txt_"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Past the toolbar and any category boxes, the focus lands somewhere inside SSTab2.
    EXPECT_TRUE(w("SSTab2").isAncestorOf(QApplication::focusWidget())) << QApplication::focusWidget()->objectName().toStdString();
}

// ---- the mandatory checks on the window ----

TEST_F(ListingEditorTest, TheCheckReadsTheBoxesShowsTheFirstFailureAndFocusesItsBox)
{
    open();
    // The Lister edits a row: without one its boxes take no typing.
    insert_seller(QStringLiteral("Victoria young head penny 1860, bun head, toothed border, VF"), account, true);
    status_view(QStringLiteral("All Auctions"));
    window.set_current_page(5);
    fill_listing();
    // Set beforehand, so its clearing shows that a passing check resets the flag.
    ctx().listing_check_failed = true;

    lister.editor().check_essential_listing_data();
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_FALSE(ctx().listing_check_failed);

    w<QLineEdit>("category_no_txt_0").clear();
    w<QPlainTextEdit>("Description1_txt_2").clear();
    // With category and description both empty, only the category is prompted and focused, and the
    // flag is set.
    lister.editor().check_essential_listing_data();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].buttons, core::PromptButtons::Ok);
    EXPECT_EQ(book.prompter.shown[0].text, "Enter a category number");
    EXPECT_EQ(book.prompter.shown[0].title, "No Category Selected");
    EXPECT_TRUE(focused(w("category_no_txt_0")));
    EXPECT_TRUE(ctx().listing_check_failed);

    // The duration list sits on another tab: that tab comes forward.
    fill_listing();
    w<QComboBox>("duration_lst_1").setEditText(QString());
    // Starting from tab 0 shows that the check brings tab 1, where the duration list sits,
    // forward.
    w<QTabWidget>("SSTab2").setCurrentIndex(0);
    lister.editor().check_essential_listing_data();
    ASSERT_EQ(book.prompter.shown.size(), 2u);
    EXPECT_EQ(book.prompter.shown[1].text, "Enter an auction duration of 1 days or more");
    EXPECT_EQ(w<QTabWidget>("SSTab2").currentIndex(), 1);
    EXPECT_TRUE(focused(w("duration_lst_1")));

    fill_listing();
    // A single blank location passes, as in the pure check: no new prompt, and the flag is
    // cleared.
    w<QLineEdit>("location_txt_1").setText(QStringLiteral(" "));
    lister.editor().check_essential_listing_data();
    EXPECT_EQ(book.prompter.shown.size(), 2u);
    EXPECT_FALSE(ctx().listing_check_failed);
}

// ---- Preview Auction ----

TEST_F(ListingEditorTest, PreviewEscapesWritesTheExactPageAndShowsItInTheBrowser)
{
    open();
    window.set_current_page(5);
    // The title, and the setup location, hold a quote, angle brackets and an ampersand to exercise
    // escaping.
    w<QLineEdit>("title_txt_2").setText(QStringLiteral("Tin \"Robot\" <1950s> & box"));
    w<QPlainTextEdit>("Description1_txt_2").setPlainText(QStringLiteral("Mint, £12 paid"));
    w<QCheckBox>("footerdescription_chk").setChecked(true);
    ctx().listing_check_failed = true;
    QSignalSpy completed(&window.browser()->browser(), &web::BrowserView::document_complete);

    click_preview();

    EXPECT_FALSE(ctx().listing_check_failed);
    // Escaped copies are kept by the editor, while the title box keeps the raw text.
    EXPECT_EQ(lister.editor().escaped_title(), "Tin &quot;Robot&quot; &lt;1950s&gt; &amp; box");
    EXPECT_EQ(lister.editor().escaped_location(), "Mill &amp; Co &lt;Depot&gt;");
    EXPECT_EQ(w<QLineEdit>("title_txt_2").text(), "Tin \"Robot\" <1950s> & box");
    // The page is compared byte for byte: CRLF line ends, and a fixed ListItemForSale title. The
    // description comes with its pound sign in UTF-8 and is followed directly by the setup footer.
    EXPECT_EQ(sell_page_bytes(), QByteArray("<html>\r\n\r\n<head>\r\n<title>ListItemForSale</title>\r\n</head>\r\n<blockquote>\r\n"
                                            "Mint, \xC2\xA3" "12 paid<hr>Ships in 2 days\r\n</blockquote>\r\n</form></body></html>\r\n"));
    // The view has no row to record a listing: the listing buttons stay off.
    ASSERT_FALSE(window.auction_views().seller().has_current());
    EXPECT_FALSE(toolbar_button(1).isEnabled());
    EXPECT_FALSE(toolbar_button(2).isEnabled());
    // The preview brings page 4 forward to show the written page.
    EXPECT_EQ(window.SSTab1().currentIndex(), 4);
    EXPECT_EQ(book.status_bar.status(), sell_status);

    // Once the load completes, the signal carries the file's URL and the page title, and the
    // preview request flag has been cleared.
    ASSERT_TRUE(completed.wait(load_wait_ms));
    EXPECT_EQ(completed.last().at(0).toString(), QUrl::fromLocalFile(book.folder() + "/sellitem.htm").toString());
    EXPECT_EQ(completed.last().at(1).toString(), "ListItemForSale");
    EXPECT_FALSE(ctx().page_request_flags.preview_page_request);
    EXPECT_EQ(book.status_bar.status(), sell_status);
}

TEST_F(ListingEditorTest, PreviewWithoutTheFooterTickKeepsTheDescriptionAlone)
{
    open();
    w<QPlainTextEdit>("Description1_txt_2").setPlainText(QStringLiteral("Two\nlines"));
    // A partly checked footer box adds no footer, and the description's newline is written as
    // CRLF.
    w<QCheckBox>("footerdescription_chk").setCheckState(Qt::PartiallyChecked);
    click_preview();
    EXPECT_TRUE(sell_page_bytes().contains("<blockquote>\r\nTwo\r\nlines\r\n</blockquote>")) << sell_page_bytes().toStdString();
}

TEST_F(ListingEditorTest, APreviewedScriptDoesNotRunWhileRemotePicturesStillLoad)
{
    // A local HTTP server answers /pic.png with the PNG bytes below and records each request.
    test::PageServer server;
    server.add_page(QStringLiteral("/pic.png"), QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="),
                    QByteArrayLiteral("image/png"));
    open();
    // The description holds a remote image and a script that would change the title. The title
    // staying ListItemForSale while the image is requested is what this test checks.
    w<QPlainTextEdit>("Description1_txt_2")
        .setPlainText(QStringLiteral("<img src=\"%1\"><script>document.title='x'</script>").arg(server.address("/pic.png")));
    QSignalSpy completed(&window.browser()->browser(), &web::BrowserView::document_complete);

    click_preview();

    ASSERT_TRUE(completed.wait(load_wait_ms));
    EXPECT_EQ(completed.last().at(1).toString(), "ListItemForSale");
    EXPECT_EQ(window.browser()->browser().title(), "ListItemForSale");
    EXPECT_TRUE(server.requests().contains("/pic.png")) << server.requests().join(",").toStdString();
}

TEST_F(ListingEditorTest, AFolderInThePagesPlaceStopsThePreviewWithAReason)
{
    open();
    // A directory under the page's name makes writing the page fail.
    ASSERT_TRUE(QDir(book.folder()).mkdir(QStringLiteral("sellitem.htm")));
    book.prompter.shown.clear();

    click_preview();

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].title, "Preview Auction");
    EXPECT_TRUE(book.prompter.shown[0].text.startsWith("The preview page could not be written."));
    // After the failure, the editor page stays current, the preview request flag is off, and the
    // listing actions stay disabled.
    EXPECT_EQ(window.SSTab1().currentIndex(), 5);
    EXPECT_FALSE(ctx().page_request_flags.preview_page_request);
    EXPECT_FALSE(toolbar_button(1).isEnabled());
    EXPECT_FALSE(toolbar_button(2).isEnabled());
}

TEST_F(ListingEditorTest, ARefusedSaveOfThePreferencesStopsThePreview)
{
    open();
    // A false result from the preference save must stop the preview before the page is written, so
    // the file reads as missing.
    window.seams.save_bulk_listing_values = [] { return false; };
    click_preview();
    EXPECT_EQ(sell_page_bytes(), "<missing>");
    EXPECT_EQ(window.SSTab1().currentIndex(), 5);
    EXPECT_FALSE(toolbar_button(1).isEnabled());
}

// ---- Load Category Numbers ----

TEST_F(ListingEditorTest, LoadCategoryNumbersRebuildsTheTreeUnderTheHourglassThenReports)
{
    open();
    window.set_current_page(5);
    int calls = 0;
    int cursor = -1;
    // The seam counts its calls and notes the override cursor while it runs. It also checks that
    // the completion status is not yet shown.
    window.seams.check_categories = [&] {
        ++calls;
        cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
        EXPECT_NE(book.status_bar.status(), "Loading Auction Categories ..... Completed.");
    };
    QTest::mouseClick(&w<QPushButton>("ctbutton_0"), Qt::LeftButton);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cursor, Qt::WaitCursor);
    // The wait cursor is gone after the command, and only then does the status read Completed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(book.status_bar.status(), "Loading Auction Categories ..... Completed.");
}

TEST_F(ListingEditorTest, LoadCategoryNumbersWithoutTheCategoryWorkStillReports)
{
    open();
    // With no category seam, calls with indexes 0 and 7 still end in the Completed status, with no
    // cursor left and no prompt.
    window.seams.check_categories = nullptr;
    lister.editor().ctbutton_Click(0);
    lister.editor().ctbutton_Click(7);
    EXPECT_EQ(book.status_bar.status(), "Loading Auction Categories ..... Completed.");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(book.prompter.shown.empty());
}

}
