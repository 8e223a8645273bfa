#include "seller_window.h"

#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "support/book_lock.h"
#include "support/fake_ebay/fake_ebay_responders.h"
#include "support/fake_ebay/fake_ebay_state.h"
#include "support/fake_ebay/fake_ebay_transactions.h"
#include "views/auction_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>
#include <memory>
#include <optional>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("kentish_clocks");
const std::string ebay_token = "AgAAAA**kentish&clocks==";
const QString sale_title = QStringLiteral("Edwardian mahogany bracket clock, twin fusee, Winterhalder & Hofmeier, key and pendulum");
// Listed, still running.
const QString other_title = QStringLiteral("Pair of Victorian brass candlesticks, ejector rods, 30 cm, polished, no dents or repairs");

constexpr int list_tab = mainwindow::list_page;
constexpr int details_tab = mainwindow::auction_details_page;
constexpr int contact_tab = mainwindow::contact_details_page;
constexpr int lister_tab = mainwindow::lister_page;
constexpr int setup_tab = mainwindow::setup_page;

// The window main composes over a seller's book of an ended sale whose
// winning letter is due and a listing still running; another program may
// hold the book.
class FailureWords : public test::SellerWindow {
protected:
    FailureWords() : SellerWindow(seller, ebay_token)
    {
        auto& db = book.db();
        db.execute(QStringLiteral("UPDATE setup SET UserEmail = 'shop@kentish-clocks.example.co.uk'"));
        db.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, quantity_sold, "
                                  "Reserve_met, Minbid, Price, email, Id, \"End\") VALUES ('120000000101', ?, ?, 'eBay', 1, 0, 1, "
                                  "1, 1, 2500000, 12345600, 'm.dubois@example.fr', 'horloger_dubois', '2026-12-01 10:00:00')"),
                   {sale_title, seller});
        db.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, Minbid, Price, "
                                  "\"End\") VALUES ('120000000102', ?, ?, 'eBay', 0, 0, 1, 450000, 0, '2026-12-19 18:00:00')"),
                   {other_title, seller});
        db.execute(QStringLiteral("INSERT INTO seller (Title, username, site, Completed, pending, quantity, Minbid, Length, "
                                  "category_no) VALUES ('Smiths Sectric electric mantel clock, walnut case, 1950s, running, "
                                  "new flex fitted', ?, 'eBay', 0, 1, 1, 350000, 7, '13950')"),
                   {seller});
        // A refused write is known at once.
        db.execute(QStringLiteral("PRAGMA busy_timeout = 100"));
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        sale = db.scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = '120000000101'")).toLongLong();
        select_row(sale);
        shown().clear();
    }

    void click_tick(const char* name) { QTest::mouseClick(&w<QCheckBox>(name), Qt::LeftButton, {}, QPoint(6, 6)); }
    // No SQL statement, no SQLite or network library wording, no path of the book.
    void expect_plain_words(const QString& text)
    {
        for (const char* raw : {"UPDATE", "INSERT", "DELETE FROM", "SELECT", "database is locked", "Weird", "sqlite"})
            EXPECT_FALSE(text.contains(QLatin1String(raw), Qt::CaseInsensitive)) << raw << " in: " << text.toStdString();
        EXPECT_FALSE(text.contains(book.path())) << text.toStdString();
    }
    QStringList letter_buttons()
    {
        QStringList on;
        for (const char* b : {"send_winning_bid_letter_chk", "payment_received_chk", "goods_sent_chk"})
            if (!w<QPushButton>(b).isHidden())
                on << QLatin1String(b);
        return on;
    }

    qint64 sale = -1;
};

struct TickCase {
    const char* name;
    const char* box;
    const char* caption;
    const char* field;
    // A title typed and not left: kept, unlike the tick.
    bool title_typed;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class RefusedTick : public FailureWords, public ::testing::WithParamInterface<TickCase> {};

}

// A tick the locked book refuses goes back to what the book holds, and the
// box says so; a typed title beside it is kept, and the box says that too.
// Once the lock is gone the same click stores the tick.
TEST_P(RefusedTick, SaysTheTickWasNotStored)
{
    const TickCase& c = GetParam();
    press_key(Qt::Key_F3);
    ASSERT_EQ(window().current_page(), details_tab);
    auto& tick = w<QCheckBox>(c.box);
    const bool before = tick.isChecked();
    auto& title = w<QLineEdit>("title_txt_0");
    const QString typed = QStringLiteral("Edwardian mahogany bracket clock, twin fusee, W&H, with key, pendulum and bracket");
    if (c.title_typed)
        type_in(title, typed);
    lock();

    click_tick(c.box);
    QApplication::processEvents();

    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    const QString text = shown()[0].text;
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to Save"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("The tick \"%1\" was not stored; it shows again what the book holds.\n")
                                    .arg(QLatin1String(c.caption))))
        << text.toStdString();
    EXPECT_EQ(text.contains(QLatin1String("The other changes to this auction are kept on screen")), c.title_typed) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("They are kept on screen"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String("\nThe book is in use by another program."))) << text.toStdString();
    expect_plain_words(text);
    EXPECT_EQ(tick.isChecked(), before);
    if (c.title_typed) {
        EXPECT_EQ(title.text(), typed);
    }
    shown().clear();

    unlock();
    click_tick(c.box);
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(stored(sale, c.field).toInt() != 0, !before);
    if (c.title_typed) {
        EXPECT_EQ(stored(sale, "Title").toString(), typed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StatusAndTaxable, RefusedTick,
    ::testing::Values(TickCase{"Payment", "payment_chk_0", "Payment Received / Sent", "Payment", false},
                      TickCase{"Taxable", "check1_3", "Item is Taxable", "taxable", false},
                      TickCase{"PaymentBesideATypedTitle", "payment_chk_0", "Payment Received / Sent", "Payment", true}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// F3 to F4 refused by the book: while the box is up the window still shows
// Auction Details, the page the edit is on, never Contact Details behind it.
TEST_F(FailureWords, ARefusedPageChangeKeepsThePageStillWhileTheBoxIsUp)
{
    press_key(Qt::Key_F3);
    auto& title = w<QLineEdit>("title_txt_0");
    type_in(title, QStringLiteral("Edwardian mahogany bracket clock, twin fusee, W&H, with key, pendulum and bracket"));
    lock();
    std::vector<int> pages_under_box;
    book.prompter.on_message = [&] { pages_under_box.push_back(window().current_page()); };

    press_key(Qt::Key_F4);

    book.prompter.on_message = nullptr;
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(pages_under_box, std::vector<int>{details_tab});
    EXPECT_EQ(window().current_page(), details_tab);
    shown().clear();

    unlock();
    press_key(Qt::Key_F4);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(window().current_page(), contact_tab);
}

// Setup's Save and Cancel of an account being added, on a locked book: each
// says what was not done in the program's words, the page stays; once the
// lock is gone Cancel takes the added account away.
TEST_F(FailureWords, SetupSaveAndCancelOnALockedBookSpeakThePlainWords)
{
    press_key(Qt::Key_F11);
    ASSERT_EQ(window().current_page(), setup_tab);
    const int accounts = book.db().scalar(QStringLiteral("SELECT count(*) FROM setup")).toInt();
    w<QToolBar>("ctToolBar5").actions().at(0)->trigger();
    ASSERT_TRUE(shown().empty()) << shown_texts();
    auto& userid = w<QLineEdit>("setup_txt_0");
    type_in(userid, QStringLiteral("kentish_clocks_trade"));
    QTest::keyClick(&userid, Qt::Key_Tab);
    type_in(w<QLineEdit>("setup_txt_3"), QStringLiteral("Kentish Clocks & Barometers Ltd"));
    lock();

    for (const char* button : {"setup_btn_0", "setup_btn_2"}) {
        SCOPED_TRACE(button);
        QTest::mouseClick(&w<QPushButton>(button), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_TRUE(shown()[0].text.endsWith(QLatin1String("\nThe book is in use by another program."))) << shown()[0].text.toStdString();
        expect_plain_words(shown()[0].text);
        EXPECT_EQ(window().current_page(), setup_tab);
        shown().clear();
    }

    unlock();
    QTest::mouseClick(&w<QPushButton>("setup_btn_2"), Qt::LeftButton);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM setup")).toInt(), accounts);
    EXPECT_EQ(window().current_page(), list_tab);
}

// In the buyer's layout the Lister stays shut after Setup, whether it was
// left by Save or by Cancel: F7 leaves the list page shown.
TEST_F(FailureWords, TheBuyerLayoutKeepsTheListerShutAfterSetup)
{
    QComboBox& type = *window().view_bar().Auction_type_lst;
    type.setFocus();
    QTest::keyClick(&type, Qt::Key_Down);
    ASSERT_EQ(ctx().selection.auction_type, QStringLiteral("Bidder"));
    ASSERT_FALSE(window().SSTab1().isTabEnabled(lister_tab));
    for (const char* button : {"setup_btn_0", "setup_btn_2"}) {
        SCOPED_TRACE(button);
        press_key(Qt::Key_F11);
        ASSERT_EQ(window().current_page(), setup_tab);
        auto& name = w<QLineEdit>("setup_txt_3");
        type_in(name, QStringLiteral("Kentish Clocks & Barometers Ltd"));
        QTest::keyClick(&name, Qt::Key_Tab);
        QTest::mouseClick(&w<QPushButton>(button), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(shown().empty()) << shown_texts();
        ASSERT_EQ(window().current_page(), list_tab);
        EXPECT_FALSE(window().SSTab1().isTabEnabled(lister_tab));
        press_key(Qt::Key_F7);
        EXPECT_EQ(window().current_page(), list_tab);
        EXPECT_TRUE(window().SSTab1().isTabEnabled(details_tab));
    }
}

// Ticking Payment on a sale whose buyer was never told matches no letter
// row: the buttons are what F2 then F3 show for the same boxes.
TEST_F(FailureWords, LetterButtonsAfterATickAreWhatTheDetailsPageShowsAgain)
{
    press_key(Qt::Key_F3);
    ASSERT_EQ(letter_buttons(), QStringList{QStringLiteral("send_winning_bid_letter_chk")});
    click_tick("payment_chk_0");
    QApplication::processEvents();
    ASSERT_TRUE(shown().empty()) << shown_texts();
    ASSERT_EQ(stored(sale, "Payment").toInt(), 1);
    const QStringList after_tick = letter_buttons();

    press_key(Qt::Key_F2);
    press_key(Qt::Key_F3);

    EXPECT_EQ(letter_buttons(), after_tick);
    EXPECT_TRUE(after_tick.isEmpty()) << after_tick.join(QLatin1Char(',')).toStdString();
}

// The fee import reads the status view again: "Apply Filter" no longer
// shows a filter the grid does not apply.
TEST_F(FailureWords, TheFeeImportUnticksAFilterItsViewReplaced)
{
    mainwindow::ViewBar& bar = window().view_bar();
    const qint64 all = window().auction_views().seller().record_count();
    const auto pick = [](QComboBox& list, const QString& entry) {
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Home);
        while (list.currentText() != entry && list.currentIndex() < list.count() - 1)
            QTest::keyClick(&list, Qt::Key_Down);
        ASSERT_EQ(list.currentText(), entry);
    };
    pick(*bar.field_lst, QStringLiteral("Title"));
    pick(*bar.compare_lst, QStringLiteral("like"));
    bar.Filter_value_txt->setFocus();
    QTest::keyClicks(bar.Filter_value_txt, QStringLiteral("candlesticks"));
    QTest::keyClick(bar.Filter_value_txt, Qt::Key_Return);
    ASSERT_TRUE(bar.Apply_flt_chk->isChecked());
    ASSERT_EQ(window().auction_views().seller().record_count(), 1);

    click_list_bar({1, 8});
    auto* menu = window().findChild<QMenu*>(QStringLiteral("import_fees_right_mouse_btn"));
    ASSERT_NE(menu, nullptr);
    menu->hide();
    menu->findChild<QAction*>(QStringLiteral("imp_fees_last_month_mnu"))->trigger();
    QApplication::processEvents();

    EXPECT_EQ(window().auction_views().seller().record_count(), all) << shown_texts();
    EXPECT_FALSE(bar.Apply_flt_chk->isChecked());
}

// "Listing Preferences" refused by a locked book names no statement and no
// SQLite words: only what was not done and why.
TEST_F(FailureWords, ARefusedListingPreferencesBoxNamesNoStatement)
{
    window().auction_views().Auction_status_lst_Click(QStringLiteral("Unsubmitted Auctions"));
    show_page(lister_tab);
    QTabWidget& tabs = composed.lister.page().SSTab2();
    tabs.setCurrentWidget(tabs.findChild<QWidget*>(QStringLiteral("shipping_tab")));
    QTest::mouseClick(&w<QRadioButton>("shipping_cost_opt_1"), Qt::LeftButton);
    auto& handling = w<QLineEdit>("Ipurhase_S_and_H_txt");
    type_in(handling, QStringLiteral("12.50"));
    QTest::keyClick(&handling, Qt::Key_Tab);
    shown().clear();
    lock();

    QTest::mouseClick(&w<QPushButton>("ctbutton_1"), Qt::LeftButton);
    QApplication::processEvents();

    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Listing Preferences"));
    EXPECT_TRUE(shown()[0].text.endsWith(QLatin1String("\nThe book is in use by another program."))) << shown()[0].text.toStdString();
    expect_plain_words(shown()[0].text);
}

// The Import Wizard stopped by the book at the sales step: the status bar
// keeps what the step said, never the count of a view as if all went in.
TEST_F(FailureWords, AnImportWizardStoppedAtTheSalesKeepsItsStatus)
{
    ebay.add_items({{.item_id = "120000000131",
                     .title = "Porzellan Kaffeeservice Rosenthal Maria Weiss, 6 Personen, 21 Teile, sehr guter Zustand",
                     .current_price = "89.00", .bid_count = 5, .high_bidder = "k.mueller",
                     .high_bidder_email = "k.mueller@example.de"}});
    ebay.edit([](fake_ebay::State& s) {
        s.transactions.push_back(fake_ebay::stored_transaction(fake_ebay::transaction_xml(
            {.item_id = "120000000131", .transaction_id = "2600117743", .listing_type = "Chinese", .price = "89.00"})));
    });
    // Another program takes the book as the sales come in.
    std::optional<test::OtherProgramLock> other;
    const QString path = book.path();
    ebay.set_responder("GetSellerTransactions", [&other, &path, built_in = fake_ebay::built_in_responders().at("GetSellerTransactions")](
                                                    const fake_ebay::Call& call, fake_ebay::State& state) {
        fake_ebay::Reply reply = built_in(call, state);
        if (!other)
            other.emplace(path, std::chrono::milliseconds(3000));
        return reply;
    });

    click_list_bar(test::seller_list_bar::import_wizard_item);

    ASSERT_TRUE(other.has_value()) << shown_texts();
    ASSERT_FALSE(shown().empty()) << "the refusal is told";
    const QString status = book.status_bar.status();
    EXPECT_FALSE(status.startsWith(QLatin1String("Records Returned"))) << status.toStdString();
    EXPECT_FALSE(status.contains(QLatin1String("Completed"))) << status.toStdString();
    other.reset();
}
