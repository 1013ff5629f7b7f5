// The preview window on reports of 10, 1,000 and 10,000 pages: moving the view (End, Home, one page
// height down) and a zoom change, beside drawing the same part images with PrintIt alone (the
// floor); the layout with the progress bar following it beside the layout alone; and what the
// window keeps in part images on a 2000 x 2000 mm page at 200 % beside an A4 report.
#include "bench/support/QtBenchMain.h"
#include "../pagecraft/SyntheticGrid.h"
#include "pagecraft/PainterTarget.h"
#include "pagecraft/Report.h"
#include "pagecraft/windows/PageArea.h"
#include "pagecraft/windows/flatProgressBar.h"
#include "pagecraft/windows/frmPreview.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr float A4Width = 11906;
constexpr float A4Height = 16838;
constexpr QSize WindowSize(900, 640);
// The synthetic grid gives 2 cut pages and 5,556 pages per 100,000 rows on A4.
int rowsFor(int pages) { return int(pages * 100000.0 / 5556.0); }

struct Preview
{
    explicit Preview(int rows, float width = A4Width, float height = A4Height) : grid(rows)
    {
        report.SetPrinter(width, height, pagecraft::Portrait);
        report.AttachFlexGrid(&grid);
        window = std::make_unique<pagecraft::frmPreview>(&report);
        window->resize(WindowSize);
        window->show();
    }
    void key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window->focusWidget(), &press);
    }
    double pageHeightUnits() const { return (double(report.height()) * window->zoom() + 100) / 10; }

    bench::SyntheticGrid grid;
    pagecraft::Report report;
    std::unique_ptr<pagecraft::frmPreview> window;
};

// The previews by page count, made once; their windows must go before the application does.
std::map<int, std::unique_ptr<Preview>>& previews()
{
    static std::map<int, std::unique_ptr<Preview>> made;
    return made;
}

Preview& previewOf(int pages)
{
    auto& preview = previews()[pages];
    if (!preview)
        preview = std::make_unique<Preview>(rowsFor(pages));
    return *preview;
}

// The three view moves of one iteration: End, Home, one page height down.
void moveView(Preview& p)
{
    p.key(Qt::Key_End);
    p.key(Qt::Key_Home);
    p.window->VS().setValue(p.pageHeightUnits());
}

struct PartImage
{
    int part;
    QRect region;
};

// The part images the window draws for each position of moveView.
std::vector<std::vector<PartImage>> imagesOfMoves(Preview& p)
{
    std::vector<std::vector<PartImage>> moves;
    auto record = [&] {
        std::vector<PartImage> images;
        for (int part : p.window->pageArea()->partsWithImages())
            images.push_back({part, p.window->pageArea()->imageRegion(part)});
        moves.push_back(images);
    };
    moveView(p); // the state every iteration starts from
    p.key(Qt::Key_End);
    record();
    p.key(Qt::Key_Home);
    record();
    p.window->VS().setValue(p.pageHeightUnits());
    record();
    return moves;
}

void drawPartImage(pagecraft::Report& report, int part, const QRect& region, float zoom, double ppt)
{
    QImage image(region.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-region.topLeft());
    pagecraft::PainterTarget target(painter, ppt);
    const int cutpages = report.cutpages();
    report.PrintIt(target, (part - 1) / cutpages + 1, (part - 1) % cutpages + 1, zoom);
}

// Every benchmark starts at the top at 100 %.
Preview& startOf(int pages)
{
    Preview& p = previewOf(pages);
    p.window->findChild<QAction*>("r100")->trigger();
    p.key(Qt::Key_Home);
    return p;
}

void BM_MoveView(benchmark::State& state)
{
    Preview& p = startOf(int(state.range(0)));
    moveView(p);
    for (auto _ : state)
        moveView(p);
    state.counters["pages"] = p.report.pages();
}

void BM_MoveView_Floor(benchmark::State& state)
{
    Preview& p = startOf(int(state.range(0)));
    const auto moves = imagesOfMoves(p);
    const double ppt = 1 / p.window->twipsPerPixel();
    for (auto _ : state) {
        for (const auto& images : moves)
            for (const PartImage& image : images)
                drawPartImage(p.report, image.part, image.region, p.window->zoom(), ppt);
    }
}

void BM_Zoom(benchmark::State& state)
{
    Preview& p = startOf(int(state.range(0)));
    QAction* zoom75 = p.window->findChild<QAction*>("r75");
    QAction* zoom100 = p.window->findChild<QAction*>("r100");
    bool small = false;
    for (auto _ : state) {
        small = !small;
        (small ? zoom75 : zoom100)->trigger();
    }
    zoom100->trigger();
}

void BM_Zoom_Floor(benchmark::State& state)
{
    Preview& p = startOf(int(state.range(0)));
    QAction* zoom75 = p.window->findChild<QAction*>("r75");
    QAction* zoom100 = p.window->findChild<QAction*>("r100");
    std::vector<PartImage> at75;
    std::vector<PartImage> at100;
    zoom75->trigger();
    for (int part : p.window->pageArea()->partsWithImages())
        at75.push_back({part, p.window->pageArea()->imageRegion(part)});
    zoom100->trigger();
    for (int part : p.window->pageArea()->partsWithImages())
        at100.push_back({part, p.window->pageArea()->imageRegion(part)});
    const double ppt = 1 / p.window->twipsPerPixel();
    bool small = false;
    for (auto _ : state) {
        small = !small;
        for (const PartImage& image : small ? at75 : at100)
            drawPartImage(p.report, image.part, image.region, small ? 0.75f : 1.0f, ppt);
    }
}

struct Layout
{
    Layout() : grid(100000) { report.SetPrinter(A4Width, A4Height, pagecraft::Portrait); report.AttachFlexGrid(&grid); }
    bench::SyntheticGrid grid;
    pagecraft::Report report;
};

// One report for both layout benchmarks, so they compute the same pages in the same memory.
Layout& layoutReport()
{
    static Layout layout;
    return layout;
}

void BM_CalPage(benchmark::State& state)
{
    Layout& layout = layoutReport();
    for (auto _ : state)
        layout.report.CalPage();
}

void BM_CalPage_WithProgress(benchmark::State& state)
{
    Layout& layout = layoutReport();
    QWidget window;
    window.resize(300, 60);
    auto* prg = new pagecraft::flatProgressBar(&window);
    prg->setGeometry(2, 3, 133, 13);
    prg->setBorderStyle(0);
    prg->setForeColor(0x000080);
    prg->setFont(QFont(QStringLiteral("宋体"), 9));
    window.show();
    QObject::connect(&layout.report, &pagecraft::Report::InitProgress, prg, &pagecraft::flatProgressBar::setValue);
    for (auto _ : state)
        layout.report.CalPage();
    QObject::disconnect(&layout.report, nullptr, prg, nullptr);
}

// Opens the page at 200 %, scrolls to the end and back; counts the bytes of the part images and
// the process's peak resident memory (run one of these per process to compare peaks).
void peakOf(benchmark::State& state, float width, float height)
{
    for (auto _ : state) {
        Preview p(200, width, height);
        p.window->findChild<QAction*>("r200")->trigger();
        qint64 most = p.window->pageArea()->imageBytes();
        for (int key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Right}) {
            p.key(key);
            most = std::max(most, p.window->pageArea()->imageBytes());
        }
        state.counters["image_MB"] = double(most) / (1 << 20);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_RSS_MB"] = double(usage.ru_maxrss) / 1024;
}

void BM_PeakMemory_A4(benchmark::State& state) { peakOf(state, A4Width, A4Height); }
void BM_PeakMemory_2000mm(benchmark::State& state) { peakOf(state, 113386, 113386); }

BENCHMARK(BM_MoveView)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveView_Floor)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoom)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoom_Floor)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalPage_WithProgress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_A4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakMemory_2000mm)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench_support::runQtBenchmarks(argc, argv, {[] { pagecraft::PainterTarget::installFontSubstitutions(); },
                                                       [] { previews().clear(); }});
}
