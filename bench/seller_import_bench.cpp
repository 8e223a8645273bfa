// The listing import from the fake eBay server on loopback: 5,000 listings
// in 25 pages of 200 into a book that already holds 100,000 rows.
#include "bench_import.h"
#include "ebayapi/api_context.h"
#include "ebayapi/get_seller_list_call.h"
#include "sellerimport/listing_rows.h"
#include "sellerimport/seller_listing_import.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace gavelry;

namespace {

constexpr int listings = 5000;
constexpr int book_rows = 100000;

// A book of 100,000 rows over five other accounts, the fake eBay with the
// account's 5,000 listings, and the context the import runs in.
struct Setup : bench::ImportBench {
    Setup()
    {
        {
            auto db = create_book();
            db::Transaction tx(db);
            auto st = db.prepare(QStringLiteral("INSERT INTO seller (item, username, site, Completed, Price, \"End\", transactionid)"
                                                " VALUES (?, ?, 'eBay', 0, 9900, '2026-11-01 12:00:00', 0)"));
            for (int i = 0; i < book_rows; ++i)
                st.execute({QString::number(100000000000LL + i), QStringLiteral("user%1").arg(i % 5)});
            db.execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('alice', 0)"));
            tx.commit();
        }
        open_book(QStringLiteral("alice"));
        std::vector<fake_ebay::ItemSpec> items;
        for (int i = 0; i < listings; ++i) {
            fake_ebay::ItemSpec s;
            s.item_id = std::to_string(220000000000LL + i);
            s.title = "Brass lamp number " + std::to_string(i);
            s.shipping_cost = "3.50";
            s.shipping_additional_cost = "1.00";
            s.description = "A lamp in working order, with its shade.";
            items.push_back(s);
        }
        server.add_items(items);
    }

    void import(benchmark::State& state)
    {
        ctx->from_date_string = QStringLiteral("2026-11-20 00:00:00");
        sellerimport::SellerListingImport importer(*ctx, token);
        importer.import_sellerlisting_API();
        const auto& counts = importer.last_run();
        if (!counts.completed || counts.added + counts.updated != listings || prompter.shown)
            state.SkipWithError("the import did not bring in every listing");
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_ImportNewListings(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.ctx->db_main.execute(QStringLiteral("DELETE FROM seller WHERE username = 'alice'"));
        state.ResumeTiming();
        s.import(state);
    }
    state.SetItemsProcessed(state.iterations() * listings);
}
BENCHMARK(BM_ImportNewListings)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ImportListingsAgain(benchmark::State& state)
{
    Setup& s = setup();
    s.import(state);
    for (auto _ : state)
        s.import(state);
    state.SetItemsProcessed(state.iterations() * listings);
}
BENCHMARK(BM_ImportListingsAgain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The two halves of a run: the 25 calls with their parsing, and the row
// writes with a commit per page.
std::vector<sellerimport::ListedItem> fetch_all(Setup& s)
{
    bench::BenchToken token;
    const auto api = ebayapi::prepare_api_context(*s.ctx, token);
    ebayapi::GetSellerListCall call(api);
    ebayapi::GetSellerListCall::Request r;
    r.from = QDateTime(QDate(2026, 11, 20), QTime(0, 0));
    r.to = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
    std::vector<sellerimport::ListedItem> items;
    for (;; ++r.page_number) {
        const auto page = call.Execute(r);
        for (const auto& t : page.items)
            items.push_back(sellerimport::listed_item(t));
        if (!page.has_more_items)
            break;
    }
    return items;
}

void BM_CallsAndParsingOnly(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(fetch_all(s));
    state.SetItemsProcessed(state.iterations() * listings);
}
BENCHMARK(BM_CallsAndParsingOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RowWritesOnly(benchmark::State& state)
{
    Setup& s = setup();
    const auto items = fetch_all(s);
    for (auto _ : state) {
        sellerimport::ListingRowWriter writer(s.ctx->db_main, QStringLiteral("alice"), QStringLiteral("eBay"), s.clock.now(), 0);
        for (size_t first = 0; first < items.size(); first += 200) {
            const std::vector<sellerimport::ListedItem> page_items(items.begin() + qsizetype(first),
                                                                   items.begin() + qsizetype(std::min(items.size(), first + 200)));
            db::Transaction page(s.ctx->db_main);
            writer.prefetch(page_items);
            for (const auto& item : page_items)
                writer.write(item);
            page.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * listings);
}
BENCHMARK(BM_RowWritesOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}
