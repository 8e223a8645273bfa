// Sorting and filtering a large account in Multi List View: a header click on
// each sortable column of the seller and the buyer grid, then Page Down five
// times and Ctrl+End; then the free filter with the same page turns. The book
// holds GAVELRY_BENCH_ROWS listing rows (200,000 unless set) over five
// accounts, and as many buyer rows; the view is one account's "All Auctions".
// - floor_ratio: the first screen after a click, over a bare SQLite read of
//   the same first page in the same order (median over the columns; the
//   worst column is worst_ratio); for the filter, over its bare count, total
//   and first page;
// - worst_page_turn_ms: the slowest Page Down or Ctrl+End after a click;
// - longest_stall_ms: the longest the event loop went without turning.
// GAVELRY_BENCH_BOOK_CACHE keeps the filled book in that folder, made once
// for each size and layout and copied by later runs (a 1M book takes minutes).
#include "bare_sqlite.h"
#include "bench_book.h"
#include "bench_floor.h"
#include "total_shown.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "platform/db/book_versions.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/language_order.h"
#include "stall_watch.h"
#include "views/auction_grid_model.h"
#include "views/auction_views.h"
#include "views/grid_columns.h"
#include "views/status_filter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace gavelry;
using core::ViewTable;

namespace {

// What a grid shows at once, and what Page Down moves.
constexpr int screen_rows = 30;

class SilentPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString&, const QString&, core::PromptButtons) override
    {
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& default_text) override { return default_text; }
};

// Buyer rows beside the seller rows: every listing row bought once, with a
// high bidder, a seller and a name to sort by.
void fill_bidder_rows(db::Database& db)
{
    db.execute(QStringLiteral(
        "INSERT INTO Bidder (item, Title, username, site, Completed, Trans_comp, Contact, Response, Payment, watching, Price, "
        "start, \"End\", Id, Seller_id, name, Status_date, lastupdated) "
        "SELECT item, Title, username, site, Completed, Trans_comp, rowid % 2, rowid % 3 = 0, rowid % 5 = 0, 0, Price, start, "
        "\"End\", 'bidder' || (rowid % 977), 'seller' || (rowid % 1009), 'Name ' || (rowid % 499), \"End\", start "
        "FROM seller WHERE transactionid = 0"));
}

struct Book {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/lv.mdb");
    core::SettingsStore settings{dir.path() + QStringLiteral("/settings.ini")};
    SilentPrompter prompter;
    core::SystemClock clock;
    core::MemoryStatusBar status_bar;
    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<views::AuctionViews> views;

    Book()
    {
        bench::cached_book(path, QStringLiteral("sort"), [](const QString& made) {
            auto db = db::Database::create(made, QString::fromUtf8(core::schema_sql()), core::schema_version);
            bench::fill_seller_rows(db, bench::rows_setting(bench::book_rows));
            bench::add_sale_rows(db);
            // The high bidders of the sold rows, to sort by.
            db.execute(QStringLiteral("UPDATE seller SET Id = 'bidder' || (rowid % 977) WHERE transactionid <> 0"));
            fill_bidder_rows(db);
            db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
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

// The grid's screen from `first` on, as it paints it.
void read_screen(QAbstractItemModel& model, int first)
{
    const int end = std::min(first + screen_rows, model.rowCount());
    for (int r = std::max(0, first); r < end; ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
            benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::CheckStateRole));
        }
}

double ms_of(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> ratios;
    std::vector<double> first_ms;
    double worst_turn_ms = 0;
};

// Page Down five times from the top, then Ctrl+End, as the grid moves the
// current row and reads the screen; returns the slowest of them.
double turn_pages(Book& b, ViewTable grid, QAbstractItemModel& model, bench::StallWatch& stalls, Figures& f)
{
    double worst = 0;
    const int count = model.rowCount();
    for (int k = 1; k <= 6; ++k) {
        const int first = k <= 5 ? std::min(k * screen_rows, std::max(0, count - 1)) : std::max(0, count - screen_rows);
        const int current = k <= 5 ? first : count - 1;
        const double ms = ms_of([&] {
            stalls.run([&] {
                b.views->move_to_row(grid, current);
                read_screen(model, first);
            });
        });
        f.worst_turn_ms = std::max(f.worst_turn_ms, ms);
        worst = std::max(worst, ms);
    }
    return worst;
}

// Why the floor's first page does not begin where the program's view does
// (its first row, by rowid, and the view's count against its rows); empty when it does.
QString first_rows_differ(Book& b, const bench::BareSqlite::Read& floor)
{
    db::DataControl& view = b.views->current_data_control();
    const qint64 program_first = view.record_count() > 0 ? view.rowid_at(0) : 0;
    if (floor.rows != std::min<qint64>(view.record_count(), 64) || floor.first != program_first)
        return QStringLiteral("%1 rows from rowid %2, the program %3 rows from rowid %4")
            .arg(floor.rows)
            .arg(floor.first)
            .arg(view.record_count())
            .arg(program_first);
    return {};
}

void report(benchmark::State& state, const Figures& f, bench::StallWatch& stalls)
{
    state.counters["floor_ratio"] = median(f.ratios);
    state.counters["worst_ratio"] = f.ratios.empty() ? 0 : *std::max_element(f.ratios.begin(), f.ratios.end());
    state.counters["floor_goal"] = 1.5;
    state.counters["first_screen_ms"] = median(f.first_ms);
    state.counters["worst_page_turn_ms"] = f.worst_turn_ms;
    state.counters["longest_stall_ms"] = stalls.longest_ms();
    state.counters["rows_in_view"] = double(book().views->record_count());
}

void show_layout(Book& b, ViewTable grid)
{
    b.views->Auction_type_lst_Click(grid == ViewTable::seller ? QStringLiteral("Seller") : QStringLiteral("Bidder"));
    b.views->Auction_status_lst_Click(views::all_auctions);
    // The seller clicks a header once the view's Total is there.
    bench::until_total_shown(b.status_bar);
}

void BM_SortEachColumn(benchmark::State& state)
{
    Book& b = book();
    const ViewTable grid = state.range(0) == 0 ? ViewTable::seller : ViewTable::Bidder;
    views::AuctionGridModel model(*b.views, grid);
    show_layout(b, grid);
    bench::BareSqlite bare(b.path);
    bench::StallWatch stalls;
    Figures f;
    const QString table = grid == ViewTable::seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
    const auto columns = views::grid_columns(grid);
    for (auto _ : state) {
        for (int column = 0; column < int(columns.size()); ++column) {
            if (columns[size_t(column)].sort == views::ColumnSort::none)
                continue;
            state.PauseTiming();
            const bool descending = b.views->sort_direction() != QLatin1String("desc");
            const auto order = views::column_sort(grid, column, descending);
            const db::SqlCondition where = b.views->where_clause();
            bench::BareSqlite::Read floor;
            const double floor_ms = ms_of([&] {
                floor = bare.read(QStringLiteral("SELECT rowid, * FROM \"%1\" WHERE %2 %3 LIMIT 64").arg(table, where.sql, db::order_with_tie_break(order->sql())),
                                  where.values);
            });
            if (!floor.failure.isEmpty()) {
                state.SkipWithError(("the floor failed: " + floor.failure).toStdString().c_str());
                return;
            }
            state.ResumeTiming();
            const double first_ms = ms_of([&] {
                stalls.run([&] {
                    b.views->header_click(grid, column);
                    read_screen(model, 0);
                });
            });
            if (const QString differs = first_rows_differ(b, floor); !differs.isEmpty()) {
                state.SkipWithError(QStringLiteral("the floor read another first screen than the program in the order of %1: %2")
                                        .arg(QLatin1String(columns[size_t(column)].caption), differs)
                                        .toStdString()
                                        .c_str());
                return;
            }
            f.first_ms.push_back(first_ms);
            f.ratios.push_back(first_ms / floor_ms);
            const double click_stall = stalls.longest_ms();
            const double worst_turn = turn_pages(b, grid, model, stalls, f);
            if (qEnvironmentVariableIsSet("GAVELRY_BENCH_STEPS"))
                fprintf(stderr, "%s: first %.1f ms, floor %.1f ms, slowest page turn %.1f ms, stall so far %.0f ms (after the click %.0f ms), %s\n",
                        columns[size_t(column)].caption, first_ms, floor_ms, worst_turn, stalls.longest_ms(), click_stall,
                        b.views->current_data_control().keeps_order() ? "kept order" : "paged");
        }
    }
    report(state, f, stalls);
    state.SetLabel(grid == ViewTable::seller ? "seller grid" : "buyer grid");
    b.views->reset_order_clause();
}
BENCHMARK(BM_SortEachColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The free filter on the title ("like", "=" and "<>"), in the view's first
// order, then the same page turns; its floor is the bare count, total and
// first page of the same condition on a connection with the program's
// functions. The floor must count the rows the program's filter counts: a
// floor that fails or counts otherwise fails the benchmark. A comparison the
// filter does not offer is left out.
void BM_FreeFilter(benchmark::State& state)
{
    Book& b = book();
    const ViewTable grid = state.range(0) == 0 ? ViewTable::seller : ViewTable::Bidder;
    views::AuctionGridModel model(*b.views, grid);
    show_layout(b, grid);
    b.views->reset_order_clause();
    bench::BareSqlite bare(b.path);
    bench::StallWatch stalls;
    Figures f;
    const QString table = grid == ViewTable::seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
    std::vector<std::pair<QString, QString>> filters;
    for (const auto& [compare, value] : {std::pair{QStringLiteral("like"), QStringLiteral("Lot 12")},
                                         std::pair{QStringLiteral("like"), QStringLiteral("things")},
                                         std::pair{QStringLiteral("like"), QStringLiteral("Lot 3*1")},
                                         std::pair{QStringLiteral("="), QStringLiteral("lot 12 of ASSORTED things")},
                                         std::pair{QStringLiteral("<>"), QStringLiteral("Lot 12 of assorted things")}}) {
        b.views->field_lst_select(QStringLiteral("Title"));
        if (b.views->free_filter().condition(compare, value, b.ctx->locale))
            filters.emplace_back(compare, value);
    }
    size_t next = 0;
    for (auto _ : state) {
        const auto& [compare, value] = filters[next++ % filters.size()];
        b.views->field_lst_select(QStringLiteral("Title"));
        b.views->compare_lst_changed(compare);
        b.views->Filter_value_txt_changed(value);
        state.PauseTiming();
        const db::SqlCondition where =
            *b.views->free_filter().condition(compare, value, b.ctx->locale)
            && db::SqlCondition{QStringLiteral("username = ? AND site = ?"), {b.ctx->selection.userid, b.ctx->selection.site}};
        const QString order = views::SortOrder::by_end_desc().sql();
        bench::BareSqlite::Read counted;
        bench::BareSqlite::Read page;
        const double count_ms = ms_of([&] {
            counted = bare.read(QStringLiteral("SELECT count(*), sum(Price) FROM \"%1\" WHERE %2").arg(table, where.sql), where.values);
        });
        const double page_ms = ms_of([&] {
            page = bare.read(QStringLiteral("SELECT rowid, * FROM \"%1\" WHERE %2 %3 LIMIT 64").arg(table, where.sql, db::order_with_tie_break(order)),
                             where.values);
        });
        const double floor_ms = count_ms + page_ms;
        if (const QString failure = counted.failure.isEmpty() ? page.failure : counted.failure; !failure.isEmpty()) {
            state.SkipWithError(("the floor failed: " + failure).toStdString().c_str());
            return;
        }
        state.ResumeTiming();
        const double first_ms = ms_of([&] {
            stalls.run([&] {
                b.views->Apply_flt_chk_Click(true);
                read_screen(model, 0);
            });
        });
        state.PauseTiming();
        if (const QString differs = first_rows_differ(b, page); counted.first != b.views->record_count() || !differs.isEmpty()) {
            state.SkipWithError(QStringLiteral("the floor counted %1 rows where the program's filter %2 \"%3\" counted %4%5")
                                    .arg(counted.first)
                                    .arg(compare, value)
                                    .arg(b.views->record_count())
                                    .arg(differs.isEmpty() ? QString() : QStringLiteral("; its first page: ") + differs)
                                    .toStdString()
                                    .c_str());
            return;
        }
        state.ResumeTiming();
        f.first_ms.push_back(first_ms);
        f.ratios.push_back(first_ms / floor_ms);
        turn_pages(b, grid, model, stalls, f);
        if (qEnvironmentVariableIsSet("GAVELRY_BENCH_STEPS"))
            fprintf(stderr, "%s \"%s\": first %.1f ms, floor %.1f ms (count and total %.1f, first page %.1f), %lld rows, stall so far %.0f ms\n",
                    qPrintable(compare), qPrintable(value), first_ms, floor_ms, count_ms, page_ms, b.views->record_count(),
                    stalls.longest_ms());
        state.PauseTiming();
        b.views->Apply_flt_chk_Click(false);
        state.ResumeTiming();
    }
    report(state, f, stalls);
    state.SetLabel(grid == ViewTable::seller ? "seller grid" : "buyer grid");
}
BENCHMARK(BM_FreeFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}
