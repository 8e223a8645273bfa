// A status switch in the running window, from the key press in the status
// list to the last paint it causes, beside a bare Qt window that does the same
// with a combo box, a QTableView over a QSqlQueryModel and a status bar
// message. The book holds GAVELRY_BENCH_ROWS rows (200,000 unless set).
#include "bench_book.h"
#include "bench_floor.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "core/settings_store.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/status_panels.h"
#include "mainwindow/view_bar.h"
#include "platform/db/database.h"
#include "views/status_filter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace gavelry;

namespace {

// Answers every message with Ok and every input with its default text, so no dialog waits for a
// person while the bench runs.
class SilentPrompter final : public core::Prompter {
public:
    core::PromptAnswer message(core::PromptIcon, const QString&, const QString&, core::PromptButtons) override
    {
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& d) override { return d; }
};

// Notes the time of every paint in the program.
class PaintClock : public QObject {
public:
    // Installed on the application, it sees events for every object, not just one window; the
    // destructor takes it off again.
    PaintClock() { qApp->installEventFilter(this); }
    ~PaintClock() override { qApp->removeEventFilter(this); }
    std::chrono::steady_clock::time_point last;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            last = std::chrono::steady_clock::now();
        // Returning false lets each paint go on to its widget; the filter only notes when it
        // happened.
        return false;
    }
};

// Presses Down (or Up at the list's end) in the list, then runs the event
// loop until it has been quiet for a while; the time to the last paint.
double key_to_last_paint(QComboBox& list, PaintClock& paints)
{
    // At the last entry the key is Home, which wraps the pick back to the first entry, so repeated
    // calls keep cycling and every press changes the status; with six entries, index 5 sends Home
    // and lands on index 0.
    const bool at_end = list.currentIndex() >= list.count() - 1;
    const auto start = std::chrono::steady_clock::now();
    // Starting the clock at the press means a switch that paints nothing reports zero rather than
    // an earlier paint's time.
    paints.last = start;
    QKeyEvent press(QEvent::KeyPress, at_end ? Qt::Key_Home : Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&list, &press);
    QKeyEvent release(QEvent::KeyRelease, at_end ? Qt::Key_Home : Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&list, &release);
    QElapsedTimer quiet;
    quiet.start();
    auto seen = paints.last;
    // Stops only once 40 ms pass with no new paint, since each paint restarts the quiet timer;
    // every turn of the loop handles events for at most 5 ms.
    while (quiet.elapsed() < 40) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (paints.last != seen) {
            seen = paints.last;
            quiet.restart();
        }
    }
    // Seconds from the press to the last paint; the 40 ms of quiet that ends the loop is not
    // counted.
    return std::chrono::duration<double>(paints.last - start).count();
}

// Members are built in the order declared, so dir exists before settings takes a path inside it.
struct Book {
    QTemporaryDir dir;
    core::SettingsStore settings{dir.path() + QStringLiteral("/settings.ini")};
    SilentPrompter prompter;
    core::SystemClock clock;
    mainwindow::StatusPanels status_bar;
    std::unique_ptr<core::AppContext> ctx;

    QString path() const { return dir.path() + QStringLiteral("/lv.mdb"); }

    Book()
    {
        {
            // Declared in an inner block, so this Database is gone before open_existing opens the
            // same file for the context.
            auto db = db::Database::create(path(), QString::fromUtf8(core::schema_sql()), core::schema_version);
            bench::fill_seller_rows(db, bench::rows_setting(bench::book_rows));
            db.execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('user2', 0)"));
        }
        ctx = std::make_unique<core::AppContext>(settings, prompter, clock, status_bar, dir.path(), QStringLiteral("/lv.mdb"),
                                                 db::Database::open_existing(path()));
        ctx->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx->selection.userid = QStringLiteral("user2");
    }
};

// The floor: the same rows in the least a Qt window needs to show them.
class BareWindow {
public:
    explicit BareWindow(const QString& path)
    {
        // A connection named "bare" keeps clear of Qt's default connection, so the program's own
        // connections are not replaced.
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db_.setDatabaseName(path);
        db_.open();
        auto* centre = new QWidget(&window_);
        auto* layout = new QVBoxLayout(centre);
        list_ = new QComboBox(centre);
        list_->addItems(views::status_entries(core::ViewTable::seller));
        layout->addWidget(list_);
        auto* table = new QTableView(centre);
        table->setModel(&model_);
        layout->addWidget(table);
        window_.setCentralWidget(centre);
        // Passing list_ as the context object ends the connection when the list is destroyed.
        QObject::connect(list_, &QComboBox::currentTextChanged, list_, [this](const QString& status) { show(status); });
        // Fills the table once before any key press, so the first timed switch changes an already
        // shown view.
        show(list_->currentText());
        window_.resize(1280, 720);
        window_.show();
        list_->setFocus();
    }
    QComboBox& list() { return *list_; }

private:
    void show(const QString& status)
    {
        const auto where = *views::status_condition(core::ViewTable::seller, status, QStringLiteral("user2"), QStringLiteral("eBay"));
        QSqlQuery totals(db_);
        totals.prepare(QStringLiteral("SELECT count(*), sum(Price) FROM seller WHERE ") + where.sql);
        // The condition's values bind by position, in its order, once for the totals and again for
        // the rows.
        for (const QVariant& v : where.values)
            totals.addBindValue(v);
        totals.exec();
        totals.next();
        window_.statusBar()->showMessage(QStringLiteral("Records Returned: %1   Total: %2")
                                             .arg(totals.value(0).toLongLong())
                                             .arg(totals.value(1).toLongLong() / 10000.0, 0, 'f', 2));
        QSqlQuery rows(db_);
        rows.prepare(QStringLiteral("SELECT * FROM seller WHERE ") + where.sql + QStringLiteral(" ORDER BY \"End\" DESC"));
        for (const QVariant& v : where.values)
            rows.addBindValue(v);
        rows.exec();
        model_.setQuery(std::move(rows));
    }

    // Destroyed in reverse order, so model_ and its query go before db_, the connection they read.
    QSqlDatabase db_;
    QMainWindow window_;
    QComboBox* list_ = nullptr;
    QSqlQueryModel model_;
};

void BM_StatusSwitchKeyToLastPaint(benchmark::State& state)
{
    Book b;
    mainwindow::frmmainfrm window(*b.ctx);
    // A window that fails to load skips the benchmark instead of timing a switch on a window that
    // is not there.
    if (!window.Form_Load()) {
        state.SkipWithError("the window did not load");
        return;
    }
    window.resize(1280, 720);
    window.show();
    window.Form_Activate();
    QComboBox* list = window.findChild<QComboBox*>(QStringLiteral("Auction_status_lst"));
    BareWindow bare(b.path());
    PaintClock paints;
    // One untimed switch in each window first, so first-time costs stay out of the iterations.
    key_to_last_paint(*list, paints);
    key_to_last_paint(bare.list(), paints);
    bench::FloorRun run(1.3);
    for (auto _ : state) {
        // Each iteration runs the floor and then the program back to back, so both see the same
        // load on the machine.
        const double floor = key_to_last_paint(bare.list(), paints);
        const double project = key_to_last_paint(*list, paints);
        run.floor().add(floor);
        run.project().add(project);
        // Only the program's time is reported as the iteration's time; the floor's goes to the
        // run's report.
        state.SetIterationTime(project);
    }
    run.report(state);
    state.counters["rows_in_book"] = double(bench::rows_setting(bench::book_rows));
}
// Manual time makes the figure the key-to-last-paint time, not the loop's own wall time, over 30
// switches.
BENCHMARK(BM_StatusSwitchKeyToLastPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}
