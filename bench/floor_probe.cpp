// A benchmark program with one floor that holds and one that fails, for
// check_floor_exit.py: a failed floor must fail the run in every output format.
#include "bench_floor.h"

#include <benchmark/benchmark.h>

namespace {

int sum_to(int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(sum += i);
    return sum;
}

void BM_FloorHolds(benchmark::State& state)
{
    gavelry::bench::FloorRun run(2.0);
    run.run(state, [] { sum_to(1000); }, [] { sum_to(1000); });
}
BENCHMARK(BM_FloorHolds)->Iterations(3);

// As the real benchmarks end a row whose floor read other rows than the program.
void BM_FloorFails(benchmark::State& state)
{
    for (auto _ : state) {
        state.SkipWithError("the floor counted 9 rows, the program 10");
        return;
    }
}
BENCHMARK(BM_FloorFails)->Iterations(1);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return gavelry::bench::run_benchmarks();
}
