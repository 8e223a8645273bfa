#include "core/typed_numbers.h"

#include <benchmark/benchmark.h>

// A pasted amount with many group separators: the time grows with the length alone.
static void BM_MoneyParseGroupedText(benchmark::State& state)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Zeros never overflow, so the whole text is read.
    const QString text = QStringLiteral("0") + QStringLiteral(",000").repeated(state.range(0)) + QStringLiteral(".5");
    for (auto _ : state)
        benchmark::DoNotOptimize(gavelry::core::typed_amount(text, us));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MoneyParseGroupedText)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity();

BENCHMARK_MAIN();
