#pragma once
// The main of a report benchmark program: a QApplication (offscreen unless a platform was chosen),
// the Windows font names installed, and a hook that frees what must go while the application
// still runs.
#include "pagecraft/PainterTarget.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench_support {

inline int runQtBenchmarks(int argc, char** argv, const std::function<void()>& beforeQuit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pagecraft::PainterTarget::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit)
        beforeQuit();
    return 0;
}

} // namespace bench_support
