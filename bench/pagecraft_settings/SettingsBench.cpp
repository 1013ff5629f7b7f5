// The settings window and the image export dialog on the synthetic grid (A4, 2 cut pages):
// opening the window and entering 表体设置 on 10,000 and 100,000 rows; 取消 on 100,000 rows beside
// one CalPage, alone and with a progress bar following it; and the image dialog writing ten page parts beside one Export2Jpg of the same parts.
#include "bench/support/QtBenchMain.h"
#include "../pagecraft/SyntheticGrid.h"
#include "pagecraft/PainterTarget.h"
#include "pagecraft/Report.h"
#include "pagecraft/windows/frmExport2Jpg.h"
#include "pagecraft/windows/LayoutSnapshot.h"
#include "pagecraft/windows/flatProgressBar.h"
#include "pagecraft/windows/frmSet.h"
#include "platform/services/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr float A4Width = 11906;
constexpr float A4Height = 16838;

// Messages are answered at once, so the dialogs never wait for a person.
class SilentMessages final : public services::MessageService
{
public:
    services::MessageAnswer show(QWidget*, const QString&, const QString&, services::MessageIcon,
                                 services::MessageButtons) override
    {
        return services::MessageAnswer::Ok;
    }
};

struct Laid
{
    explicit Laid(int rows) : grid(rows)
    {
        report.SetPrinter(A4Width, A4Height, pagecraft::Portrait);
        report.AttachFlexGrid(&grid);
        report.CalPage();
    }
    bench::SyntheticGrid grid;
    pagecraft::Report report;
};

Laid& laidOut(int rows)
{
    static std::map<int, std::unique_ptr<Laid>> reports;
    auto& laid = reports[rows];
    if (!laid)
        laid = std::make_unique<Laid>(rows);
    return *laid;
}

void chooseTab(pagecraft::frmSet& window, int index)
{
    emit window.findChild<QTabBar*>("tabBK")->tabBarClicked(index);
}

void BM_OpenSettings(benchmark::State& state)
{
    Laid& laid = laidOut(int(state.range(0)));
    for (auto _ : state) {
        pagecraft::frmSet window(&laid.report);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.pageChanged());
        window.hide();
    }
}

void BM_EnterContentTab(benchmark::State& state)
{
    Laid& laid = laidOut(int(state.range(0)));
    pagecraft::frmSet window(&laid.report);
    window.show();
    for (auto _ : state) {
        chooseTab(window, 3);
        QApplication::processEvents();
        chooseTab(window, 0);
    }
    window.hide();
}

void BM_Cancel(benchmark::State& state)
{
    Laid& laid = laidOut(100000);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<pagecraft::frmSet>(&laid.report);
        window->show();
        state.ResumeTiming();
        window->reject();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_CalPage(benchmark::State& state)
{
    Laid& laid = laidOut(100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(laid.report.CalPage());
}

// CalPage as the windows run it: a shown progress bar takes every InitProgress.
void BM_CalPage_WithProgress(benchmark::State& state)
{
    Laid& laid = laidOut(100000);
    pagecraft::flatProgressBar bar;
    bar.show();
    const auto connection = QObject::connect(&laid.report, &pagecraft::Report::InitProgress, &bar,
                                             &pagecraft::flatProgressBar::setValue);
    for (auto _ : state)
        benchmark::DoNotOptimize(laid.report.CalPage());
    QObject::disconnect(connection);
}

// Putting the kept layout back and CalPage, without the window.
void BM_RestoreThenCalPage(benchmark::State& state)
{
    Laid& laid = laidOut(100000);
    const pagecraft::LayoutSnapshot kept(laid.report);
    for (auto _ : state) {
        kept.restore(laid.report);
        benchmark::DoNotOptimize(laid.report.CalPage());
    }
}

// Ten page parts: pages 1 to 5, both cut pages, at 100 %.
constexpr int LastPage = 5;

void BM_ExportDialog(benchmark::State& state)
{
    Laid& laid = laidOut(10000);
    SilentMessages messages;
    services::MessageService::install(&messages);
    QTemporaryDir out;
    pagecraft::frmExport2Jpg dialog(&laid.report);
    dialog.show();
    dialog.findChild<QLineEdit*>("txtPath")->setText(out.path());
    dialog.findChild<QComboBox*>("cmbPageTo")->setEditText(QString::number(LastPage));
    for (auto _ : state)
        dialog.findChild<QPushButton*>("cmdExport")->click();
    services::MessageService::install(nullptr);
}

void BM_ExportStraight(benchmark::State& state)
{
    Laid& laid = laidOut(10000);
    QTemporaryDir out;
    QWidget pic;
    for (auto _ : state)
        benchmark::DoNotOptimize(laid.report.Export2Jpg(out.path(), &pic, 1, 1, LastPage, 2, 1.0f));
}

// The same parts, one Export2Jpg call per part as the dialog makes them.
void BM_ExportStraightPerPart(benchmark::State& state)
{
    Laid& laid = laidOut(10000);
    QTemporaryDir out;
    QWidget pic;
    for (auto _ : state)
        for (int page = 1; page <= LastPage; ++page)
            for (int cutpage = 1; cutpage <= 2; ++cutpage)
                benchmark::DoNotOptimize(laid.report.Export2Jpg(out.path(), &pic, page, cutpage, page, cutpage, 1.0f));
}

BENCHMARK(BM_OpenSettings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterContentTab)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cancel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreThenCalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalPage_WithProgress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportStraight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportStraightPerPart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench_support::runQtBenchmarks(argc, argv, {[] { pagecraft::PainterTarget::installFontSubstitutions(); }, {}});
}
