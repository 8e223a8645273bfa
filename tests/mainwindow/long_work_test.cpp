#include "three_accounts_window.h"

#include "core/program_start.h"
#include "core/schema.h"
#include "support/book_lock.h"

#include <QDir>
#include <QEventLoop>
#include <QEvent>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <optional>
#include <sqlite3.h>

using namespace gavelry;

namespace {

// Paint events that reach the window or a control in it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(o); w && (w == &window_ || window_.isAncestorOf(w)))
                ++count;
        return false;
    }

private:
    QWidget& window_;
};

// Another program holds the book for a moment, so the long work waits for
// it. The holder lets go from the window's event loop, after asking the
// window to paint: a command that kept the event loop waiting would meet
// the lock for good, and no paint would come meanwhile.
class LetGoFromTheEventLoop {
public:
    LetGoFromTheEventLoop(QWidget* window, std::function<void()> release) : release_(std::move(release))
    {
        paints_.emplace(window ? *window : probe_);
        QTimer::singleShot(300, &timer_owner_, [this, window] {
            if (window)
                window->update();
            QTimer::singleShot(150, &timer_owner_, [this] {
                paints_while_held = paints_->count;
                release_();
                let_go = true;
            });
        });
    }

    bool let_go = false;
    int paints_while_held = 0;

private:
    std::function<void()> release_;
    QObject timer_owner_;
    QWidget probe_;
    std::optional<PaintCounter> paints_;
};

class LongWork : public test::ThreeAccountsWindow {
protected:
    qint64 rows(const char* where)
    {
        return book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE %1").arg(QLatin1String(where))).toLongLong();
    }
    std::string boxes() const
    {
        QStringList texts;
        for (const auto& s : book.prompter.shown)
            texts << s.title + QStringLiteral(": ") + s.text;
        return texts.join(QStringLiteral(" | ")).toStdString();
    }
};

// The view is read again once the command has returned to the loop it was
// started from, never inside the loop that its long work turns meanwhile,
// where the rows read would be those the command is still deleting.
TEST_F(LongWork, TheViewIsReadAgainOnlyOnceTheCommandHasReturned)
{
    // A write of the window's own before the command: the command's end reads it.
    book.db().execute(QStringLiteral("UPDATE seller SET Title = 'Edwardian silver-plated tea service, four pieces, hallmarked' "
                                     "WHERE item = '660000000052'"));
    int command_level = -1;
    int deepest_read = -1;
    QObject watching;
    QObject::connect(&views(), &views::AuctionViews::view_refreshed, &watching,
                     [&deepest_read] { deepest_read = std::max(deepest_read, QThread::currentThread()->loopLevel()); });
    auto lock = std::make_unique<test::HeldBookLock>(book.path());
    LetGoFromTheEventLoop other(&composed.window, [&lock] { lock.reset(); });

    // The program's own event loop runs the command, as a key typed there would.
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        command_level = QThread::currentThread()->loopLevel();
        choose_menu_item("d", {QStringLiteral("Purge_db_mnu"), QStringLiteral("purge_complete_3_mnu")});
        program.quit();
    });
    program.exec();
    QCoreApplication::processEvents();

    EXPECT_TRUE(other.let_go);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("2 Records Deleted")) << boxes();
    ASSERT_GT(command_level, 0);
    EXPECT_EQ(deepest_read, command_level) << "the view was read inside the command's long work";
    EXPECT_EQ(views().seller().record_count(), 2);
}

// A purge runs off the window's thread: while it waits for the book, the
// window's event loop turns and the window paints; then the rows go.
TEST_F(LongWork, APurgeLeavesTheWindowPainting)
{
    auto lock = std::make_unique<test::HeldBookLock>(book.path());
    LetGoFromTheEventLoop other(&composed.window, [&lock] { lock.reset(); });

    choose_menu_item("d", {QStringLiteral("Purge_db_mnu"), QStringLiteral("purge_complete_3_mnu")});

    EXPECT_TRUE(other.let_go);
    EXPECT_GT(other.paints_while_held, 0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("2 Records Deleted")) << boxes();
    EXPECT_EQ(rows("username = 'harbourfinds_uk' AND Trans_comp = 1"), 0);
    EXPECT_EQ(rows("username <> 'harbourfinds_uk' AND Trans_comp = 1"), 1);
    EXPECT_EQ(views().seller().record_count(), 2);
}

// The backup at Quit copies the book off the window's thread, with a window
// that says so; the window paints till it closes.
TEST_F(LongWork, TheBackupAtQuitLeavesTheWindowPainting)
{
    int ends = 0;
    composed.window.set_program_end([&ends] { ++ends; });
    // "Always": the question comes at this Quit.
    composed.w<QComboBox>(QStringLiteral("Combo1_1")).setCurrentIndex(0);
    // A book with a rollback journal, so that another program's write keeps readers out too.
    ASSERT_EQ(book.db().scalar(QStringLiteral("PRAGMA journal_mode = DELETE")).toString(), QStringLiteral("delete"));
    sqlite3* other_program = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(book.path()).constData(), &other_program, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other_program, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LetGoFromTheEventLoop other(&composed.window, [other_program] {
        sqlite3_exec(other_program, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other_program);
    });

    choose_menu_item("l", {QStringLiteral("Exit_menu")});

    EXPECT_TRUE(other.let_go);
    if (!other.let_go)
        static_cast<void>(QTest::qWaitFor([&other] { return other.let_go; }, 2000));
    EXPECT_GT(other.paints_while_held, 0);
    EXPECT_EQ(ends, 1);
    const QStringList made = QDir(book.folder() + QStringLiteral("/backup")).entryList({QStringLiteral("lv-*.mdb")}, QDir::Files);
    ASSERT_EQ(made.size(), 1) << boxes();
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("The database was backed up to"))) << boxes();
}

// A header click on a large account sorts off the window's thread: while the
// account's rows are read in the new order, the window paints under the
// hourglass; then the grid shows them in that order from the top.
TEST_F(LongWork, ASortOfALargeAccountLeavesTheWindowPainting)
{
    db::DataControl& rows = views().seller();
    // The small book stands in for a large one whose sort takes long: its
    // read is held until the test has seen the window paint meanwhile.
    rows.set_own_thread_from(0);
    std::promise<void> let_go;
    std::shared_future<void> released = let_go.get_future().share();
    std::atomic<bool> reading{false};
    rows.set_before_own_read([&reading, released] {
        reading = true;
        released.wait_for(std::chrono::minutes(2));
    });
    PaintCounter paints(composed.window);
    int paints_while_sorting = -1;
    bool hourglass = false;
    QObject timer_owner;
    QTimer watch;
    int paints_before = -1;
    QObject::connect(&watch, &QTimer::timeout, &timer_owner, [&] {
        if (!reading)
            return;
        if (paints_before < 0) {
            paints_before = paints.count;
            composed.window.update();
            return;
        }
        if (paints.count == paints_before)
            return;
        watch.stop();
        paints_while_sorting = paints.count - paints_before;
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        let_go.set_value();
    });
    watch.start(20);
    const int title = column("Title");
    QHeaderView& header = *grid().horizontalHeader();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(title) + header.sectionSize(title) / 2, header.height() / 2));
    watch.stop();
    rows.set_before_own_read({});
    if (paints_while_sorting < 0)
        let_go.set_value();

    EXPECT_GT(paints_while_sorting, 0);
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(rows.keeps_order());
    // The first click sorts descending: the titles end in the item's last two digits.
    QStringList shown;
    for (int r = 0; r < grid().model()->rowCount(); ++r)
        shown << grid().model()->index(r, title).data().toString().right(2);
    EXPECT_EQ(shown, (QStringList{"54", "53", "52", "47"}));
    EXPECT_EQ(rows.current_index(), 0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: 4"));
}

// Delete in a text order on a large account reads the view again after its
// commit, on the reading thread: the window paints under the hourglass
// meanwhile, then the grid shows the rows left, in the same order.
TEST_F(LongWork, ADeleteInATextOrderReadsTheViewOnTheReadingThread)
{
    db::DataControl& view = views().seller();
    const int title = column("Title");
    QHeaderView& header = *grid().horizontalHeader();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(title) + header.sectionSize(title) / 2, header.height() / 2));
    ASSERT_TRUE(view.keeps_order());
    click_cell(rowid_of(QStringLiteral("660000000053")), title);
    // The small book stands in for a large one whose read takes long.
    view.set_own_thread_from(0);
    const std::thread::id window_thread = std::this_thread::get_id();
    std::atomic<int> reads_off_the_window{0};
    view.set_before_own_read([&] {
        if (std::this_thread::get_id() != window_thread)
            ++reads_off_the_window;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    });
    PaintCounter paints(composed.window);
    int paints_while_reading = -1;
    bool hourglass = false;
    QObject timer_owner;
    QTimer::singleShot(250, &timer_owner, [&] {
        composed.window.update();
        QTimer::singleShot(150, &timer_owner, [&] {
            paints_while_reading = paints.count;
            hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
    });

    QTest::keyClick(&composed.window, Qt::Key_D, Qt::ControlModifier);

    ASSERT_EQ(book.prompter.shown.size(), 1u) << boxes();
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Delete Auction"));
    EXPECT_EQ(rows("item = '660000000053'"), 0);
    EXPECT_GE(reads_off_the_window.load(), 1);
    EXPECT_GT(paints_while_reading, 0);
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(view.keeps_order());
    QStringList shown;
    for (int r = 0; r < grid().model()->rowCount(); ++r)
        shown << grid().model()->index(r, title).data().toString().right(2);
    EXPECT_EQ(shown, (QStringList{"54", "52", "47"}));
}

// A book of an older layout gets its view indexes and triggers before the
// window opens, off the thread that is about to show it: a window says what
// happens (the prompter's window), and the event loop turns meanwhile.
TEST(LongWorkAtStart, TheIndexBuildOfAnOlderBookLeavesTheEventLoopTurning)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/data");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/lv.mdb");
    test::create_book(path);
    {
        db::Database older = db::Database::open_existing(path);
        for (const char* trigger : {"seller_has_sales_insert", "seller_has_sales_delete", "seller_has_sales_update"})
            older.execute(QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
        for (const char* index : {"seller_view_status", "seller_view_pending", "seller_view_end", "seller_view_price"})
            older.execute(QStringLiteral("DROP INDEX ") + QLatin1String(index));
        older.execute(QStringLiteral("PRAGMA user_version = %1").arg(core::schema_version - 1));
    }
    core::SettingsStore settings(root.path() + QStringLiteral("/settings.ini"));
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime(QDate(2026, 3, 31), QTime(9, 0)));
    core::MemoryStatusBar status;
    auto lock = std::make_unique<test::HeldBookLock>(path);
    LetGoFromTheEventLoop other(nullptr, [&lock] { lock.reset(); });

    setenv("GAVELRY_SECRET_STORE", "file", 1);
    auto ctx = core::program_start(settings, prompter, clock, status, folder);
    unsetenv("GAVELRY_SECRET_STORE");

    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(other.let_go);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(ctx->db_main.user_version(), core::schema_version);
    const auto built = [](db::Database& book) {
        return book
            .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('seller_view_status', 'seller_view_pending', "
                                   "'seller_view_end', 'seller_view_price', 'seller_has_sales_insert', "
                                   "'seller_has_sales_delete', 'seller_has_sales_update')"))
            .toInt();
    };
    EXPECT_EQ(built(ctx->db_main), 7);
    // The log is copied into the book beside the window: the file read
    // without its log then holds them too.
    ctx->db_main.wait_for_checkpoint();
    db::Database file_alone = db::Database::open_to_look(path);
    EXPECT_EQ(built(file_alone), 7);
}

}

namespace {

// A clean-up of the whole account writes beside the window; the view it
// ends with reads its first screen at once and counts beside the window (as
// on a large book), then shows the count and Total, the same auction current.
TEST_F(LongWork, ACleanUpEndsWithTheCountReadBesideTheWindow)
{
    book.db().execute(QStringLiteral("UPDATE seller SET Id = 'No Bids', cost = 125000 WHERE item IN ('660000000052', '660000000053')"));
    // More than a screen of the account's listings.
    for (int i = 0; i < 150; ++i)
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Price, \"End\", transactionid) "
                                         "VALUES (?, ?, ?, 'eBay', 1, 125000, '2026-01-05 12:00:00', 0)"),
                          {QString::number(660000001000LL + i),
                           QStringLiteral("Edwardian silver-plated tea service, four pieces, hallmarked Sheffield, lot %1").arg(i), account});
    db::DataControl& rows = views().seller();
    rows.set_own_thread_from(0);
    views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    // Past the first screen.
    click_cell(rows.rowid_at(150), column("Title"));
    ASSERT_GE(rows.current_index(), db::DataControl::screen_rows);
    const qint64 current = rows.rowid_at(rows.current_index());
    std::atomic<bool> counted_beside{false};
    rows.set_after_own_count([&counted_beside] { counted_beside = true; });

    choose_menu_item("d", {QStringLiteral("adv_update_mnu"), QStringLiteral("update_ship_cost_mnu")});
    // The command's end reads the view once the command has returned.
    ASSERT_TRUE(QTest::qWaitFor([this, &counted_beside] { return counted_beside && !views().count_following(core::ViewTable::seller); },
                                5000));
    rows.set_after_own_count({});

    EXPECT_TRUE(counted_beside);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("2 Cost Prices Removed, 0 Actual Shipping Costs Removed, 0 Insurance Cost "
                                                       "Removed, 0 Other Cost Removed, 0 Charged Shipping Costs Removed."))
        << boxes();
    EXPECT_EQ(rows.record_count(), 154);
    EXPECT_EQ(rows.rowid_at(rows.current_index()), current);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT sum(cost) FROM seller WHERE item IN ('660000000052', '660000000053')")).toLongLong(), 0);
    EXPECT_TRUE(book.status_bar.total().startsWith(QStringLiteral("Total: "))) << book.status_bar.total().toStdString();
    EXPECT_FALSE(book.status_bar.total().contains(QStringLiteral("counting"))) << book.status_bar.total().toStdString();
}

}
