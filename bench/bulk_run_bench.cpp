// The bulk run: 500 tagged rows listed (no fees) through the fake eBay
// server on loopback into a book on disk. Reports rows/s and where each
// row's time goes: the post and its reply, the row's transaction, the
// reply file and the results page. The floor is a bare libcurl POST of
// the same bodies with the same headers to the same server, one connection
// kept for the run; the post's goal is within twice that. Beside it, for
// reading the ratio: the same bare posts spaced by the run's own time
// between posts (spaced_floor_us_per_post).
#include "core/app_context.h"
#include "core/schema.h"
#include "ebayapi/api_keys.h"
#include "bench_floor.h"
#include "platform/db/database.h"
#include "platform/net/curl_calls.h"
#include "submit/bulk_run.h"
#include "submit/request_text.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "views/sort_order.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace gavelry;

namespace {

constexpr int rows = 500;

class SilentPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString&, const QString&, core::PromptButtons) override
    {
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& d) override { return d; }
};

class Token final : public ebayapi::CredentialSource {
public:
    QString ebay_token(const QString&) const override { return QStringLiteral("bench-token"); }
    QString ebay_password(const QString&) const override { return {}; }
};

// Headers libcurl writes itself.
bool fake_ebay_bench_transport_header(const std::string& name)
{
    for (const char* own : {"Host", "Accept", "Content-Length", "Accept-Encoding"})
        if (QByteArray::fromStdString(name).compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString request(int i)
{
    return QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\r\n<request>\r\n<DetailLevel>0</DetailLevel>\r\n"
                          "<ErrorLevel>1</ErrorLevel>\r\n<Verb>VerifyAddItem</Verb>\r\n"
                          "<Title><![CDATA[Bench item %1]]></Title>\r\n<Category>1234</Category>\r\n"
                          "<Description><![CDATA[A plain item.]]></Description>\r\n<Location>Perth</Location>\r\n"
                          "<Quantity>1</Quantity>\r\n<MinimumBid>9.99</MinimumBid>\r\n<Duration>7</Duration>\r\n"
                          "<SiteId>15</SiteId>\r\n<Type>1</Type>\r\n<UUID>%2</UUID>\r\n</request>")
        .arg(i)
        .arg(QStringLiteral("B%1").arg(i, 31, 10, QLatin1Char('0')));
}

struct Setup {
    Setup() : settings(dir.path() + QStringLiteral("/settings.ini")), clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0)))
    {
        const QString path = dir.path() + QStringLiteral("/lv.mdb");
        {
            auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
            db.execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('harbourlane', 15)"));
        }
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(path));
        ctx->selection.userid = QStringLiteral("harbourlane");
        server.add_token("bench-token");
        settings.set(ebayapi::setting::production_dev_id, QStringLiteral("dev"));
        settings.set(ebayapi::setting::production_app_id, QStringLiteral("app"));
        settings.set(ebayapi::setting::production_cert_id, QStringLiteral("cert"));
        settings.set(ebayapi::setting::production_endpoint, QString::fromStdString(server.endpoint()));
        // The network library is opened (some 60 ms, once a program) before
        // either side is timed: the floor always finds it open, as a program
        // linked to it would.
        net::curl_calls();
    }

    void tag_rows()
    {
        ctx->db_main.execute(QStringLiteral("DELETE FROM seller"));
        server.edit([](fake_ebay::State& s) {
            s.listed_uuids.clear();
            s.items.clear();
        });
        db::Transaction tx(ctx->db_main);
        // The run sends each row as it stands: the row holds what its request does.
        auto st = ctx->db_main.prepare(QStringLiteral("INSERT INTO seller (username, Title, \"End\", Bulk_list, "
                                                      "Bulk_list_siteid, Bulk_data, pending, category_no, Description1, "
                                                      "quantity, Minbid) VALUES ('harbourlane', ?, ?, 1, 15, ?, 1, '1234', "
                                                      "'Solid brass.', 1, 250000)"));
        for (int i = 0; i < rows; ++i)
            st.execute({QStringLiteral("Bench item %1").arg(i), QStringLiteral("2026-12-%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                        request(i)});
        tx.commit();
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

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The posts of a run sent again with bare libcurl: same bodies, same headers,
// one handle (so one kept connection). `gap`: the time the run spent between
// its posts, spent here too (the CPU kept busy, as the run keeps it), so the
// server waits between posts as long as it did in the run. Returns the
// seconds spent in the posts, or nullopt when one failed.
std::optional<double> post_bare(const std::string& endpoint, const std::vector<fake_ebay::RecordedRequest>& posts,
                                std::chrono::nanoseconds gap = {})
{
    using clock = std::chrono::steady_clock;
    net::curl_calls();
    CURL* e = net::curl::easy_init();
    if (!e)
        return std::nullopt;
    bool ok = true;
    clock::duration posting{};
    net::curl::easy_setopt(e, CURLOPT_URL, endpoint.c_str());
    net::curl::easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard);
    for (const auto& post : posts) {
        const auto start = clock::now();
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : post.headers)
            if (!fake_ebay_bench_transport_header(name))
                headers = net::curl::slist_append(headers, (name + ": " + value).c_str());
        headers = net::curl::slist_append(headers, "Expect:");
        net::curl::easy_setopt(e, CURLOPT_HTTPHEADER, headers);
        net::curl::easy_setopt(e, CURLOPT_POSTFIELDS, post.body.c_str());
        net::curl::easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(post.body.size()));
        ok = net::curl::easy_perform(e) == CURLE_OK && ok;
        net::curl::slist_free_all(headers);
        const auto end = clock::now();
        posting += end - start;
        while (clock::now() - end < gap) {
        }
    }
    net::curl::easy_cleanup(e);
    return ok ? std::optional(std::chrono::duration<double>(posting).count()) : std::nullopt;
}

void BM_BulkRunNoFees(benchmark::State& state)
{
    Setup s;
    submit::BulkRunTimings total;
    bench::Samples floor;
    bench::Samples spaced;
    for (auto _ : state) {
        state.PauseTiming();
        s.tag_rows();
        s.server.clear_requests();
        state.ResumeTiming();
        submit::BulkRun run(*s.ctx, s.token);
        const auto result = run.submit_bulklist_to_ebay_1(false, views::SortOrder::by_end_desc().sql());
        if (result.posted != rows || result.stopped)
            state.SkipWithError("the run did not list every row");
        total.post_and_reply += run.timings().post_and_reply;
        total.transaction += run.timings().transaction;
        total.files += run.timings().files;
        total.page += run.timings().page;

        state.PauseTiming();
        const auto posts = s.server.requests();
        s.tag_rows();  // the same listings are new to the server again
        floor.time([&] {
            if (!post_bare(s.server.endpoint(), posts))
                state.SkipWithError("a bare post failed");
        });
        // The same with the run's own time between the posts: a server (and
        // a CPU) left idle longer answers later, which the floor above never meets.
        s.tag_rows();
        const qint64 between = run.timings().transaction + run.timings().files + run.timings().page;
        if (const auto seconds = post_bare(s.server.endpoint(), posts, std::chrono::nanoseconds(between / rows)))
            spaced.add(*seconds);
        else
            state.SkipWithError("a bare post failed");
        state.ResumeTiming();
    }
    const double per_row = double(state.iterations()) * rows * 1000.0;  // ns -> us per row
    const double floor_us = floor.median() * 1e6 / rows;
    state.counters["floor_us_per_post"] = floor_us;
    state.counters["spaced_floor_us_per_post"] = spaced.median() * 1e6 / rows;
    state.counters["floor_ratio"] = floor_us > 0 ? double(total.post_and_reply) / per_row / floor_us : 0;
    state.counters["floor_goal"] = 2;
    state.counters["rows_goal_per_second"] = 200;
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["post_us_per_row"] = double(total.post_and_reply) / per_row;
    state.counters["transaction_us_per_row"] = double(total.transaction) / per_row;
    state.counters["file_us_per_row"] = double(total.files) / per_row;
    state.counters["page_us_per_row"] = double(total.page) / per_row;
}
BENCHMARK(BM_BulkRunNoFees)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}
