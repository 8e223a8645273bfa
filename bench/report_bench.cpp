#include "bare_sqlite.h"
#include "bench_book.h"
#include "bench_floor.h"
#include "stall_watch.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "platform/db/database.h"
#include "platform/report/page_painter.h"
#include "platform/report/paginator.h"
#include "platform/report/report_exporters.h"
#include "platform/report/xlsx_calls.h"
#include "reports/layout_registry.h"
#include "reports/layouts/report_layouts.h"
#include "reports/report_runner.h"
#include "reports/widgets/report_viewer.h"
#include "support/scripted_prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <thread>

using namespace gavelry;
using namespace gavelry::report;

namespace {

// GAVELRY_BENCH_ROWS rows where it is set, else a small and a large report.
std::vector<int64_t> report_rows()
{
    if (qEnvironmentVariableIsSet("GAVELRY_BENCH_ROWS"))
        return {bench::rows_setting(10000)};
    return {10000, 200000};
}

// A layout the size of the sales report: landscape, twenty fields a row, a
// group on the title with subtotals, and grand totals.
std::unique_ptr<Report> sales_sized_layout()
{
    auto r = std::make_unique<Report>();
    r->locale = QLocale(QLocale::English, QLocale::UnitedStates);
    r->page.orientation = Orientation::Landscape;
    r->page.left_margin = r->page.right_margin = 360;
    r->page.top_margin = r->page.bottom_margin = 720;
    Section& head = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
    r->add_group_header(QStringLiteral("ghtitle"), QStringLiteral("Title"), 260);
    Section& detail = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 220);
    Section& foot = r->add_group_footer(QStringLiteral("gftitle"), QStringLiteral("ghtitle"), 260);
    Section& total = r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 300);
    for (int i = 0; i < 20; ++i) {
        Control c;
        c.kind = ControlKind::Field;
        c.name = QStringLiteral("f%1").arg(i);
        c.binding = QStringLiteral("c%1").arg(i);
        c.left = 720.0 * i;
        c.width = 700;
        c.height = 200;
        c.font.points = 8;
        if (i >= 2) {
            c.money = true;
            c.format = QStringLiteral("$#,##0.00");
            c.align = Align::Right;
        }
        detail.add(c);
        Control l;
        l.kind = ControlKind::Label;
        l.text = QStringLiteral("Col %1").arg(i);
        l.left = c.left;
        l.width = c.width;
        l.height = 240;
        l.font.bold = true;
        head.add(l);
        if (i >= 2) {
            c.summary = Summary::Sum;
            c.summary_group = QStringLiteral("ghtitle");
            foot.add(c);
            c.summary_group.clear();
            total.add(c);
        }
    }
    return r;
}

std::vector<QVariant> values_of(int r)
{
    std::vector<QVariant> v{QString::number(100000 + r), QStringLiteral("Item title %1").arg(r), QStringLiteral("Title %1").arg(r / 25)};
    for (int i = 2; i < 20; ++i)
        v.emplace_back(qint64(r * 1357 + i * 10000));
    return v;
}

std::vector<db::Record> rows(int n)
{
    QStringList names{"c0", "c1", "Title"};
    for (int i = 2; i < 20; ++i)
        names << QStringLiteral("c%1").arg(i);
    auto fields = std::make_shared<const db::FieldList>(names);
    std::vector<db::Record> out;
    for (int r = 0; r < n; ++r)
        out.emplace_back(fields, values_of(r));
    return out;
}

// A book file with n rows of the same shape, as a report reads them.
db::Database book_of(const QString& path, int n)
{
    QString columns = QStringLiteral("c0 TEXT, c1 TEXT, Title TEXT");
    for (int i = 2; i < 20; ++i)
        columns += QStringLiteral(", c%1 INTEGER").arg(i);
    db::Database db = db::Database::create(path, QStringLiteral("CREATE TABLE t (") + columns + QStringLiteral(");\n"), 1);
    db.execute(QStringLiteral("BEGIN"));
    {
        db::Statement insert = db.prepare(QStringLiteral("INSERT INTO t VALUES (?") + QStringLiteral(", ?").repeated(20) + QStringLiteral(")"));
        for (int r = 0; r < n; ++r) {
            const std::vector<QVariant> v = values_of(r);
            insert.execute(QVariantList(v.begin(), v.end()));
        }
    }
    db.execute(QStringLiteral("COMMIT"));
    return db;
}

// The resident memory of the process now (VmRSS) or at its peak (VmHWM), in MB.
double status_mb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts the peak over from what the process holds now, so that each run
// reports its own peak (Linux: clear_refs 5 resets VmHWM); a benchmark that
// held a whole display list leaves nothing behind for the next one.
void restart_peak()
{
    // What earlier runs freed goes back first, or it would count as this one's.
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Rows stepped from a book file and pages written as they are laid out.
void BM_ReportToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    db::Database db = book_of(dir.filePath(QStringLiteral("book.db")), int(state.range(0)));
    restart_peak();
    const double before = status_mb("VmRSS:");
    for (auto _ : state) {
        auto layout = sales_sized_layout();
        layout->query_sql = QStringLiteral("SELECT * FROM t ORDER BY rowid");
        write_pdf(*layout, db, dir.filePath(QStringLiteral("r.pdf")));
    }
    state.counters["bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("r.pdf"))).size());
    state.counters["peak_MB"] = status_mb("VmHWM:");
    state.counters["start_MB"] = before;
}
BENCHMARK(BM_ReportToPdf)->ArgsProduct({report_rows()})->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReportToXlsx(benchmark::State& state)
{
    restart_peak();
    const auto data = rows(int(state.range(0)));
    auto layout = sales_sized_layout();
    const DisplayList list = Paginator::run(*layout, data);
    QTemporaryDir dir;
    state.counters["pages"] = double(list.pages.size());

    for (auto _ : state)
        write_xlsx(list, dir.filePath(QStringLiteral("r.xlsx")));
    state.counters["bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("r.xlsx"))).size());
    state.counters["peak_MB"] = status_mb("VmHWM:");
}
BENCHMARK(BM_ReportToXlsx)->Arg(bench::rows_setting(10000))->Unit(benchmark::kMillisecond);


// A book of the program's schema as the Reports page reads it: the
// program's context over it, for one account, and the report layouts.
struct ReportBook {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/lv.mdb");
    core::SettingsStore settings{dir.path() + QStringLiteral("/settings.ini")};
    test::ScriptedPrompter prompter;
    core::SystemClock clock;
    core::MemoryStatusBar status_bar;
    std::unique_ptr<core::AppContext> ctx;
    reports::LayoutRegistry layouts;

    // Once the book is filled.
    void open(const QString& account, const QDateTime& now)
    {
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(path));
        ctx->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx->locale_strings = core::read_locale_strings(ctx->locale);
        ctx->selection.userid = account;
        reports::register_report_layouts(layouts, [now] { return now; });
    }
};

// n sales of one account in the first quarter, with buyer amounts, costs
// and fees, as the sales report reads them.
struct SalesBook : ReportBook {
    explicit SalesBook(int n)
    {
        {
            auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
            db.execute(QStringLiteral("INSERT INTO setup (Userid, name, address) VALUES ('tidewater', 'Tidewater Antiques', "
                                      "'Tidewater Antiques\r\n12 Harbour Road\r\nFalmouth\r\nTR11 2AA\r\nUnited Kingdom')"));
            db::Transaction tx(db);
            auto st = db.prepare(QStringLiteral(
                "INSERT INTO seller (item, username, site, Title, Name, \"End\", Price, Ship_cost, insure_cost, total_tax, Cost, "
                "actual_ship_cost, actual_insure_cost, fee_insertion, fee_final_value, Completed, Reserve_met) "
                "VALUES (?, 'tidewater', 'eBay', ?, ?, ?, ?, 69000, ?, 8796, 150000, 45000, 0, 3500, ?, 1, 1)"));
            for (int i = 0; i < n; ++i) {
                const QString end = QDateTime(QDate(2026, 1, 1).addDays(i % 90), QTime(i % 24, i % 60)).toString(Qt::ISODate);
                st.execute({QString::number(110000000000LL + i),
                            QStringLiteral("Victorian brass carriage clock with key, working 8-day movement, lot %1").arg(i),
                            QStringLiteral("Margarethe Vogelsang-Okonkwo"), end, qint64(100000 + (i % 5000) * 1357),
                            i % 3 ? QVariant(qint64(2500)) : QVariant(), qint64(9870 + i % 700)});
            }
            tx.commit();
        }
        open(QStringLiteral("tidewater"), QDateTime(QDate(2026, 4, 2), QTime(10, 0)));
    }
};

// What the Reports page does for Save as PDF on "Sales between 2 dates - Full Report".
void save_sales_report(SalesBook& book, const QString& path)
{
    reports::ReportRunner runner(*book.ctx, book.layouts, nullptr);
    runner.export_requested = true;
    runner.export_type = reports::ExportType::Pdf;
    runner.export_path = path;
    const reports::ReportRunResult r = runner.select_report(
        {4, QStringLiteral("01/01/2026"), QStringLiteral("03/31/2026"),
         {QStringLiteral("0.25"), QStringLiteral("0.25"), QStringLiteral("0.50"), QStringLiteral("0.50")}});
    // The file is written in the background, beside the viewer's count: timed till it is in place.
    if (!r.pages || !r.save || !r.save->wait().complete || !QFileInfo(path).isFile())
        throw std::runtime_error("the sales report was not saved");
}

// The floor: the same rows straight from SQLite onto QPdfWriter pages, fifteen
// texts a row at fixed places and as many rows a page, no report engine.
int floor_pdf(db::Database& db, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setResolution(int(twips_per_inch));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
    QPainter p(&pdf);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(160);
    p.setFont(font);
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT item, Title, \"End\", Price, Ship_cost, insure_cost, total_tax, Cost, actual_ship_cost, "
                          "actual_insure_cost, fee_insertion, fee_final_value, Name, site, username FROM seller "
                          "WHERE username = 'tidewater' ORDER BY \"End\""));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    constexpr double top = 720 + 1575, pitch = 315, bottom = 12240 - 720;
    double y = top;
    int pages = 1;
    while (q.next()) {
        if (y + pitch > bottom) {
            pdf.newPage();
            ++pages;
            y = top;
        }
        for (int c = 0; c < 15; ++c) {
            const QVariant v = q.value(c);
            const QString text = c >= 3 && c <= 11 ? us.toCurrencyString(v.toLongLong() / 10000.0, QStringLiteral("$")) : v.toString();
            p.drawText(QRectF(360 + c * 960, y, 940, pitch), Qt::AlignLeft | Qt::AlignTop, text);
        }
        y += pitch;
    }
    return pages;
}

// The Reports page's own road: Save of the full sales report as PDF through
// the runner, beside the floor; each run's own peak memory as well as its time.
void BM_ReportsPageSaveToPdf(benchmark::State& state)
{
    SalesBook book(int(state.range(0)));
    const QString project_pdf = book.dir.filePath(QStringLiteral("sales.pdf"));
    const QString floor_pdf_path = book.dir.filePath(QStringLiteral("floor.pdf"));
    double start = 0, peak = 0, floor_peak = 0;
    int floor_pages = 0;
    bench::FloorRun run(4.0);
    run.run(
        state,
        [&] {
            restart_peak();
            start = status_mb("VmRSS:");
            save_sales_report(book, project_pdf);
            peak = status_mb("VmHWM:");
        },
        [&] {
            restart_peak();
            floor_pages = floor_pdf(book.ctx->db_main, floor_pdf_path);
            floor_peak = status_mb("VmHWM:");
        });
    state.counters["start_MB"] = start;
    state.counters["peak_MB"] = peak;
    state.counters["peak_goal_MB"] = 150;
    state.counters["floor_peak_MB"] = floor_peak;
    state.counters["floor_pages"] = floor_pages;
    state.counters["pdf_MB"] = double(QFileInfo(project_pdf).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReportsPageSaveToPdf)->ArgsProduct({report_rows()})->Iterations(1)->Unit(benchmark::kMillisecond);

// The report list's entries the viewer benchmark opens: the sales report,
// which reads the period by its end date, and two that read every finished
// auction of the account in orders of their own (contact flags; title).
constexpr int sales_report_node = 4;
constexpr int contact_summary_node = 15;
constexpr int days_ended_node = 16;

// What the Reports page does to show a report of its list.
reports::ReportRunResult show_report(core::AppContext& ctx, const reports::LayoutRegistry& layouts, int node)
{
    reports::ReportRunner runner(ctx, layouts, nullptr);
    reports::ReportRunResult r = runner.select_report(
        {node, QStringLiteral("01/01/2026"), QStringLiteral("03/31/2026"),
         {QStringLiteral("0.25"), QStringLiteral("0.25"), QStringLiteral("0.50"), QStringLiteral("0.50")}});
    if (!r.pages)
        throw std::runtime_error("the report was not run");
    return r;
}

// The same ("Sales between 2 dates - Full Report" unless told).
reports::ReportRunResult show_report(SalesBook& book, int node = sales_report_node)
{
    return show_report(*book.ctx, book.layouts, node);
}

// Last Page in the viewer: the last page laid out on its own from the page
// index, the hooks run over every row before it. Its floor steps through the
// same rows in bare SQLite, reading every value, as any such turn must.
void BM_ReportsPageTurnToLastPage(benchmark::State& state)
{
    SalesBook book(int(state.range(0)));
    const reports::ReportRunResult r = show_report(book);
    // The count runs in the background: the turn is timed after it.
    r.pages->page_count();
    const QString sql = r.layout->query_sql;
    const QVariantList values = r.layout->query_values;
    double peak = 0;
    bench::FloorRun run(3.0);
    run.run(
        state,
        [&] {
            // One turn (one iteration): the count held only the first pages.
            restart_peak();
            benchmark::DoNotOptimize(r.pages->at(r.pages->page_count() - 1));
            peak = status_mb("VmHWM:");
        },
        [&] {
            QSqlQuery q(book.ctx->db_main.connection());
            q.setForwardOnly(true);
            q.prepare(sql);
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            q.exec();
            const int columns = q.record().count();
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
        });
    state.counters["pages"] = r.pages->page_count();
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ReportsPageTurnToLastPage)->ArgsProduct({report_rows()})->Iterations(1)->Unit(benchmark::kMillisecond);

// The viewer over a report as the Reports page opens it (the full sales
// report, the contact summary, days since ended): the first page while the
// count runs in the background (goal 1 s), the whole count, then far pages
// after it (the slowest of them; goal 0.3 s each), with the peak memory of
// all that (goal 150 MB).
void BM_ReportsViewerFirstPageAndFarJumps(benchmark::State& state)
{
    SalesBook book(int(state.range(0)));
    const int node = int(state.range(1));
    double first_page = 0, count = 0, far = 0, peak = 0, start = 0;
    int pages = 0;
    for (auto _ : state) {
        restart_peak();
        start = status_mb("VmRSS:");
        const auto began = std::chrono::steady_clock::now();
        auto since = [&began] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
        const reports::ReportRunResult r = show_report(book, node);
        // As the viewer asks: the first page once the count has laid it out.
        while (!r.pages->ready(0))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        first_page = since();
        pages = r.pages->page_count();
        count = since();
        far = 0;
        // Pages at and just short of a checkpoint (one every 20 pages).
        for (int page : {pages - 1, pages / 2, pages / 4 * 3, std::min(pages - 1, pages / 3 / 20 * 20 + 19)}) {
            const auto jump = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(r.pages->at(page));
            far = std::max(far, std::chrono::duration<double>(std::chrono::steady_clock::now() - jump).count());
        }
        peak = status_mb("VmHWM:");
    }
    state.counters["first_page_s"] = first_page;
    state.counters["first_page_goal_s"] = 1.0;
    state.counters["count_s"] = count;
    state.counters["far_page_s"] = far;
    state.counters["far_page_goal_s"] = 0.3;
    state.counters["pages"] = pages;
    state.counters["start_MB"] = start;
    state.counters["peak_MB"] = peak;
    state.counters["peak_goal_MB"] = 150;
}
BENCHMARK(BM_ReportsViewerFirstPageAndFarJumps)
    ->ArgNames({"rows", "node"})
    ->ArgsProduct({report_rows(), {sales_report_node, contact_summary_node, days_ended_node}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The benchmark book of the views (bench_book.h) with its accounts' setup
// rows, which the reports join.
struct ViewerBook : ReportBook {
    ViewerBook()
    {
        bench::views_book(path);
        open(QStringLiteral("user2"), QDateTime(QDate(2027, 1, 4), QTime(10, 0)));
        for (int i = 0; i < bench::book_accounts; ++i)
            ctx->db_main.execute(QStringLiteral("INSERT INTO setup (Userid, name, address) VALUES (?, ?, ?)"),
                                 {QStringLiteral("user%1").arg(i), QStringLiteral("Tidewater Antiques %1").arg(i),
                                  QStringLiteral("Tidewater Antiques\r\n12 Harbour Road\r\nFalmouth\r\nTR11 2AA\r\nUnited Kingdom")});
    }
};

// The Reports page's viewer on screen, keeping the last failure it told.
struct ViewerOnScreen {
    reports::ReportViewer viewer;
    QString failure;
    ViewerOnScreen()
    {
        viewer.on_error = [this](const QString& m) { failure = m; };
        viewer.resize(1200, 900);
        viewer.show();
        // Its first paint (the fonts' first load) belongs to the program's
        // start, where the window paints before any report is picked.
        QElapsedTimer painting;
        painting.start();
        while (painting.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// Turns the event loop, as the window's, until `done` (at most `seconds`).
template <class F>
void turn_until(F&& done, double seconds)
{
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.elapsed() > seconds * 1000)
            throw std::runtime_error("the viewer did not get there in time");
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The viewer of the Reports page on the benchmark book, one account's
// finished auctions (contact summary: an order an index gives; days since
// ended: titles in the desktop's language, which no index gives), counted:
// the longest stall of the window's thread while it jumps to the last page
// and shows it, then while it follows a write to the book until the page
// shown is laid out again from the book as it is now, and the same when the
// write was made while the page was out of sight and it shows again (goal
// 100 ms each).
// Beside each, the floor: every row of the report read from bare SQLite up
// to that page, every value, as a page there must be reached on one thread
// without the viewer's page index.
void BM_ReportsViewerStalls(benchmark::State& state)
{
    ViewerBook book;
    const int node = int(state.range(0));
    ViewerOnScreen shown;
    reports::ReportViewer& viewer = shown.viewer;
    const QString& failure = shown.failure;
    const reports::ReportRunResult r = show_report(*book.ctx, book.layouts, node);
    viewer.show_pages(r.pages);
    turn_until([&] { return !viewer.counting(); }, 3600);
    const int pages = r.pages->page_count();
    const qint64 rows = rows_of_report(book.ctx->db_main, *r.layout);
    bench::BareSqlite bare(book.path);
    bench::StallWatch jump_watch, follow_watch, back_watch;
    bench::Samples jump, follow, back;
    bench::Samples floor;
    int write = 0;
    // A row's comments, as the record page saves them.
    auto write_comment = [&] {
        book.ctx->db_main.execute(QStringLiteral("UPDATE seller SET Comments = ? WHERE rowid = (SELECT MIN(rowid) FROM seller "
                                                 "WHERE username = ?)"),
                                  {QStringLiteral("Asked for combined postage %1").arg(++write), book.ctx->selection.userid});
    };
    for (auto _ : state) {
        state.PauseTiming();
        floor.time([&] {
            const bench::BareSqlite::Read read = bare.read(r.layout->query_sql, r.layout->query_values);
            if (!read.failure.isEmpty())
                throw std::runtime_error(read.failure.toStdString());
            // The floor must read the report's rows, or it timed other work.
            if (read.rows != rows || rows == 0)
                throw std::runtime_error("the floor read " + std::to_string(read.rows) + " rows of " + std::to_string(rows));
        });
        state.ResumeTiming();
        viewer.first_page();
        turn_until([&] { return !viewer.pages()->laying_out(); }, 60);
        const auto before = viewer.shown_page();
        jump.time([&] {
            jump_watch.run([&] {
                viewer.last_page();
                turn_until([&] { return viewer.shown_page() != before; }, 60);
            });
        });
        // A write the window makes, then the follow.
        write_comment();
        const auto written = viewer.shown_page();
        follow.time([&] {
            follow_watch.run([&] {
                viewer.book_changed();
                turn_until([&] { return viewer.shown_page() != written && !viewer.counting(); }, 3600);
            });
        });
        // The Reports page left for another, a write made there (told to the
        // viewer out of sight, as the window tells it), then the page shown again.
        viewer.hide();
        write_comment();
        viewer.book_changed();
        const auto left = viewer.shown_page();
        back.time([&] {
            back_watch.run([&] {
                viewer.show();
                turn_until([&] { return viewer.shown_page() != left && !viewer.counting(); }, 3600);
            });
        });
    }
    state.counters["floor_ms"] = floor.median() * 1000;
    state.counters["jump_stall_per_floor"] = jump_watch.longest_ms() / (floor.median() * 1000);
    state.counters["follow_stall_per_floor"] = follow_watch.longest_ms() / (floor.median() * 1000);
    state.counters["back_stall_per_floor"] = back_watch.longest_ms() / (floor.median() * 1000);
    if (!failure.isEmpty())
        state.SkipWithError(failure.toUtf8().constData());
    state.counters["pages"] = pages;
    state.counters["rows"] = double(rows);
    state.counters["jump_stall_ms"] = jump_watch.longest_ms();
    state.counters["jump_ms"] = jump.median() * 1000;
    state.counters["follow_stall_ms"] = follow_watch.longest_ms();
    state.counters["follow_ms"] = follow.median() * 1000;
    state.counters["back_stall_ms"] = back_watch.longest_ms();
    state.counters["back_ms"] = back.median() * 1000;
    state.counters["stall_goal_ms"] = 100;
}
BENCHMARK(BM_ReportsViewerStalls)
    ->ArgNames({"node"})
    ->Args({contact_summary_node})
    ->Args({days_ended_node})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Another report picked while the other of the two is counted (at 1M a
// count of seconds, its row total read beside it): the longest
// stall of the window's thread from the pick until the picked report's
// first page shows, and how long that takes. The floor shows the same
// report in the same viewer with nothing counted before it (its longest
// stall: alone_stall_ms); the benchmark fails when either shows no page or
// their first pages differ.
void BM_ReportsSwitchWhileCounting(benchmark::State& state)
{
    ViewerBook book;
    const int node = int(state.range(0));
    ViewerOnScreen shown;
    reports::ReportViewer& viewer = shown.viewer;
    const QString& failure = shown.failure;
    // Shows the report of `node` and waits for its first page.
    auto show = [&](int n) {
        const auto before = viewer.shown_page();
        viewer.show_pages(show_report(*book.ctx, book.layouts, n).pages);
        turn_until([&] { return viewer.shown_page() && viewer.shown_page() != before; }, 600);
        return viewer.shown_page();
    };
    bench::StallWatch watch, alone_watch;
    bench::Samples switched, floor;
    std::shared_ptr<const report::DisplayPage> ours, alone;
    for (auto _ : state) {
        state.PauseTiming();
        viewer.show_pages(nullptr);
        floor.time([&] { alone_watch.run([&] { alone = show(node); }); });
        viewer.show_pages(nullptr);
        show(node == days_ended_node ? contact_summary_node : days_ended_node);
        if (!viewer.counting())
            throw std::runtime_error("the other report was counted before the pick");
        state.ResumeTiming();
        switched.time([&] { watch.run([&] { ours = show(node); }); });
    }
    auto texts = [](const std::shared_ptr<const report::DisplayPage>& page) {
        QStringList out;
        if (page)
            for (const report::DisplayItem& item : page->items)
                out << item.text;
        return out;
    };
    if (texts(ours).isEmpty() || texts(ours) != texts(alone))
        state.SkipWithError("the picked report's first page is not the one it shows alone");
    else if (!failure.isEmpty())
        state.SkipWithError(failure.toUtf8().constData());
    state.counters["switch_stall_ms"] = watch.longest_ms();
    state.counters["switch_ms"] = switched.median() * 1000;
    state.counters["floor_ms"] = floor.median() * 1000;
    state.counters["floor_ratio"] = switched.median() / floor.median();
    // The report picked with nothing counted before it: from the pick to its first page.
    state.counters["alone_stall_ms"] = alone_watch.longest_ms();
    state.counters["stall_goal_ms"] = 100;
}
BENCHMARK(BM_ReportsSwitchWhileCounting)
    ->ArgNames({"node"})
    ->Args({contact_summary_node})
    ->Args({days_ended_node})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The table exports as the Reports page's Save writes them: one run over the
// book, a page at a time. Each beside its floor: the same cells (a heading
// line, a line a row, a subtotal line a title, the totals) written straight
// from the query, with libxlsxwriter in constant-memory mode or as bare CSV.
struct TableBook {
    QTemporaryDir dir;
    db::Database db;
    explicit TableBook(int n) : db(book_of(dir.filePath(QStringLiteral("book.db")), n)) {}

    // The table export as Save writes it.
    int save(TableFormat format, const QString& path)
    {
        return export_table(format, [] {
            std::shared_ptr<Report> layout = sales_sized_layout();
            layout->query_sql = QStringLiteral("SELECT * FROM t ORDER BY rowid");
            return layout;
        }, db, path);
    }

    // The rows as the floors read them, with the sums of the title's group and
    // of the whole report: `line` gets each line's cells (texts, then amounts).
    void floor_lines(const std::function<void(const QStringList&, const std::vector<double>&)>& line)
    {
        QStringList heading;
        for (int i = 0; i < 20; ++i)
            heading << QStringLiteral("Col %1").arg(i);
        line(heading, {});
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM t ORDER BY rowid"));
        std::vector<double> group(18, 0), total(18, 0), amounts(18);
        QString title;
        bool any = false;
        while (q.next()) {
            const QString t = q.value(2).toString();
            if (any && t != title) {
                line({}, group);
                std::fill(group.begin(), group.end(), 0);
            }
            title = t;
            any = true;
            for (int i = 0; i < 18; ++i) {
                amounts[size_t(i)] = q.value(3 + i).toLongLong() / 10000.0;
                group[size_t(i)] += amounts[size_t(i)];
                total[size_t(i)] += amounts[size_t(i)];
            }
            line({q.value(0).toString(), q.value(1).toString()}, amounts);
        }
        if (any)
            line({}, group);
        line({}, total);
    }
};

void floor_xlsx(TableBook& book, const QString& path)
{
    const XlsxCalls& x = xlsx_calls();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = x.workbook_new_opt(path.toLocal8Bit().constData(), &options);
    lxw_worksheet* sheet = x.workbook_add_worksheet(wb, nullptr);
    lxw_format* dollars = x.workbook_add_format(wb);
    x.format_set_num_format(dollars, "\"$\"#,##0.00;-\"$\"#,##0.00");
    lxw_row_t r = 0;
    book.floor_lines([&](const QStringList& texts, const std::vector<double>& amounts) {
        lxw_col_t c = 0;
        for (const QString& t : texts)
            x.worksheet_write_string(sheet, r, c++, t.toUtf8().constData(), nullptr);
        c = 2;
        for (double a : amounts)
            x.worksheet_write_number(sheet, r, c++, a, dollars);
        ++r;
    });
    x.workbook_close(wb);
}

void floor_text(TableBook& book, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("the floor could not write");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    book.floor_lines([&](const QStringList& texts, const std::vector<double>& amounts) {
        QStringList fields = texts;
        while (!amounts.empty() && fields.size() < 2)
            fields << QString();
        for (double a : amounts)
            fields << u'"' + us.toCurrencyString(a, QStringLiteral("$")) + u'"';
        file.write(fields.join(u',').toUtf8() + '\n');
    });
}

// The export beside its floor, each with its own peak memory.
void table_export_bench(benchmark::State& state, const QString& suffix, const std::function<void(TableBook&, const QString&)>& project,
                        const std::function<void(TableBook&, const QString&)>& floor)
{
    TableBook book(int(state.range(0)));
    const QString project_path = book.dir.filePath(QStringLiteral("r.") + suffix), floor_path = book.dir.filePath(QStringLiteral("floor.") + suffix);
    double peak = 0, floor_peak = 0, start = 0;
    bench::FloorRun run(2.0);
    run.run(
        state,
        [&] {
            restart_peak();
            start = status_mb("VmRSS:");
            project(book, project_path);
            peak = status_mb("VmHWM:");
        },
        [&] {
            restart_peak();
            floor(book, floor_path);
            floor_peak = status_mb("VmHWM:");
        });
    state.counters["start_MB"] = start;
    state.counters["peak_MB"] = peak;
    state.counters["floor_peak_MB"] = floor_peak;
    state.counters["bytes"] = double(QFileInfo(project_path).size());
    state.counters["floor_bytes"] = double(QFileInfo(floor_path).size());
}

void BM_ReportToXlsxFromBook(benchmark::State& state)
{
    table_export_bench(state, QStringLiteral("xlsx"), [](TableBook& b, const QString& p) { b.save(TableFormat::Spreadsheet, p); }, floor_xlsx);
}
BENCHMARK(BM_ReportToXlsxFromBook)->ArgsProduct({report_rows()})->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReportToTextFromBook(benchmark::State& state)
{
    table_export_bench(state, QStringLiteral("txt"), [](TableBook& b, const QString& p) { b.save(TableFormat::Text, p); }, floor_text);
}
BENCHMARK(BM_ReportToTextFromBook)->ArgsProduct({report_rows()})->Iterations(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Text is measured and drawn with real fonts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program has shown text in the report's font before any report is
    // made: the font database is read once, before the first run is timed.
    QFontMetricsF(twips_font(Font{})).height();
    benchmark::Initialize(&argc, argv);
    return gavelry::bench::run_benchmarks();
}
