// Attach and CalPage over a large grid: CalPage is the hot path of preview and printing.
#include "SyntheticGrid.h"
#include "pagecraft/PaperDefaults.h"
#include "pagecraft/Report.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void attach(pagecraft::Report& report, bench::SyntheticGrid& grid)
{
    report.SetPrinter(11906, 16838, pagecraft::Portrait);
    if (!report.AttachFlexGrid(&grid))
        throw std::runtime_error("attach failed");
    auto number = report.Content()->GetColText(bench::SyntheticGrid::NumberColumn + 1);
    number->fieldtype = pagecraft::tyNumeric;
    number->usesperator = true;
    number->decimalnumber = 2;
}

void BM_Attach(benchmark::State& state)
{
    bench::SyntheticGrid grid(int(state.range(0)));
    for (auto _ : state) {
        pagecraft::Report report;
        attach(report, grid);
        benchmark::DoNotOptimize(report.Content()->rows());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CalPage(benchmark::State& state)
{
    bench::SyntheticGrid grid(int(state.range(0)));
    pagecraft::Report report;
    attach(report, grid);
    for (auto _ : state) {
        if (!report.CalPage())
            state.SkipWithError("CalPage failed");
        benchmark::DoNotOptimize(report.pages());
    }
    state.counters["pages"] = report.pages();
    state.counters["cutpages"] = report.cutpages();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_Attach)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CalPage)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CalPage)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pagecraft::setPaperDefaultsSource([] { return pagecraft::PaperDefaults{true, 11906, 16838, pagecraft::Portrait}; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
