// The listing import from the fake eBay server on loopback: 5,000 listings
// in 25 pages of 200 into a book that already holds GAVELRY_BENCH_ROWS rows
// (100,000 unless set), beside its floor: the same pages fetched, read with
// pugixml straight into the bound values of one prepared INSERT ... ON
// CONFLICT, in one transaction, into a book of the same size.
#include "bare_sqlite.h"
#include "bench_floor.h"
#include "bench_import.h"
#include "ebayapi/api_context.h"
#include "ebayapi/get_seller_list_call.h"
#include "sellerimport/listing_rows.h"
#include "sellerimport/seller_listing_import.h"

#include <QApplication>
#include <QSqlDriver>
#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sqlite3.h>

using namespace gavelry;

namespace {

constexpr int listings = 5000;

int book_rows()
{
    return bench::rows_setting(100000);
}

// The other accounts' rows every book of these benchmarks starts with.
void fill_other_accounts(db::Database& db)
{
    // One transaction around every insert, so the whole fill commits once instead of once per row.
    db::Transaction tx(db);
    // Only item and username are bound per row; every other column gets the same fixed value, so
    // these rows never match the listings the import brings in.
    auto st = db.prepare(QStringLiteral("INSERT INTO seller (item, username, site, Completed, Price, \"End\", transactionid)"
                                        " VALUES (?, ?, 'eBay', 0, 9900, '2026-11-01 12:00:00', 0)"));
    // book_rows() is called in the loop condition on each pass. Item numbers start at
    // 100000000000, well below the imported listings' 220000000000 range, and usernames cycle
    // through user0 to user4 (i = 7 gives user2).
    for (int i = 0; i < book_rows(); ++i)
        st.execute({QString::number(100000000000LL + i), QStringLiteral("user%1").arg(i % 5)});
    // The setup row for alice, the account that open_book and both imports later use.
    db.execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('alice', 0)"));
    tx.commit();
}

// A book of 100,000 rows over five other accounts, the fake eBay with the
// account's 5,000 listings, and the context the import runs in.
struct Setup : bench::ImportBench {
    Setup()
    {
        {
            // The inner scope ends the handle from create_book before open_book opens the book
            // again.
            auto db = create_book();
            fill_other_accounts(db);
        }
        open_book(QStringLiteral("alice"));
        std::vector<fake_ebay::ItemSpec> items;
        for (int i = 0; i < listings; ++i) {
            fake_ebay::ItemSpec s;
            // IDs run from 220000000000 to 220000004999, one per listing.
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
        // The start date matches the floor's request, so both sides ask the fake server for the
        // same range.
        ctx->from_date_string = QStringLiteral("2026-11-20 00:00:00");
        sellerimport::SellerListingImport importer(*ctx, token);
        importer.import_sellerlisting_API();
        const auto& counts = importer.last_run();
        // A run counts only if it completed, added plus updated equals all 5,000 listings, and no
        // prompt was shown. Otherwise the benchmark is marked skipped rather than timed.
        if (!counts.completed || counts.added + counts.updated != listings || prompter.shown)
            state.SkipWithError("the import did not bring in every listing");
    }
};


// The pages as they come, read with pugixml and no further.
class RawSellerList : public ebayapi::TradingCall {
public:
    // Sends the same request elements as GetSellerListCall, but page returns the raw reply with no
    // typed parsing.
    explicit RawSellerList(const ebayapi::ApiContext& api) : TradingCall(api, QStringLiteral("GetSellerList")) {}
    ebayapi::TradingReply page(const ebayapi::GetSellerListCall::Request& r) { return execute(ebayapi::GetSellerListCall::elements(r)); }
};

// The floor's book: the same schema and rows, and a unique key for ON CONFLICT.
class FloorBook {
public:
    explicit FloorBook(const QString& path)
        : db_(db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version))
    {
        fill_other_accounts(db_);
        // ON CONFLICT (item, username) below needs this unique index to find the conflicting row.
        db_.execute(QStringLiteral("CREATE UNIQUE INDEX floor_listing ON seller (item, username)"));
        const QVariant handle = db_.connection().driver()->handle();
        // The driver handle holds a sqlite3 pointer, read here so the floor can step its statement
        // without the Qt layer.
        native_ = *static_cast<sqlite3* const*>(handle.constData());
        // Parameters 1 to 11 are bound in write. On conflict only the listing fields are replaced;
        // Completed, transactionid and pending keep their stored values.
        sqlite3_prepare_v2(native_,
                           "INSERT INTO seller (item, Title, username, site, start, \"End\", Price, quantity_sold, No_bids,"
                           " auction_type, Description1, ship_cost, lastupdated, Completed, transactionid, pending)"
                           " VALUES (?, ?, 'alice', 'eBay', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"
                           " ON CONFLICT (item, username) DO UPDATE SET Title = excluded.Title, start = excluded.start,"
                           " \"End\" = excluded.\"End\", Price = excluded.Price, quantity_sold = excluded.quantity_sold,"
                           " No_bids = excluded.No_bids, auction_type = excluded.auction_type,"
                           " Description1 = excluded.Description1, ship_cost = excluded.ship_cost,"
                           " lastupdated = excluded.lastupdated",
                           -1, &insert_, nullptr);
    }
    ~FloorBook() { sqlite3_finalize(insert_); }

    // Clears alice's listings so the next run inserts every row instead of updating them.
    void forget_listings() { db_.execute(QStringLiteral("DELETE FROM seller WHERE username = 'alice'")); }

    // per_page_commit: a commit after each page, as the import keeps finished
    // pages; otherwise one transaction for the run.
    // Throws when SQLite refuses a step.
    void import(const ebayapi::ApiContext& api, bool per_page_commit = false)
    {
        RawSellerList call(api);
        ebayapi::GetSellerListCall::Request r;
        r.from = QDateTime(QDate(2026, 11, 20), QTime(0, 0));
        r.to = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
        // floor_must throws on any result other than success, so a failed BEGIN aborts the run
        // before any page is fetched.
        bench::floor_must(native_, sqlite3_exec(native_, "BEGIN", nullptr, nullptr, nullptr));
        // page_number is advanced after each page until the reply says there are no more.
        for (;; ++r.page_number) {
            const ebayapi::TradingReply reply = call.page(r);
            const pugi::xml_node root = reply.root();
            for (pugi::xml_node item : root.child("ItemArray").children("Item"))
                write(item);
            // Anything but the exact text "true" ends the loop, including a missing HasMoreItems,
            // for which pugixml returns an empty string.
            if (std::string_view(root.child_value("HasMoreItems")) != "true")
                break;
            // Between pages, COMMIT then BEGIN. The last page is always committed by the COMMIT
            // after the loop instead.
            if (per_page_commit) {
                bench::floor_must(native_, sqlite3_exec(native_, "COMMIT", nullptr, nullptr, nullptr));
                bench::floor_must(native_, sqlite3_exec(native_, "BEGIN", nullptr, nullptr, nullptr));
            }
        }
        bench::floor_must(native_, sqlite3_exec(native_, "COMMIT", nullptr, nullptr, nullptr));
    }

    qint64 listings_held() { return db_.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE username = 'alice'")).toLongLong(); }

private:
    // Parses the decimal text and scales it by 10000 with rounding, so "3.50" becomes 35000.
    // Unparsable text gives 0.
    static sqlite3_int64 amount(const char* text) { return sqlite3_int64(std::llround(std::strtod(text, nullptr) * 10000)); }

    // Keeps at most the first 19 characters and puts a space at index 10. For example,
    // "2026-11-20T10:00:00.000Z" is bound as "2026-11-20 10:00:00".
    void bind_time(int i, const char* text, std::string& kept)
    {
        kept.assign(text, std::min<size_t>(19, std::strlen(text)));
        if (kept.size() > 10)
            kept[10] = ' ';
        // SQLITE_STATIC does not copy, so kept must stay alive until the step in write, which is
        // why the strings belong to the caller.
        sqlite3_bind_text(insert_, i, kept.data(), int(kept.size()), SQLITE_STATIC);
    }

    void write(pugi::xml_node item)
    {
        std::string start, end;
        const pugi::xml_node details = item.child("ListingDetails");
        const pugi::xml_node status = item.child("SellingStatus");
        // The bound pointers point into the reply's document, which stays alive for every write of
        // that page.
        sqlite3_bind_text(insert_, 1, item.child_value("ItemID"), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert_, 2, item.child_value("Title"), -1, SQLITE_STATIC);
        bind_time(3, details.child_value("StartTime"), start);
        bind_time(4, details.child_value("EndTime"), end);
        sqlite3_bind_int64(insert_, 5, amount(status.child_value("CurrentPrice")));
        // A missing QuantitySold or BidCount reads as 0.
        sqlite3_bind_int64(insert_, 6, status.child("QuantitySold").text().as_llong());
        sqlite3_bind_int64(insert_, 7, status.child("BidCount").text().as_llong());
        sqlite3_bind_text(insert_, 8, item.child_value("ListingType"), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert_, 9, item.child_value("Description"), -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert_, 10,
                           amount(item.child("ShippingDetails").child("ShippingServiceOptions").child_value("ShippingServiceCost")));
        // A fixed lastupdated value, so every run writes identical rows.
        sqlite3_bind_text(insert_, 11, "2026-12-12 12:00:00", -1, SQLITE_STATIC);
        // Anything other than SQLITE_DONE throws. The reset lets the one prepared statement be
        // reused for the next item.
        bench::floor_must(native_, sqlite3_step(insert_), SQLITE_DONE);
        sqlite3_reset(insert_);
    }

    db::Database db_;
    sqlite3* native_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

Setup& setup()
{
    // Built on first use and shared by every benchmark, so the 100,000-row book and the fake
    // server's listings are created once.
    static Setup s;
    return s;
}

FloorBook& floor_book(Setup& s)
{
    // Lives in the same temporary directory as the project's book and is created once, on first
    // use.
    static FloorBook floor(s.dir.path() + QStringLiteral("/floor.mdb"));
    return floor;
}

void import_beside_floor(benchmark::State& state, bool floor_commits_per_page)
{
    Setup& s = setup();
    FloorBook& floor = floor_book(s);
    const auto api = ebayapi::prepare_api_context(*s.ctx, s.token);
    bench::FloorRun run(1 / 0.8);
    for (auto _ : state) {
        // Clearing both books and the whole floor run stay outside the benchmark's own timing; the
        // floor is timed only through run.floor().
        state.PauseTiming();
        // The last run's checkpoint ends before anything is timed.
        s.ctx->db_main.wait_for_checkpoint();
        // Both books start each iteration without alice's listings, so each import adds all 5,000.
        s.ctx->db_main.execute(QStringLiteral("DELETE FROM seller WHERE username = 'alice'"));
        floor.forget_listings();
        try {
            // A SQLite failure in the floor stops the benchmark with that message rather than
            // timing a partial run.
            run.floor().time([&] { floor.import(api, floor_commits_per_page); });
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        // A floor that wrote fewer or more rows than listings would not be a fair comparison, so
        // the benchmark stops.
        if (floor.listings_held() != listings) {
            state.SkipWithError("the floor did not write every listing");
            break;
        }
        state.ResumeTiming();
        // Only the project's import is inside the resumed timing, measured beside the floor by
        // run.project().
        run.project().time([&] { s.import(state); });
    }
    run.report(state);
    // Each iteration handles all 5,000 listings.
    state.SetItemsProcessed(state.iterations() * listings);
}

void BM_ImportNewListings(benchmark::State& state)
{
    import_beside_floor(state, false);
}
// Real time is measured because the import waits on the loopback server rather than burning CPU.
BENCHMARK(BM_ImportNewListings)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same beside a floor that also commits after each page.
void BM_ImportNewListingsBesidePageCommits(benchmark::State& state)
{
    import_beside_floor(state, true);
}
BENCHMARK(BM_ImportNewListingsBesidePageCommits)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// eBay takes its time over a page of 200 listings; here each page waits
// 100 ms. The import's pages asked for ahead overlap the waits that the floor
// sits through one after the other.
void BM_ImportNewListingsWithSlowAnswers(benchmark::State& state)
{
    Setup& s = setup();
    // With 25 pages at 100 ms each, fetching the pages one after another takes at least 2.5 s of
    // waiting.
    s.server.fail({.mode = fake_ebay::FailureMode::Delay, .call = "GetSellerList", .times = -1,
                   .delay = std::chrono::milliseconds(100)});
    import_beside_floor(state, false);
    // Removes the delay so the benchmarks after this one get prompt answers.
    s.server.clear_failures();
}
BENCHMARK(BM_ImportNewListingsWithSlowAnswers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ImportListingsAgain(benchmark::State& state)
{
    Setup& s = setup();
    // One untimed import first, so every timed run finds all 5,000 listings already held and
    // updates them.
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
    // A fresh token for these calls, kept apart from the setup's token.
    bench::BenchToken token;
    const auto api = ebayapi::prepare_api_context(*s.ctx, token);
    ebayapi::GetSellerListCall call(api);
    ebayapi::GetSellerListCall::Request r;
    r.from = QDateTime(QDate(2026, 11, 20), QTime(0, 0));
    r.to = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
    std::vector<sellerimport::ListedItem> items;
    for (;; ++r.page_number) {
        // Execute parses each page into typed items, so this measures the calls plus parsing with
        // no database work.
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
    // DoNotOptimize keeps the returned vector from being discarded, so the fetch cannot be
    // optimized away.
    for (auto _ : state)
        benchmark::DoNotOptimize(fetch_all(s));
    state.SetItemsProcessed(state.iterations() * listings);
}
BENCHMARK(BM_CallsAndParsingOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RowWritesOnly(benchmark::State& state)
{
    Setup& s = setup();
    // Fetched once before the loop, so only the writes are timed.
    const auto items = fetch_all(s);
    for (auto _ : state) {
        // A new writer each iteration. Rows from one iteration are not deleted before the next.
        sellerimport::ListingRowWriter writer(s.ctx->db_main, QStringLiteral("alice"), QStringLiteral("eBay"), s.clock.now(), 0);
        // Slices of 200 match the server's pages. When first is 4800, the slice is items 4800 to
        // 4999, and the min keeps a short final slice in range.
        for (size_t first = 0; first < items.size(); first += 200) {
            const std::vector<sellerimport::ListedItem> page_items(items.begin() + qsizetype(first),
                                                                   items.begin() + qsizetype(std::min(items.size(), first + 200)));
            db::Transaction page(s.ctx->db_main);
            // prefetch is called with the page's items before any of them are written.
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
