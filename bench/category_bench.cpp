// Speed of the category import on a file of 30,000 and of 300,000
// categories over six levels (the largest site's file), and of the category
// tree on the first. longest_stall_ms is the longest the event loop went
// without turning while the import read and wrote the file.
#include "stall_watch.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "lister/categories/category_import.h"
#include "lister/categories/category_tree.h"
#include "lister/widgets/category_panel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace gavelry;

namespace {

constexpr int total_categories = 30000;
// Categories per level, 1 to 6, in a file of 30,000; each hangs under one of
// the level above. A larger file has as many more on each level.
constexpr int per_level[6] = {30, 300, 1500, 5000, 10000, 13170};

class QuietPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString&, const QString& text, core::PromptButtons) override
    {
        last = text;
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& default_text) override { return default_text; }
    QString last;
};

// A category file in eBay's current layout, the children read by name.
QByteArray category_file(int total = total_categories)
{
    const int scale = total / total_categories;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GetCategoriesResponse><CategoryArray>\n";
    qint64 first_of_level = 1;
    qint64 first_of_previous = 0;
    for (int level = 1; level <= 6; ++level) {
        const int count = per_level[level - 1] * scale;
        for (int i = 0; i < count; ++i) {
            const qint64 id = first_of_level + i;
            const qint64 parent = level == 1 ? id : first_of_previous + i % (per_level[level - 2] * scale);
            xml += "<Category><BestOfferEnabled>true</BestOfferEnabled><AutoPayEnabled>true</AutoPayEnabled><CategoryID>"
                   + QByteArray::number(id) + "</CategoryID><CategoryLevel>" + QByteArray::number(level)
                   + "</CategoryLevel><CategoryName>Category " + QByteArray::number((id * 7919) % 100000)
                   + " &amp; parts</CategoryName><CategoryParentID>" + QByteArray::number(parent)
                   + "</CategoryParentID><LeafCategory>" + (level == 6 ? "true" : "false") + "</LeafCategory></Category>\n";
        }
        first_of_previous = first_of_level;
        first_of_level += count;
    }
    xml += "</CategoryArray></GetCategoriesResponse>\n";
    return xml;
}

struct Book {
    QTemporaryDir dir;
    core::SettingsStore settings{dir.path() + QStringLiteral("/settings.ini")};
    QuietPrompter prompter;
    core::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(12, 0))};
    core::MemoryStatusBar status_bar;
    core::AppContext ctx{settings,
                         prompter,
                         clock,
                         status_bar,
                         dir.path(),
                         QStringLiteral("/lv.mdb"),
                         db::Database::create(dir.path() + QStringLiteral("/lv.mdb"), QString::fromUtf8(core::schema_sql()),
                                              core::schema_version)};

    void write(const QString& name, const QByteArray& content)
    {
        QFile file(dir.path() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            std::abort();
    }
};

const lister::CategorySite& uk()
{
    return lister::category_sites()[1];
}

lister::CategoryImport import_of(Book& book)
{
    return lister::CategoryImport(book.ctx, {[] { return true; }, [] { return QStringLiteral("United Kingdom"); },
                                             [] { return QVariant(3); }, {}, {}});
}

// The argument: how many categories the file holds.
void BM_ImportCategories(benchmark::State& state)
{
    Book book;
    const int total = int(state.range(0));
    const QByteArray file = category_file(total);
    book.write(uk().update_file(), "<r><Category><v>1</v><t>2031-02-14 08:15:00</t></Category></r>");
    lister::CategoryImport import = import_of(book);
    bench::StallWatch stalls;
    for (auto _ : state) {
        state.PauseTiming();
        book.write(uk().category_file(), file);
        state.ResumeTiming();
        bool imported = false;
        stalls.run([&] { imported = import.run(uk()); });
        if (!imported) {
            state.SkipWithError(book.prompter.last.toStdString().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * total);
    state.counters["longest_stall_ms"] = stalls.longest_ms();
}
BENCHMARK(BM_ImportCategories)->Arg(total_categories)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCategories)->Arg(10 * total_categories)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Load30kCategoryTree(benchmark::State& state)
{
    Book book;
    book.write(uk().category_file(), category_file());
    lister::CategoryImport import = import_of(book);
    if (!import.run(uk())) {
        state.SkipWithError("import failed");
        return;
    }
    lister::CategoryPanel panel;
    for (auto _ : state) {
        panel.show_tree(lister::read_category_tree(book.ctx.db_main, 3));
        benchmark::DoNotOptimize(panel.ctcategorytree().topLevelItemCount());
    }
    if (panel.ctcategorytree().topLevelItemCount() != per_level[0])
        state.SkipWithError("tree incomplete");
    state.SetItemsProcessed(state.iterations() * total_categories);
}
BENCHMARK(BM_Load30kCategoryTree)->Unit(benchmark::kMillisecond)->Iterations(5);

}
