#include "three_accounts_window.h"

#include "core/account_secrets.h"
#include "core/setting_values.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay/fake_ebay_state.h"
#include "platform/ui/message_box_prompter.h"
#include "support/book_lock.h"
#include "support/fake_ebay_keys.h"

#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace gavelry;

namespace {

const std::string ebay_token = "AgAAAA**harbour<finds>&token==";

// The seller's window importing from the fake eBay, whose GetSellerList
// answers only after a while: the window is blocked meanwhile.
class BlockedWindowInput : public test::ThreeAccountsWindow {
protected:
    explicit BlockedWindowInput(test::TempBook::File file = test::TempBook::File::writable) : ThreeAccountsWindow(file)
    {
        test::point_production_keys_at(book.settings, ebay);
        ebay.add_token(ebay_token);
        core::write_account_secret(book.context(), account, core::AccountSecret::ebay_token, QString::fromStdString(ebay_token));
        fake_ebay::ItemSpec listing;
        listing.item_id = "660000000090";
        listing.title = "Brass ship's bell with bracket, 6 inch, unmarked";
        listing.site = "UK";
        listing.currency = "GBP";
        // Sold: an ended listing without a sale would be complete by rule.
        listing.current_price = "54.00";
        listing.bid_count = 4;
        listing.high_bidder = "quay_curios";
        listing.high_bidder_email = "quay@example.com";
        ebay.add_items({listing});
    }

    // The point of the row's TC box, where a click ticks it.
    QPoint tc_box(qint64 rowid)
    {
        db::DataControl& rows = views().seller();
        int row = -1;
        for (qint64 i = 0; i < rows.record_count(); ++i)
            if (rows.rowid_at(i) == rowid)
                row = int(i);
        const QModelIndex cell = grid().model()->index(row, column("TC"));
        grid().scrollTo(cell);
        QStyleOptionViewItem option;
        option.initFrom(grid().viewport());
        option.rect = grid().visualRect(cell);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return grid().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid().viewport()).center();
    }
    // Clicks and keys as the display sends them: to the window, which finds
    // the control under the pointer or with the keyboard.
    void window_click(QPoint at)
    {
        QTest::mouseClick(composed.window.windowHandle(), Qt::LeftButton, {}, grid().viewport()->mapTo(&composed.window, at));
    }
    void window_key(Qt::Key key) { QTest::keyClick(composed.window.windowHandle(), key); }
    // The import's period form, answered with Import Auctions Now once shown;
    // then the list bar's item that opens it. A failure box is no dialog the
    // window test expects either.
    void import_listings_now()
    {
        composed.full_import_now();
        composed.no_dialogs.stop();
    }
    // Runs `act` once, as soon as the hourglass shows with no form up: while
    // the call waits.
    void while_the_call_waits(QTimer& poll, const std::function<void()>& act)
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
            const QCursor* pointer = QApplication::overrideCursor();
            if (!pointer || pointer->shape() != Qt::WaitCursor || QApplication::activeModalWidget())
                return;
            poll.stop();
            act();
        });
        poll.start();
    }
    QString ticked()
    {
        return book.db()
            .scalar(QStringLiteral("SELECT group_concat(item || ':' || Trans_comp, ' ') FROM (SELECT item, ifnull(Trans_comp, 0) AS Trans_comp FROM seller ORDER BY rowid)"))
            .toString();
    }

    fake_ebay::FakeEbayServer ebay;
};

// What the seller clicks and presses while the import's call waits for eBay
// does nothing, then or later: no box is ticked on any row (the one clicked,
// nor the new one the view shows there after), the page stays the list.
TEST_F(BlockedWindowInput, ClicksAndKeysMadeWhileACallWaitsAreDropped)
{
    // The click point ticks a box when the window is free.
    const qint64 first = rowid_of(QStringLiteral("660000000054"));
    window_click(tc_box(first));
    QApplication::processEvents();
    ASSERT_EQ(book.db().scalar(QStringLiteral("SELECT Trans_comp FROM seller WHERE rowid = ?"), {first}).toInt(), 1)
        << ticked().toStdString();
    ASSERT_EQ(composed.window.current_page(), mainwindow::list_page);

    const QString before = ticked();
    ebay.fail({.mode = fake_ebay::FailureMode::Delay, .call = "GetSellerList", .delay = std::chrono::milliseconds(1500)});
    const qint64 clicked = rowid_of(QStringLiteral("660000000047"));
    bool busy_shown = false;
    bool input_sent = false;
    QTimer meanwhile;
    while_the_call_waits(meanwhile, [&] {
        busy_shown = true;
        // Through the window, and straight to the control.
        window_click(tc_box(clicked));
        window_key(Qt::Key_F9);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, tc_box(clicked));
        QTest::keyClick(&composed.window, Qt::Key_F9);
        input_sent = true;
    });
    import_listings_now();
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();

    ASSERT_TRUE(input_sent) << "the call did not block the window";
    EXPECT_TRUE(busy_shown);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = '660000000090'")).toInt(), 1)
        << book.status_bar.status().toStdString();
    EXPECT_EQ(ticked().toStdString(), (before + QStringLiteral(" 660000000090:0")).toStdString());
    EXPECT_EQ(composed.window.current_page(), mainwindow::list_page);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Full Import w/Options asks eBay's clock from its form, on Import Auctions
// Now, before the listings: that first call shows the busy pointer over the
// form too, and the form takes no click meanwhile.
TEST_F(BlockedWindowInput, TheImportFormsFirstCallShowsTheBusyPointer)
{
    ASSERT_FALSE(book.context().clock_offset_taken);
    ebay.fail({.mode = fake_ebay::FailureMode::Delay, .call = "GeteBayOfficialTime", .delay = std::chrono::milliseconds(600)});
    bool busy_over_form = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QWidget* form = QApplication::activeModalWidget();
        const QCursor* pointer = QApplication::overrideCursor();
        if (form && form->windowTitle() == QLatin1String("Seller Import Auctions") && pointer && pointer->shape() == Qt::WaitCursor)
            busy_over_form = true;
    });
    look.start();
    import_listings_now();
    look.stop();

    ASSERT_EQ(ebay.requests_for("GeteBayOfficialTime").size(), 1u);
    EXPECT_TRUE(busy_over_form);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = '660000000090'")).toInt(), 1)
        << book.status_bar.status().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The way out the seller takes while the call waits.
enum class Road { close_box, list_bar_quit, file_exit };
// What Quit meets once the call has ended: the backup is due (answered No),
// or the disk filled meanwhile so the view kept for the next start cannot
// be written (answered Yes or No).
enum class After { backup_due, disk_full_yes, disk_full_no };

// The call the seller starts (Full Import w/Options through its form, Quick
// Import, Get Auction Details on a row), and how eBay's answer ends it:
// answered, or late and then a failure box (HTTP 500, an eBay error).
enum class Call { full_import, quick_import, get_auction_details };
enum class Ending { answered, http_500, ebay_error };

struct HeldQuitCase {
    const char* name;
    Road road;
    After after;
    Call call = Call::full_import;
    Ending ending = Ending::answered;
};

void PrintTo(const HeldQuitCase& c, std::ostream* os) { *os << c.name; }

class HeldQuit : public BlockedWindowInput, public ::testing::WithParamInterface<HeldQuitCase> {
protected:
    HeldQuit()
        : BlockedWindowInput(GetParam().after == After::backup_due ? test::TempBook::File::writable
                                                                   : test::TempBook::File::on_small_disk)
    {
        composed.window.set_program_end([this] { ++ends; });
        failure_boxes.set_parent(&composed.window);
        const bool backup_due = GetParam().after == After::backup_due;
        // "Always", and never made: the backup question comes at Quit.
        book.context().settings.set_date(core::setting::backupdate, book.context().clock.now().date().addDays(backup_due ? -30 : 0));
        composed.w<QComboBox>("Combo1_1").setCurrentIndex(backup_due ? 0 : 4);
    }

    // As the display sends it: the window system's close, the bar's item
    // clicked through the window, the menu item chosen.
    void take(Road road)
    {
        switch (road) {
        case Road::close_box: composed.window.windowHandle()->close(); break;
        case Road::list_bar_quit: {
            navigation::ListBar& bar = composed.window.ctListBar1();
            const QPoint quit = bar.item_list(1)->viewport()->mapTo(&composed.window, bar.item_rect(1, 1).center());
            QTest::mouseClick(composed.window.windowHandle(), Qt::LeftButton, {}, quit);
            break;
        }
        case Road::file_exit: composed.window.findChild<QAction*>(QStringLiteral("Exit_menu"))->trigger(); break;
        }
    }

    // As the window starts every command: from inside its event loop, so a
    // box the command shows runs in a loop deeper than the command's.
    void start(Call call)
    {
        QEventLoop window_loop;
        QTimer::singleShot(0, &window_loop, [&] {
            start_now(call);
            window_loop.quit();
        });
        window_loop.exec();
    }
    // The list bar's item for the call, and its row first for Get Auction Details.
    void start_now(Call call)
    {
        switch (call) {
        case Call::full_import: import_listings_now(); break;
        case Call::quick_import: composed.click_list_bar(1, 3); break;
        case Call::get_auction_details: composed.click_list_bar(1, 6); break;
        }
    }
    static const char* call_name(Call call)
    {
        switch (call) {
        case Call::full_import: return "GetSellerList";
        case Call::quick_import: return "GetSellerEvents";
        case Call::get_auction_details: return "GetItem";
        }
        return "";
    }
    // Late, and then what the ending asks for; a row eBay no longer holds for an eBay error.
    static fake_ebay::Failure late(Call call, Ending ending)
    {
        fake_ebay::Failure f{.mode = fake_ebay::FailureMode::Delay, .call = call_name(call), .delay = std::chrono::milliseconds(1500)};
        if (ending == Ending::http_500)
            f.mode = fake_ebay::FailureMode::Http500;
        if (ending == Ending::ebay_error) {
            f.mode = fake_ebay::FailureMode::EbayError;
            f.error_code = "17";
            f.short_message = "This item cannot be accessed.";
            f.long_message = "This item cannot be accessed because the listing has been deleted or you are not the seller.";
        }
        return f;
    }
    // A box that only tells (a failure box) is the real modal box, with its
    // own event loop, answered with Return after a while.
    void show_told_boxes_for_real()
    {
        const auto& shown = book.prompter.shown.back();
        if (shown.buttons != core::PromptButtons::Ok)
            return;
        told_at.push_back(book.prompter.shown.size() - 1);
        QTimer::singleShot(150, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Return);
        });
        failure_boxes.message(shown.icon, shown.title, shown.text, shown.buttons);
    }

    std::vector<test::ScriptedPrompter::Shown> questions() const
    {
        std::vector<test::ScriptedPrompter::Shown> asked;
        for (const auto& shown : book.prompter.shown)
            if (shown.buttons == core::PromptButtons::YesNo || shown.buttons == core::PromptButtons::YesNoDefaultNo)
                asked.push_back(shown);
        return asked;
    }

    std::string shown_texts() const
    {
        std::string texts;
        for (const auto& shown : book.prompter.shown)
            texts += shown.text.toStdString() + "\n";
        return texts;
    }

    int ends = 0;
    ui::MessageBoxPrompter failure_boxes;
    // Where in the prompter's record each box that only tells was shown.
    std::vector<std::size_t> told_at;
};

// Quit, Exit and the close box made while the import's call waits (twice,
// among clicks and keys) do nothing meanwhile; once the call has ended
// Quit runs once on the road taken: its one question comes, Yes (or No to
// the backup) ends the program once, No stays with the window and the
// list. The clicks and keys made with it are still dropped. A call that
// ends in failure boxes (real ones, each with its own event loop) keeps
// the way out until they are answered: then the one question comes.
TEST_P(HeldQuit, RunsOnceAfterTheCall)
{
    const HeldQuitCase& c = GetParam();
    if (c.after != After::backup_due && !book.small_disk_absent().isEmpty())
        GTEST_SKIP() << book.small_disk_absent().toStdString();
    const QString question = c.after == After::backup_due
                                 ? QStringLiteral("Do you want to backup the database now?")
                                 : QStringLiteral("The view shown for the next start could not be saved: the disk is full. Quit without "
                                                  "saving it?");
    // The import's own box on a full disk is answered as any.
    const core::PromptAnswer answer = c.after == After::disk_full_yes ? core::PromptAnswer::Yes : core::PromptAnswer::No;
    book.prompter.on_message = [&] {
        if (book.prompter.shown.back().text == question)
            book.prompter.answers.push_front(answer);
        else if (c.ending != Ending::answered)
            show_told_boxes_for_real();
    };
    const bool leaves = c.after != After::disk_full_no;

    // Failure boxes are the dialogs this test expects.
    if (c.ending != Ending::answered)
        composed.no_dialogs.stop();
    ebay.fail(late(c.call, c.ending));
    const qint64 clicked = rowid_of(QStringLiteral("660000000047"));
    if (c.call == Call::get_auction_details)
        click_cell(rowid_of(QStringLiteral("660000000054")), column("Title"));
    bool input_sent = false;
    bool shown_meanwhile = false;
    int ends_meanwhile = -1;
    std::size_t asked_meanwhile = 0;
    QTimer meanwhile;
    while_the_call_waits(meanwhile, [&] {
        if (c.after != After::backup_due) {
            ASSERT_TRUE(book.fill_disk());
        }
        window_click(tc_box(clicked));
        take(c.road);
        window_key(Qt::Key_F9);
        take(c.road);
        QApplication::processEvents();
        shown_meanwhile = composed.window.isVisible();
        ends_meanwhile = ends;
        asked_meanwhile = questions().size();
        input_sent = true;
    });
    start(c.call);
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    // The way out looks again a few times a second while boxes are up.
    QTest::qWait(200);

    ASSERT_TRUE(input_sent) << "the call did not block the window";
    EXPECT_TRUE(shown_meanwhile) << "the window closed during the call";
    EXPECT_EQ(ends_meanwhile, 0);
    EXPECT_EQ(asked_meanwhile, 0u);
    const auto asked = questions();
    ASSERT_EQ(asked.size(), 1u) << shown_texts();
    EXPECT_EQ(asked[0].text, question);
    if (c.ending != Ending::answered) {
        ASSERT_FALSE(told_at.empty()) << "no failure box: " << shown_texts();
        const auto question_at = std::find_if(book.prompter.shown.begin(), book.prompter.shown.end(),
                                              [&](const test::ScriptedPrompter::Shown& s) { return s.text == question; });
        EXPECT_GT(std::size_t(question_at - book.prompter.shown.begin()), told_at.back()) << "asked before the boxes were answered: " << shown_texts();
    }
    EXPECT_EQ(ends, leaves ? 1 : 0);
    EXPECT_EQ(composed.window.isVisible(), !leaves);
    EXPECT_EQ(composed.window.current_page(), mainwindow::list_page);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT ifnull(Trans_comp, 0) FROM seller WHERE rowid = ?"), {clicked}).toInt(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (!leaves) {
        // The window goes on as before: a later Quit asks again and may end it.
        book.prompter.on_message = nullptr;
        book.prompter.shown.clear();
        book.prompter.answers.push_back(core::PromptAnswer::Yes);
        take(c.road);
        QApplication::processEvents();
        EXPECT_EQ(questions().size(), 1u) << shown_texts();
        EXPECT_EQ(ends, 1);
    }
}

std::vector<HeldQuitCase> held_quit_cases()
{
    return {
        {"CloseBoxBackupDue", Road::close_box, After::backup_due},
        {"CloseBoxDiskFullYes", Road::close_box, After::disk_full_yes},
        {"CloseBoxDiskFullNo", Road::close_box, After::disk_full_no},
        {"ListBarQuitBackupDue", Road::list_bar_quit, After::backup_due},
        {"ListBarQuitDiskFullYes", Road::list_bar_quit, After::disk_full_yes},
        {"ListBarQuitDiskFullNo", Road::list_bar_quit, After::disk_full_no},
        {"FileExitBackupDue", Road::file_exit, After::backup_due},
        {"FileExitDiskFullYes", Road::file_exit, After::disk_full_yes},
        {"FileExitDiskFullNo", Road::file_exit, After::disk_full_no},
        // The call ends in failure boxes.
        {"FullImportHttp500CloseBox", Road::close_box, After::backup_due, Call::full_import, Ending::http_500},
        {"FullImportEbayErrorListBarQuit", Road::list_bar_quit, After::backup_due, Call::full_import, Ending::ebay_error},
        {"FullImportHttp500ListBarQuitDiskFullYes", Road::list_bar_quit, After::disk_full_yes, Call::full_import,
         Ending::http_500},
        {"QuickImportHttp500ListBarQuit", Road::list_bar_quit, After::backup_due, Call::quick_import, Ending::http_500},
        {"QuickImportEbayErrorCloseBox", Road::close_box, After::backup_due, Call::quick_import, Ending::ebay_error},
        {"GetAuctionDetailsHttp500ListBarQuit", Road::list_bar_quit, After::backup_due, Call::get_auction_details,
         Ending::http_500},
        {"GetAuctionDetailsEbayErrorCloseBox", Road::close_box, After::backup_due, Call::get_auction_details,
         Ending::ebay_error},
        {"GetAuctionDetailsEbayErrorFileExitDiskFullYes", Road::file_exit, After::disk_full_yes, Call::get_auction_details,
         Ending::ebay_error},
    };
}

INSTANTIATE_TEST_SUITE_P(Roads, HeldQuit, ::testing::ValuesIn(held_quit_cases()),
                         [](const ::testing::TestParamInfo<HeldQuitCase>& info) { return std::string(info.param.name); });

// The same ways out made while a purge runs under its progress box, the
// program's own box over the window: nothing closes or asks meanwhile, the
// window is not blocked by the box (so the display's close and clicks reach
// the wait, which keeps the way out), then Quit runs once after the work.
class HeldQuitUnderWork : public HeldQuit {
protected:
    HeldQuitUnderWork() : work_box(&composed.window) { book.prompter.work_window = &work_box; }

    ui::MessageBoxPrompter work_box;
};

TEST_P(HeldQuitUnderWork, RunsOnceAfterTheWork)
{
    const QString question = QStringLiteral("Do you want to backup the database now?");
    book.prompter.on_message = [&] {
        if (book.prompter.shown.back().text == question)
            book.prompter.answers.push_front(core::PromptAnswer::No);
    };
    const auto backup_questions = [&] {
        return std::count_if(book.prompter.shown.begin(), book.prompter.shown.end(),
                             [&](const test::ScriptedPrompter::Shown& s) { return s.text == question; });
    };
    // Another program holds the book: the purge waits under its box till the test lets go.
    test::HeldBookLock lock(book.path());
    bool box_seen = false;
    bool box_modal = true;
    bool shown_meanwhile = false;
    int ends_meanwhile = -1;
    long asked_meanwhile = -1;
    QTimer meanwhile;
    meanwhile.setInterval(10);
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        QProgressDialog* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QProgressDialog*>(top); shown && shown->isVisible())
                box = shown;
        if (!box)
            return;
        meanwhile.stop();
        box_seen = true;
        box_modal = box->isModal() || QApplication::activeModalWidget() != nullptr;
        take(GetParam().road);
        take(GetParam().road);
        QApplication::processEvents();
        shown_meanwhile = composed.window.isVisible();
        ends_meanwhile = ends;
        asked_meanwhile = backup_questions();
        lock.release();
    });
    meanwhile.start();

    choose_menu_item("d", {QStringLiteral("Purge_db_mnu"), QStringLiteral("purge_complete_3_mnu")});
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();

    ASSERT_TRUE(box_seen) << "the purge showed no progress box";
    EXPECT_FALSE(box_modal);
    EXPECT_TRUE(shown_meanwhile) << "the window closed during the work";
    EXPECT_EQ(ends_meanwhile, 0);
    EXPECT_EQ(asked_meanwhile, 0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("2 Records Deleted")) << shown_texts();
    EXPECT_EQ(backup_questions(), 1) << shown_texts();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(composed.window.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Roads, HeldQuitUnderWork,
                         ::testing::Values(HeldQuitCase{"CloseBox", Road::close_box, After::backup_due},
                                           HeldQuitCase{"ListBarQuit", Road::list_bar_quit, After::backup_due},
                                           HeldQuitCase{"FileExit", Road::file_exit, After::backup_due}),
                         [](const ::testing::TestParamInfo<HeldQuitCase>& info) { return std::string(info.param.name); });

// A clean-up of the whole account from Database > Advanced Update, while
// another program holds the book: it waits beside the window under its
// progress box and the hourglass; a click on a row's TC box meanwhile is
// dropped, then and after; then the clean-up lands and the view shows it.
struct CleanUpCase {
    const char* name;
    const char* entry;
    const char* status;
    // The account's column the clean-up writes, and what it holds after in
    // the two complete sales, item 52 and 53.
    const char* field;
    qint64 after;
};

class CleanUpUnderWork : public BlockedWindowInput, public ::testing::WithParamInterface<CleanUpCase> {
protected:
    CleanUpUnderWork() : work_box(&composed.window) { book.prompter.work_window = &work_box; }

    ui::MessageBoxPrompter work_box;
};

TEST_P(CleanUpUnderWork, DropsAClickMadeMeanwhile)
{
    // The two complete sales went without a bid; each kept its costs and the shipping charged.
    book.db().execute(QStringLiteral("UPDATE seller SET Id = 'No Bids', cost = 125000, ship_cost = 45000, actual_ship_cost = NULL "
                                     "WHERE item IN ('660000000052', '660000000053')"));
    const qint64 clicked = rowid_of(QStringLiteral("660000000054"));
    const QString before = ticked();
    test::HeldBookLock lock(book.path());
    bool box_seen = false;
    bool busy_shown = false;
    QTimer meanwhile;
    meanwhile.setInterval(10);
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(top); box && box->isVisible() && box->windowTitle() == "Advanced Update")
                box_seen = true;
        if (!box_seen)
            return;
        meanwhile.stop();
        busy_shown = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        window_click(tc_box(clicked));
        QApplication::processEvents();
        lock.release();
    });
    meanwhile.start();

    choose_menu_item("d", {QStringLiteral("adv_update_mnu"), QLatin1String(GetParam().entry)});
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();

    ASSERT_TRUE(box_seen) << "the clean-up showed no progress box";
    EXPECT_TRUE(busy_shown);
    EXPECT_EQ(ticked().toStdString(), before.toStdString());
    EXPECT_EQ(book.status_bar.status(), QLatin1String(GetParam().status));
    const QString field = QLatin1String(GetParam().field);
    EXPECT_EQ(book.db()
                  .scalar(QStringLiteral("SELECT group_concat(%1) FROM seller WHERE item IN ('660000000052', '660000000053')").arg(field))
                  .toString(),
              QStringLiteral("%1,%1").arg(GetParam().after));
    // The view read again shows what the clean-up wrote.
    db::DataControl& rows = views().seller();
    bool in_view = false;
    for (qint64 row = 0; row < rows.record_count(); ++row)
        if (rows.rowid_at(row) == rowid_of(QStringLiteral("660000000052"))) {
            in_view = true;
            EXPECT_EQ(rows.row(row).value(field).toLongLong(), GetParam().after);
        }
    EXPECT_TRUE(in_view);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CleanUpUnderWork,
    ::testing::Values(CleanUpCase{"RemoveCostOfNoBids", "update_ship_cost_mnu",
                                  "2 Cost Prices Removed, 0 Actual Shipping Costs Removed, 0 Insurance Cost Removed, "
                                  "0 Other Cost Removed, 2 Charged Shipping Costs Removed.",
                                  "cost", 0},
                      CleanUpCase{"CopyChargedShipping", "update_ship_cost_mnu_1", "2 Shipping Costs Updated ", "actual_ship_cost", 45000}),
    [](const ::testing::TestParamInfo<CleanUpCase>& info) { return std::string(info.param.name); });

}
