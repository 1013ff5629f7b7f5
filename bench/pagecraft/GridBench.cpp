// Filling and freeing a host grid of 100,000 x 8 cells: the FlexGrid (its own table model shown by
// a table view) beside a QStandardItemModel of the same cells, without a view.
// Counters: peak_MB is the rise of the resident set's high-water mark over the run of one
// iteration (fill and free), held_MB the heap still in use once the grid is filled (mallinfo2).
// Run each benchmark in a process of its own (--benchmark_filter) for the peak figures: memory a
// former benchmark freed and the allocator kept lowers the rise of the next one.
#include "bench/support/QtBenchMain.h"
#include "platform/widgets/FlexGrid.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 8;

QString cellText(int row, int col)
{
    return QString::number(qint64(row) * 1000 + col);
}

// Kilobytes of a "Vm..." line of /proc/self/status.
double statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// Resets the resident set's high-water mark to the current size (Linux).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double heapBytes()
{
    return double(mallinfo2().uordblks);
}

struct Memory
{
    double peakMb = 0;
    double heldMb = 0;
};

// Runs fill (which returns the filled grid) and frees the grid, measuring memory on the way.
template <typename Fill>
Memory fillAndFree(Fill fill)
{
    malloc_trim(0);
    const double rssBefore = statusKilobytes("VmRSS:");
    const double heapBefore = heapBytes();
    resetPeak();
    Memory memory;
    {
        auto grid = fill();
        memory.heldMb = (heapBytes() - heapBefore) / (1024 * 1024);
        benchmark::DoNotOptimize(grid);
    }
    memory.peakMb = (statusKilobytes("VmHWM:") - rssBefore) / 1024;
    return memory;
}

void report(benchmark::State& state, const Memory& memory)
{
    state.counters["peak_MB"] = memory.peakMb;
    state.counters["held_MB"] = memory.heldMb;
    state.counters["cells"] = double(Rows) * Columns;
}

void BM_FillAndFree_FlexGrid(benchmark::State& state)
{
    Memory memory;
    for (auto _ : state) {
        memory = fillAndFree([] {
            auto grid = std::make_unique<FlexGrid>();
            grid->setCols(Columns);
            grid->setRows(Rows + 1);
            for (int r = 0; r <= Rows; ++r)
                for (int c = 0; c < Columns; ++c)
                    grid->setTextMatrix(r, c, cellText(r, c));
            QCoreApplication::processEvents(); // the view hears of the changes
            return grid;
        });
    }
    report(state, memory);
}

std::unique_ptr<QStandardItemModel> standardModel()
{
    auto model = std::make_unique<QStandardItemModel>(Rows + 1, Columns);
    for (int r = 0; r <= Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            model->setItem(r, c, new QStandardItem(cellText(r, c)));
    return model;
}

void BM_FillAndFree_StandardItemModel(benchmark::State& state)
{
    Memory memory;
    for (auto _ : state)
        memory = fillAndFree(standardModel);
    report(state, memory);
}

} // namespace

BENCHMARK(BM_FillAndFree_FlexGrid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FillAndFree_StandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return bench_support::runQtBenchmarks(argc, argv); }
