// The value box's text to a number, for the kinds of text a user types.
#include "ValueConversion.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>

using namespace Commands;

namespace {

const std::array<const char *, 7> Texts = {"0", "200", "-2147483648", "$ff", "0xFFFFFFFF", "  +7", "abc"};

void BM_StrToInt(benchmark::State &state)
{
    const QString text = QString::fromLatin1(Texts.at(size_t(state.range(0))));
    state.SetLabel(Texts.at(size_t(state.range(0))));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(StrToInt(text));
        } catch (const EConvertError &e) {
            benchmark::DoNotOptimize(&e); // a rejected text costs its exception and message
        }
    }
}
BENCHMARK(BM_StrToInt)->DenseRange(0, int(Texts.size()) - 1);

} // namespace
