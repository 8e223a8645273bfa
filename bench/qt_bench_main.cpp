// The main of the benchmarks that need a QApplication (widgets, the event
// loop of the fake eBay server's client), offscreen unless a display is asked for.
#include "bench_floor.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return gavelry::bench::run_benchmarks();
}
