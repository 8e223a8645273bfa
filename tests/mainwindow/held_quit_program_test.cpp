#include "seller_window.h"

#include "mainwindow/pages.h"
#include "navigation/list_bar.h"
#include "submit/book_listing.h"
#include "submit/bulk_collection.h"
#include "support/program_home.h"
#include "support/fake_ebay_keys.h"
#include "support/program_on_display.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QListWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");
const std::string token = "AgAAAA**catskill&curios==";
const QString backup_question = QStringLiteral("Do you want to backup the database now?");

// The command the seller starts on the built program, each from where a
// seller starts it. Submit Bulk Auctions: with the fees shown (each row
// verified) or without (each row listed).
enum class Command { get_auction_details, quick_import, relist, leave_feedback, full_import, update_auctions, submit_bulk, submit_bulk_fees };
// How eBay's call ends, after holding the answer a while.
enum class Ending { http_500, ebay_error, dropped };

struct HeldQuitRow {
    Command command;
    Ending ending;
};

std::string row_name(const HeldQuitRow& row)
{
    const char* commands[] = {"GetAuctionDetails", "QuickImport", "Relist", "LeaveFeedback", "FullImport", "UpdateAuctions",
                              "SubmitBulk", "SubmitBulkFees"};
    const char* endings[] = {"Http500", "EbayError", "Dropped"};
    return std::string(commands[int(row.command)]) + endings[int(row.ending)];
}

void PrintTo(const HeldQuitRow& row, std::ostream* os) { *os << row_name(row); }

const char* call_of(Command command)
{
    switch (command) {
    case Command::get_auction_details: return "GetItem";
    case Command::quick_import: return "GetSellerEvents";
    case Command::relist: return "RelistItem";
    case Command::leave_feedback: return "LeaveFeedback";
    case Command::full_import: return "GetSellerList";
    case Command::update_auctions: return "GetMyeBayBuying";
    case Command::submit_bulk: return "AddItem";
    case Command::submit_bulk_fees: return "VerifyAddItem";
    }
    return "";
}

bool bulk(Command command) { return command == Command::submit_bulk || command == Command::submit_bulk_fees; }

// A listing as the seller types it, tagged with Bulk Listing Item in an
// earlier run of the program: the book holds the request the tag made.
void tag_for_bulk_listing(db::Database& book)
{
    book.execute(QStringLiteral("INSERT INTO seller (Title, username, site, Completed, pending, Bulk_list, quantity, Minbid, "
                                "category_no, Description1, Length) VALUES ('Hull pottery Woodland vase W-18, glossy pink and "
                                "green, 10.5 inches, no chips', ?, 'eBay', 0, 1, 1, 1, 1250000, '37908', 'Bought at an estate "
                                "sale in Kingston; a light craze line at the foot, shown in the last picture.', '7')"),
                 {seller});
    const qint64 rowid = book.scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
    const submit::BulkItemData data = submit::tag_request(book, rowid, seller, {});
    ASSERT_TRUE(data.problems.isEmpty()) << data.problems.join(", ").toStdString();
    ASSERT_TRUE(data.site_id);
    submit::store_bulk_request(book, rowid, *data.site_id, data);
}

// The way out taken while the call waits, or the close box pressed while
// the failure's box is up over the window. The menu bar's keys: Alt alone
// lights File, and the arrows, Return and Escape move from there.
enum class Road { list_bar_quit, file_exit, close_box, close_under_box, menu_bar_keys };

// The built program under Xvfb, with and without a window manager: a Quit
// made while an eBay call waits, the call then failing, runs once the
// failure's boxes are answered with keys: one question at most (the
// backup's), then the program ends. The window is laid out here as the
// program lays it out, for where its list bar and buttons are.
class HeldQuitOnTheProgram : public test::SellerWindow, public ::testing::WithParamInterface<HeldQuitRow> {
protected:
    // Tall enough for the feedback comment to be in view without scrolling.
    HeldQuitOnTheProgram() : SellerWindow(seller, token) { window().resize(1366, 1100); }

    QPoint list_bar_item(int item, int group = 1)
    {
        navigation::ListBar& bar = window().ctListBar1();
        return bar.item_list(group)->viewport()->mapTo(&window(), bar.item_rect(group, item).center());
    }
    // The BulkList group's header, under the first group open; then, that
    // group open, where its Quit and Submit Bulk Auctions are.
    void lay_out_bulk_group()
    {
        navigation::ListBar& bar = window().ctListBar1();
        for (QToolButton* header : bar.findChildren<QToolButton*>())
            if (header->text() == QLatin1String("BulkList"))
                bulk_header = header->mapTo(&window(), header->rect().center());
        ASSERT_FALSE(bulk_header.isNull()) << "no BulkList group";
        bar.open(test::seller_list_bar::submit_bulk_item.first);
        QApplication::processEvents();
        quit_item = list_bar_item(1, test::seller_list_bar::submit_bulk_item.first);
        submit_bulk_item = list_bar_item(test::seller_list_bar::submit_bulk_item.second, test::seller_list_bar::submit_bulk_item.first);
    }
    // On Contact Details: the feedback comment and the Send Feedback button.
    QPoint on_contact_details(QWidget& control)
    {
        show_page(mainwindow::contact_details_page);
        QApplication::processEvents();
        EXPECT_FALSE(control.visibleRegion().isEmpty()) << "in view without scrolling";
        return control.mapTo(&window(), control.rect().center());
    }
    QPoint send_feedback_button()
    {
        auto& toolbar = w<QToolBar>("ctToolBar2");
        return on_contact_details(*toolbar.widgetForAction(toolbar.actions().at(0)));
    }
    QPoint feedback_comment() { return on_contact_details(*w<QComboBox>("Combo1_0").lineEdit()); }
    // Where the File menu opens, under its title, and its entries in it.
    QRect file_title()
    {
        QMenuBar& bar = *window().menuBar();
        return bar.actionGeometry(file_menu().menuAction()).translated(bar.mapTo(&window(), QPoint()));
    }
    QMenu& file_menu() { return w<QMenu>("File_menu"); }
    QPoint in_file_menu(const char* entry)
    {
        return file_title().bottomLeft() + QPoint(0, 1) + file_menu().actionGeometry(&w<QAction>(entry)).center();
    }
    QPoint auction_type_list()
    {
        QComboBox& list = *window().view_bar().Auction_type_lst;
        return list.mapTo(&window(), list.rect().center());
    }

    // Waits up to `ms` for a box or form of the program to show.
    static bool shows_a_box(test::ProgramOnDisplay& program, int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (program.alive() && program.other_windows().isEmpty() && !deadline.hasExpired())
            QTest::qWait(100);
        return !program.other_windows().isEmpty();
    }

    // A fresh home whose program calls the fake eBay, the row the command
    // works on current, the backup due a month ago so Quit may ask its one question.
    test::ProgramHome home_for(const QString& home, Command command)
    {
        test::ProgramHome made = test::seller_program_home(home, seller);
        {
            db::Database book = db::Database::open_existing(made.book);
            book.execute(QStringLiteral("UPDATE setup SET ebaytkn = ?"), {QString::fromStdString(token)});
            if (bulk(command))
                tag_for_bulk_listing(book);
            if (command == Command::leave_feedback) {
                // Ended last: the first row of the list, current at start.
                book.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Id, email, transactionid, "
                                            "\"End\") VALUES ('180012345678', 'Limoges porcelain coffee service, 12 pieces, gilt "
                                            "floral decor, circa 1920', ?, 'eBay', 1, 'marie_dupont75', 'marie.dupont@example.fr', "
                                            "'2900011', '2037-01-01 10:00:00')"),
                             {seller});
            }
        }
        core::SettingsStore settings(made.settings);
        test::point_production_keys_at(settings, ebay);
        settings.set_date(core::setting::backupdate, QDate::currentDate().addDays(-30));
        made.env.insert("GAVELRY_SECRET_STORE", "file");
        return made;
    }

    // The same, eBay failing the call as `failure` says and asked nothing yet.
    test::ProgramHome failing_home(const QString& home, Command command, const fake_ebay::Failure& failure)
    {
        test::ProgramHome made = home_for(home, command);
        ebay.clear_requests();
        ebay.clear_failures();
        ebay.fail(failure);
        return made;
    }

    fake_ebay::Failure failure_of(const HeldQuitRow& row)
    {
        // eBay answers once the way out is taken (the test ends the delay), never
        // before: on a loaded machine a click, a key or the window manager's
        // close can take seconds, and one that comes after the failure's box is
        // up meets that box, not the waiting window.
        fake_ebay::Failure f{.call = call_of(row.command), .delay = std::chrono::milliseconds(60000)};
        switch (row.ending) {
        case Ending::http_500: f.mode = fake_ebay::FailureMode::Http500; break;
        case Ending::ebay_error: f.mode = fake_ebay::FailureMode::EbayError; break;
        case Ending::dropped: f.mode = fake_ebay::FailureMode::Dropped; break;
        }
        return f;
    }

    // Starts the row's command on the program by its keys and clicks, as a
    // seller does; again when a loaded machine took the click before the
    // window was laid out. False when the call was never made.
    bool start(test::ProgramOnDisplay& program, Command command)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            switch (command) {
            case Command::get_auction_details: program.click_at(list_bar_item(6)); break;
            case Command::quick_import: program.click_at(list_bar_item(3)); break;
            case Command::relist: program.click_at(list_bar_item(5)); break;
            case Command::full_import:
                // Its form first: "Import Auctions Now" is its default button.
                program.click_at(list_bar_item(4));
                if (shows_a_box(program, 8000)) {
                    QTest::qWait(400);
                    program.keys({"Return"});
                }
                break;
            case Command::update_auctions:
                // The buyer's layout, chosen in the auction type list as a seller chooses it.
                if (attempt == 0) {
                    program.click_at(auction_type_list());
                    program.keys({"Down", "Return"});
                    QTest::qWait(1000);
                }
                program.click_at(list_bar_item(2));
                break;
            case Command::submit_bulk:
            case Command::submit_bulk_fees:
                program.click_at(bulk_header);
                program.click_at(submit_bulk_item);
                // "Are these the auctions you wish to bulk list": Yes; then
                // "Show Fees": Yes, or No (Escape) to list without them.
                for (const char* answer : {"Return", command == Command::submit_bulk_fees ? "Return" : "Escape"}) {
                    if (!shows_a_box(program, 8000))
                        break;
                    QTest::qWait(400);
                    program.keys({answer});
                    menus_close(program);
                }
                break;
            case Command::leave_feedback:
                program.keys({"F4"});
                program.click_at(feedback_comment());
                program.keys({"ctrl+a"});
                program.type(QStringLiteral("Great buyer, fast payment, thank you"));
                program.click_at(send_feedback_button());
                break;
            }
            const QDeadlineTimer called(8000);
            while (ebay.requests_for(call_of(command)).empty() && program.alive() && !called.hasExpired())
                QTest::qWait(50);
            if (!ebay.requests_for(call_of(command)).empty())
                return true;
            // What a click too early opened is closed again.
            for (int box = 0; box < 5 && program.alive() && !program.other_windows().isEmpty(); ++box)
                program.keys({"Escape"});
        }
        return false;
    }

    std::string calls_made() const
    {
        std::string names;
        for (const fake_ebay::RecordedRequest& r : ebay.requests())
            names += r.call_name + " ";
        return names;
    }

    void take(test::ProgramOnDisplay& program, Road road, bool managed)
    {
        switch (road) {
        case Road::list_bar_quit: program.click_at(quit_item); break;
        case Road::file_exit:
            // By keys where eBay's call ends one way on the bare display, by
            // clicks under the window manager, and the other way round.
            if ((GetParam().ending == Ending::ebay_error) == managed) {
                // The keyboard back in the window once Full Import's form has
                // closed: a window manager gives it back; a bare display does not.
                if (!managed && GetParam().command == Command::full_import)
                    program.xdotool({"windowfocus", "--sync", program.window()});
                // Its first entry lit, Exit the last.
                program.keys({"alt+l", "Up", "Return"});
            } else {
                program.click_at(file_title().center());
                // Clicked once the menu shows, which takes a while on a loaded machine.
                shows_a_box(program, 10000);
                QTest::qWait(300);
                program.click_at(in_file_menu("Exit_menu"));
            }
            EXPECT_TRUE(menus_close(program)) << "Exit was not held";
            break;
        case Road::menu_bar_keys:
            if (!managed && GetParam().command == Command::full_import)
                program.xdotool({"windowfocus", "--sync", program.window()});
            // Alt alone lights File, Escape leaves the bar; Alt again, Database's
            // first entry (Delete Auction) chosen, which is dropped, its menu
            // left by Escape; then File's last entry, Exit. Each step once the
            // program has shown the last, which a loaded machine takes a while to.
            program.keys({"alt", "Escape", "alt", "Right", "Down"});
            EXPECT_TRUE(shows_a_box(program, 10000)) << "Database did not open";
            program.keys({"Return"});
            QTest::qWait(600);
            program.keys({"Escape"});
            EXPECT_TRUE(menus_close(program)) << "Escape left Database open";
            program.keys({"Left", "Down"});
            EXPECT_TRUE(shows_a_box(program, 10000)) << "File did not open";
            program.keys({"Up", "Return"});
            EXPECT_TRUE(menus_close(program)) << "Exit was not held";
            break;
        case Road::close_under_box:
        case Road::close_box:
            // The window manager's close where there is one, else what it would send.
            if (managed)
                program.keys({"alt+F4"});
            else
                ASSERT_TRUE(test::ask_window_to_close(display_name, program.window()));
            break;
        }
    }

    // Waits up to twenty seconds for the menus to close: a way out chosen in
    // them while the call waits closes them once it is held.
    static bool menus_close(test::ProgramOnDisplay& program)
    {
        const QDeadlineTimer deadline(20000);
        while (program.alive() && !program.other_windows().isEmpty() && !deadline.hasExpired())
            QTest::qWait(100);
        return program.other_windows().isEmpty();
    }

    // Answers each box the program shows with Escape (OK, or No to a
    // question), until it ends or a minute has passed; the boxes shown.
    QStringList answer_boxes_till_end(test::ProgramOnDisplay& program)
    {
        const QDeadlineTimer deadline(60000);
        while (program.alive() && !deadline.hasExpired()) {
            if (program.other_windows().isEmpty()) {
                QTest::qWait(150);
                continue;
            }
            // A moment for the box to take the keyboard.
            QTest::qWait(400);
            if (program.alive() && !program.other_windows().isEmpty())
                program.keys({"Escape"});
        }
        return program.boxes();
    }

    void run_cell(Road road, test::OwnDisplay::Manager manager)
    {
        const HeldQuitRow& row = GetParam();
        test::OwnDisplay display(manager);
        ASSERT_FALSE(display.name().isEmpty()) << display.failure();
        display_name = display.name();
        QTemporaryDir home;
        test::ProgramHome made = failing_home(home.path(), row.command, failure_of(row));
        test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
        ASSERT_TRUE(program.window_up(window().size())) << program.errors();
        // Laid out before the first click, on a loaded machine too.
        QTest::qWait(1000);
        // The way out, taken once the call waits for eBay.
        ASSERT_TRUE(start(program, row.command)) << "the call was not made; calls made: " << calls_made() << "\n" << program.errors();
        if (road == Road::close_under_box) {
            ebay.end_delays();
            ASSERT_TRUE(shows_a_box(program, 30000)) << program.errors();
            QTest::qWait(400);
            // As the title bar's close sends it: the window manager's key would close the box.
            ASSERT_TRUE(test::ask_window_to_close(display_name, program.window()));
        } else {
            take(program, road, display.managed());
            // eBay answers once the program has kept the way out: the click, the
            // keys or the window manager's close may take a while to arrive.
            // Which window the window manager took as active, and which had the
            // keyboard, tell a close sent elsewhere from one the program lost.
            ASSERT_TRUE(program.says("quit held\n"))
                << "the way out was not held; the main window " << program.window().toStdString() << ", the active one "
                << program.xdotool({"getactivewindow"}).toStdString() << ", the one with the keyboard "
                << program.xdotool({"getwindowfocus"}).toStdString() << "\n"
                << program.errors();
        }
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(program.alive()) << "ended during the call";
        EXPECT_TRUE(program.boxes().filter(backup_question).isEmpty()) << "asked during the call";
        ebay.end_delays();

        if (road == Road::menu_bar_keys) {
            // The failure's box takes the keyboard from the menu bar.
            ASSERT_TRUE(shows_a_box(program, 30000)) << program.errors();
            QTest::qWait(400);
            EXPECT_TRUE(program.other_windows().contains(program.xdotool({"getwindowfocus"}))) << "the box has not the keyboard";
        }
        const QStringList boxes = answer_boxes_till_end(program);
        ASSERT_TRUE(program.ends_within(5000)) << "the held Quit was lost\n" << program.errors();
        EXPECT_EQ(program.exit_code(), 0) << program.errors();
        // The failure's boxes first (Submit Bulk Auctions' two questions: its
        // page tells its failure), then one question at most.
        ASSERT_FALSE(boxes.isEmpty()) << "no box before the end";
        if (bulk(row.command)) {
            EXPECT_TRUE(QFileInfo::exists(home.path() + "/books/validateitem_bulk.html")) << "the run wrote no results page";
        }
        EXPECT_FALSE(boxes.first().contains(backup_question)) << boxes.join('\n').toStdString();
        EXPECT_LE(boxes.filter(backup_question).size(), 1) << boxes.join('\n').toStdString();
        EXPECT_TRUE(boxes.filter(QStringLiteral("Quit without saving")).isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_TRUE(boxes.filter(QStringLiteral("delete this auction")).isEmpty()) << "an entry chosen meanwhile acted\n"
                                                                                   << boxes.join('\n').toStdString();
        const qsizetype asked = boxes.indexOf(QRegularExpression(QStringLiteral(".*") + QRegularExpression::escape(backup_question)));
        if (asked >= 0) {
            EXPECT_EQ(asked, boxes.size() - 1) << "a box after the question\n" << boxes.join('\n').toStdString();
        }
    }

    void SetUp() override
    {
        if (!test::display_tools_found())
            GTEST_SKIP() << "Xvfb and xdotool run this test";
        quit_item = list_bar_item(1);
    }

    QPoint quit_item;
    QPoint bulk_header;
    QPoint submit_bulk_item;
    QString display_name;
};

}

// Each row: the list bar's Quit, File ▸ Exit, the close box and the menu
// bar's keys from Alt alone, on a bare display and under openbox where it is
// installed. Submit Bulk Auctions shows no failure box (its results page
// tells): its rows take the list bar's Quit and the close box on a bare
// display, and Alt+F4 under openbox.
TEST_P(HeldQuitOnTheProgram, RunsOnceTheFailureBoxesAreAnswered)
{
    using Manager = test::OwnDisplay::Manager;
    const bool openbox = !QStandardPaths::findExecutable("openbox").isEmpty();
    std::vector<std::pair<Road, Manager>> cells;
    if (bulk(GetParam().command)) {
        lay_out_bulk_group();
        cells = {{Road::list_bar_quit, Manager::none}, {Road::close_box, Manager::none}};
        if (openbox)
            cells.emplace_back(Road::close_box, Manager::openbox);
    } else {
        for (const Manager manager : {Manager::none, Manager::openbox})
            if (manager == Manager::none || openbox)
                for (const Road road : {Road::list_bar_quit, Road::file_exit, Road::close_box, Road::close_under_box, Road::menu_bar_keys})
                    cells.emplace_back(road, manager);
    }
    for (const auto& [road, manager] : cells) {
        // Without a window manager the close is asked through Xlib, where it was found.
        if (road != Road::list_bar_quit && road != Road::menu_bar_keys && (road == Road::close_under_box || manager == Manager::none) &&
            !test::close_requests_built())
            continue;
        const char* roads[] = {"list bar Quit", "File, Exit", "close box", "close box under the failure box",
                               "Alt alone, arrows, Return and Escape to File, Exit"};
        SCOPED_TRACE(std::string(roads[int(road)]) + (manager == Manager::openbox ? ", openbox" : ", no window manager"));
        run_cell(road, manager);
        if (IsSkipped())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HeldQuitOnTheProgram,
    ::testing::Values(HeldQuitRow{Command::get_auction_details, Ending::http_500}, HeldQuitRow{Command::get_auction_details, Ending::ebay_error},
                      HeldQuitRow{Command::get_auction_details, Ending::dropped}, HeldQuitRow{Command::quick_import, Ending::http_500},
                      HeldQuitRow{Command::quick_import, Ending::ebay_error}, HeldQuitRow{Command::quick_import, Ending::dropped},
                      HeldQuitRow{Command::relist, Ending::http_500}, HeldQuitRow{Command::relist, Ending::ebay_error},
                      HeldQuitRow{Command::relist, Ending::dropped}, HeldQuitRow{Command::leave_feedback, Ending::http_500},
                      HeldQuitRow{Command::leave_feedback, Ending::ebay_error}, HeldQuitRow{Command::leave_feedback, Ending::dropped},
                      HeldQuitRow{Command::full_import, Ending::http_500}, HeldQuitRow{Command::full_import, Ending::ebay_error},
                      HeldQuitRow{Command::full_import, Ending::dropped}, HeldQuitRow{Command::update_auctions, Ending::http_500},
                      HeldQuitRow{Command::update_auctions, Ending::ebay_error}, HeldQuitRow{Command::update_auctions, Ending::dropped},
                      HeldQuitRow{Command::submit_bulk, Ending::http_500}, HeldQuitRow{Command::submit_bulk, Ending::ebay_error},
                      HeldQuitRow{Command::submit_bulk, Ending::dropped}, HeldQuitRow{Command::submit_bulk_fees, Ending::http_500},
                      HeldQuitRow{Command::submit_bulk_fees, Ending::ebay_error}, HeldQuitRow{Command::submit_bulk_fees, Ending::dropped}),
    [](const ::testing::TestParamInfo<HeldQuitRow>& info) { return row_name(info.param); });

namespace {

// The table's program, with no row of its own.
class BulkRunInput : public HeldQuitOnTheProgram {};

}

// While Submit Bulk Auctions waits for eBay, on a bare display, the
// Lister's tab is clicked: nothing turns then or after the run, which
// ends on its results page; a click on the tab made after the run turns it.
// The browser page is shown first: its web view makes the window anew,
// which a click still waiting on the display would not outlive.
TEST_F(BulkRunInput, ATabClickedDuringTheRunIsDropped)
{
    if (!test::close_requests_built())
        GTEST_SKIP() << "this build reads no window's pixels";
    lay_out_bulk_group();
    QTabBar& tabs = *window().SSTab1().tabBar();
    const QPoint lister_tab = tabs.mapTo(&window(), tabs.tabRect(mainwindow::lister_page).center());
    const QPoint browser_tab = tabs.mapTo(&window(), tabs.tabRect(mainwindow::browser_page).center());
    const QRect tab_row(tabs.mapTo(&window(), QPoint()), tabs.size());
    test::OwnDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << display.failure();
    QTemporaryDir home;
    test::ProgramHome made = failing_home(home.path(), Command::submit_bulk,
                                          {.mode = fake_ebay::FailureMode::Http500, .call = "AddItem", .delay = std::chrono::milliseconds(60000)});
    if (HasFatalFailure())
        return;
    test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up(window().size())) << program.errors();
    QTest::qWait(1000);
    program.click_at(browser_tab);
    QTest::qWait(3000);
    ASSERT_TRUE(program.window_again()) << program.errors();
    ASSERT_TRUE(start(program, Command::submit_bulk)) << "the call was not made; calls made: " << calls_made() << "\n" << program.errors();

    program.click_at(lister_tab);
    QTest::qWait(1000);
    ebay.end_delays();
    // The run has written its page; a moment for it to show, and for a click
    // held back meanwhile to act.
    const QString page = home.path() + "/books/validateitem_bulk.html";
    const QDeadlineTimer ended(30000);
    while (program.alive() && !QFileInfo::exists(page) && !ended.hasExpired())
        QTest::qWait(100);
    ASSERT_TRUE(QFileInfo::exists(page)) << program.errors();
    QTest::qWait(3000);
    // Made anew by the results page's web view.
    ASSERT_TRUE(program.window_again()) << program.errors();
    const std::vector<unsigned long> after_run = program.pixels(tab_row);
    ASSERT_FALSE(after_run.empty());

    program.click_at(lister_tab);
    QTest::qWait(1500);
    EXPECT_TRUE(program.pixels(tab_row) != after_run) << "the tab clicked during the run had already turned";
    EXPECT_TRUE(program.other_windows().isEmpty()) << program.boxes().join('\n').toStdString();
    EXPECT_TRUE(program.alive()) << program.errors();
    EXPECT_EQ(calls_made(), "AddItem ");
}

namespace {

// The table's program, with no row of its own.
class MenusDuringACall : public HeldQuitOnTheProgram {};

}

// While Get Auction Details waits for eBay, on a bare display: the File
// menu opens by a click, Update Category Numbers ▸ USA is clicked, Help's
// F1 and Database ▸ Delete Auction (Alt+D, Return) are pressed, and the
// Database menu, left with Escape and opened again, is left open. None of
// them acts, then or after: the
// failure's box is the one box, shown with no menu left over it, eBay is
// asked nothing more, and the program goes on.
TEST_F(MenusDuringACall, EntriesChosenMeanwhileNeverAct)
{
    test::OwnDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << display.failure();
    QTemporaryDir home;
    test::ProgramHome made = failing_home(home.path(), Command::get_auction_details,
                                          {.mode = fake_ebay::FailureMode::Http500, .call = "GetItem", .delay = std::chrono::milliseconds(60000)});
    test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up(window().size())) << program.errors();
    QTest::qWait(1000);
    ASSERT_TRUE(start(program, Command::get_auction_details)) << program.errors();

    program.click_at(file_title().center());
    shows_a_box(program, 10000);
    QTest::qWait(300);
    ASSERT_EQ(program.other_windows().size(), 1) << "the File menu did not open\n" << program.errors();
    // Its submenu opens beside it, USA its first entry.
    program.click_at(in_file_menu("update_catno_mnu_action"));
    const QDeadlineTimer opened(10000);
    while (program.other_windows().size() < 2 && !opened.hasExpired())
        QTest::qWait(100);
    QTest::qWait(300);
    const QStringList menus = program.other_windows();
    ASSERT_EQ(menus.size(), 2) << "the submenu did not open";
    QPoint submenu;
    for (const QString& menu : menus) {
        const QStringList at = program.xdotool({"getwindowgeometry", "--shell", menu}).split('\n');
        const QPoint corner(at.filter(QStringLiteral("X=")).value(0).mid(2).toInt(), at.filter(QStringLiteral("Y=")).value(0).mid(2).toInt());
        if (corner.x() > submenu.x())
            submenu = corner;
    }
    const QPoint usa = submenu + w<QMenu>("update_catno_mnu").actionGeometry(&w<QAction>("update_USA_catno_mnu")).center();
    program.xdotool({"mousemove", QString::number(usa.x()), QString::number(usa.y())});
    program.xdotool({"click", "1"});
    QTest::qWait(600);
    // Each step once the program has shown what the keys before it did: eBay
    // answers once all of it is done, however slow the machine. Escape
    // closes the menu once Return is taken; the menu opened again is left open.
    program.keys({"F1", "Escape", "Escape"});
    EXPECT_TRUE(menus_close(program)) << "Escape left File open";
    program.keys({"alt+d"});
    EXPECT_TRUE(shows_a_box(program, 10000)) << "the Database menu did not open";
    program.keys({"Return", "Escape"});
    EXPECT_TRUE(menus_close(program)) << "Escape left Database open";
    program.keys({"alt+d"});
    EXPECT_TRUE(shows_a_box(program, 10000)) << "the Database menu did not open again";
    EXPECT_TRUE(program.boxes().isEmpty()) << program.boxes().join('\n').toStdString();
    ebay.end_delays();

    // The failure's box, alone on the display; its boxes answered with Escape.
    const QDeadlineTimer failed(30000);
    while (program.alive() && program.boxes().isEmpty() && !failed.hasExpired())
        QTest::qWait(100);
    ASSERT_FALSE(program.boxes().isEmpty()) << program.errors();
    QTest::qWait(600);
    EXPECT_EQ(program.other_windows().size(), 1) << "a menu is still open over the failure's box";
    for (int box = 0; box < 5 && program.alive() && !program.other_windows().isEmpty(); ++box) {
        program.keys({"Escape"});
        QTest::qWait(1500);
    }
    ASSERT_TRUE(program.alive()) << program.errors();
    EXPECT_TRUE(program.other_windows().isEmpty());
    // Only the failure's account: no question, no guide, no categories.
    for (const QString& box : program.boxes())
        EXPECT_TRUE(box.startsWith(QStringLiteral("critical|"))) << program.boxes().join('\n').toStdString();
    EXPECT_EQ(calls_made(), "GetItem ");
}

namespace {

// The table's program, with no row of its own.
class KeyboardAfterTheMenuBar : public HeldQuitOnTheProgram {};

}

// Min Bid typed, then Alt+L and Escape: File lit in the menu bar, no menu
// open. A box then shows, outside a call (Delete Auction's question by
// Ctrl+D) and after a failing call (Get Auction Details, eBay answering
// HTTP 500 after a while); each is answered with Escape. The keyboard is back
// in Min Bid, not in the menu bar: the amount typed next lands there and F2
// stores it. On a bare display and under openbox where it is installed.
TEST_F(KeyboardAfterTheMenuBar, ABoxHandsTheKeyboardBackToTheFieldTypedIn)
{
    std::vector<test::OwnDisplay::Manager> managers{test::OwnDisplay::Manager::none};
    if (!QStandardPaths::findExecutable("openbox").isEmpty())
        managers.push_back(test::OwnDisplay::Manager::openbox);
    const QPoint min_bid = min_bid_in_window();
    for (const test::OwnDisplay::Manager manager : managers) {
        for (const bool in_a_call : {false, true}) {
            SCOPED_TRACE(std::string(in_a_call ? "a failing call's box" : "Delete Auction's question") +
                         (manager == test::OwnDisplay::Manager::openbox ? ", openbox" : ", no window manager"));
            test::OwnDisplay display(manager);
            ASSERT_FALSE(display.name().isEmpty()) << display.failure();
            QTemporaryDir home;
            test::ProgramHome made =
                failing_home(home.path(), Command::get_auction_details,
                             {.mode = fake_ebay::FailureMode::Http500, .call = "GetItem", .delay = std::chrono::milliseconds(60000)});
            test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
            ASSERT_TRUE(program.window_up(window().size())) << program.errors();
            program.keys({"F3"});
            QTest::qWait(1500);
            program.click_at(min_bid);
            program.keys({"ctrl+a"});
            program.type(QStringLiteral("12.50"));
            if (in_a_call) {
                ASSERT_TRUE(start(program, Command::get_auction_details)) << program.errors();
            }
            // File lit, its menu open, then closed: the program has taken both keys.
            program.keys({"alt+l"});
            EXPECT_TRUE(shows_a_box(program, 10000)) << "File did not open";
            program.keys({"Escape"});
            EXPECT_TRUE(menus_close(program)) << "Escape left File open";
            if (in_a_call) {
                ebay.end_delays();
            } else {
                program.keys({"ctrl+d"});
            }
            ASSERT_TRUE(shows_a_box(program, 30000)) << program.errors();
            for (int box = 0; box < 5 && program.alive() && !program.other_windows().isEmpty(); ++box) {
                QTest::qWait(400);
                program.keys({"Escape"});
                QTest::qWait(800);
            }
            ASSERT_TRUE(program.other_windows().isEmpty()) << program.boxes().join('\n').toStdString();
            program.keys({"ctrl+a"});
            program.type(QStringLiteral("34.75"));
            program.keys({"F2"});
            QTest::qWait(1000);
            const QString boxes = program.boxes().join('\n');
            EXPECT_EQ(in_a_call ? boxes.startsWith(QStringLiteral("critical|")) : boxes.contains(QStringLiteral("delete this auction")), true)
                << boxes.toStdString();
            QVariant stored;
            const QDeadlineTimer deadline(10000);
            do {
                QTest::qWait(300);
                stored = db::Database::open_existing(made.book).scalar(QStringLiteral("SELECT Minbid FROM seller WHERE item = '110588213471'"));
            } while (stored.toLongLong() != 347500 && !deadline.hasExpired());
            EXPECT_EQ(stored.toLongLong(), 347500) << "the amount typed after the box landed elsewhere than in Min Bid";
            EXPECT_TRUE(program.alive()) << program.errors();
        }
    }
}
