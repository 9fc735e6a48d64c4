// Formatting one command line, short and longest.
#include "CommandLine.h"

#include <benchmark/benchmark.h>

using namespace Commands;

namespace {

void BM_FormatCommandLine(benchmark::State &state)
{
    const int32_t address = int32_t(state.range(0));
    const int32_t value = int32_t(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatCommandLine(address, 'P', value));
    state.SetLabel(FormatCommandLine(address, 'P', value).trimmed().toStdString());
}
BENCHMARK(BM_FormatCommandLine)->Args({16, 0})->Args({-1, -1});

} // namespace
