// Start-up of the real program on a book of 200,000 rows, from the start of
// the process to the first paint of its main window, beside a bare Qt window
// over the same book (bench/bare_window.cpp) as the floor.
#include "bench_book.h"
#include "core/schema.h"
#include "core/settings_store.h"
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gavelry;

namespace {

// A home with the book, its settings and an account, so the program opens
// straight on the account's view (no setup wizard, no question).
struct Home {
    QTemporaryDir dir;
    QString book_folder = dir.path() + QStringLiteral("/books");
    QString book = book_folder + QStringLiteral("/lv.mdb");

    Home()
    {
        QDir().mkpath(book_folder);
        QDir().mkpath(dir.path() + QStringLiteral("/.config"));
        {
            auto db = db::Database::create(book, QString::fromUtf8(core::schema_sql()), core::schema_version);
            bench::fill_seller_rows(db);
            db.execute(QStringLiteral("UPDATE setup SET Userid = 'user2'"));
        }
        core::SettingsStore settings(dir.path() + QStringLiteral("/.config/Gavelry.ini"));
        settings.set(QStringLiteral("Database"), QStringLiteral("Path"), book_folder);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("GAVELRY_FIRST_PAINT_REPORT"), QStringLiteral("1"));
        env.insert(QStringLiteral("GAVELRY_PROMPT_LOG"), dir.path() + QStringLiteral("/prompts.log"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        return env;
    }
};

Home& home()
{
    static Home h;
    return h;
}

// Seconds from the start of the process to its "first paint" line; the
// process is ended after that, outside the timing.
double time_to_first_paint(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessEnvironment(home().environment());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(program, arguments);
    double seconds = -1;
    while (seconds < 0 && p.waitForReadyRead(60000))
        while (p.canReadLine())
            if (p.readLine().trimmed() == "first paint") {
                seconds = double(timer.nsecsElapsed()) / 1e9;
                break;
            }
    p.kill();
    p.waitForFinished();
    return seconds;
}

void run(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    home();
    for (auto _ : state) {
        const double seconds = time_to_first_paint(program, arguments);
        if (seconds < 0) {
            state.SkipWithError("the window never painted");
            return;
        }
        state.SetIterationTime(seconds);
    }
    // A box at start (a wizard, an error) would make the figure meaningless.
    if (QFileInfo(home().dir.path() + QStringLiteral("/prompts.log")).size() > 0)
        state.SkipWithError("the program showed a box at start");
}

void BM_ProgramToFirstPaint(benchmark::State& state)
{
    run(state, QStringLiteral(GAVELRY_BIN_DIR "/gavelry"), {});
}
BENCHMARK(BM_ProgramToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareQtWindowToFirstPaint(benchmark::State& state)
{
    run(state, QStringLiteral(BARE_WINDOW_PROGRAM), {home().book, QStringLiteral("user2")});
}
BENCHMARK(BM_BareQtWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
