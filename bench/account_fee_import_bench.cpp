// The account fee import from the fake eBay server on loopback: 10,000
// statement entries in 10 pages of 1,000 into a book of GAVELRY_BENCH_ROWS rows
// (100,000 unless set), and the row writes alone beside their floor.
#include "buyerimport/account_fee_import.h"
#include "buyerimport/account_fee_writer.h"
#include "bare_sqlite.h"
#include "bench_floor.h"
#include "bench_import.h"
#include "core/setting_values.h"

#include <QApplication>
#include <QHash>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>
#include <string>

using namespace gavelry;

namespace {

constexpr int entries = 10000;
constexpr int entries_per_page = 1000;
constexpr int accounts = 10;  // the account's own rows are one in ten

QString item_of(int i)
{
    return QString::number(270000000000LL + i);
}

// A book of 100,000 rows over ten accounts, the fake eBay with a statement
// of one fee for each of the account's 10,000 rows.
struct Setup : bench::ImportBench {
    Setup()
    {
        {
            auto db = create_book();
            db::Transaction tx(db);
            auto st = db.prepare(QStringLiteral("INSERT INTO seller (item, username, site, Id, Completed, Price, \"End\", transactionid)"
                                                " VALUES (?, ?, 'eBay', 'winner', 1, 9900, '2026-11-01 12:00:00', 0)"));
            for (int i = 0; i < bench::rows_setting(100000); ++i)
                st.execute({item_of(i / accounts), i % accounts == 0 ? QStringLiteral("harbourlane")
                                                                     : QStringLiteral("user%1").arg(i % accounts)});
            db.execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('harbourlane', 0)"));
            tx.commit();
        }
        open_book(QStringLiteral("harbourlane"));
        server.edit([](fake_ebay::State& s) {
            s.legacy_account_page_size = entries_per_page;
            for (int i = 0; i < entries; ++i)
                s.account_entries.push_back("<Entry><Date>2026-12-01 10:00:00</Date><Number>" + std::to_string(900000 + i) +
                                            "</Number><ItemNumber>" + item_of(i).toStdString() +
                                            "</ItemNumber><Type>1</Type><Memo>Insertion fee</Memo><Debit>0.35</Debit>"
                                            "<Credit>0.00</Credit><Balance>12.00</Balance></Entry>");
        });
    }

    void forget_fees()
    {
        ctx->db_main.execute(QStringLiteral("UPDATE seller SET fee_ref_no = NULL, fee_insertion = NULL WHERE username = 'harbourlane'"));
        settings.set(core::setting::account_modtime, QStringLiteral("2026-11-01 00:00:00"), ctx->selection.userid);
    }

    void import(benchmark::State& state)
    {
        buyerimport::AccountFeeImport importer(*ctx, token);
        importer.import_account_API();
        const auto& counts = importer.last_run();
        if (!counts.completed || counts.fees_added != entries || counts.pages != entries / entries_per_page || prompter.shown)
            state.SkipWithError("the import did not add every fee");
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_ImportFees(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.forget_fees();
        state.ResumeTiming();
        s.import(state);
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_ImportFees)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Every entry is in already: the lookups alone.
void BM_ImportFeesAgain(benchmark::State& state)
{
    Setup& s = setup();
    s.forget_fees();
    s.import(state);
    for (auto _ : state) {
        buyerimport::AccountFeeImport importer(*s.ctx, s.token);
        s.settings.set(core::setting::account_modtime, QStringLiteral("2026-11-01 00:00:00"), s.ctx->selection.userid);
        importer.import_account_API();
        if (importer.last_run().fees_added != 0)
            state.SkipWithError("an entry was added twice");
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_ImportFeesAgain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor of the row writes: the same UPDATEs, by the rowids looked up
// beforehand, in a bare loop on the book's own connection.
class FeeWritesFloor {
public:
    explicit FeeWritesFloor(db::Database& db)
        : native_(*static_cast<sqlite3* const*>(db.connection().driver()->handle().constData()))
    {
        QHash<QString, qint64> first_row;
        for (const db::Record& r : db.rows(QStringLiteral("SELECT item, rowid FROM seller WHERE username = 'harbourlane' ORDER BY rowid")))
            first_row.insert(r.value_at(0).toString(), r.value_at(1).toLongLong());
        for (int i = 0; i < entries; ++i)
            rowids_.push_back(first_row.value(item_of(i), 0));
        sqlite3_prepare_v2(native_,
                           "UPDATE seller SET fee_insertion = COALESCE(fee_insertion, 0) + ?, fee_ref_no = ?, lastupdated = ? "
                           "WHERE rowid = ?",
                           -1, &update_, nullptr);
    }
    ~FeeWritesFloor() { sqlite3_finalize(update_); }

    // The log copied back and emptied, so that each run starts from the same
    // book and meets the same automatic checkpoints on its way.
    void settle() { sqlite3_wal_checkpoint_v2(native_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr); }
    FeeWritesFloor(const FeeWritesFloor&) = delete;
    FeeWritesFloor& operator=(const FeeWritesFloor&) = delete;

    // The rows it updated; throws when SQLite refuses a step.
    qint64 run()
    {
        qint64 updated = 0;
        for (int first = 0; first < entries; first += entries_per_page) {
            bench::floor_must(native_, sqlite3_exec(native_, "BEGIN", nullptr, nullptr, nullptr));
            for (int i = first; i < first + entries_per_page; ++i) {
                if (rowids_[size_t(i)] == 0)
                    continue;
                const std::string refs = std::to_string(900000 + i) + ' ';
                sqlite3_bind_int64(update_, 1, 3500);
                sqlite3_bind_text(update_, 2, refs.data(), int(refs.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(update_, 3, "2026-12-12 12:00:00", -1, SQLITE_STATIC);
                sqlite3_bind_int64(update_, 4, rowids_[size_t(i)]);
                bench::floor_must(native_, sqlite3_step(update_), SQLITE_DONE);
                updated += sqlite3_changes64(native_);
                sqlite3_reset(update_);
            }
            bench::floor_must(native_, sqlite3_exec(native_, "COMMIT", nullptr, nullptr, nullptr));
        }
        return updated;
    }

private:
    sqlite3* native_;
    sqlite3_stmt* update_ = nullptr;
    std::vector<qint64> rowids_;
};

// The row writes alone, a transaction per 1,000 entries, beside their floor.
void BM_FeeWritesOnly(benchmark::State& state)
{
    Setup& s = setup();
    std::vector<buyerimport::AccountEntry> list;
    for (int i = 0; i < entries; ++i)
        list.push_back({QString::number(900000 + i), item_of(i), 1, core::Money::from_cents(35), {}});
    FeeWritesFloor floor(s.ctx->db_main);
    bench::FloorRun run(2.0);
    for (auto _ : state) {
        state.PauseTiming();
        s.ctx->db_main.wait_for_checkpoint();
        s.forget_fees();
        floor.settle();
        qint64 updated = 0;
        try {
            run.floor().time([&] { updated = floor.run(); });
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        // Every entry's row, as the import finds each one.
        if (updated != entries) {
            state.SkipWithError(("the floor updated " + std::to_string(updated) + " rows of " + std::to_string(entries)).c_str());
            break;
        }
        s.forget_fees();
        floor.settle();
        state.ResumeTiming();
        run.project().time([&] {
            // As the import writes a page: a writer of its own, the page's rows read at once.
            for (auto first = list.begin(); first != list.end(); first += entries_per_page) {
                const std::vector<buyerimport::AccountEntry> page(first, first + entries_per_page);
                db::Transaction tx(s.ctx->db_main);
                buyerimport::AccountFeeWriter writer(s.ctx->db_main, QStringLiteral("harbourlane"), QStringLiteral("2026-12-12 12:00:00"));
                writer.prefetch(page);
                for (const buyerimport::AccountEntry& e : page)
                    writer.apply(e);
                tx.commit();
            }
        });
    }
    run.report(state);
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_FeeWritesOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}
