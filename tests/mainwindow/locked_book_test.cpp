#include "seller_window.h"

#include "core/command_start.h"
#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "navigation/list_bar.h"
#include "navigation/page_refresh.h"
#include "platform/db/data_control.h"
#include "support/book_lock.h"
#include "views/auction_views.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>
#include <functional>
#include <memory>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("harbourfinds_uk");
const std::string ebay_token = "AgAAAA**harbourfinds&uk==";
const QString lamp_title = QStringLiteral("Victorian solid brass & copper oil lamp, fully restored, with etched glass shade");

constexpr int list_tab = mainwindow::list_page;
constexpr int details_tab = mainwindow::auction_details_page;
constexpr int contact_tab = mainwindow::contact_details_page;
constexpr int lister_tab = mainwindow::lister_page;
constexpr int setup_tab = mainwindow::setup_page;

// The window main composes over a seller's book of a sale, a listing on eBay
// and one still unsubmitted, which another program may hold locked.
class LockedBook : public test::SellerWindow {
protected:
    LockedBook() : SellerWindow(seller, ebay_token)
    {
        auto& db = book.db();
        db.execute(QStringLiteral("UPDATE setup SET UserEmail = 'sales@harbourfinds.example.co.uk'"));
        db.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, quantity_sold, Reserve_met, "
                                  "Minbid, Price, email, Id, tracking_no, \"End\") VALUES ('110000000001', ?, ?, 'eBay', 1, 0, 1, 1, "
                                  "1, 150000, 1169900, 'tankard.buyer@example.org', 'tankardfan', 'JD014600006281234567', "
                                  "'2026-12-01 10:00:00')"),
                   {lamp_title, seller});
        db.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, Minbid, Price, "
                                  "\"End\") VALUES ('110000000002', "
                                  "'Pair of Staffordshire flatback spaniels, mid 19th century, 25 cm, no restoration', ?, "
                                  "'eBay', 0, 0, 1, 450000, 0, '2026-12-19 18:00:00')"),
                   {seller});
        db.execute(QStringLiteral("INSERT INTO seller (Title, username, site, Completed, pending, quantity, Minbid, Length, "
                                  "category_no) VALUES ('Art Deco chrome desk lamp with green glass shade, working, rewired 2021', "
                                  "?, 'eBay', 0, 1, 1, 990000, 7, '37908')"),
                   {seller});
        // A refused write is known at once: the lock is held until the test
        // lets go of it, however long the program would wait.
        db.execute(QStringLiteral("PRAGMA busy_timeout = 100"));
        window().set_program_end([this] { ended = true; });
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        shown().clear();
    }

    // The box a refused save shows.
    void expect_unsaved_box()
    {
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to Save"));
        EXPECT_TRUE(shown()[0].text.startsWith(QLatin1String("The changes to this auction could not be saved.\n"
                                                             "They are kept on screen; the next command saves them.\n")))
            << shown()[0].text.toStdString();
        EXPECT_TRUE(shown()[0].text.endsWith(QLatin1String("\nThe book is in use by another program."))) << shown()[0].text.toStdString();
    }

    bool ended = false;
};

}

// Every command of the window's table that stores, sends or moves, pressed
// on a locked book with a title typed into Auction Details and not left:
// the program lives, one box says what was not saved, the title stays on
// screen, and once the lock is gone the next command stores it, once.
TEST_F(LockedBook, EveryCommandOfTheTableKeepsWhatWasTypedOnALockedBook)
{
    const qint64 rowid = current_rowid();
    ASSERT_GE(rowid, 0);
    int n = 0;
    for (const auto& entry : ctx().commands.entries()) {
        if (!test::seller_layout_command(entry))
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        ++n;
        show_page(details_tab);
        const QString title = QStringLiteral("Victorian brass carriage clock with key, eight-day movement, running, lot %1").arg(n);
        auto& box = w<QLineEdit>("title_txt_0");
        type_in(box, title);
        const QVariant before = stored(rowid, "Title");
        lock();
        // Quit asks whether to leave without it: No stays.
        const bool quits = entry.kind == core::CommandKind::quits;
        if (quits)
            book.prompter.answers.push_back(core::PromptAnswer::No);

        press(entry);
        QApplication::processEvents();

        EXPECT_TRUE(window().isVisible());
        EXPECT_FALSE(ended) << "the program lives";
        if (quits) {
            ASSERT_EQ(shown().size(), 1u) << shown_texts();
            EXPECT_EQ(shown()[0].text, QStringLiteral("The changes to this auction could not be saved: the book is in use by "
                                                      "another program. Quit without saving them?"));
        } else {
            expect_unsaved_box();
        }
        EXPECT_EQ(box.text(), title) << "what was typed stays";
        EXPECT_EQ(current_rowid(), rowid);
        EXPECT_EQ(stored(rowid, "Title"), before);
        shown().clear();

        unlock();
        // The next command, here a page change, stores it.
        press_key(Qt::Key_F4);
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_EQ(window().current_page(), contact_tab);
        EXPECT_EQ(stored(rowid, "Title").toString(), title);
        EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE Title = ?"), {title}).toInt(), 1);
        shown().clear();
        if (HasFailure())
            break;
    }
    EXPECT_GT(n, 20) << "the table's commands ran";
}

// Typing the buyer's name and address on a locked book: no box opens while
// the keys are typed (it would take the next ones); the status bar says the
// changes wait, every letter stays on screen, and the next command says it
// in one box. Once the lock is gone the next command stores them all.
TEST_F(LockedBook, TypingANameAndAddressOnALockedBookShowsOneBoxAndKeepsEveryLetter)
{
    const qint64 rowid = current_rowid();
    show_page(contact_tab);
    const QVariant name_before = stored(rowid, "Name");
    const QVariant address_before = stored(rowid, "Address");
    lock();
    const QString name = QStringLiteral("Margaret Fothergill-Ramsden");
    const QString address = QStringLiteral("Margaret Fothergill-Ramsden\nFlat 4, Abbey View\n17 Church Street\nWhitby YO22 4DE\n"
                                           "United Kingdom");
    auto& name_box = w<QLineEdit>("hi_bidder_name_txt_0");
    auto& address_box = w<QPlainTextEdit>("hi_bidder_address_txt_0");
    type_in(name_box, name);
    address_box.setFocus();
    address_box.selectAll();
    const QStringList lines = address.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(&address_box, Qt::Key_Return);
        QTest::keyClicks(&address_box, lines[i]);
    }

    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("The changes to this auction are not saved yet: the book is in use by "
                                                        "another program. They are kept on screen; the next command saves them."));
    EXPECT_EQ(name_box.text(), name);
    EXPECT_EQ(address_box.toPlainText(), address);
    EXPECT_EQ(stored(rowid, "Name"), name_before);
    EXPECT_EQ(stored(rowid, "Address"), address_before);
    shown().clear();

    // A command while the lock holds: one box, the letters stay.
    press_key(Qt::Key_F3);
    expect_unsaved_box();
    EXPECT_EQ(window().current_page(), contact_tab);
    EXPECT_EQ(name_box.text(), name);
    EXPECT_EQ(address_box.toPlainText(), address);
    shown().clear();

    unlock();
    press_key(Qt::Key_F3);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(window().current_page(), details_tab);
    EXPECT_EQ(stored(rowid, "Name").toString(), name);
    EXPECT_EQ(stored(rowid, "Address").toString(), address);

    // Typing saves as it goes again.
    press_key(Qt::Key_F4);
    type_in(name_box, QStringLiteral("Margaret Ramsden"));
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(stored(rowid, "Name").toString(), QStringLiteral("Margaret Ramsden"));
}

// The same commands with the item location and a listing preference typed
// on the Lister and not stored (the location box still has the keyboard):
// each stops with one box, both stay on screen and the book keeps what it
// had; once the lock is gone the next command stores them. Quit then asks
// nothing new and leaves.
TEST_F(LockedBook, EveryCommandOfTheTableKeepsTheItemLocationAndPreferencesTyped)
{
    window().auction_views().Auction_status_lst_Click(QStringLiteral("Unsubmitted Auctions"));
    show_page(lister_tab);
    QTabWidget& tabs = composed.lister.page().SSTab2();
    tabs.setCurrentWidget(tabs.findChild<QWidget*>(QStringLiteral("shipping_tab")));
    QTest::mouseClick(&w<QRadioButton>("shipping_cost_opt_1"), Qt::LeftButton);
    auto& handling = w<QLineEdit>("Ipurhase_S_and_H_txt");
    auto& location = w<QLineEdit>("location_txt_1");
    const auto setup_value = [this](const char* field) {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM setup WHERE Userid = ?").arg(QLatin1String(field)), {seller});
    };
    const auto type_both = [&](int n) {
        show_page(lister_tab);
        type_in(handling, QStringLiteral("%1.75").arg(10 + n));
        QTest::keyClick(&handling, Qt::Key_Tab);
        type_in(location, QStringLiteral("Scarborough, North Yorkshire YO11 %1PB").arg(n));
    };
    int n = 0;
    for (const auto& entry : ctx().commands.entries()) {
        if (!test::seller_layout_command(entry))
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        ++n;
        type_both(n);
        shown().clear();
        const QVariant location_before = setup_value("Location");
        const QVariant shipfee_before = setup_value("shipfee");
        lock();
        // Quit asks whether to leave without them: No stays.
        const bool quits = entry.kind == core::CommandKind::quits;
        if (quits)
            book.prompter.answers.push_back(core::PromptAnswer::No);

        press(entry);
        QApplication::processEvents();

        EXPECT_TRUE(window().isVisible());
        EXPECT_FALSE(ended) << "the program lives";
        // The command's one box (a click that left the location box says nothing).
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].title, quits ? QStringLiteral("Unable to Save") : QStringLiteral("Listing Preferences"))
            << shown_texts();
        EXPECT_TRUE(shown()[0].text.contains(QLatin1String("could not be saved"))) << shown()[0].text.toStdString();
        EXPECT_EQ(location.text(), QStringLiteral("Scarborough, North Yorkshire YO11 %1PB").arg(n)) << "what was typed stays";
        EXPECT_TRUE(handling.text().endsWith(QStringLiteral("%1.75").arg(10 + n))) << handling.text().toStdString();
        EXPECT_EQ(setup_value("Location"), location_before);
        EXPECT_EQ(setup_value("shipfee"), shipfee_before);
        shown().clear();

        unlock();
        // The next command, here Preview Auction, stores both.
        show_page(lister_tab);
        QTest::mouseClick(&w<QPushButton>("ctbutton_1"), Qt::LeftButton);
        QApplication::processEvents();
        for (const auto& s : shown())
            EXPECT_NE(s.icon, core::PromptIcon::Critical) << shown_texts();
        EXPECT_EQ(setup_value("Location").toString(), QStringLiteral("Scarborough, North Yorkshire YO11 %1PB").arg(n));
        EXPECT_EQ(setup_value("shipfee").toDouble(), 10 + n + 0.75);
        shown().clear();
        if (HasFailure())
            break;
    }
    EXPECT_GT(n, 20) << "the table's commands ran";

    // Quit on a locked book asks whether to leave without them; No keeps
    // them and stays; once the lock is gone it stores them and leaves.
    type_both(0);
    shown().clear();
    lock();
    book.prompter.answers.push_back(core::PromptAnswer::No);
    window().findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(ended);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_TRUE(shown()[0].text.endsWith(QLatin1String("could not be saved: the book is in use by another program. "
                                                       "Quit without saving them?")))
        << shown_texts();
    EXPECT_EQ(location.text(), QStringLiteral("Scarborough, North Yorkshire YO11 0PB"));
    unlock();
    window().findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ended);
    EXPECT_EQ(setup_value("Location").toString(), QStringLiteral("Scarborough, North Yorkshire YO11 0PB"));
    EXPECT_EQ(setup_value("shipfee").toDouble(), 10.75);
}

// A location the book refused as the box was left is not shown over by what
// the book holds when Setup is cancelled, and the next storing command
// stores it.
TEST_F(LockedBook, ARefusedItemLocationIsNeverShownOverAndGoesWithTheNextTag)
{
    window().auction_views().Auction_status_lst_Click(QStringLiteral("Unsubmitted Auctions"));
    const qint64 rowid = current_rowid();
    show_page(lister_tab);
    auto& location = w<QLineEdit>("location_txt_1");
    type_in(location, QStringLiteral("Scarborough, North Yorkshire"));
    lock();
    // Leaving the box is no command: the refusal is said in the status bar.
    QTest::keyClick(&location, Qt::Key_Tab);
    ASSERT_TRUE(shown().empty()) << shown_texts();
    ASSERT_TRUE(ctx().status_bar.status().startsWith(QLatin1String("The item location is not saved yet")));
    unlock();
    shown().clear();

    // Setup opened and cancelled shows the account's row again: not over the box.
    press_key(Qt::Key_F11);
    QApplication::processEvents();
    QTest::mouseClick(&w<QPushButton>("setup_btn_2"), Qt::LeftButton);
    QApplication::processEvents();
    show_page(lister_tab);
    EXPECT_EQ(location.text(), QStringLiteral("Scarborough, North Yorkshire"));

    // The next storing command stores it.
    QTest::mouseClick(&w<QPushButton>("ctbutton_1"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Location FROM setup WHERE Userid = ?"), {seller}).toString(),
              QStringLiteral("Scarborough, North Yorkshire"));
    EXPECT_GE(rowid, 0);
}

namespace {

// A command that writes the account's listing preferences before it goes on.
struct PreferencesCase {
    const char* name;
    const char* button;
    // Preview first, which turns the listing buttons on.
    bool previewed;
};

void PrintTo(const PreferencesCase& c, std::ostream* os) { *os << c.name; }

class LockedListerCommand : public LockedBook, public ::testing::WithParamInterface<PreferencesCase> {};

}

// The Lister's commands that save the listing preferences first stop on a
// locked book with a box that says so; the program lives, the typed
// preference stays, and the same command stores it once the lock is gone.
TEST_P(LockedListerCommand, StopsWithABoxAndTheProgramLives)
{
    const PreferencesCase& c = GetParam();
    window().auction_views().Auction_status_lst_Click(QStringLiteral("Unsubmitted Auctions"));
    show_page(lister_tab);
    QTabWidget& tabs = composed.lister.page().SSTab2();
    tabs.setCurrentWidget(tabs.findChild<QWidget*>(QStringLiteral("shipping_tab")));
    // The seller knows the shipping costs: the handling box takes them.
    QTest::mouseClick(&w<QRadioButton>("shipping_cost_opt_1"), Qt::LeftButton);
    auto& handling = w<QLineEdit>("Ipurhase_S_and_H_txt");
    type_in(handling, QStringLiteral("12.50"));
    QTest::keyClick(&handling, Qt::Key_Tab);
    const auto press = [&] {
        if (QLatin1String(c.button) == QLatin1String("bulk_listing_item"))
            listing_button(2).trigger();
        else
            QTest::mouseClick(&w<QPushButton>(c.button), Qt::LeftButton);
        QApplication::processEvents();
    };
    if (c.previewed) {
        QTest::mouseClick(&w<QPushButton>("ctbutton_1"), Qt::LeftButton);
        ASSERT_TRUE(listing_button(2).isEnabled()) << shown_texts();
        show_page(lister_tab);
        tabs.setCurrentWidget(tabs.findChild<QWidget*>(QStringLiteral("shipping_tab")));
    }
    type_in(handling, QStringLiteral("14.75"));
    QTest::keyClick(&handling, Qt::Key_Tab);
    shown().clear();
    const QVariant before = book.db().scalar(QStringLiteral("SELECT shipfee FROM setup WHERE Userid = ?"), {seller});
    lock();

    press();
    EXPECT_TRUE(window().isVisible());
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Listing Preferences"));
    EXPECT_TRUE(shown()[0].text.startsWith(QLatin1String("The listing preferences could not be saved.\n"
                                                         "The database was left as it was.\n")))
        << shown()[0].text.toStdString();
    // Kept, in the currency form a left amount box shows.
    EXPECT_EQ(handling.text(), QStringLiteral("$14.75"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT shipfee FROM setup WHERE Userid = ?"), {seller}), before);
    shown().clear();

    unlock();
    if (c.previewed) {
        QTest::mouseClick(&w<QPushButton>("ctbutton_1"), Qt::LeftButton);
        show_page(lister_tab);
    }
    press();
    // The category files this book lacks may be named; the preferences are not.
    for (const auto& s : shown())
        EXPECT_NE(s.title, QStringLiteral("Listing Preferences")) << shown_texts();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT shipfee FROM setup WHERE Userid = ?"), {seller}).toDouble(), 14.75);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, LockedListerCommand,
    ::testing::Values(PreferencesCase{"PreviewAuction", "ctbutton_1", false},
                      PreferencesCase{"BulkListingItem", "bulk_listing_item", true}),
    [](const ::testing::TestParamInfo<PreferencesCase>& info) { return std::string(info.param.name); });

namespace {

// A move away from what was typed, as the user makes it.
enum class Move { key_f2, key_f3, key_f4, next_row, quit };

struct MoveCase {
    const char* name;
    int page;
    const char* box;
    const char* typed;
    const char* field;
    // As the book holds it after the retry.
    QVariant stored;
    Move move;
    // The page's own status text, which stays.
    const QString* status;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class RefusedSave : public LockedBook, public ::testing::WithParamInterface<MoveCase> {
protected:
    void make_move(Move move)
    {
        switch (move) {
        case Move::key_f2: press_key(Qt::Key_F2); break;
        case Move::key_f3: press_key(Qt::Key_F3); break;
        case Move::key_f4: press_key(Qt::Key_F4); break;
        case Move::next_row:
            QTest::mouseClick(&w<QToolButton>("db_seller_action_control_next"), Qt::LeftButton);
            break;
        case Move::quit: window().findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger(); break;
        }
        QApplication::processEvents();
    }
};

}

// A save the book refuses stops the move that asked for it, as refused text
// does: the page, the row and the program stay, the edit stays on screen and
// in the row, the box says it was not saved and the status is the page's
// own. Pressed again, the move still stops; once the lock is gone it stores
// the edit and goes on.
TEST_P(RefusedSave, TheMoveStopsAndTheEditWaitsForTheNextCommand)
{
    const MoveCase& c = GetParam();
    if (c.page == lister_tab)
        window().auction_views().Auction_status_lst_Click(QStringLiteral("Unsubmitted Auctions"));
    const qint64 rowid = current_rowid();
    show_page(c.page);
    auto& box = w<QLineEdit>(c.box);
    type_in(box, QLatin1String(c.typed));
    const QVariant before = stored(rowid, c.field);
    shown().clear();
    lock();

    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // Quit asks whether to leave without the edit: No stays.
        if (c.move == Move::quit)
            book.prompter.answers.push_back(core::PromptAnswer::No);
        make_move(c.move);
        if (c.move == Move::quit) {
            ASSERT_EQ(shown().size(), 1u) << shown_texts();
            EXPECT_EQ(shown()[0].text, QStringLiteral("The changes to this auction could not be saved: the book is in use by "
                                                      "another program. Quit without saving them?"));
        } else {
            expect_unsaved_box();
        }
        EXPECT_FALSE(ended) << "the program lives";
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(window().current_page(), c.page);
        EXPECT_EQ(current_rowid(), rowid);
        // An amount shows in the user's currency form.
        EXPECT_TRUE(box.text().endsWith(QLatin1String(c.typed))) << box.text().toStdString();
        EXPECT_EQ(stored(rowid, c.field), before);
        EXPECT_EQ(book.status_bar.status(), *c.status);
        shown().clear();
    }

    unlock();
    make_move(c.move);
    for (const auto& s : shown())
        EXPECT_NE(s.icon, core::PromptIcon::Critical) << shown_texts();
    EXPECT_EQ(stored(rowid, c.field), c.stored);
    if (c.move == Move::quit) {
        EXPECT_TRUE(ended);
    } else if (c.move == Move::next_row) {
        EXPECT_NE(current_rowid(), rowid);
    } else {
        EXPECT_NE(window().current_page(), c.page);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMove, RefusedSave,
    ::testing::Values(
        MoveCase{"AuctionDetailsTitleThenContactDetails", details_tab, "title_txt_0",
                 "Victorian solid brass oil lamp, restored, etched glass shade, Hinks patent burner", "Title",
                 QStringLiteral("Victorian solid brass oil lamp, restored, etched glass shade, Hinks patent burner"), Move::key_f4,
                 &navigation::PageRefresh::details_status},
        MoveCase{"ContactDetailsTrackingNoThenAuctionDetails", contact_tab, "ship_track_txt_0", "JD014600006299990001", "tracking_no",
                 QStringLiteral("JD014600006299990001"), Move::key_f3, &navigation::PageRefresh::client_status},
        MoveCase{"AuctionDetailsTitleThenNextRow", details_tab, "title_txt_0",
                 "Victorian solid brass oil lamp, restored, etched glass shade, Hinks patent burner", "Title",
                 QStringLiteral("Victorian solid brass oil lamp, restored, etched glass shade, Hinks patent burner"),
                 Move::next_row, &navigation::PageRefresh::details_status},
        MoveCase{"ListerTitleThenMultipleList", lister_tab, "title_txt_2",
                 "Art Deco chrome desk lamp, green glass shade, rewired 2021, 1930s, 42 cm tall", "Title",
                 QStringLiteral("Art Deco chrome desk lamp, green glass shade, rewired 2021, 1930s, 42 cm tall"), Move::key_f2,
                 &navigation::PageRefresh::lister_status},
        MoveCase{"ListerStartingBidThenAuctionDetails", lister_tab, "Minbid_txt_2", "125.00", "Minbid", QVariant(qint64(1250000)),
                 Move::key_f3, &navigation::PageRefresh::lister_status},
        MoveCase{"AuctionDetailsTitleThenQuit", details_tab, "title_txt_0",
                 "Victorian solid brass oil lamp, restored, etched glass shade, Hinks patent burner", "Title",
                 QStringLiteral("Victorian solid brass oil lamp, restored, etched glass shade, Hinks patent burner"), Move::quit,
                 &navigation::PageRefresh::details_status}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The item location, left on a locked book, is named as not saved in the
// status bar and is stored when the box is left again once the lock is gone.
TEST_F(LockedBook, AnItemLocationTheBookRefusedIsStoredWhenTheBoxIsLeftAgain)
{
    window().auction_views().Auction_status_lst_Click(QStringLiteral("Unsubmitted Auctions"));
    show_page(lister_tab);
    auto& location = w<QLineEdit>("location_txt_1");
    type_in(location, QStringLiteral("Hudson, New York 12534"));
    lock();
    // Leaving the box is no command: the status bar says it, no box opens.
    QTest::keyClick(&location, Qt::Key_Tab);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("The item location is not saved yet: the book is in use by another "
                                                        "program. It is kept on screen; the next command saves it."));
    EXPECT_EQ(location.text(), QStringLiteral("Hudson, New York 12534"));

    unlock();
    location.setFocus();
    QTest::keyClick(&location, Qt::Key_Tab);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Location FROM setup WHERE Userid = ?"), {seller}).toString(),
              QStringLiteral("Hudson, New York 12534"));
}

namespace {

class AccountCommands : public LockedBook {
protected:
    QAction& account_tool(int n) { return *w<QToolBar>("ctToolBar5").actions().at(n - 1); }
    int seller_rows(const QString& userid)
    {
        return book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE username = ?"), {userid}).toInt();
    }
    bool has_account(const QString& userid)
    {
        return book.db().scalar(QStringLiteral("SELECT count(*) FROM setup WHERE Userid = ?"), {userid}).toInt() == 1;
    }
    QStringList userid_list()
    {
        QStringList entries;
        const QComboBox& list = *window().view_bar().Userid_lst;
        for (int i = 0; i < list.count(); ++i)
            entries << list.itemText(i);
        return entries;
    }
};

}

// Add Userid refused by a locked book says what was not done and leaves the
// book as it was; a Cancel after it, with or without a Rename in between,
// leaves the account shown, its auctions and the User ID list as they were.
TEST_F(AccountCommands, ACancelAfterARefusedAddKeepsTheAccount)
{
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "Rename, then Cancel" : "Cancel");
        press_key(Qt::Key_F11);
        ASSERT_EQ(window().current_page(), setup_tab);
        const int accounts = book.db().scalar(QStringLiteral("SELECT count(*) FROM setup")).toInt();
        lock();
        account_tool(1).trigger();
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].title, QStringLiteral("Add Userid"));
        EXPECT_TRUE(shown()[0].text.startsWith(QLatin1String("The new User Id was not added.\nThe database was left as it was.\n")))
            << shown()[0].text.toStdString();
        EXPECT_TRUE(shown()[0].text.endsWith(QLatin1String("\nThe book is in use by another program.")));
        shown().clear();
        unlock();
        EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM setup")).toInt(), accounts);

        if (rename)
            account_tool(2).trigger();
        QTest::mouseClick(&w<QPushButton>("setup_btn_2"), Qt::LeftButton);
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_TRUE(has_account(seller));
        EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM setup")).toInt(), accounts);
        EXPECT_EQ(seller_rows(seller), 3);
        EXPECT_TRUE(userid_list().contains(seller)) << userid_list().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(ctx().selection.userid, seller);
    }
}

// Delete Userid refused by a locked book says what was not deleted and that
// the book was left as it was, and the status bar holds the page's own text.
TEST_F(AccountCommands, ARefusedDeleteSaysWhatWasNotDeleted)
{
    book.db().execute(QStringLiteral("INSERT INTO setup (Userid, Name) VALUES ('harbourfinds_trade', 'Harbour Finds Trade')"));
    composed.accounts.accounts().load_userid_list();
    ASSERT_EQ(userid_list().size(), 2);
    press_key(Qt::Key_F11);
    ASSERT_EQ(window().current_page(), setup_tab);
    const QString page_status = book.status_bar.status();
    ASSERT_EQ(page_status, navigation::PageRefresh::setup_status);
    lock();
    account_tool(3).trigger();
    // The question, answered Yes, then the box.
    ASSERT_EQ(shown().size(), 2u) << shown_texts();
    EXPECT_EQ(shown()[1].title, QStringLiteral("Delete Userid"));
    EXPECT_TRUE(shown()[1].text.startsWith(QStringLiteral("The User Id %1 and its auctions were not deleted.\n"
                                                          "The database was left as it was.\n")
                                               .arg(seller)))
        << shown()[1].text.toStdString();
    EXPECT_EQ(book.status_bar.status(), page_status);
    unlock();
    EXPECT_TRUE(has_account(seller));
    EXPECT_EQ(seller_rows(seller), 3);
    EXPECT_EQ(userid_list().size(), 2);
}

// Bulk Mail Send refused by a locked book says the letter was not queued
// and that the book was left as it was; nothing is queued.
TEST_F(LockedBook, ARefusedBulkMailSendSaysTheLetterWasNotQueued)
{
    const qint64 sale = book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = '110000000001'")).toLongLong();
    window().auction_views().command_chose_row(core::ViewTable::seller, sale);
    show_page(details_tab);
    QTest::mouseClick(&w<QPushButton>("send_winning_bid_letter_chk"), Qt::LeftButton);
    ASSERT_EQ(window().current_page(), mainwindow::email_page) << shown_texts();
    shown().clear();
    lock();
    w<QToolBar>("ctToolBar4").findChild<QAction*>(QStringLiteral("bulk_mail_send"))->trigger();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Bulk Mail Send"));
    EXPECT_TRUE(shown()[0].text.startsWith(QLatin1String("The letter was not added to the Bulk Mailing List.\n"
                                                         "The book was left as it was.\n")))
        << shown()[0].text.toStdString();
    EXPECT_TRUE(shown()[0].text.endsWith(QLatin1String("\nThe book is in use by another program.")));
    unlock();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM Bulk")).toInt(), 0);
    EXPECT_EQ(stored(sale, "Contact").toInt(), 0);
}

// After an account is added and saved, the view shown is the new account's,
// with its own count and Total, in the seller's and the buyer's layout.
TEST_F(AccountCommands, TheTotalIsTheNewAccountsAfterAnAdd)
{
    book.db().execute(QStringLiteral("INSERT INTO Bidder (item, Title, username, site, Completed, watching, Id, email, Price, "
                                     "ship_cost, quantity, \"End\", start, Seller_id) VALUES ('220044810002', "
                                     "'Hornby Dublo 3-rail EDL7 0-6-2 tank locomotive, boxed, with instructions, 1950s', ?, "
                                     "'eBay', 0, 0, 'oswestry_rail', 'sales@oswestry-rail.example.co.uk', 1425000, 45000, 1, "
                                     "'2026-12-12 11:30:00', '2026-12-05 11:30:00', 'oswestry_rail')"),
                      {seller});
    for (const char* layout : {"Seller", "Bidder"}) {
        SCOPED_TRACE(layout);
        const QString added = QLatin1String(layout) == QLatin1String("Seller") ? QStringLiteral("zed") : QStringLiteral("yves");
        if (QLatin1String(layout) == QLatin1String("Bidder")) {
            test::pick_account(window(), seller);
            QComboBox& type = *window().view_bar().Auction_type_lst;
            type.setFocus();
            QTest::keyClick(&type, Qt::Key_Down);
            ASSERT_EQ(ctx().selection.auction_type, QStringLiteral("Bidder"));
        }
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        const QString total = book.status_bar.total();
        ASSERT_NE(total, QStringLiteral("Total: $0.00"));
        press_key(Qt::Key_F11);
        account_tool(1).trigger();
        auto& userid = w<QLineEdit>("setup_txt_0");
        type_in(userid, added);
        QTest::keyClick(&userid, Qt::Key_Tab);
        type_in(w<QLineEdit>("setup_txt_3"), QStringLiteral("Zed Yves"));
        QTest::mouseClick(&w<QPushButton>("setup_btn_0"), Qt::LeftButton);
        EXPECT_TRUE(shown().empty()) << shown_texts();
        ASSERT_EQ(ctx().selection.userid, added);
        EXPECT_EQ(window().auction_views().current_data_control().record_count(), 0);
        EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: $0.00"));
        EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: 0"));
        shown().clear();
    }
}
