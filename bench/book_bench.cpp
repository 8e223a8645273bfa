// Speed of the book on a realistic size: bulk insert and the view totals,
// over GAVELRY_BENCH_ROWS rows (100,000 and 200,000 unless set).
#include "bench_book.h"
#include "bench_floor.h"
#include "core/schema.h"
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gavelry;

namespace {

void fill(db::Database& db, int rows, int accounts)
{
    db::Transaction tx(db);
    auto st = db.prepare("INSERT INTO seller (item, username, site, Completed, Trans_comp, pending, template, Price, \"End\", transactionid)"
                         " VALUES (?, ?, 'eBay', ?, ?, 0, 0, ?, ?, 0)");
    for (int i = 0; i < rows; ++i)
        st.execute({QString::number(100000000000LL + i), QStringLiteral("user%1").arg(i % accounts), i % 3 == 0 ? 1 : 0,
                    i % 5 == 0 ? 1 : 0, qint64(i % 1000) * 10000 + 9900,
                    QStringLiteral("2026-%1-%2 12:00:00").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'))});
    tx.commit();
}

void BM_InsertSellerRowsInOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = db::Database::create(dir.path() + "/lv.mdb", QString::fromUtf8(core::schema_sql()), core::schema_version);
        state.ResumeTiming();
        fill(db, bench::rows_setting(100000), 5);
    }
    state.SetItemsProcessed(state.iterations() * bench::rows_setting(100000));
}
BENCHMARK(BM_InsertSellerRowsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CountAndSumOverTheBook(benchmark::State& state)
{
    QTemporaryDir dir;
    auto db = db::Database::create(dir.path() + "/lv.mdb", QString::fromUtf8(core::schema_sql()), core::schema_version);
    fill(db, bench::rows_setting(200000), 5);
    db.execute("ANALYZE");
    auto st = db.prepare("SELECT count(*), sum(Price) FROM seller WHERE username = ? AND site = ? AND Completed = ?");
    for (auto _ : state) {
        st.query({"user3", "eBay", 1});
        st.next();
        benchmark::DoNotOptimize(st.value(1));
    }
}
BENCHMARK(BM_CountAndSumOverTheBook)->Unit(benchmark::kMicrosecond);

// The start's check of the whole book before it opens it for writing (every
// page read once, on a connection that writes nothing), over the shared
// large book (GAVELRY_BENCH_ROWS, 200,000 unless set). It is paid only by a
// start on a book the program did not close cleanly, off the window's thread
// under a work window.
void BM_StartLooksAtTheWholeBook(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/lv.mdb";
    bench::cached_book(path, QStringLiteral("seller-book"), [](const QString& p) {
        auto db = db::Database::create(p, QString::fromUtf8(core::schema_sql()), core::schema_version);
        bench::fill_seller_rows(db, bench::rows_setting(bench::book_rows));
    });
    for (auto _ : state) {
        db::Database look = db::Database::open_to_look(path);
        look.check_whole();
    }
    state.counters["book_mb"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartLooksAtTheWholeBook)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return gavelry::bench::run_benchmarks();
}
