// Reports of 10,000 and 100,000 rows x 8 columns printed whole to a PDF file, and 200 page parts of
// the 10,000-row report exported as JPEG files, each beside the same texts and lines drawn straight
// with QPainter (the floor). The print job goes through the printer seam to a QPrinter writing a PDF
// file, the format the spooler receives; the spooler itself is left out.
#include "bench/support/QtBenchMain.h"
#include "pagecraft/PainterTarget.h"
#include "pagecraft/RecordingTarget.h"
#include "pagecraft/Report.h"
#include "platform/files/SafeWrite.h"
#include "platform/printer/PrinterService.h"
#include "platform/widgets/FlexGrid.h"

#include <QApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int Columns = 8;
constexpr int ImageRows = 10000;
constexpr int ImagePages = 100; // x 2 cut pages = 200 page parts

QTemporaryDir& outputDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString pdfPath(const QString& name) { return outputDir().filePath(name + QStringLiteral(".pdf")); }

void openPdf(QPrinter& printer, const QString& path, const QPageLayout& layout)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setFullPage(true);
    printer.setPageLayout(layout);
}

QPageLayout a4Layout()
{
    return QPageLayout(printer::pageSizeFromTwips({11906, 16838}), QPageLayout::Portrait, QMarginsF());
}

// Print jobs that write PDF files.
class PdfFilePrinters final : public printer::PrinterService
{
public:
    QStringList printerNames() const override { return {QStringLiteral("PDF file")}; }
    QString defaultPrinterName() const override { return QStringLiteral("PDF file"); }
    std::optional<QSizeF> paperTwips(const QString&, QPageLayout::Orientation) const override
    {
        return QSizeF(11906, 16838);
    }
    std::unique_ptr<printer::PrintJob> startJob(const printer::JobSetup& setup) override
    {
        return std::make_unique<Job>(setup);
    }

private:
    class Job final : public printer::PrintJob
    {
    public:
        explicit Job(const printer::JobSetup& setup) : m_printer(QPrinter::HighResolution)
        {
            openPdf(m_printer, pdfPath(QStringLiteral("report")),
                    QPageLayout(*setup.paper, setup.orientation, QMarginsF()));
            m_painter.begin(&m_printer);
        }
        QPainter& painter() override { return m_painter; }
        double unitsPerTwip() const override { return m_printer.resolution() / 1440.0; }
        bool newPage() override { return m_printer.newPage(); }
        bool finish() override { return m_painter.end(); }
        void abort() override { m_painter.end(); }

    private:
        QPrinter m_printer;
        QPainter m_painter;
    };
};

struct Fixture
{
    explicit Fixture(int rows)
    {
        grid.setCols(Columns);
        grid.setRows(rows + 1);
        grid.setFixedRows(1);
        for (int c = 0; c < Columns; ++c) {
            grid.setColWidth(c, 2200);
            grid.setTextMatrix(0, c, QStringLiteral("列%1").arg(c + 1));
            for (int r = 1; r <= rows; ++r)
                grid.setTextMatrix(r, c, c == 3 ? QStringLiteral("第%1行的说明文字").arg(r)
                                                : QString::number(r * 37 + c * 1.25, 'f', 2));
        }
        report.AttachFlexGrid(&grid);
        report.SetPrinter(11906, 16838, pagecraft::Portrait);
        auto title = std::make_shared<pagecraft::clsText>();
        title->stringX = QStringLiteral("Page &P of &S, part &C of &A");
        report.Title()->AddText(QStringLiteral("t"), title);
        report.CalPage();
        // The floor draws exactly what the report draws: record every part once.
        for (int page = 1; page <= report.pages(); ++page) {
            for (int cutpage = 1; cutpage <= report.cutpages(); ++cutpage) {
                parts.emplace_back();
                report.PrintIt(parts.back(), page, cutpage, 1.0f);
            }
        }
    }

    FlexGrid grid;
    pagecraft::Report report;
    std::vector<pagecraft::RecordingTarget> parts;
};

std::map<int, std::unique_ptr<Fixture>>& fixtures()
{
    static std::map<int, std::unique_ptr<Fixture>> all;
    return all;
}

Fixture& fixture(int rows)
{
    auto& f = fixtures()[rows];
    if (!f)
        f = std::make_unique<Fixture>(rows);
    return *f;
}

// The floor: the recorded texts and lines of one part drawn with plain QPainter calls, the font set
// only when its size changes.
void drawStraight(QPainter& painter, const pagecraft::RecordingTarget& part, double unitsPerTwip)
{
    QPen pen(Qt::black);
    pen.setWidthF(15 * unitsPerTwip);
    painter.setPen(pen);
    for (const auto& line : part.lines())
        painter.drawLine(QPointF(line.x1, line.y1) * unitsPerTwip, QPointF(line.x2, line.y2) * unitsPerTwip);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    double ascent = 0;
    for (const auto& text : part.texts()) {
        const int pixels = qMax(1, qRound(text.fontSize * 20 * unitsPerTwip));
        if (font.pixelSize() != pixels) {
            font.setPixelSize(pixels);
            painter.setFont(font);
            ascent = painter.fontMetrics().ascent();
        }
        painter.drawText(QPointF(text.x, text.y) * unitsPerTwip + QPointF(0, ascent), text.text);
    }
}

// Every page of the report printed to one PDF file.
bool printReport(Fixture& f)
{
    return f.report.Export2Prn(1, 1, f.report.pages(), f.report.cutpages(), QStringLiteral("PDF file"));
}

// The same texts and lines drawn straight into one PDF file.
void printFloor(const Fixture& f)
{
    QPrinter printer(QPrinter::HighResolution);
    openPdf(printer, pdfPath(QStringLiteral("floor")), a4Layout());
    QPainter painter(&printer);
    const double unitsPerTwip = printer.resolution() / 1440.0;
    for (size_t i = 0; i < f.parts.size(); ++i) {
        if (i > 0)
            printer.newPage();
        drawStraight(painter, f.parts[i], unitsPerTwip);
    }
}

void BM_PrintToPdf_Report(benchmark::State& state)
{
    auto& f = fixture(int(state.range(0)));
    PdfFilePrinters printers;
    printer::PrinterService::install(&printers);
    for (auto _ : state) {
        if (!printReport(f))
            state.SkipWithError("printing failed");
    }
    printer::PrinterService::install(nullptr);
    state.counters["parts"] = double(f.parts.size());
}

void BM_PrintToPdf_Floor(benchmark::State& state)
{
    auto& f = fixture(int(state.range(0)));
    for (auto _ : state)
        printFloor(f);
    state.counters["parts"] = double(f.parts.size());
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The report and the floor in turns, so that both meet the same load on a shared machine: the
// quickest of each (thread CPU time, which a busy machine disturbs least) and their ratio.
void BM_PrintToPdf_ReportOverFloor(benchmark::State& state)
{
    auto& f = fixture(int(state.range(0)));
    PdfFilePrinters printers;
    printer::PrinterService::install(&printers);
    double floorMs = 1e300;
    double reportMs = 1e300;
    for (auto _ : state) {
        double start = threadCpuMs();
        printFloor(f);
        floorMs = std::min(floorMs, threadCpuMs() - start);
        start = threadCpuMs();
        if (!printReport(f))
            state.SkipWithError("printing failed");
        reportMs = std::min(reportMs, threadCpuMs() - start);
    }
    printer::PrinterService::install(nullptr);
    state.counters["floor_ms"] = floorMs;
    state.counters["report_ms"] = reportMs;
    state.counters["ratio"] = reportMs / floorMs;
}

void BM_ExportJpeg_Report(benchmark::State& state)
{
    auto& f = fixture(ImageRows);
    QWidget pictureBox;
    const QString folder = outputDir().filePath(QStringLiteral("report-jpeg"));
    QDir().mkpath(folder);
    for (auto _ : state) {
        if (!f.report.Export2Jpg(folder, &pictureBox, 1, 1, ImagePages, f.report.cutpages(), 1.0f))
            state.SkipWithError("export failed");
    }
    state.counters["parts"] = double(ImagePages * f.report.cutpages());
}

// The floor for JPEG files, written straight (plainFile) or, as the library writes every file,
// through files::SafeWrite, which replaces the file only once it is complete.
void exportJpegFloor(benchmark::State& state, bool atomic)
{
    auto& f = fixture(ImageRows);
    const size_t parts = size_t(ImagePages * f.report.cutpages());
    const QString folder = outputDir().filePath(atomic ? QStringLiteral("floor-atomic") : QStringLiteral("floor-jpeg"));
    QDir().mkpath(folder);
    const double unitsPerTwip = 96 / 1440.0;
    const QSize size(qRound(11906 * unitsPerTwip), qRound(16838 * unitsPerTwip));
    for (auto _ : state) {
        for (size_t i = 0; i < parts; ++i) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                drawStraight(painter, f.parts[i], unitsPerTwip);
            }
            const QString name = QStringLiteral("%1.jpg").arg(i);
            std::optional<files::SafeWrite> file;
            if (atomic)
                file.emplace(folder, name);
            QImageWriter writer(atomic ? file->device() : nullptr, "jpeg");
            if (!atomic)
                writer.setFileName(files::joinedPath(folder, name));
            writer.setQuality(100);
            writer.write(image);
            if (atomic)
                file->commit();
        }
    }
    state.counters["parts"] = double(parts);
}

void BM_ExportJpeg_Floor(benchmark::State& state) { exportJpegFloor(state, false); }
void BM_ExportJpeg_FloorAtomic(benchmark::State& state) { exportJpegFloor(state, true); }

// The report's own work without drawing: every part laid out onto a recorder.
void BM_ModelOnly(benchmark::State& state)
{
    auto& f = fixture(int(state.range(0)));
    for (auto _ : state) {
        for (int page = 1; page <= f.report.pages(); ++page)
            for (int cutpage = 1; cutpage <= f.report.cutpages(); ++cutpage) {
                pagecraft::RecordingTarget t;
                f.report.PrintIt(t, page, cutpage, 1.0f);
            }
    }
}
BENCHMARK(BM_ModelOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintToPdf_Floor)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintToPdf_Report)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintToPdf_Floor)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrintToPdf_Report)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrintToPdf_ReportOverFloor)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_PrintToPdf_ReportOverFloor)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportJpeg_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportJpeg_FloorAtomic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportJpeg_Report)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The grids go while the application still runs.
    return bench_support::runQtBenchmarks(argc, argv, {[] { pagecraft::PainterTarget::installFontSubstitutions(); }, [] { fixtures().clear(); }});
}
