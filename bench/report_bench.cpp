#include "platform/db/database.h"
#include "platform/report/page_painter.h"
#include "platform/report/paginator.h"
#include "platform/report/report_exporters.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace gavelry;
using namespace gavelry::report;

namespace {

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

// The process's peak resident memory so far, in MB.
double peak_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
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

// Rows stepped from a book file and pages written as they are laid out.
void BM_ReportToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    db::Database db = book_of(dir.filePath(QStringLiteral("book.db")), int(state.range(0)));
    const double before = peak_mb();
    for (auto _ : state) {
        auto layout = sales_sized_layout();
        layout->query_sql = QStringLiteral("SELECT * FROM t ORDER BY rowid");
        write_pdf(*layout, db, dir.filePath(QStringLiteral("r.pdf")));
    }
    state.counters["bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("r.pdf"))).size());
    state.counters["peak_MB"] = peak_mb();
    state.counters["peak_before_MB"] = before;
}
// Smaller first: the peak is the process's, so it only ever grows.
BENCHMARK(BM_ReportToPdf)->Arg(10000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReportToXlsx(benchmark::State& state)
{
    const auto data = rows(int(state.range(0)));
    auto layout = sales_sized_layout();
    const DisplayList list = Paginator::run(*layout, data);
    QTemporaryDir dir;
    state.counters["pages"] = double(list.pages.size());

    for (auto _ : state)
        write_xlsx(list, dir.filePath(QStringLiteral("r.xlsx")));
    state.counters["bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("r.xlsx"))).size());
    state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_ReportToXlsx)->Arg(10000)->Unit(benchmark::kMillisecond);

// The spreadsheet export as the Reports page's Save writes it: two runs over
// the book (columns, then rows), a page at a time.
void BM_ReportToXlsxFromBook(benchmark::State& state)
{
    QTemporaryDir dir;
    db::Database db = book_of(dir.filePath(QStringLiteral("book.db")), int(state.range(0)));
    const double before = peak_mb();
    const PageRun from_book = [&db](const PageSink& sink) {
        auto layout = sales_sized_layout();
        layout->query_sql = QStringLiteral("SELECT * FROM t ORDER BY rowid");
        Paginator::run(*layout, db, sink);
    };
    for (auto _ : state)
        write_xlsx(from_book, dir.filePath(QStringLiteral("r.xlsx")));
    state.counters["bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("r.xlsx"))).size());
    state.counters["peak_MB"] = peak_mb();
    state.counters["peak_before_MB"] = before;
}
BENCHMARK(BM_ReportToXlsxFromBook)->Arg(10000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Text is measured and drawn with real fonts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
