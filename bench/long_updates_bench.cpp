// Commands that write a whole account of a large book, each run from the
// composed main window as the user runs it, beside a floor that makes the
// same change to the same rows in bare SQLite on a copy of the book:
// - Database > Advanced Update > "Remove Cost and Shipping Cost from auctions
//   with No Bids" and "Copy Charged Shipping Cost to Actual Shipping Cost";
// - the list bar's Clear All Bulk Tags;
// - the list bar's Duplicate Auction No ID (one row copied, the view read
//   again); its floor copies the row and reads the view's first screen.
// The book holds GAVELRY_BENCH_ROWS rows (200,000 unless set) over five
// accounts; user2's is shown. longest_stall_ms is the longest the window's
// event loop went without turning, from the command to the end of the
// window's re-read after it; the goal is 100 ms. The run fails when a floor
// fails or leaves the book other than the program left it.
#include "bench_book.h"
#include "bench_floor.h"
#include "stall_watch.h"
#include "app/bulk_listing.h"
#include "core/app_context.h"
#include "core/clean_close.h"
#include "core/schema.h"
#include "core/settings_store.h"
#include "lister/widgets/lister_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/status_panels.h"
#include "navigation/list_bar.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"
#include "platform/db/database.h"
#include "platform/ui/message_box_prompter.h"
#include "reports/charges/widgets/charges_wiring.h"
#include "setup/accounts_wiring.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>

using namespace gavelry;

namespace {

const char* const shown_account = "user2";

// The costs, charges and tags of a seller's book: a third of the complete
// sales went without a bid, amounts empty, 0, negative or set.
void fill(const QString& path)
{
    auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
    bench::fill_seller_rows(db, bench::rows_setting(bench::book_rows));
    db.execute(QStringLiteral(
        "UPDATE seller SET Id = CASE WHEN Trans_comp = 1 AND rowid % 3 = 0 THEN 'No Bids' WHEN Completed = 1 THEN 'buyer' || (rowid % 97) END, "
        "cost = (rowid % 6) * 12500, ship_cost = (rowid % 5) * 2500 - 2500, "
        "actual_ship_cost = CASE rowid % 4 WHEN 0 THEN NULL WHEN 1 THEN 0 ELSE 3000 END, "
        "actual_insure_cost = CASE WHEN rowid % 11 = 0 THEN 1500 END, actual_other_cost = (rowid % 3) * 700, "
        "actual_price_tax = (rowid % 6) * 1000, actual_total_tax = (rowid % 6) * 1200, total_purchase = (rowid % 6) * 14000, "
        "Bulk_list = (rowid % 13 = 0)"));
    db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

const QString& book()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/long-updates.mdb");
        bench::cached_book(p, QStringLiteral("long-updates"), fill);
        return p;
    }();
    return path;
}

// A fresh copy of the book, in a folder of its own.
struct Copy {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/lv.mdb");
    Copy() { QFile::copy(book(), path); }
};

// The turns of the event loop for `ms`.
void turn_for(int ms)
{
    QElapsedTimer turning;
    turning.start();
    while (turning.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Yes to every question; the progress of long work in the program's own box.
class YesPrompter final : public core::Prompter, public core::WorkWindow {
public:
    core::PromptAnswer message(core::PromptIcon icon, const QString&, const QString& text, core::PromptButtons buttons) override
    {
        if (icon == core::PromptIcon::Critical)
            failure = text;
        return buttons == core::PromptButtons::YesNo || buttons == core::PromptButtons::YesNoDefaultNo ? core::PromptAnswer::Yes
                                                                                                         : core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& default_text) override { return default_text; }
    void show_work(const QString& title, const QString& text, const std::function<core::WorkShown()>& poll,
                   const core::StopWork& stop) override
    {
        boxes.show_work(title, text, poll, stop);
    }
    ui::MessageBoxPrompter boxes;
    QString failure;
};

// The main window over a fresh copy of the book as the program composes it
// for these commands, shown on user2's seller view.
struct Program {
    Copy book;
    core::SettingsStore settings{book.dir.path() + QStringLiteral("/settings.ini")};
    std::optional<core::CleanCloseRecord> clean_close;
    YesPrompter prompter;
    core::SystemClock clock;
    mainwindow::StatusPanels status_bar;
    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<mainwindow::frmmainfrm> window;
    std::unique_ptr<app::BulkListingWiring> bulk;
    std::unique_ptr<charges::ChargesWiring> charges;
    QString failure;

    Program()
    {
        setenv("GAVELRY_SECRET_STORE", "file", 1);
        db::Database::open_existing(book.path).execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES (?, 0)"),
                                                      {QLatin1String(shown_account)});
        clean_close.emplace(settings);
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, book.dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(book.path));
        ctx->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx->selection.userid = QLatin1String(shown_account);
        window = std::make_unique<mainwindow::frmmainfrm>(*ctx);
        window->set_program_end([] {});
        setup::AccountsWiring& accounts = setup::install_accounts(*window);
        lister::ListerWiring& lister = lister::install_lister(*window, accounts.accounts().setup_datacontrl);
        bulk = std::make_unique<app::BulkListingWiring>(*window, lister, accounts.accounts().setup_datacontrl);
        charges = std::make_unique<charges::ChargesWiring>(*ctx, *window);
        prompter.boxes.set_parent(window.get());
        if (!window->Form_Load()) {
            failure = QStringLiteral("the window did not load");
            return;
        }
        window->resize(1280, 720);
        window->show();
        window->Form_Activate();
        // What the start reads beside the window has arrived.
        turn_for(2000);
    }
    ~Program()
    {
        const QString path = ctx->db_main.path();
        charges.reset();
        bulk.reset();
        window.reset();
        ctx.reset();
        clean_close->closed(path);
    }

    // The list bar's item of that caption, clicked.
    bool click_list_bar(const QString& caption)
    {
        navigation::ListBar& bar = window->ctListBar1();
        // Groups and items count from 1.
        for (int group = 1; group <= bar.group_count(); ++group)
            for (int item = 1; item <= bar.item_count(group); ++item)
                if (bar.item_caption(group, item) == caption) {
                    bar.open(group);
                    bar.click_item(group, item);
                    return true;
                }
        return false;
    }
    QAction* action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
};

// A statement list on a bare connection: the rows the last statement
// changed, the values its reads gave, or why they failed.
struct BareRun {
    qint64 changed = 0;
    QString read;
    QString failure;
};

BareRun bare(const QString& path, const QByteArray& sql)
{
    BareRun out;
    sqlite3* db = nullptr;
    char* error = nullptr;
    const auto read_into = [](void* into, int columns, char** values, char**) {
        for (int c = 0; c < columns; ++c)
            *static_cast<QString*>(into) += QString::fromUtf8(values[c] ? values[c] : "NULL") + QLatin1Char('|');
        return 0;
    };
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        out.failure = QString::fromUtf8(sqlite3_errmsg(db));
    else if (sqlite3_exec(db, sql.constData(), read_into, &out.read, &error) != SQLITE_OK)
        out.failure = QString::fromUtf8(error);
    else
        out.changed = sqlite3_changes64(db);
    sqlite3_free(error);
    sqlite3_close(db);
    return out;
}

// One command of the window and the same change in bare SQLite.
struct Command {
    // Runs the command on the window; false when the window lacks it.
    std::function<bool(Program&)> run;
    // The floor's statements on the account's rows, which read what the
    // status text reports; the window shown, before the command.
    std::function<QByteArray(Program&)> floor;
    // The status text the floor's read gives.
    std::function<QString(const QString& read)> status;
    // A read of every row the commands may change, to compare the books.
    const char* digest;
};

const char* const cost_digest =
    "SELECT count(*), total(rowid % 1009 * (ifnull(cost, -1) + 3 * ifnull(actual_ship_cost, -1) + 5 * ifnull(ship_cost, -1) "
    "+ 7 * ifnull(actual_insure_cost, -1) + 11 * ifnull(actual_other_cost, -1) + 13 * ifnull(actual_price_tax, -1) "
    "+ 17 * ifnull(actual_ship_tax, -1) + 19 * ifnull(actual_insure_tax, -1) + 23 * ifnull(actual_other_tax, -1) "
    "+ 29 * ifnull(actual_total_tax, -1) + 31 * ifnull(total_purchase, -1))) FROM seller";

QByteArray no_bid_floor()
{
    const char* fields[] = {"cost",           "actual_ship_cost", "ship_cost",        "actual_insure_cost", "actual_other_cost",
                            "actual_price_tax", "actual_ship_tax", "actual_insure_tax", "actual_other_tax",  "actual_total_tax",
                            "total_purchase"};
    QByteArray counts, sets, any;
    for (const char* f : fields) {
        const QByteArray name(f);
        counts += QByteArray(counts.isEmpty() ? "" : ", ") + "count(CASE WHEN " + name + " > 0 THEN 1 END)";
        sets += QByteArray(sets.isEmpty() ? "" : ", ") + name + " = CASE WHEN " + name + " > 0 THEN 0 ELSE " + name + " END";
        any += QByteArray(any.isEmpty() ? "" : " OR ") + name + " > 0";
    }
    const QByteArray rows = "username = 'user2' AND Trans_comp = 1 AND Id = 'No Bids'";
    return "BEGIN IMMEDIATE; SELECT " + counts + " FROM seller WHERE " + rows + "; UPDATE seller SET " + sets + " WHERE " + rows +
           " AND (" + any + "); COMMIT;";
}

Command remove_cost_of_no_bids()
{
    return {[](Program& p) {
                QAction* entry = p.action("update_ship_cost_mnu");
                return entry && (entry->trigger(), true);
            },
            [](Program&) { return no_bid_floor(); },
            [](const QString& read) {
                const QStringList n = read.split(QLatin1Char('|'));
                return n.value(0) + QStringLiteral(" Cost Prices Removed, ") + n.value(1) + QStringLiteral(" Actual Shipping Costs Removed, ")
                       + n.value(3) + QStringLiteral(" Insurance Cost Removed, ") + n.value(4) + QStringLiteral(" Other Cost Removed, ")
                       + n.value(2) + QStringLiteral(" Charged Shipping Costs Removed.");
            },
            cost_digest};
}

Command copy_charged_shipping()
{
    return {[](Program& p) {
                QAction* entry = p.action("update_ship_cost_mnu_1");
                return entry && (entry->trigger(), true);
            },
            [](Program&) -> QByteArray {
                return "BEGIN IMMEDIATE; UPDATE seller SET actual_ship_cost = ship_cost WHERE username = 'user2' AND ship_cost > 0 "
                       "AND (actual_ship_cost = 0 OR actual_ship_cost IS NULL); SELECT changes(); COMMIT;";
            },
            [](const QString& read) { return read.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" Shipping Costs Updated "); },
            cost_digest};
}

Command clear_all_bulk_tags()
{
    return {[](Program& p) { return p.click_list_bar(QStringLiteral("Clear All Bulk Tags")); },
            [](Program&) -> QByteArray {
                return "BEGIN IMMEDIATE; UPDATE seller SET Bulk_list = 0 WHERE username = 'user2' AND Bulk_list <> 0; SELECT changes(); "
                       "COMMIT;";
            },
            [](const QString& read) { return read.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" Tags Removed"); },
            "SELECT count(*), total(Bulk_list * (rowid % 1009)) FROM seller"};
}

// The copy of the current auction as a new unsubmitted listing, and the
// first screen of the account's unsubmitted listings, where it shows.
Command duplicate_auction_no_id()
{
    return {[](Program& p) { return p.click_list_bar(QStringLiteral("Duplicate Auction No ID")); },
            [](Program& p) {
                db::DataControl& rows = p.window->auction_views().seller();
                const QByteArray source = QByteArray::number(rows.has_current() ? rows.rowid_at(rows.current_index()) : -1);
                return "BEGIN IMMEDIATE; INSERT INTO seller (item, Title, username, site, Price, pending, Completed, Trans_comp, "
                       "template, transactionid) SELECT '', Title, username, site, Price, 1, 0, 0, 0, 0 FROM seller WHERE rowid = " +
                       source + "; COMMIT; SELECT count(*) FROM (SELECT * FROM seller WHERE username = 'user2' AND site = 'eBay' "
                       "AND pending = 1 ORDER BY \"End\" DESC LIMIT 40);";
            },
            [](const QString&) { return QStringLiteral("Copying complete"); },
            "SELECT count(*), total(pending), total(length(Title) * pending) FROM seller"};
}

// The window's longest stall and the command's time, beside its floor.
void run_command(benchmark::State& state, const Command& command)
{
    bench::FloorRun run(1.5);
    bench::StallWatch stalls;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        if (!program->failure.isEmpty())
            return state.SkipWithError(program->failure.toStdString().c_str());
        Copy floor;
        const QByteArray floor_sql = command.floor(*program);
        BareRun floor_run;
        run.floor().time([&] { floor_run = bare(floor.path, floor_sql); });
        if (!floor_run.failure.isEmpty())
            return state.SkipWithError(("the floor failed: " + floor_run.failure).toStdString().c_str());
        const QString floor_after = bare(floor.path, command.digest).read;
        program->status_bar.show_status(QString());
        state.ResumeTiming();
        bool ran = false;
        stalls.run([&] {
            run.project().time([&] {
                ran = command.run(*program);
                // The command has ended when it says so.
                while (ran && program->status_bar.status().isEmpty() && program->prompter.failure.isEmpty())
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
            });
            // The window's re-read after the command.
            turn_for(300);
        });
        state.PauseTiming();
        if (!ran)
            return state.SkipWithError("the window lacks the command");
        if (!program->prompter.failure.isEmpty())
            return state.SkipWithError(("the command failed: " + program->prompter.failure).toStdString().c_str());
        const QString said = program->status_bar.status();
        const QString program_after = bare(program->book.path, command.digest).read;
        program.reset();
        if (said != command.status(floor_run.read))
            return state.SkipWithError(QStringLiteral("the floor's change differs: \"%1\" beside \"%2\"")
                                           .arg(command.status(floor_run.read), said)
                                           .toStdString()
                                           .c_str());
        if (program_after != floor_after)
            return state.SkipWithError(
                QStringLiteral("the floor left other rows than the program: %1 beside %2").arg(floor_after, program_after).toStdString().c_str());
        state.ResumeTiming();
    }
    run.report(state);
    state.counters["longest_stall_ms"] = stalls.longest_ms();
    state.counters["longest_stall_at_ms"] = stalls.longest_at_ms();
    state.counters["stall_goal_ms"] = 100;
}

void BM_RemoveCostOfNoBidAuctions(benchmark::State& state)
{
    run_command(state, remove_cost_of_no_bids());
}
BENCHMARK(BM_RemoveCostOfNoBidAuctions)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyChargedShipping(benchmark::State& state)
{
    run_command(state, copy_charged_shipping());
}
BENCHMARK(BM_CopyChargedShipping)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClearAllBulkTags(benchmark::State& state)
{
    run_command(state, clear_all_bulk_tags());
}
BENCHMARK(BM_ClearAllBulkTags)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DuplicateAuctionNoId(benchmark::State& state)
{
    run_command(state, duplicate_auction_no_id());
}
BENCHMARK(BM_DuplicateAuctionNoId)->Unit(benchmark::kMillisecond)->Iterations(3);

}
