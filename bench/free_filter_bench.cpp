// The free filter's "=" and "<>" on the title, folded for every letter as
// "like" is, on one account of a large book (GAVELRY_BENCH_ROWS, 200,000
// unless set; "1M" for a million): the filter applied, its count and total,
// and the first screen read.
// - floor_ratio: that over a bare SQLite connection (with the same folding
//   function) counting, totalling and reading the first page of the same
//   condition; a floor whose statement fails fails the benchmark.
#include "bare_sqlite.h"
#include "bench_book.h"
#include "bench_floor.h"
#include "core/app_context.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "platform/db/data_control.h"
#include "views/auction_grid_model.h"
#include "views/auction_views.h"
#include "views/sort_order.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace gavelry;

namespace {

// The rows that hold the title the filter looks for, in capitals: one in a
// thousand, all of the account the view shows ("user2").
const QString umlaut_rows = QStringLiteral("item LIKE '%002'");
constexpr int screen_rows = 30;

class QuietPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString&, const QString&, core::PromptButtons) override
    {
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& text) override { return text; }
};

struct FilterBook {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/ff.mdb");
    core::SettingsStore settings{dir.path() + QStringLiteral("/settings.ini")};
    QuietPrompter prompter;
    core::SystemClock clock;
    core::MemoryStatusBar status_bar;
    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<views::AuctionViews> views;

    FilterBook()
    {
        bench::cached_book(path, QStringLiteral("free-filter"), [](const QString& p) {
            auto db = db::Database::create(p, QString::fromUtf8(core::schema_sql()), core::schema_version);
            bench::fill_seller_rows(db, bench::rows_setting(bench::book_rows));
            db.execute(QStringLiteral("UPDATE seller SET Title = 'ÜBER LAMP BRASS' WHERE ") + umlaut_rows);
            db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir.path(), QStringLiteral("/ff.mdb"),
                                                 db::Database::open_existing(path));
        ctx->locale = QLocale(QLocale::German, QLocale::Germany);
        ctx->selection.userid = QStringLiteral("user2");
        ctx->selection.site = QStringLiteral("eBay");
        views = std::make_unique<views::AuctionViews>(*ctx);
        views->Auction_type_lst_Click(QStringLiteral("Seller"));
        views->Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }
};

FilterBook& filter_book()
{
    static FilterBook b;
    return b;
}

void BM_FreeFilterEquals(benchmark::State& state)
{
    FilterBook& b = filter_book();
    const QString compare = state.range(0) == 0 ? QStringLiteral("=") : QStringLiteral("<>");
    const QString value = QStringLiteral("über lamp brass");
    views::AuctionGridModel model(*b.views, core::ViewTable::seller);
    bench::BareSqlite bare(b.path);
    const db::SqlCondition where = *b.views->free_filter().condition(compare, value, b.ctx->locale)
                                   && db::SqlCondition{QStringLiteral("username = ? AND site = ?"),
                                                       {b.ctx->selection.userid, b.ctx->selection.site}};
    const QString order = db::order_with_tie_break(views::SortOrder::by_end_desc().sql());
    bench::FloorRun run(1.5);
    b.views->field_lst_select(QStringLiteral("Title"));
    b.views->compare_lst_changed(compare);
    b.views->Filter_value_txt_changed(value);
    qint64 rows = 0;
    try {
        run.run(
            state,
            [&] {
                b.views->Apply_flt_chk_Click(true);
                rows = b.views->record_count();
                for (int r = 0; r < std::min(screen_rows, model.rowCount()); ++r)
                    for (int c = 0; c < model.columnCount(); ++c)
                        benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
                b.views->Apply_flt_chk_Click(false);
            },
            [&] {
                bare.read_or_throw(QStringLiteral("SELECT count(*), sum(Price) FROM seller WHERE %1").arg(where.sql), where.values);
                bare.read_or_throw(QStringLiteral("SELECT rowid, * FROM seller WHERE %1 %2 LIMIT 64").arg(where.sql, order), where.values);
            });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // The filter must find what the book holds: the capital titles, or all the others.
    const qint64 found = b.ctx->db_main.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE username = ? AND site = ? AND ") + umlaut_rows,
                                               {b.ctx->selection.userid, b.ctx->selection.site}).toLongLong();
    const qint64 all = b.ctx->db_main.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE username = ? AND site = ?"),
                                             {b.ctx->selection.userid, b.ctx->selection.site}).toLongLong();
    if (found == 0 || rows != (compare == QLatin1String("=") ? found : all - found))
        state.SkipWithError(QStringLiteral("the filter found %1 rows of %2, %3 of them folded titles").arg(rows).arg(all).arg(found).toStdString().c_str());
    state.counters["rows_found"] = double(rows);
    state.SetLabel(compare.toStdString());
}
BENCHMARK(BM_FreeFilterEquals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}
