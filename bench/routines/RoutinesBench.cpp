// The money and number routines run once per field check and per line of the print-training and
// query windows; these measure them on typical and long inputs.
#include "quillmark/common/MGLOBALFUNCTION.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

using namespace quillmark;

// A fresh copy of the input is made on every pass, so each call starts from the same text whatever
// IsMoney does with its argument; the copy is timed along with the call.
void BM_IsMoney(benchmark::State& state)
{
    // Surrounding spaces, a currency sign and a minus sign make this a typical field entry rather
    // than bare digits.
    const QString input = QString::fromUtf8(" ￥-1234567.89 ");
    for (auto _ : state) {
        QString s = input;
        benchmark::DoNotOptimize(IsMoney(s));
    }
}
BENCHMARK(BM_IsMoney);

void BM_IsMoneyLongText(benchmark::State& state)
{
    // The length comes from the Arg list below: 8, 512 and 32767 characters, every one the digit
    // 1.
    const QString input(int(state.range(0)), u'1');
    for (auto _ : state) {
        QString s = input;
        benchmark::DoNotOptimize(IsMoney(s));
    }
}
// 32767 characters is the longest text the check looks at.
BENCHMARK(BM_IsMoneyLongText)->Arg(8)->Arg(512)->Arg(32767);

void BM_IsValidQuantity(benchmark::State& state)
{
    const QString input = QStringLiteral("1234.5678");
    for (auto _ : state) {
        QString s = input;
        benchmark::DoNotOptimize(IsValidQuantity(s));
    }
}
BENCHMARK(BM_IsValidQuantity);

void BM_MultiplyAmount(benchmark::State& state)
{
    // Both strings are built inside the loop, so building them is part of the measured time.
    for (auto _ : state) {
        QString quantity = QStringLiteral("3");
        QString price = QString::fromUtf8("￥2.55");
        benchmark::DoNotOptimize(MultiplyAmount(quantity, price));
    }
}
BENCHMARK(BM_MultiplyAmount);

void BM_AddAmounts(benchmark::State& state)
{
    for (auto _ : state) {
        QString a = QString::fromUtf8("￥12345.67");
        QString b = QStringLiteral("890.12");
        benchmark::DoNotOptimize(AddAmounts(a, b));
    }
}
BENCHMARK(BM_AddAmounts);

void BM_EndNumber(benchmark::State& state)
{
    for (auto _ : state) {
        QString start = QStringLiteral("00001234");
        QString count = QStringLiteral("250");
        benchmark::DoNotOptimize(EndNumber(start, count));
    }
}
BENCHMARK(BM_EndNumber);

void BM_PadLeftZeros(benchmark::State& state)
{
    const QString input = QStringLiteral("1234");
    // No copy here: the input is passed as it stands and the width is fixed at 8.
    for (auto _ : state)
        benchmark::DoNotOptimize(PadLeftZeros(input, 8));
}
BENCHMARK(BM_PadLeftZeros);

void BM_AmountToCapital(benchmark::State& state)
{
    const QString input = QString::fromUtf8("￥1234567890.12");
    for (auto _ : state) {
        QString s = input;
        benchmark::DoNotOptimize(AmountToCapital(s));
    }
}
BENCHMARK(BM_AmountToCapital);

void BM_AnsiByteLength(benchmark::State& state)
{
    // Chinese and ASCII characters are mixed so the length covers both kinds of character.
    const QString input = QString::fromUtf8("北京市海淀区某某科技有限公司 Beijing Co., Ltd.");
    for (auto _ : state)
        benchmark::DoNotOptimize(AnsiByteLength(input));
}
BENCHMARK(BM_AnsiByteLength);

} // namespace

// BENCHMARK_MAIN supplies main, which parses the benchmark flags and runs every benchmark
// registered above.
BENCHMARK_MAIN();
