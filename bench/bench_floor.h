#pragma once

// What every benchmark shares: the book size from GAVELRY_BENCH_ROWS, and the
// floor beside the project's run. A floor is the least work the same task
// needs (bare SQLite, a bare Qt window); it runs in the same loop as the
// project, turn about, so a busy machine slows both alike. The medians'
// ratio is reported as the counter floor_ratio (project / floor, lower is
// better) beside floor_goal, the most the ratio may be.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace gavelry::bench {

// The row count of the book: GAVELRY_BENCH_ROWS ("20000", "200k", "1M"), else `fallback`.
inline int rows_setting(int fallback)
{
    QByteArray text = qgetenv("GAVELRY_BENCH_ROWS").trimmed().toLower();
    if (text.isEmpty())
        return fallback;
    int scale = 1;
    if (text.endsWith('k'))
        scale = 1000;
    else if (text.endsWith('m'))
        scale = 1000000;
    if (scale != 1)
        text.chop(1);
    bool ok = false;
    const double n = text.toDouble(&ok);
    return ok && n > 0 ? int(n * scale) : fallback;
}

// Runs the benchmarks the command line asks for, shown as --benchmark_format
// says (console, json, csv) and written to --benchmark_out as usual; the exit
// code is 1 when any of them ended with an error (a floor that SQLite refused
// or that read other rows than the program), so a failed floor fails the run,
// not only its row.
inline int run_benchmarks()
{
    // Passes every report on to the library's own reporter for the chosen format.
    class FailureWatch final : public benchmark::BenchmarkReporter {
    public:
        explicit FailureWatch(benchmark::BenchmarkReporter& shown) : shown_(shown) {}
        bool ReportContext(const Context& context) override { return shown_.ReportContext(context); }
        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& run : runs)
                failed = failed || run.error_occurred;
            shown_.ReportRuns(runs);
        }
        void Finalize() override { shown_.Finalize(); }
        bool failed = false;

    private:
        benchmark::BenchmarkReporter& shown_;
    };
    FailureWatch reporter(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}

// Durations of single runs, in seconds.
class Samples {
public:
    template <class F>
    void time(F&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds_.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    void add(double seconds) { seconds_.push_back(seconds); }
    double median() const
    {
        if (seconds_.empty())
            return 0;
        std::vector<double> s = seconds_;
        std::nth_element(s.begin(), s.begin() + std::ptrdiff_t(s.size() / 2), s.end());
        return s[s.size() / 2];
    }

private:
    std::vector<double> seconds_;
};

// The project's work and its floor, turn about; the benchmark's own time is the project's.
class FloorRun {
public:
    explicit FloorRun(double goal) : goal_(goal) {}

    template <class Project, class Floor>
    void run(benchmark::State& state, Project&& project, Floor&& floor)
    {
        for (auto _ : state) {
            state.PauseTiming();
            floor_.time(floor);
            state.ResumeTiming();
            project_.time(project);
        }
        report(state);
    }

    void report(benchmark::State& state) const
    {
        const double f = floor_.median();
        state.counters["floor_ratio"] = f > 0 ? project_.median() / f : 0;
        state.counters["floor_goal"] = goal_;
        state.counters["floor_ms"] = f * 1000;
        state.counters["project_ms"] = project_.median() * 1000;
    }

    Samples& project() { return project_; }
    Samples& floor() { return floor_; }

private:
    double goal_;
    Samples project_;
    Samples floor_;
};

}
