// The listing import from the fake eBay server on loopback: 5,000 listings
// in 25 pages of 200 into a book that already holds 100,000 rows.
#include "core/app_context.h"
#include "core/schema.h"
#include "ebayapi/api_context.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/get_seller_list_call.h"
#include "platform/db/database.h"
#include "sellerimport/listing_rows.h"
#include "sellerimport/seller_listing_import.h"
#include "support/fake_ebay/fake_ebay_server.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

using namespace gavelry;

namespace {

constexpr int listings = 5000;
constexpr int book_rows = 100000;

class SilentPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString&, const QString&, core::PromptButtons) override
    {
        ++shown;
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& d) override { return d; }
    int shown = 0;
};

class Token final : public ebayapi::CredentialSource {
public:
    QString ebay_token(const QString&) const override { return QStringLiteral("bench-token"); }
    QString ebay_password(const QString&) const override { return {}; }
};

// A book of 100,000 rows over five other accounts, the fake eBay with the
// account's 5,000 listings, and the context the import runs in.
struct Setup {
    Setup()
        : settings(dir.path() + QStringLiteral("/settings.ini")),
          clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0)))
    {
        const QString path = dir.path() + QStringLiteral("/lv.mdb");
        {
            auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
            db::Transaction tx(db);
            auto st = db.prepare(QStringLiteral("INSERT INTO seller (item, username, site, Completed, Price, \"End\", transactionid)"
                                                " VALUES (?, ?, 'eBay', 0, 9900, '2026-11-01 12:00:00', 0)"));
            for (int i = 0; i < book_rows; ++i)
                st.execute({QString::number(100000000000LL + i), QStringLiteral("user%1").arg(i % 5)});
            db.execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('alice', 0)"));
            tx.commit();
        }
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(path));
        ctx->selection.userid = QStringLiteral("alice");

        server.add_token("bench-token");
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
        settings.set(ebayapi::setting::production_dev_id, QStringLiteral("dev"));
        settings.set(ebayapi::setting::production_app_id, QStringLiteral("app"));
        settings.set(ebayapi::setting::production_cert_id, QStringLiteral("cert"));
        settings.set(ebayapi::setting::production_endpoint, QString::fromStdString(server.endpoint()));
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

    QTemporaryDir dir;
    core::SettingsStore settings;
    SilentPrompter prompter;
    core::FixedClock clock;
    core::MemoryStatusBar status_bar;
    std::unique_ptr<core::AppContext> ctx;
    fake_ebay::FakeEbayServer server;
    Token token;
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
    Token token;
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

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
