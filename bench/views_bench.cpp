// Switching the status view over a large seller book: the status filter, the
// query, the count and the total, and the grid's model ready for its first
// screen; a header click. The book holds GAVELRY_BENCH_ROWS listing rows
// (200,000 unless set) and two sale rows of every twentieth listing; each
// switch runs beside its floor in bare SQLite (count, plain sum, first screen).
#include "bench_book.h"
#include "bench_floor.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "platform/db/database.h"
#include "views/auction_grid.h"
#include "views/auction_grid_model.h"
#include "views/auction_views.h"
#include "views/status_filter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace gavelry;

namespace {

constexpr int first_screen_rows = 60;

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
        {
            auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
            bench::fill_seller_rows(db, bench::rows_setting(bench::book_rows));
            bench::add_sale_rows(db);
        }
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
// screen by end, in statements prepared once.
class BareSwitch {
public:
    explicit BareSwitch(db::Database& db, const db::SqlCondition& where)
        : values_(where.values),
          count_(db.prepare(QStringLiteral("SELECT count(*), sum(Price) FROM seller WHERE ") + where.sql)),
          first_(db.prepare(QStringLiteral("SELECT rowid, * FROM seller WHERE ") + where.sql
                            + QStringLiteral(" ORDER BY \"End\" DESC, rowid LIMIT 60")))
    {
    }
    void run()
    {
        count_.query(values_);
        count_.next();
        benchmark::DoNotOptimize(count_.value(1));
        count_.finish();
        first_.query(values_);
        while (first_.next())
            for (int c = 0; c < 20; ++c)
                benchmark::DoNotOptimize(first_.value(c));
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
// outside both timings; the floor switches after the same write.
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
    const QStringList statuses = views::status_entries(core::ViewTable::seller);
    const auto floors = floors_of(b, statuses);
    qsizetype next = 0;
    bench::FloorRun run(3.0);
    for (auto _ : state) {
        state.PauseTiming();
        write();
        run.floor().time([&] { floors[size_t(next)]->run(); });
        write();
        state.ResumeTiming();
        run.project().time([&] {
            b.views->Auction_status_lst_Click(statuses[next]);
            read_first_screen(model);
        });
        next = (next + 1) % statuses.size();
    }
    run.report(state);
    state.SetLabel(other_connection ? "written by another connection" : "written by the program");
    state.counters["rows_in_book"] = double(bench::rows_setting(bench::book_rows));
}
BENCHMARK(BM_SwitchStatusViewAfterAWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each status view on its own, to show the spread (the view with every row is the largest).
void BM_RequeryOneStatusView(benchmark::State& state)
{
    Book& b = book();
    views::AuctionGridModel model(*b.views, core::ViewTable::seller);
    const QString status = views::status_entries(core::ViewTable::seller)[state.range(0)];
    for (auto _ : state) {
        b.views->Auction_status_lst_Click(status);
        read_first_screen(model);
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
