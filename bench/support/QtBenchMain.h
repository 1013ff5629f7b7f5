#pragma once
// The main of a benchmark program that needs a QApplication (offscreen unless a platform was
// chosen): hooks run once the application stands and after the benchmarks, while it still runs,
// to free what must go before it.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench_support {

struct QtBenchHooks
{
    std::function<void()> afterStart;
    std::function<void()> beforeQuit;
};

inline int runQtBenchmarks(int argc, char** argv, const QtBenchHooks& hooks = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (hooks.afterStart)
        hooks.afterStart();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (hooks.beforeQuit)
        hooks.beforeQuit();
    return 0;
}

} // namespace bench_support
