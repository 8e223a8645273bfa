#include "seller_window.h"

#include "core/setting_values.h"
#include "mainwindow/pages.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("whitbyjet_emporium");
const std::string ebay_token = "AgAAAA**whitby&jet==";
const QString stored_title = QStringLiteral("Pair of Staffordshire flatback spaniels, mid 19th century, 25 cm, no restoration");
const QString stored_location = QStringLiteral("Hudson, New York");
const QString typed_title = QStringLiteral("Pair of Staffordshire flatback spaniels, c. 1860, 25 cm, gilt intact, boxed");
const QString typed_location = QStringLiteral("Hudson, New York 12534, USA");

// The book as the seller finds it when leaving; busy_details: busy, with
// the item location typed on the details page; refused_bid and refused_list:
// writable, with Min Bid or a list of the Lister holding text they refuse.
enum class BookState { read_only, busy, full, busy_details, refused_bid, refused_list };
// The road out the seller takes.
enum class Road { list_bar_quit, file_exit, close_box };

struct QuitCase {
    const char* name;
    BookState state;
    Road road;
    bool yes;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

test::TempBook::File file_of(BookState state)
{
    switch (state) {
    case BookState::read_only: return test::TempBook::File::read_only;
    case BookState::full: return test::TempBook::File::on_small_disk;
    case BookState::busy:
    case BookState::busy_details:
    case BookState::refused_bid:
    case BookState::refused_list: break;
    }
    return test::TempBook::File::writable;
}

// The window main composes over a seller's book with one auction on eBay;
// what the seller typed in the Lister is still pending when they leave.
class PendingBook : public test::SellerWindow {
protected:
    explicit PendingBook(test::TempBook::File file) : SellerWindow(seller, ebay_token, file)
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, Minbid, Price, "
                                         "\"End\") VALUES ('120000000002', ?, ?, 'eBay', 0, 0, 1, 450000, 0, '2026-12-19 18:00:00')"),
                          {stored_title, seller});
        window().set_program_end([this] { ended = true; });
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        // The backup is not due: its question is no part of leaving here.
        ctx().settings.set_date(core::setting::backupdate, ctx().clock.now().date());
        w<QComboBox>("Combo1_1").setCurrentIndex(4);
        shown().clear();
    }

    QLineEdit& title_box() { return w<QLineEdit>("title_txt_2"); }
    QLineEdit& location_box() { return w<QLineEdit>("location_txt_1"); }
    QVariant book_title() { return book.db().scalar(QStringLiteral("SELECT Title FROM seller WHERE item = '120000000002'")); }
    QVariant book_location() { return book.db().scalar(QStringLiteral("SELECT Location FROM setup WHERE Userid = ?"), {seller}); }
    QVariant book_bid() { return book.db().scalar(QStringLiteral("SELECT Minbid FROM seller WHERE item = '120000000002'")); }
    QVariant book_region() { return book.db().scalar(QStringLiteral("SELECT listregionally FROM setup WHERE Userid = ?"), {seller}); }

    // Types at the end of what the box shows, and stays in it.
    static void type_over(QLineEdit& box, const QString& text)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, text);
        QApplication::processEvents();
    }

    void leave(Road road)
    {
        switch (road) {
        case Road::list_bar_quit: composed.click_list_bar(1, 1); break;
        case Road::file_exit: window().findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger(); break;
        case Road::close_box: window().close(); break;
        }
        QApplication::processEvents();
    }

    bool ended = false;
};

class QuitWithPending : public PendingBook, public ::testing::WithParamInterface<QuitCase> {
protected:
    QuitWithPending() : PendingBook(file_of(GetParam().state)) {}
};

class ReadOnlyListerPreferences : public PendingBook {
protected:
    ReadOnlyListerPreferences() : PendingBook(test::TempBook::File::read_only) {}
};

}

// An item location a read-only book can never take never holds the seller:
// the move that meets it (here a view change) asks whether to leave it
// unsaved, No stays with it on screen, Yes goes on and the box shows what
// the book holds; later moves ask nothing, and Exit ends the program
// without a box.
TEST_F(ReadOnlyListerPreferences, AMoveAsksAndYesLetsTheSellerGo)
{
    const QString question =
        QStringLiteral("The item location cannot be saved: the book is read-only. Leave them unsaved?");
    press_key(Qt::Key_F7);
    type_over(location_box(), typed_location);
    shown().clear();

    book.prompter.answers.push_back(core::PromptAnswer::No);
    show_status(QStringLiteral("Unsubmitted Auctions"));
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, question);
    EXPECT_EQ(shown()[0].buttons, core::PromptButtons::YesNoDefaultNo) << "Return keeps it";
    EXPECT_EQ(window().current_page(), mainwindow::lister_page);
    EXPECT_EQ(location_box().text(), typed_location);
    shown().clear();

    book.prompter.answers.push_back(core::PromptAnswer::Yes);
    show_status(QStringLiteral("Unsubmitted Auctions"));
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, question);
    EXPECT_EQ(location_box().text(), stored_location);
    shown().clear();

    show_status(QStringLiteral("All Auctions"));
    press_key(Qt::Key_F2);
    press_key(Qt::Key_F7);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    window().findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(book_location().toString(), stored_location);
}

// The item location typed on the details page of a read-only book never
// holds the seller either: F2 asks once whether to leave it unsaved, No stays
// on the page with it, Yes moves on and the box shows what the book holds;
// Quit then asks nothing.
TEST_F(ReadOnlyListerPreferences, TheDetailsPagesLocationAsksAndYesLetsTheSellerGo)
{
    const QString question = QStringLiteral("The item location cannot be saved: the book is read-only. Leave them unsaved?");
    press_key(Qt::Key_F3);
    ASSERT_EQ(window().current_page(), mainwindow::auction_details_page);
    auto& location = w<QLineEdit>("location_txt_0");
    type_over(location, typed_location);
    shown().clear();

    book.prompter.answers.push_back(core::PromptAnswer::No);
    press_key(Qt::Key_F2);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, question);
    EXPECT_EQ(shown()[0].buttons, core::PromptButtons::YesNoDefaultNo) << "Return keeps it";
    EXPECT_EQ(window().current_page(), mainwindow::auction_details_page);
    EXPECT_EQ(location.text(), typed_location);
    shown().clear();

    book.prompter.answers.push_back(core::PromptAnswer::Yes);
    press_key(Qt::Key_F2);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, question);
    EXPECT_EQ(window().current_page(), mainwindow::list_page);
    EXPECT_EQ(location.text(), stored_location);
    shown().clear();

    press_key(Qt::Key_F3);
    window().findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(book_location().toString(), stored_location);
}

// Whatever is pending and whatever the book's state, Quit, Exit and the
// close box save what they can and ask one question naming the rest: Yes
// ends the program without it, No stays with everything on screen; the book
// holds what was saved and nothing else.
TEST_P(QuitWithPending, OneQuestionNamesWhatIsLeftAndTheProgramCanBeLeft)
{
    const QuitCase& c = GetParam();
    ASSERT_EQ(book_title().toString(), stored_title);
    ASSERT_EQ(book_location().toString(), stored_location);
    const QVariant bid = book_bid();
    const QVariant region = book_region();
    const bool on_details = c.state == BookState::busy_details || c.state == BookState::refused_bid;
    const int page = on_details ? mainwindow::auction_details_page : mainwindow::lister_page;
    press_key(on_details ? Qt::Key_F3 : Qt::Key_F7);
    ASSERT_EQ(window().current_page(), page);
    // The box whose typing is still on screen after No.
    QLineEdit* kept = on_details ? &w<QLineEdit>("location_txt_0") : &location_box();
    QString kept_text = typed_location;

    QString question;
    switch (c.state) {
    case BookState::read_only:
        // A listing preference: the item location the account lists from.
        type_over(location_box(), typed_location);
        question = QStringLiteral("The item location could not be saved: the book is read-only. Quit without saving it?");
        break;
    case BookState::busy:
    case BookState::full:
        if (c.state == BookState::busy) {
            lock();
        } else if (!book.fill_disk()) {
            GTEST_SKIP() << book.small_disk_absent().toStdString();
        }
        type_over(title_box(), typed_title);
        type_over(location_box(), typed_location);
        // On a full disk the view kept for the next start cannot be written
        // either: the one question names it too.
        question = c.state == BookState::busy
                       ? QStringLiteral("The changes to this auction and the item location could not be saved: the book is in use "
                                        "by another program. Quit without saving them?")
                       : QStringLiteral("The changes to this auction, the view shown for the next start and the item location "
                                        "could not be saved: the disk is full. Quit without saving them?");
        break;
    case BookState::busy_details:
        lock();
        type_over(*kept, typed_location);
        question = QStringLiteral("The item location could not be saved: the book is in use by another program. "
                                  "Quit without saving it?");
        break;
    // Refused text never holds Quit: the one question names its box.
    case BookState::refused_bid:
        kept = &w<QLineEdit>("Minbid_txt_0");
        kept_text = QStringLiteral("abc");
        type_over(*kept, kept_text);
        question = QStringLiteral("Min Bid holds text that is no amount. Quit without saving it?");
        break;
    case BookState::refused_list:
        open_lister_tab("schedule_tab");
        kept = w<QComboBox>("list_region_combo").lineEdit();
        kept_text = QStringLiteral("XX-Nowhere");
        type_over(*kept, kept_text);
        // The preferences around it are not stored past it either.
        question = QStringLiteral("List Items Regionally holds text that is none of its list's entries; the listing preferences "
                                  "could not be saved: one of their boxes holds refused text. Quit without saving them?");
        break;
    }
    // What typing said is not the leaving's.
    shown().clear();
    book.prompter.answers.push_back(c.yes ? core::PromptAnswer::Yes : core::PromptAnswer::No);

    leave(c.road);

    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(shown()[0].text, question);
    EXPECT_EQ(ended, c.yes);
    if (!c.yes) {
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(window().current_page(), page);
        EXPECT_EQ(kept->text(), kept_text);
        if (c.state == BookState::busy || c.state == BookState::full) {
            EXPECT_EQ(title_box().text(), typed_title);
        }
        if (c.state == BookState::refused_bid || c.state == BookState::refused_list) {
            EXPECT_TRUE(kept->hasFocus()) << "the box comes forward for its correction";
        }
    }
    unlock();
    EXPECT_EQ(book_title().toString(), stored_title);
    EXPECT_EQ(book_location().toString(), stored_location);
    EXPECT_EQ(book_bid(), bid);
    EXPECT_EQ(book_region(), region);
}

namespace {

std::vector<QuitCase> quit_cases()
{
    struct State {
        const char* name;
        BookState state;
    };
    struct Way {
        const char* name;
        Road road;
    };
    static std::vector<std::string> names;
    std::vector<QuitCase> cases;
    for (const State s : {State{"ReadOnlyWithLocation", BookState::read_only}, State{"BusyWithRowAndLocation", BookState::busy},
                          State{"FullWithRowAndLocation", BookState::full},
                          State{"BusyWithTheDetailsPagesLocation", BookState::busy_details},
                          State{"RefusedMinBid", BookState::refused_bid}, State{"RefusedListerList", BookState::refused_list}})
        for (const Way w : {Way{"ListBarQuit", Road::list_bar_quit}, Way{"FileExit", Road::file_exit}, Way{"CloseBox", Road::close_box}})
            for (const bool yes : {true, false})
                names.push_back(std::string(s.name) + w.name + (yes ? "Yes" : "No"));
    std::size_t n = 0;
    for (const State s : {State{"", BookState::read_only}, State{"", BookState::busy}, State{"", BookState::full},
                          State{"", BookState::busy_details}, State{"", BookState::refused_bid},
                          State{"", BookState::refused_list}})
        for (const Road r : {Road::list_bar_quit, Road::file_exit, Road::close_box})
            for (const bool yes : {true, false})
                cases.push_back({names[n++].c_str(), s.state, r, yes});
    return cases;
}

}

INSTANTIATE_TEST_SUITE_P(Table, QuitWithPending, ::testing::ValuesIn(quit_cases()),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

namespace {

class SetupOpen : public PendingBook {
protected:
    SetupOpen() : PendingBook(test::TempBook::File::writable) {}
    QVariant book_name() { return book.db().scalar(QStringLiteral("SELECT name FROM setup WHERE Userid = ?"), {seller}); }
};

}

// Closing the window while Setup is open with a box typed asks once, naming
// what was typed there: No stays in Setup with it, Yes ends the program and
// the book keeps what it had.
TEST_F(SetupOpen, ClosingTheWindowAsksAboutWhatWasTypedInSetup)
{
    const QVariant before = book_name();
    const QString typed = QStringLiteral("Eleanor Ramsden-Whitby");
    press_key(Qt::Key_F11);
    ASSERT_EQ(window().current_page(), mainwindow::setup_page);
    type_over(w<QLineEdit>("setup_txt_3"), typed);
    shown().clear();

    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        book.prompter.answers.push_back(yes ? core::PromptAnswer::Yes : core::PromptAnswer::No);
        window().close();
        QApplication::processEvents();
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].text, QStringLiteral("The changes typed in Setup could not be saved: only Setup's Save stores them. "
                                                  "Quit without saving them?"));
        EXPECT_EQ(ended, yes);
        if (!yes) {
            EXPECT_EQ(window().current_page(), mainwindow::setup_page);
            EXPECT_EQ(w<QLineEdit>("setup_txt_3").text(), typed);
        }
        shown().clear();
    }
    EXPECT_EQ(book_name(), before);
}
