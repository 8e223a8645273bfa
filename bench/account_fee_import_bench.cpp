// The account fee import from the fake eBay server on loopback: 10,000
// statement entries in 10 pages of 1,000 into a book of GAVELRY_BENCH_ROWS rows (100,000 unless set).
#include "buyerimport/account_fee_import.h"
#include "buyerimport/account_fee_writer.h"
#include "bench_floor.h"
#include "bench_import.h"
#include "core/setting_values.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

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

// The row writes alone, a transaction per 1,000 entries.
void BM_FeeWritesOnly(benchmark::State& state)
{
    Setup& s = setup();
    std::vector<buyerimport::AccountEntry> list;
    for (int i = 0; i < entries; ++i)
        list.push_back({QString::number(900000 + i), item_of(i), 1, core::Money::from_cents(35), {}});
    for (auto _ : state) {
        state.PauseTiming();
        s.forget_fees();
        state.ResumeTiming();
        buyerimport::AccountFeeWriter writer(s.ctx->db_main, QStringLiteral("harbourlane"), QStringLiteral("2026-12-12 12:00:00"));
        for (int first = 0; first < entries; first += entries_per_page) {
            db::Transaction page(s.ctx->db_main);
            for (int i = first; i < first + entries_per_page; ++i)
                writer.apply(list[size_t(i)]);
            page.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_FeeWritesOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}
