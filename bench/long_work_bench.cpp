// The long steps on a large book, each as the program runs it (off the
// window's thread, the event loop turning) beside its floor in bare SQLite:
// - the purge of every completed auction, beside a bare DELETE of the same rows,
//   also from the composed main window's menu under its progress window;
// - the backup at Quit, beside SQLite's backup API on the same file;
// - the start on a book of an older layout that lacks the view indexes and
//   triggers, beside building them alone.
// The book holds GAVELRY_BENCH_ROWS listing rows (200,000 unless set) and two
// sale rows of every twentieth listing. longest_stall_ms is the longest the
// window's event loop went without turning while the program's step ran.
#include "bench_book.h"
#include "bench_floor.h"
#include "stall_watch.h"
#include "core/app_context.h"
#include "core/clean_close.h"
#include "core/program_start.h"
#include "core/schema.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/shutdown.h"
#include "mainwindow/status_panels.h"
#include "platform/ui/message_box_prompter.h"
#include "platform/db/database.h"
#include "views/auction_views.h"
#include "views/purge_commands.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace gavelry;

namespace {

class YesPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString& title, const QString&, core::PromptButtons buttons) override
    {
        // Quit's backup question, when asked to stop there: when it came.
        if (no_backup && title == QLatin1String("Backup Database")) {
            asked_backup = std::chrono::steady_clock::now();
            return core::PromptAnswer::No;
        }
        return buttons == core::PromptButtons::YesNo || buttons == core::PromptButtons::YesNoDefaultNo ? core::PromptAnswer::Yes
                                                                                                         : core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& default_text) override { return default_text; }
    bool no_backup = false;
    std::chrono::steady_clock::time_point asked_backup;
};

// What the start builds on a book of the older layout.
constexpr const char* built_at_start[] = {"seller_view_status", "seller_view_pending", "seller_view_end", "seller_view_price",
                                          "seller_has_sales_insert", "seller_has_sales_delete", "seller_has_sales_update"};

// The filled book once, and the same book in the older layout.
struct Books {
    QTemporaryDir dir;
    QString current = dir.path() + QStringLiteral("/current.mdb");
    QString older = dir.path() + QStringLiteral("/older.mdb");
    // The statements that build what the older layout lacks.
    QStringList build;

    Books()
    {
        bench::cached_book(current, QStringLiteral("long-work"), [](const QString& path) {
            auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
            bench::fill_seller_rows(db, bench::rows_setting(bench::book_rows));
            bench::add_sale_rows(db);
            // Completed and sold: what the purge takes.
            db.execute(QStringLiteral("UPDATE seller SET Trans_comp = 1 WHERE transactionid <> 0 AND rowid % 2 = 0"));
            db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
        QFile::copy(current, older);
        auto db = db::Database::open_existing(older);
        for (const char* name : built_at_start) {
            const auto row = db.rows(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ?"), {QLatin1String(name)}).front();
            build << row.value_at(1).toString();
            db.execute(QStringLiteral("DROP %1 %2").arg(row.value_at(0).toString().toUpper(), QLatin1String(name)));
        }
        db.execute(QStringLiteral("PRAGMA user_version = %1").arg(core::schema_version - 1));
        db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
};

Books& books()
{
    static Books b;
    return b;
}

// A fresh copy of a book, in a folder of its own, as the program finds it.
struct Copy {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/lv.mdb");
    explicit Copy(const QString& from) { QFile::copy(from, path); }
};

// The program around a copy of the book.
struct Program {
    Copy book;
    core::SettingsStore settings{book.dir.path() + QStringLiteral("/settings.ini")};
    YesPrompter prompter;
    core::SystemClock clock;
    core::MemoryStatusBar status_bar;
    std::unique_ptr<core::AppContext> ctx;

    explicit Program(const QString& from) : book(from)
    {
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, book.dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(book.path));
        ctx->selection.userid = QStringLiteral("user2");
    }
};

using bench::StallWatch;

// The event loop turns for `ms`.
void turn_for(int ms)
{
    QElapsedTimer turning;
    turning.start();
    while (turning.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A floor's statements on a bare connection to the book: the rows the last
// one changed, or why they failed (a floor that failed timed nothing).
struct BareRun {
    qint64 changed = 0;
    QString failure;
};

BareRun bare(const QString& path, const char* sql)
{
    BareRun out;
    sqlite3* db = nullptr;
    char* error = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        out.failure = QString::fromUtf8(sqlite3_errmsg(db));
    else if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        out.failure = QString::fromUtf8(error);
    else
        out.changed = sqlite3_changes64(db);
    sqlite3_free(error);
    sqlite3_close(db);
    return out;
}

// The purge's floor: a bare DELETE of the same rows from a copy of the book.
BareRun bare_purge(bench::FloorRun& run)
{
    BareRun out;
    Copy floor(books().current);
    run.floor().time([&] { out = bare(floor.path, "DELETE FROM seller WHERE Trans_comp = 1"); });
    return out;
}

void fail_floor(benchmark::State& state, const QString& why)
{
    state.SkipWithError(("the floor failed: " + why).toStdString().c_str());
}

// /1: with the seller's view shown (End order), which the purge reads
// again; then Quit up to its backup question, timed as quit_ms with its own
// longest stall (quit_stall_ms).
void BM_PurgeCompletedAuctions(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    bench::FloorRun run(1.5);
    StallWatch stalls;
    StallWatch quit_stalls;
    bench::Samples quit;
    for (auto _ : state) {
        state.PauseTiming();
        const BareRun floor_run = bare_purge(run);
        if (!floor_run.failure.isEmpty())
            return fail_floor(state, floor_run.failure);
        Program program(books().current);
        std::unique_ptr<views::AuctionViews> view;
        if (shown) {
            program.ctx->locale = QLocale(QLocale::English, QLocale::UnitedStates);
            view = std::make_unique<views::AuctionViews>(*program.ctx);
            view->load_default_view();
            view->records_returned();
            view->sum_grid();
        }
        views::PurgeCommands purge(*program.ctx);
        state.ResumeTiming();
        // As the window runs it: through the command table from the menu,
        // then the window's re-read of the view once the command has ended.
        qint64 deleted = -1;
        run.project().time([&] {
            stalls.run([&] {
                program.ctx->commands.run(core::CommandKind::stores, [&] { deleted = purge.run(views::Purge::purge_complete_1_mnu); });
                if (view)
                    view->command_ended();
            });
        });
        state.PauseTiming();
        if (deleted != floor_run.changed)
            return fail_floor(state, QStringLiteral("it deleted %1 rows, the purge %2").arg(floor_run.changed).arg(deleted));
        if (view) {
            program.prompter.no_backup = true;
            program.settings.remove(QStringLiteral("Database"), QStringLiteral("Backupdate"));
            const auto began = std::chrono::steady_clock::now();
            quit_stalls.run([&] {
                if (!program.ctx->command_start.begin(core::CommandKind::quits))
                    return;
                view->save_data_changed();
                mainwindow::ShownView seen;
                seen.seller_record_count = view->seller().record_count();
                seen.auction_type = program.ctx->selection.auction_type;
                seen.userid = program.ctx->selection.userid;
                seen.status = program.ctx->selection.status;
                seen.site = program.ctx->selection.site;
                seen.query = view->saved_query_text();
                mainwindow::save_user_settings(*program.ctx, {12000, 9000, 0, 0}, seen);
                mainwindow::offer_backup(*program.ctx, 0);
            });
            quit.add(std::chrono::duration<double>(program.prompter.asked_backup - began).count());
        }
        state.ResumeTiming();
    }
    run.report(state);
    state.counters["longest_stall_ms"] = stalls.longest_ms();
    if (shown) {
        state.counters["quit_ms"] = quit.median() * 1000;
        state.counters["quit_stall_ms"] = quit_stalls.longest_ms();
    }
    state.SetLabel(shown ? "the seller's view shown, then Quit" : "no view");
}
BENCHMARK(BM_PurgeCompletedAuctions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Answers as YesPrompter does; long work shows the program's own progress
// window over the main window.
class WindowPrompter final : public core::Prompter, public core::WorkWindow {
public:
    core::PromptAnswer message(core::PromptIcon icon, const QString& title, const QString& text, core::PromptButtons buttons) override
    {
        return answers.message(icon, title, text, buttons);
    }
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& default_text) override
    {
        return answers.input(title, prompt, default_text);
    }
    void show_work(const QString& title, const QString& text, const std::function<core::WorkShown()>& poll,
                   const core::StopWork& stop) override
    {
        boxes.show_work(title, text, poll, stop);
    }
    YesPrompter answers;
    ui::MessageBoxPrompter boxes;
};

// The composed main window over a fresh copy of the book, shown on user2's
// seller view as the program opens it. end() closes it as the program's end
// does: the window, then the book, then the clean close recorded.
struct ShownWindow {
    Copy book;
    core::SettingsStore settings;
    std::optional<core::CleanCloseRecord> clean_close;
    WindowPrompter prompter;
    core::SystemClock clock;
    mainwindow::StatusPanels status_bar;
    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<mainwindow::frmmainfrm> window;
    QAction* purge_entry = nullptr;
    // Why the window is not there; "" once shown.
    QString failure;

    explicit ShownWindow(const QString& from)
        : book(from), settings(book.dir.path() + QStringLiteral("/settings.ini"))
    {
        setenv("GAVELRY_SECRET_STORE", "file", 1);
        {
            auto db = db::Database::open_existing(book.path);
            db.execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('user2', 0)"));
        }
        clean_close.emplace(settings);
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, book.dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(book.path));
        ctx->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx->selection.userid = QStringLiteral("user2");
        window = std::make_unique<mainwindow::frmmainfrm>(*ctx);
        // The program's end leaves the event loop; here end() follows.
        window->set_program_end([] {});
        prompter.boxes.set_parent(window.get());
        if (!window->Form_Load()) {
            failure = QStringLiteral("the window did not load");
            return;
        }
        window->resize(1280, 720);
        window->show();
        window->Form_Activate();
        purge_entry = window->findChild<QAction*>(QStringLiteral("purge_complete_1_mnu"));
        if (!purge_entry)
            failure = QStringLiteral("the window has no purge entry");
        // What the start reads beside the window has arrived.
        turn_for(2000);
    }
    qint64 seller_rows() { return ctx->db_main.scalar(QStringLiteral("SELECT count(*) FROM seller")).toLongLong(); }
    void end()
    {
        const QString path = ctx->db_main.path();
        window.reset();
        ctx.reset();
        clean_close->closed(path);
        clean_close.reset();
    }
};

// The purge as the user runs it: the composed main window shown on the
// seller's view, the menu entry triggered, the progress window over the
// window, then the window's re-read after the command; longest_stall_ms
// is timed by a timer on the window's thread from the click to the end.
void BM_PurgeInTheWindow(benchmark::State& state)
{
    bench::FloorRun run(1.5);
    StallWatch stalls;
    for (auto _ : state) {
        state.PauseTiming();
        const BareRun floor_run = bare_purge(run);
        if (!floor_run.failure.isEmpty())
            return fail_floor(state, floor_run.failure);
        ShownWindow shown(books().current);
        if (!shown.failure.isEmpty())
            return state.SkipWithError(shown.failure.toStdString().c_str());
        const qint64 before = shown.seller_rows();
        state.ResumeTiming();
        run.project().time([&] {
            stalls.run([&] {
                shown.purge_entry->trigger();
                // The window's re-read after the command.
                turn_for(300);
            });
        });
        state.PauseTiming();
        const qint64 deleted = before - shown.seller_rows();
        if (deleted != floor_run.changed)
            return fail_floor(state, QStringLiteral("it deleted %1 rows, the purge %2").arg(floor_run.changed).arg(deleted));
        state.ResumeTiming();
    }
    run.report(state);
    state.counters["longest_stall_ms"] = stalls.longest_ms();
    state.counters["longest_stall_at_ms"] = stalls.longest_at_ms();
}
BENCHMARK(BM_PurgeInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// Quit right after the purge in the window: the window's Exit with the backup
// question answered No (its last box), then the end as the program's: the
// window closed, the book closed (its log written back into it), the clean
// close recorded. end_ms: from the last box answered to that end;
// off_screen_ms: to the window leaving the screen; quit_stall_ms: the longest
// the window went without answering from Exit until it left the screen. The
// process's own teardown after its main() is not in it.
void BM_QuitAfterThePurge(benchmark::State& state)
{
    StallWatch stalls;
    bench::Samples end, off_screen;
    for (auto _ : state) {
        state.PauseTiming();
        ShownWindow shown(books().current);
        if (!shown.failure.isEmpty())
            return state.SkipWithError(shown.failure.toStdString().c_str());
        const qint64 before = shown.seller_rows();
        shown.purge_entry->trigger();
        turn_for(300);
        if (shown.seller_rows() == before)
            return state.SkipWithError("the purge deleted nothing");
        shown.prompter.answers.no_backup = true;
        auto* exit_entry = shown.window->findChild<QAction*>(QStringLiteral("Exit_menu"));
        if (!exit_entry)
            return state.SkipWithError("the window has no Exit entry");
        state.ResumeTiming();
        stalls.run([&] { exit_entry->trigger(); });
        const auto left = std::chrono::steady_clock::now();
        shown.end();
        const auto ended = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (shown.window || shown.prompter.answers.asked_backup == std::chrono::steady_clock::time_point{})
            return state.SkipWithError("Quit asked no backup question");
        end.add(std::chrono::duration<double>(ended - shown.prompter.answers.asked_backup).count());
        off_screen.add(std::chrono::duration<double>(left - shown.prompter.answers.asked_backup).count());
        state.ResumeTiming();
    }
    state.counters["end_ms"] = end.median() * 1000;
    state.counters["off_screen_ms"] = off_screen.median() * 1000;
    state.counters["quit_stall_ms"] = stalls.longest_ms();
}
BENCHMARK(BM_QuitAfterThePurge)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackupAtQuit(benchmark::State& state)
{
    bench::FloorRun run(1.5);
    StallWatch stalls;
    Program program(books().current);
    const QString floor_copy = program.book.dir.path() + QStringLiteral("/floor.mdb");
    for (auto _ : state) {
        state.PauseTiming();
        bool copied = false;
        run.floor().time([&] {
            sqlite3* from = nullptr;
            sqlite3* to = nullptr;
            sqlite3_open_v2(QFile::encodeName(program.book.path).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_open_v2(QFile::encodeName(floor_copy).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
            copied = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
            sqlite3_backup_finish(copy);
            sqlite3_close(to);
            sqlite3_close(from);
        });
        QFile::remove(floor_copy);
        if (!copied)
            return fail_floor(state, QStringLiteral("the backup API did not copy the book"));
        QDir(program.book.dir.path() + QStringLiteral("/backup")).removeRecursively();
        program.settings.remove(QStringLiteral("Database"), QStringLiteral("Backupdate"));
        state.ResumeTiming();
        run.project().time([&] {
            stalls.run([&] { benchmark::DoNotOptimize(mainwindow::offer_backup(*program.ctx, 0)); });
        });
    }
    run.report(state);
    state.counters["longest_stall_ms"] = stalls.longest_ms();
}
BENCHMARK(BM_BackupAtQuit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartOnAnOlderBook(benchmark::State& state)
{
    setenv("GAVELRY_SECRET_STORE", "file", 1);
    bench::FloorRun run(1.5);
    StallWatch stalls;
    const QByteArray build = (QStringLiteral("BEGIN;") + books().build.join(QLatin1Char(';')) + QStringLiteral(";COMMIT;")).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Copy floor(books().older);
            BareRun built;
            run.floor().time([&] { built = bare(floor.path, build.constData()); });
            if (!built.failure.isEmpty())
                return fail_floor(state, built.failure);
        }
        Copy book(books().older);
        core::SettingsStore settings(book.dir.path() + QStringLiteral("/settings.ini"));
        YesPrompter prompter;
        core::SystemClock clock;
        core::MemoryStatusBar status_bar;
        std::unique_ptr<core::AppContext> ctx;
        state.ResumeTiming();
        run.project().time([&] {
            stalls.run([&] { ctx = core::program_start(settings, prompter, clock, status_bar, book.dir.path()); });
        });
        state.PauseTiming();
        if (!ctx || ctx->db_main.user_version() != core::schema_version)
            state.SkipWithError("the older book was not brought up");
        ctx.reset();
        state.ResumeTiming();
    }
    run.report(state);
    state.counters["longest_stall_ms"] = stalls.longest_ms();
}
BENCHMARK(BM_StartOnAnOlderBook)->Unit(benchmark::kMillisecond)->Iterations(3);

}
