// Attach and CalPage over a large grid: CalPage is the hot path of preview and printing. The grid
// is offered two ways: a synthetic host answering every name by a call (BM_AttachByName), and a
// FlexGrid filled with the same rows, read through its table model (BM_AttachFlexGrid).
#include "bench/support/QtBenchMain.h"
#include "SyntheticGrid.h"
#include "pagecraft/PaperDefaults.h"
#include "pagecraft/Report.h"
#include "platform/widgets/FlexGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

void attach(pagecraft::Report& report, QObject& grid)
{
    report.SetPrinter(11906, 16838, pagecraft::Portrait);
    if (!report.AttachFlexGrid(&grid))
        throw std::runtime_error("attach failed");
    auto number = report.Content()->GetColText(bench::SyntheticGrid::NumberColumn + 1);
    number->fieldtype = pagecraft::tyNumeric;
    number->usesperator = true;
    number->decimalnumber = 2;
}

// Times the attach alone; the report is made and freed outside the timing.
void timeAttach(benchmark::State& state, QObject& grid)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto report = std::make_unique<pagecraft::Report>();
        state.ResumeTiming();
        attach(*report, grid);
        benchmark::DoNotOptimize(report->Content()->rows());
        state.PauseTiming();
        report.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AttachByName(benchmark::State& state)
{
    bench::SyntheticGrid grid(int(state.range(0)));
    timeAttach(state, grid);
}

// A FlexGrid holding the synthetic grid's rows, widths, alignments, heights and merge column.
std::unique_ptr<FlexGrid> filledFlexGrid(int dataRows)
{
    const bench::SyntheticGrid source(dataRows);
    auto grid = std::make_unique<FlexGrid>();
    grid->setCols(source.cols());
    grid->setRows(source.rows());
    grid->setFixedRows(source.fixedRows());
    for (int c = 0; c < source.cols(); ++c) {
        grid->setColWidth(c, source.ColWidth(c));
        grid->setColAlignment(c, source.ColAlignment(c));
        grid->setColAlignmentHeader(0, c, source.ColAlignmentHeader(0, c));
        grid->setMergeCol(c, source.MergeCol(c));
    }
    for (int r = 0; r < source.rows(); ++r) {
        grid->setRowheight(r, source.RowHeight(r));
        for (int c = 0; c < source.cols(); ++c)
            grid->setTextMatrix(r, c, source.TextMatrix(r, c));
    }
    return grid;
}

std::map<int, std::unique_ptr<FlexGrid>>& flexGrids()
{
    static std::map<int, std::unique_ptr<FlexGrid>> grids;
    return grids;
}

FlexGrid& flexGrid(int dataRows)
{
    auto& grid = flexGrids()[dataRows];
    if (!grid)
        grid = filledFlexGrid(dataRows);
    return *grid;
}

void BM_AttachFlexGrid(benchmark::State& state)
{
    timeAttach(state, flexGrid(int(state.range(0))));
}

// CalPage on the rows the FlexGrid attach gives, for the attach to be set against.
void BM_CalPageFlexGrid(benchmark::State& state)
{
    pagecraft::Report report;
    attach(report, flexGrid(int(state.range(0))));
    for (auto _ : state) {
        if (!report.CalPage())
            state.SkipWithError("CalPage failed");
        benchmark::DoNotOptimize(report.pages());
    }
    state.counters["pages"] = report.pages();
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

BENCHMARK(BM_AttachByName)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Each repetition is reported: the first attach of a size also pays for the kernel handing the
// process fresh memory for the report's cells.
BENCHMARK(BM_AttachFlexGrid)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_CalPageFlexGrid)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AttachFlexGrid)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_CalPage)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CalPage)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The grids go while the application still runs.
    return bench_support::runQtBenchmarks(argc, argv, {[] { pagecraft::setPaperDefaultsSource([] { return pagecraft::PaperDefaults{true, 11906, 16838, pagecraft::Portrait}; }); }, [] { flexGrids().clear(); }});
}
