// Speed of the category import on a file of 30,000 and of 300,000
// categories over six levels (the largest site's file), and of the category
// tree: read and shown at 30,000, shown from a tree already read at both. longest_stall_ms is the longest the event loop went
// without turning while the import read and wrote the file.
#include "stall_watch.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "lister/categories/category_import.h"
#include "lister/categories/category_tree.h"
#include "lister/widgets/category_panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <utility>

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

// The tree read back from the book and shown, as "Load Category Numbers" does.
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

// What the window's thread does with a tree already read (the end of an
// import): show it, then expand every top category and the first child of
// each, as a user browsing would. The argument: how many categories.
void BM_ShowCategoryTree(benchmark::State& state)
{
    Book book;
    const int total = int(state.range(0));
    book.write(uk().category_file(), category_file(total));
    lister::CategoryImport import = import_of(book);
    if (!import.run(uk())) {
        state.SkipWithError("import failed");
        return;
    }
    const lister::CategoryTree tree = lister::read_category_tree(book.ctx.db_main, 3);
    lister::CategoryPanel panel;
    QTreeWidget& control = panel.ctcategorytree();
    double longest_expand_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lister::CategoryTree copy = tree;
        state.ResumeTiming();
        panel.show_tree(std::move(copy));
        for (int i = 0; i < control.topLevelItemCount(); ++i) {
            QElapsedTimer expanding;
            expanding.start();
            QTreeWidgetItem* top = control.topLevelItem(i);
            control.expandItem(top);
            if (top->childCount() > 0)
                control.expandItem(top->child(0));
            longest_expand_ms = std::max(longest_expand_ms, double(expanding.nsecsElapsed()) / 1e6);
        }
        benchmark::DoNotOptimize(control.topLevelItemCount());
    }
    if (control.topLevelItemCount() != per_level[0] * (total / total_categories))
        state.SkipWithError("tree incomplete");
    state.SetItemsProcessed(state.iterations() * total);
    state.counters["longest_expand_ms"] = longest_expand_ms;
}
BENCHMARK(BM_ShowCategoryTree)->Arg(total_categories)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowCategoryTree)->Arg(10 * total_categories)->Iterations(5)->Unit(benchmark::kMillisecond);

}
