// Start-up of the real program on a large book, from the start of the
// process to the first paint of its main window, and its memory then and
// once the browser page has been shown, each beside a bare Qt window over
// the same book (bench/bare_window.cpp) as the floor, run in the same
// iteration so that a busy machine weighs on both alike. The timed starts
// close the window themselves, as a seller's Quit does, so each opens a book
// the program closed cleanly; the first start of a new home, which checks
// the whole book first, is reported apart.
// The book's row count is GAVELRY_BENCH_ROWS (200,000 unless set).
#include "bench_book.h"
#include "bench_floor.h"
#include "core/schema.h"
#include "core/settings_store.h"

#include <QDate>
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <map>
#include <xcb/xcb.h>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace gavelry;

namespace {

int bench_rows()
{
    return bench::rows_setting(bench::book_rows);
}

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
        bench::cached_book(book, QStringLiteral("startup"), [](const QString& path) {
            auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
            bench::fill_seller_rows(db, bench_rows());
            db.execute(QStringLiteral("UPDATE setup SET Userid = 'user2'"));
        });
        core::SettingsStore settings(dir.path() + QStringLiteral("/.config/Gavelry.ini"));
        settings.set(QStringLiteral("Database"), QStringLiteral("Path"), book_folder);
        // No backup question at Quit: the last backup was today, the next due in 7 days.
        settings.set(core::setting::backupevery, QStringLiteral("4"));
        settings.set_date(core::setting::backupdate, QDate::currentDate());
    }

    QProcessEnvironment environment(const QString& report) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("GAVELRY_FIRST_PAINT_REPORT"), report);
        env.insert(QStringLiteral("GAVELRY_START_STEPS"), QStringLiteral("1"));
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

struct Program {
    QString path;
    QStringList arguments;
};

Program gavelry_program()
{
    return {QStringLiteral(GAVELRY_BIN_DIR "/gavelry"), {}};
}

Program bare_window()
{
    return {QStringLiteral(BARE_WINDOW_PROGRAM), {home().book, QStringLiteral("user2")}};
}

// What one start measured: seconds to the first paint, and the main
// process's resident and peak memory in MB when the awaited line came.
struct Start {
    double seconds = -1;
    double resident_mb = 0;
    double peak_mb = 0;
    // Why the awaited line never came: how the process ended and the last
    // lines it wrote to stderr.
    std::string failure;
    // The program's steps (GAVELRY_START_STEPS), each in ms since the process was started.
    std::map<std::string, double> steps;
};

// The stages of a start between the steps the program writes, in order.
struct Stage {
    const char* counter;
    const char* from;
    const char* to;
};
constexpr Stage stages[] = {
    {"to_main_ms", nullptr, "main"},
    {"book_open_ms", "main", "book open"},
    {"window_built_ms", "book open", "window built"},
    {"wired_ms", "window built", "pages and commands wired"},
    {"splash_and_load_ms", "pages and commands wired", "window loaded"},
    {"shown_to_paint_ms", "window loaded", "first paint"},
};

// "step <monotonic ms> <name>" lines, as ms after `started` (the monotonic ms of the launch).
std::map<std::string, double> read_steps(const QString& errors, double started)
{
    std::map<std::string, double> out;
    QFile said(errors);
    if (!said.open(QIODevice::ReadOnly))
        return out;
    while (!said.atEnd()) {
        const QByteArray line = said.readLine().trimmed();
        if (!line.startsWith("step "))
            continue;
        const qsizetype name = line.indexOf(' ', 5);
        if (name > 0)
            out.emplace(line.mid(name + 1).toStdString(), line.mid(5, name - 5).toDouble() - started);
    }
    return out;
}

double status_mb(const QByteArray& status, const char* field)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Runs the program until it writes `until` ("first paint", or "browser
// shown" after it was asked to show the browser page); the process is ended
// after that, outside the timing.
Start start(const Program& program, const QString& report, const QByteArray& until)
{
    QProcess p;
    p.setProcessEnvironment(home().environment(report));
    const QString errors = home().dir.filePath(QFileInfo(program.path).fileName() + QStringLiteral(".stderr"));
    p.setStandardErrorFile(errors);
    QElapsedTimer timer;
    timer.start();
    // The monotonic clock, as the program's steps read it.
    const double started = double(timer.msecsSinceReference());
    p.start(program.path, program.arguments);
    Start result;
    bool reached = false;
    while (!reached && p.waitForReadyRead(60000))
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            if (line == "first paint" && result.seconds < 0)
                result.seconds = double(timer.nsecsElapsed()) / 1e9;
            if (line == until) {
                reached = true;
                break;
            }
        }
    if (reached) {
        QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            const QByteArray text = status.readAll();
            result.resident_mb = status_mb(text, "VmRSS:");
            result.peak_mb = status_mb(text, "VmHWM:");
        }
        // A program told to close ends on its own, its book closed cleanly.
        if (report == QLatin1String("close") && p.waitForFinished(120000) && p.exitCode() == 0) {
            result.steps = read_steps(errors, started);
            result.steps["first paint"] = result.seconds * 1000;
            return result;
        }
    } else {
        result.seconds = -1;
        const bool running = p.state() == QProcess::Running;
        p.kill();
        p.waitForFinished();
        QFile said(errors);
        const QByteArray tail = said.open(QIODevice::ReadOnly) ? said.readAll().right(600) : QByteArray();
        result.failure = QFileInfo(program.path).fileName().toStdString() + ": no \"" + until.toStdString() + "\" " +
                         (running ? std::string("within 60 s")
                                  : "before it ended with code " + std::to_string(p.exitCode())) +
                         (tail.isEmpty() ? std::string() : "; stderr: " + tail.toStdString());
        return result;
    }
    p.kill();
    p.waitForFinished();
    return result;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Ends a start that was killed as the program would end at Quit, so the
// next start meets a book closed cleanly.
void close_cleanly()
{
    start(gavelry_program(), QStringLiteral("close"), "first paint");
}

bool showed_a_box()
{
    // A box at start (a wizard, an error) would make the figures meaningless.
    return QFileInfo(home().dir.path() + QStringLiteral("/prompts.log")).size() > 0;
}

// Start-up time, with the bare window started in the same iteration. The
// first start of the home, on a book no clean close of the program has
// recorded, checks every page of it under a progress window before the main
// window: `checked_start_ms` is its first paint.
void BM_ProgramToFirstPaint(benchmark::State& state)
{
    home();
    const Start checked = start(gavelry_program(), QStringLiteral("close"), "first paint");
    std::vector<double> program_s, floor_s;
    std::map<std::string, std::vector<double>> stage_ms;
    for (auto _ : state) {
        const Start floor = start(bare_window(), QStringLiteral("close"), "first paint");
        const Start program = start(gavelry_program(), QStringLiteral("close"), "first paint");
        if (floor.seconds < 0 || program.seconds < 0) {
            state.SkipWithError((floor.failure + program.failure).c_str());
            return;
        }
        floor_s.push_back(floor.seconds);
        program_s.push_back(program.seconds);
        state.SetIterationTime(program.seconds);
        for (const Stage& stage : stages) {
            const auto to = program.steps.find(stage.to);
            const auto from = stage.from ? program.steps.find(stage.from) : program.steps.end();
            if (to != program.steps.end() && (!stage.from || from != program.steps.end()))
                stage_ms[stage.counter].push_back(to->second - (stage.from ? from->second : 0.0));
        }
    }
    if (showed_a_box()) {
        state.SkipWithError("the program showed a box at start");
        return;
    }
    state.counters["rows"] = bench_rows();
    state.counters["checked_start_ms"] = checked.seconds * 1000;
    state.counters["first_paint_goal_ms"] = 500;
    state.counters["floor_ms"] = median(floor_s) * 1000;
    state.counters["floor_ratio"] = median(program_s) / median(floor_s);
    state.counters["floor_goal"] = 2.0;
    // Where the program's time went, the median of each stage over the starts.
    for (const auto& [counter, ms] : stage_ms)
        state.counters[counter] = median(ms);
}
BENCHMARK(BM_ProgramToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Main-process memory at the first paint (report "1") or with the browser
// page shown (report "browser"), beside the bare window's at its first paint.
void memory(benchmark::State& state, const QString& report, const QByteArray& until, double goal_mb)
{
    home();
    std::vector<double> peak, resident, floor_peak;
    for (auto _ : state) {
        const Start floor = start(bare_window(), QStringLiteral("1"), "first paint");
        const Start program = start(gavelry_program(), report, until);
        if (floor.seconds < 0 || program.seconds < 0) {
            state.SkipWithError((floor.failure + program.failure).c_str());
            return;
        }
        floor_peak.push_back(floor.peak_mb);
        peak.push_back(program.peak_mb);
        resident.push_back(program.resident_mb);
        state.PauseTiming();
        close_cleanly();
        state.ResumeTiming();
    }
    if (showed_a_box()) {
        state.SkipWithError("the program showed a box at start");
        return;
    }
    state.counters["rows"] = bench_rows();
    state.counters["peak_mb"] = median(peak);
    state.counters["resident_mb"] = median(resident);
    state.counters["floor_mb"] = median(floor_peak);
    state.counters["goal_mb"] = goal_mb;
    state.counters["floor_ratio"] = median(peak) / median(floor_peak);
    // The goals are set against a 40 MB bare window.
    state.counters["floor_goal"] = goal_mb / 40.0;
}

void BM_MemoryAtFirstPaint(benchmark::State& state)
{
    memory(state, QStringLiteral("1"), "first paint", 100);
}
BENCHMARK(BM_MemoryAtFirstPaint)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MemoryWithTheBrowserPageShown(benchmark::State& state)
{
    memory(state, QStringLiteral("browser"), "browser shown", 250);
}
BENCHMARK(BM_MemoryWithTheBrowserPageShown)->Iterations(3)->Unit(benchmark::kMillisecond);

}

// An X server started without -noreset (xvfb-run's Xvfb) resets when its
// last client leaves, and refuses connections while it does. Each start here
// ends its program before the next begins, so without a client of our own a
// program now and then found no display ("could not connect to display").
class DisplayHeld {
public:
    DisplayHeld()
    {
        // The programs run offscreen unless told otherwise.
        if (qgetenv("QT_QPA_PLATFORM") == "xcb")
            connection_ = xcb_connect(nullptr, nullptr);
    }
    ~DisplayHeld()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    DisplayHeld(const DisplayHeld&) = delete;
    DisplayHeld& operator=(const DisplayHeld&) = delete;

private:
    xcb_connection_t* connection_ = nullptr;
};

int main(int argc, char** argv)
{
    const DisplayHeld display;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return gavelry::bench::run_benchmarks();
}
