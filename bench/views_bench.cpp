// Switching the status view over a large seller book: the status filter, the
// query, the count and the total, and the grid's model ready for its first
// screen; a header click. The book holds GAVELRY_BENCH_ROWS listing rows
// (200,000 unless set) and two sale rows of every twentieth listing; each
// switch runs beside its floor in bare SQLite (count, plain sum, first screen).
#include "bench_book.h"
#include "bench_floor.h"
#include "stall_watch.h"
#include "total_shown.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "platform/db/database.h"
#include "platform/db/language_order.h"
#include "mainwindow/shutdown.h"
#include "views/auction_delete.h"
#include "views/auction_grid.h"
#include "views/auction_grid_model.h"
#include "views/auction_views.h"
#include "views/grid_columns.h"
#include "views/status_filter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace gavelry;

namespace {

// What a window shows, as the program reads it.
constexpr int first_screen_rows = int(db::DataControl::screen_rows);

class SilentPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString&, const QString&, core::PromptButtons) override
    {
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& default_text) override { return default_text; }
};

struct Book {
    QTemporaryDir dir;
    core::SettingsStore settings{dir.path() + QStringLiteral("/settings.ini")};
    SilentPrompter prompter;
    core::SystemClock clock;
    core::MemoryStatusBar status_bar;
    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<views::AuctionViews> views;

    Book()
    {
        const QString path = dir.path() + QStringLiteral("/lv.mdb");
        bench::views_book(path);
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(path));
        ctx->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx->selection.userid = QStringLiteral("user2");
        views = std::make_unique<views::AuctionViews>(*ctx);
    }
};

Book& book()
{
    static Book b;
    return b;
}

// What the grid asks for to paint its first screen.
void read_first_screen(QAbstractItemModel& model)
{
    const int rows = std::min(first_screen_rows, model.rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
            benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::CheckStateRole));
        }
}

// The least a switch needs: the view's count and total and its first
// screen by end (the rowid breaking ties as the program's order does), in
// statements prepared once.
class BareSwitch {
public:
    explicit BareSwitch(db::Database& db, const db::SqlCondition& where, bool ascending = false)
        : values_(where.values),
          count_(db.prepare(QStringLiteral("SELECT count(*), sum(Price) FROM seller WHERE ") + where.sql)),
          first_(db.prepare(QStringLiteral("SELECT rowid, * FROM seller WHERE ") + where.sql
                            + QLatin1String(ascending ? " ORDER BY \"End\", rowid LIMIT 60" : " ORDER BY \"End\" DESC, rowid DESC LIMIT 60")))
    {
    }
    // The view's count.
    qint64 run()
    {
        count_.query(values_);
        const qint64 count = count_.next() ? count_.value(0).toLongLong() : -1;
        benchmark::DoNotOptimize(count_.value(1));
        count_.finish();
        first_.query(values_);
        while (first_.next())
            for (int c = 0; c < 20; ++c)
                benchmark::DoNotOptimize(first_.value(c));
        return count;
    }

private:
    QVariantList values_;
    db::Statement count_;
    db::Statement first_;
};

// The floor of each status view, in the status list's order.
std::vector<std::unique_ptr<BareSwitch>> floors_of(Book& b, const QStringList& statuses)
{
    std::vector<std::unique_ptr<BareSwitch>> floors;
    for (const QString& s : statuses)
        floors.push_back(std::make_unique<BareSwitch>(
            b.ctx->db_main, *views::status_condition(core::ViewTable::seller, s, b.ctx->selection.userid, b.ctx->selection.site)));
    return floors;
}

void switch_status(benchmark::State& state, QAbstractItemModel& model)
{
    Book& b = book();
    const QStringList statuses = views::status_entries(core::ViewTable::seller);
    const auto floors = floors_of(b, statuses);
    qsizetype next = 0;
    bench::FloorRun run(3.0);
    run.run(
        state,
        [&] {
            b.views->Auction_status_lst_Click(statuses[next]);
            read_first_screen(model);
            bench::until_total_shown(b.status_bar);
        },
        [&] {
            next = (next + 1) % statuses.size();
            floors[size_t(next)]->run();
        });
    state.counters["rows_in_book"] = double(bench::rows_setting(bench::book_rows));
}

void BM_SwitchStatusView(benchmark::State& state)
{
    views::AuctionGridModel model(*book().views, core::ViewTable::seller);
    switch_status(state, model);
}
BENCHMARK(BM_SwitchStatusView)->Unit(benchmark::kMillisecond);

void BM_SwitchStatusViewWithGrid(benchmark::State& state)
{
    views::AuctionGrid grid(*book().views, core::ViewTable::seller);
    grid.resize(1000, 700);
    grid.show();
    switch_status(state, grid.grid_model());
}
BENCHMARK(BM_SwitchStatusViewWithGrid)->Unit(benchmark::kMillisecond);

// The first switch after a write: a price typed into one row (by the
// program's own connection, or by another program on the same book) before
// every switch, so nothing read for an earlier view may serve. The write is
// outside both timings; the floor switches after the same write. Every
// status in End order both ways, on the measured account and on the account
// whose templates and unsubmitted listings end before all its other rows.
// The time is the pick's until its Total is shown; longest_pick_ms the
// slowest pick on the window's thread (the count and the first screen; a
// large view's Total follows beside), longest_total_ms the slowest until
// the Total was shown.
void BM_SwitchStatusViewAfterAWrite(benchmark::State& state)
{
    Book& b = book();
    views::AuctionGridModel model(*b.views, core::ViewTable::seller);
    const bool other_connection = state.range(0) != 0;
    db::Database other = db::Database::open_existing(b.ctx->db_main.path());
    db::Database& writer = other_connection ? other : b.ctx->db_main;
    auto edit = writer.prepare(QStringLiteral("UPDATE seller SET Price = Price + ? WHERE rowid = ?"));
    qint64 edits = 0;
    const auto write = [&] {
        // Up and down again, so the book stays as it was.
        edit.execute({edits % 2 == 0 ? 100 : -100, 1 + (edits / 2) % 1000});
        ++edits;
    };
    struct Pick {
        QString account;
        QString status;
        bool ascending;
        std::unique_ptr<BareSwitch> floor;
        double longest_ms = 0;
        double longest_total_ms = 0;
        double floor_longest_ms = 0;
    };
    std::vector<Pick> picks;
    for (const QString& account : {QStringLiteral("user2"), bench::early_drafts_account})
        for (const bool ascending : {false, true})
            for (const QString& status : views::status_entries(core::ViewTable::seller))
                picks.push_back({account, status, ascending,
                                 std::make_unique<BareSwitch>(
                                     b.ctx->db_main, *views::status_condition(core::ViewTable::seller, status, account, b.ctx->selection.site),
                                     ascending),
                                 0, 0, 0});
    size_t next = 0;
    bench::FloorRun run(3.0);
    for (auto _ : state) {
        Pick& pick = picks[next];
        state.PauseTiming();
        write();
        const auto floor_start = std::chrono::steady_clock::now();
        qint64 floor_count = -1;
        run.floor().time([&] { floor_count = pick.floor->run(); });
        pick.floor_longest_ms = std::max(
            pick.floor_longest_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - floor_start).count());
        write();
        // The account and the order as the seller left them before the pick.
        b.ctx->selection.userid = pick.account;
        b.views->set_order_clause(views::SortOrder({{QStringLiteral("End"), !pick.ascending, false}}));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        double ms = 0;
        run.project().time([&] {
            b.views->Auction_status_lst_Click(pick.status);
            read_first_screen(model);
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            bench::until_total_shown(b.status_bar);
        });
        const double total_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        pick.longest_ms = std::max(pick.longest_ms, ms);
        pick.longest_total_ms = std::max(pick.longest_total_ms, total_ms);
        if (floor_count != b.views->record_count()) {
            state.SkipWithError(QStringLiteral("the floor counted %1 rows where the program's %2 of %3 counted %4")
                                    .arg(floor_count)
                                    .arg(pick.status, pick.account)
                                    .arg(b.views->record_count())
                                    .toStdString()
                                    .c_str());
            break;
        }
        next = (next + 1) % picks.size();
    }
    run.report(state);
    if (qEnvironmentVariableIsSet("GAVELRY_BENCH_STEPS"))
        for (const Pick& pick : picks)
            fprintf(stderr, "%s, %s, End %s: slowest %.1f ms, its Total shown at %.1f ms (its floor's slowest %.1f ms)\n",
                    qPrintable(pick.account), qPrintable(pick.status), pick.ascending ? "ascending" : "descending", pick.longest_ms,
                    pick.longest_total_ms, pick.floor_longest_ms);
    const auto worst = std::max_element(picks.begin(), picks.end(),
                                        [](const Pick& a, const Pick& c) { return a.longest_ms < c.longest_ms; });
    state.counters["longest_pick_ms"] = worst->longest_ms;
    state.counters["longest_total_ms"] = std::max_element(picks.begin(), picks.end(), [](const Pick& a, const Pick& c) {
                                             return a.longest_total_ms < c.longest_total_ms;
                                         })->longest_total_ms;
    // The same view's bare count, total and first screen at its slowest: a
    // busy machine slows both alike.
    state.counters["its_floor_longest_ms"] = worst->floor_longest_ms;
    state.counters["longest_pick_goal_ms"] = 100;
    state.SetLabel(QStringLiteral("%1; slowest pick: %2, %3, End %4")
                       .arg(QLatin1String(other_connection ? "written by another connection" : "written by the program"),
                            worst->account, worst->status,
                            QLatin1String(worst->ascending ? "ascending" : "descending"))
                       .toStdString());
    state.counters["rows_in_book"] = double(bench::rows_setting(bench::book_rows));
    b.ctx->selection.userid = QStringLiteral("user2");
    b.views->reset_order_clause();
}
// Each status in both orders on both accounts, four times over.
BENCHMARK(BM_SwitchStatusViewAfterAWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(96);

// Each status view on its own, to show the spread (the view with every row is the largest).
void BM_RequeryOneStatusView(benchmark::State& state)
{
    Book& b = book();
    views::AuctionGridModel model(*b.views, core::ViewTable::seller);
    const QString status = views::status_entries(core::ViewTable::seller)[state.range(0)];
    for (auto _ : state) {
        b.views->Auction_status_lst_Click(status);
        read_first_screen(model);
        bench::until_total_shown(b.status_bar);
    }
    state.SetLabel(status.toStdString());
    state.counters["rows_in_view"] = double(b.views->record_count());
}
BENCHMARK(BM_RequeryOneStatusView)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A header click: the view sorted again by Price, beside an ORDER BY ... LIMIT
// of the first screen straight from an index on the same order.
void BM_HeaderClickOnPrice(benchmark::State& state)
{
    Book& b = book();
    views::AuctionGridModel model(*b.views, core::ViewTable::seller);
    b.views->Auction_status_lst_Click(QStringLiteral("All Auctions"));
    const db::SqlCondition where = b.views->where_clause();
    auto floor = b.ctx->db_main.prepare(QStringLiteral("SELECT rowid, * FROM seller INDEXED BY seller_view_price WHERE ") + where.sql
                                        + QStringLiteral(" ORDER BY Price DESC LIMIT 60"));
    bench::FloorRun run(3.0);
    run.run(
        state,
        [&] {
            b.views->header_click(core::ViewTable::seller, 12);
            read_first_screen(model);
        },
        [&] {
            floor.query(where.values);
            while (floor.next())
                for (int c = 0; c < 20; ++c)
                    benchmark::DoNotOptimize(floor.value(c));
        });
    state.counters["rows_in_view"] = double(b.views->record_count());
    b.views->reset_order_clause();
}
BENCHMARK(BM_HeaderClickOnPrice)->Unit(benchmark::kMillisecond);

// The steps of one switch, to see where the time goes.
void BM_StepQueryCountAndFirstPage(benchmark::State& state)
{
    Book& b = book();
    b.ctx->selection.status = QStringLiteral("Auctions Ended - Transaction in Progress");
    for (auto _ : state) {
        b.views->auction_filter();
        b.views->records_returned();
    }
}
BENCHMARK(BM_StepQueryCountAndFirstPage)->Unit(benchmark::kMillisecond);

void BM_StepSum(benchmark::State& state)
{
    Book& b = book();
    b.ctx->selection.status = QStringLiteral("Auctions Ended - Transaction in Progress");
    b.views->auction_filter();
    for (auto _ : state)
        b.views->sum_grid();
}
BENCHMARK(BM_StepSum)->Unit(benchmark::kMillisecond);

void BM_StepFirstScreenFromCache(benchmark::State& state)
{
    Book& b = book();
    views::AuctionGridModel model(*b.views, core::ViewTable::seller);
    b.ctx->selection.status = QStringLiteral("Auctions Ended - Transaction in Progress");
    b.views->auction_filter();
    for (auto _ : state)
        read_first_screen(model);
}
BENCHMARK(BM_StepFirstScreenFromCache)->Unit(benchmark::kMillisecond);

// The same work in bare SQL, for comparison: count and sum, then the first
// rows by end.
void BM_BareSqlCountSumFirstScreen(benchmark::State& state)
{
    db::Database& db = book().ctx->db_main;
    auto count = db.prepare("SELECT count(*), sum(Price) FROM seller WHERE Completed = 1 AND Trans_comp = 0 AND pending = 0"
                            " AND username = ? AND site = ?");
    auto first = db.prepare("SELECT rowid, * FROM seller WHERE Completed = 1 AND Trans_comp = 0 AND pending = 0"
                            " AND username = ? AND site = ? ORDER BY \"End\" DESC LIMIT 60");
    for (auto _ : state) {
        count.query({"user2", "eBay"});
        count.next();
        benchmark::DoNotOptimize(count.value(1));
        first.query({"user2", "eBay"});
        while (first.next())
            benchmark::DoNotOptimize(first.value(0));
    }
}
BENCHMARK(BM_BareSqlCountSumFirstScreen)->Unit(benchmark::kMillisecond);

}

// ---------------------------------------------------------------------------
// BM_ViewChangeStall: each command that shows the view anew, as the window
// runs it, in the order every start shows (End) and in a text order (a
// header click on Title): a status pick, an account switch, the layout
// switch both ways, unticking the free filter, Delete, the fee reset, and
// Quit up to its backup question. The book: GAVELRY_BENCH_ROWS listing rows
// over five accounts, their sale rows, as many buyer rows, on two sites of
// two currencies. longest_stall_ms is the longest the event loop went
// without turning during the command (as long_work_bench measures it). The
// floor of a view change is bare SQLite's count and total of the view shown
// after it and its first screen in its order (in a text order, after every
// rowid of the view in that order, which a grid that scrolls needs), after
// the command's own write; Quit has no floor. A write of the program's own
// comes before each command, so it reads its view anew.
namespace {

enum class Change { status_pick, account_switch, to_buyer, to_seller, untick_filter, delete_row, fee_reset, quit, count };
constexpr const char* change_names[] = {"status pick", "account switch", "Seller to Bidder", "Bidder to Seller",
                                        "free filter unticked", "Delete", "fee reset", "Quit up to its question"};

class AnsweringPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString& title, const QString&, core::PromptButtons buttons) override
    {
        if (title == QLatin1String("Backup Database")) {
            asked_backup = std::chrono::steady_clock::now();
            return core::PromptAnswer::No;
        }
        return buttons == core::PromptButtons::YesNo || buttons == core::PromptButtons::YesNoDefaultNo ? core::PromptAnswer::Yes
                                                                                                         : core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& default_text) override { return default_text; }
    std::chrono::steady_clock::time_point asked_backup;
};

// A connection of bare SQLite on the book.
class BareBook {
public:
    explicit BareBook(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        // The same text order as the program's: titles and names sort as the user's language does.
        db::add_language_order(db_);
    }
    ~BareBook() { sqlite3_close(db_); }
    BareBook(const BareBook&) = delete;
    BareBook& operator=(const BareBook&) = delete;

    // Runs `sql` with these values, each row handed to `row`; throws when
    // SQLite refuses it (a floor that failed timed nothing).
    template <class Row>
    void each(const QString& sql, const QVariantList& values, Row&& row)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_) + (" (" + sql.toStdString() + ")"));
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].typeId() == QMetaType::QString) {
                const QByteArray v = values[i].toString().toUtf8();
                sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, values[i].toLongLong());
            }
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_) + (" (" + sql.toStdString() + ")"));
    }
    void run(const QString& sql, const QVariantList& values = {})
    {
        each(sql, values, [](sqlite3_stmt*) {});
    }

    // The view's count and total, then its first screen in `order`; a text
    // order reads every rowid of the view in that order first. Returns the count.
    qint64 view(const QString& table, const db::SqlCondition& where, const QString& order, bool text_order)
    {
        const QString from = QStringLiteral(" FROM ") + table + (where.empty() ? QString() : QStringLiteral(" WHERE ") + where.sql);
        qint64 count = -1;
        each(QStringLiteral("SELECT count(*), sum(Price)") + from, where.values, [&count](sqlite3_stmt* st) {
            count = sqlite3_column_int64(st, 0);
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
        });
        std::vector<qint64> rowids;
        each(QStringLiteral("SELECT rowid") + from + QLatin1Char(' ') + order + QStringLiteral(", rowid")
                 + (text_order ? QString() : QStringLiteral(" LIMIT 60")),
             where.values, [&](sqlite3_stmt* st) { rowids.push_back(sqlite3_column_int64(st, 0)); });
        rowids.resize(std::min<size_t>(rowids.size(), 60));
        for (const qint64 id : rowids)
            each(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE rowid = ?"), {id}, [](sqlite3_stmt* st) {
                for (int c = 0; c < 20; ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            });
        return count;
    }

private:
    sqlite3* db_ = nullptr;
};

struct StallBook {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/lv.mdb");
    core::SettingsStore settings{dir.path() + QStringLiteral("/settings.ini")};
    AnsweringPrompter prompter;
    core::SystemClock clock;
    core::MemoryStatusBar status_bar;
    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<views::AuctionViews> views;
    views::HousekeepingHooks hooks;
    std::unique_ptr<views::AuctionDelete> commands;

    StallBook()
    {
        bench::cached_book(path, QStringLiteral("stall"), [](const QString& path) {
            auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
            bench::fill_seller_rows(db, bench::rows_setting(bench::book_rows));
            bench::add_sale_rows(db);
            // Every seventh row on eBay Germany, the rest on eBay US.
            db.execute(QStringLiteral("UPDATE seller SET siteid = CASE WHEN rowid % 7 = 0 THEN 77 ELSE 0 END"));
            db.execute(QStringLiteral(
                "INSERT INTO Bidder (item, Title, username, site, siteid, Completed, Trans_comp, watching, Price, start, \"End\", "
                "Id, Seller_id) SELECT item, Title, username, site, siteid, Completed, Trans_comp, 0, Price, start, \"End\", "
                "'bidder' || (rowid % 977), 'seller' || (rowid % 1009) FROM seller WHERE transactionid = 0"));
            db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(path));
        ctx->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx->selection.userid = QStringLiteral("user2");
        views = std::make_unique<views::AuctionViews>(*ctx);
        commands = std::make_unique<views::AuctionDelete>(*ctx, hooks);
        views->load_default_view();
    }
};

StallBook& stall_book()
{
    static StallBook b;
    return b;
}

int title_column(core::ViewTable layout)
{
    const auto columns = views::grid_columns(layout);
    for (size_t i = 0; i < columns.size(); ++i)
        if (QLatin1String(columns[i].field) == QLatin1String("Title"))
            return int(i);
    return -1;
}

void BM_ViewChangeStall(benchmark::State& state)
{
    StallBook& b = stall_book();
    views::AuctionViews& v = *b.views;
    core::AppContext& ctx = *b.ctx;
    const auto change = Change(state.range(0));
    const bool text_order = state.range(1) != 0;
    BareBook bare(b.path);
    // Every command starts from the seller's "All Auctions" of user2, in the order asked.
    const auto start_view = [&] {
        if (ctx.selection.layout() != core::ViewTable::seller)
            v.Auction_type_lst_Click(QStringLiteral("Seller"));
        ctx.selection.userid = QStringLiteral("user2");
        v.reset_order_clause();
        v.Auction_status_lst_Click(QStringLiteral("All Auctions"));
        bench::until_total_shown(b.status_bar);
        if (text_order)
            v.header_click(core::ViewTable::seller, title_column(core::ViewTable::seller));
    };
    const auto bare_view = [&] {
        const core::ViewTable layout = ctx.selection.layout();
        return bare.view(layout == core::ViewTable::seller ? QStringLiteral("seller") : QStringLiteral("Bidder"), v.where_clause(),
                  v.current_data_control().order_sql(), text_order);
    };
    bench::FloorRun run(1.5);
    bench::StallWatch stalls;
    qint64 turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start_view();
        std::function<void()> command;
        std::function<void()> floor_write = [] {};
        switch (change) {
        case Change::status_pick:
            command = [&] {
                v.Auction_status_lst_Click(QStringLiteral("Auctions in Progress"));
                bench::until_total_shown(b.status_bar);
            };
            break;
        case Change::account_switch:
            // What the account list's pick asks of the views.
            command = [&] {
                v.save_data_changed();
                ctx.selection.userid = QStringLiteral("user3");
                v.auction_filter();
                v.records_returned();
                v.sum_grid();
            };
            break;
        case Change::to_buyer: command = [&] { v.Auction_type_lst_Click(QStringLiteral("Bidder")); }; break;
        case Change::to_seller:
            v.Auction_type_lst_Click(QStringLiteral("Bidder"));
            command = [&] { v.Auction_type_lst_Click(QStringLiteral("Seller")); };
            break;
        case Change::untick_filter:
            v.field_lst_select(QStringLiteral("Title"));
            v.compare_lst_changed(QStringLiteral("like"));
            v.Filter_value_txt_changed(QStringLiteral("7"));
            v.Apply_flt_chk_Click(true);
            command = [&] { v.Apply_flt_chk_Click(false); };
            break;
        case Change::delete_row: {
            v.move_to_row(core::ViewTable::seller, 5 + turn % 50);
            const qint64 other = v.seller().rowid_at(60 + turn % 50);
            command = [&] { b.commands->del_mnu_Click(); };
            floor_write = [&bare, other] { bare.run(QStringLiteral("DELETE FROM seller WHERE rowid = ?"), {other}); };
            break;
        }
        case Change::fee_reset: {
            v.move_to_row(core::ViewTable::seller, 5 + turn % 50);
            const qint64 other = v.seller().rowid_at(60 + turn % 50);
            command = [&] { b.commands->remove_fees_mnu_Click(); };
            floor_write = [&bare, other] {
                bare.run(QStringLiteral("UPDATE seller SET fee_ref_no = ' ', fee_insertion = 0 WHERE rowid = ?"), {other});
            };
            break;
        }
        case Change::quit:
            command = [&] {
                if (!ctx.command_start.begin(core::CommandKind::quits))
                    return;
                v.save_data_changed();
                mainwindow::ShownView shown;
                shown.seller_record_count = v.seller().record_count();
                shown.free_filter_checked = v.apply_flt_chk();
                shown.auction_type = ctx.selection.auction_type;
                shown.userid = ctx.selection.userid;
                shown.status = ctx.selection.status;
                shown.site = ctx.selection.site;
                shown.query = v.saved_query_text();
                mainwindow::save_user_settings(ctx, {12000, 9000, 0, 0}, shown);
                b.settings.remove(QStringLiteral("Database"), QStringLiteral("Backupdate"));
                mainwindow::offer_backup(ctx, 0);
            };
            break;
        case Change::count: break;
        }
        // A write of the program's own before each command, so that nothing
        // read for an earlier view serves: each command reads its view anew.
        ctx.db_main.execute(QStringLiteral("UPDATE seller SET Comments = Comments WHERE rowid = 1"));
        ++turn;
        const qint64 rows_before = v.current_data_control().record_count();
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        stalls.run(command);
        state.PauseTiming();
        // A Delete the question kept from running would time nothing.
        if (change == Change::delete_row && v.seller().record_count() != rows_before - 1) {
            state.SkipWithError("Delete left the view's rows as they were");
            break;
        }
        if (change == Change::quit) {
            run.project().add(std::chrono::duration<double>(b.prompter.asked_backup - began).count());
        } else {
            run.project().add(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
            qint64 floor_count = -1;
            try {
                run.floor().time([&] {
                    floor_write();
                    floor_count = bare_view();
                });
            } catch (const std::exception& e) {
                state.SkipWithError((std::string("the floor failed: ") + e.what()).c_str());
                break;
            }
            // The floor's Delete takes one more row of the view than the program's.
            const qint64 expected = v.current_data_control().record_count() - (change == Change::delete_row ? 1 : 0);
            if (floor_count != expected) {
                state.SkipWithError(QStringLiteral("the floor counted %1 rows where %2 rows were expected after the program's command")
                                        .arg(floor_count)
                                        .arg(expected)
                                        .toStdString()
                                        .c_str());
                break;
            }
        }
        state.ResumeTiming();
    }
    run.report(state);
    if (change == Change::quit) {
        state.counters.erase("floor_ratio");
        state.counters.erase("floor_ms");
    }
    state.counters["longest_stall_ms"] = stalls.longest_ms();
    state.counters["stall_goal_ms"] = 250;
    state.SetLabel(std::string(change_names[size_t(change)]) + (text_order ? ", Title order" : ", End order"));
}
BENCHMARK(BM_ViewChangeStall)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(Change::count) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}
