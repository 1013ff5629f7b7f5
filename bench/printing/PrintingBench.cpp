// The practice invoice through the real spooler: PrintServiceInvoice of a full four-row record
// until the spooler has the document, beside the floor, the very same texts drawn straight with
// QPainter on a QPrinter of the same printer and paper. Run it with the spooler of
// tests/support/services.sh (QM_TEST_PRINTER names its queue):
//   source tests/support/services.sh && build/bench/bin/bench_printing
#include "platform/printer/PrinterService.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/WindowsFonts.h"
#include "quillmark/printing/mPrint.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// What the layout drew: each text with its font and the point it was drawn at, in device units.
struct DrawnText
{
    QPointF at;
    QString text;
    QFont font;
};

// A paint device at the printer's resolution that keeps every text drawn on it.
class RecordingDevice final : public QPaintDevice
{
public:
    // The given resolution answers every DPI metric, so a painter treats this device as a printer
    // of that resolution.
    explicit RecordingDevice(int dpi) : m_dpi(dpi) {}
    // Returns a copy of the texts collected so far; texts from every job drawn on this device pile
    // up in one list.
    QList<DrawnText> texts() const { return m_engine.texts; }
    // paintEngine() is const, which is why the engine member is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        // The page is 10 by 4 inches at any resolution: at 600 dpi that is 6000 by 2400 device
        // units, and 254 mm is exactly 10 inches.
        case PdmWidth: return 10 * m_dpi;
        case PdmHeight: return 4 * m_dpi;
        case PdmWidthMM: return 254;
        case PdmHeightMM: return 102;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        // Any metric not listed answers 0.
        return 0;
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        // Claiming every feature keeps QPainter from emulating any of them on this engine.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Only the font is kept from each state change, so each recorded text carries the font in
        // force when it was drawn.
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyFont)
                font = state.font();
        }
        // Pixmaps are dropped; the floor redraws text only.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override { texts.append({at, item.text(), font}); }
        Type type() const override { return QPaintEngine::User; }

        QFont font;
        QList<DrawnText> texts;
    };
    int m_dpi;
    mutable Engine m_engine;
};

// Records the layout's texts once, through a printer service whose job draws on the recording device.
class RecordingPrinters final : public printer::PrinterService
{
public:
    RecordingPrinters(const QString& name, int dpi) : m_name(name), m_device(dpi) {}
    QStringList printerNames() const override { return {m_name}; }
    QString defaultPrinterName() const override { return m_name; }
    // The same paper size, in twips, is answered for every printer name and orientation.
    std::optional<QSizeF> paperTwips(const QString&, QPageLayout::Orientation) const override { return QSizeF(11906, 16838); }
    // Every job draws on the one recording device, so the texts of successive jobs are appended to
    // the same list.
    std::unique_ptr<printer::PrintJob> startJob(const printer::JobSetup&) override
    {
        return std::make_unique<Job>(m_device);
    }
    QList<DrawnText> texts() const { return m_device.texts(); }

private:
    class Job final : public printer::PrintJob
    {
    public:
        // Constructing the painter on the device begins painting at once; the resolution is read
        // once from the device's logical DPI.
        explicit Job(RecordingDevice& device) : m_painter(&device), m_dpi(device.logicalDpiX()) {}
        QPainter& painter() override { return m_painter; }
        // 1440 twips make an inch, so at 600 dpi one twip is 600 / 1440, about 0.417 device units.
        double unitsPerTwip() const override { return m_dpi / 1440.0; }
        // No page is started: texts of later pages land in the same list as the first.
        bool newPage() override { return true; }
        // The job's result is whatever ending the painter returns.
        bool finish() override { return m_painter.end(); }
        void abort() override { m_painter.end(); }

    private:
        QPainter m_painter;
        int m_dpi;
    };
    QString m_name;
    RecordingDevice m_device;
};

// Every field set and four item rows, used both for the recording and for each timed print.
quillmark::InvoicePrintInfo fullRecord()
{
    quillmark::InvoicePrintInfo info;
    info.Payer = QStringLiteral("北京某某科技发展有限公司第一分公司财务部门结算中心");
    info.DeviceNo = QString(12, QLatin1Char('*'));
    info.PrintNo = QStringLiteral("********");
    info.FiscalCode = QString(20, QLatin1Char('*'));
    info.Payee = QStringLiteral("不可报销");
    info.TaxNo = QString(15, QLatin1Char('*'));
    info.Item = {QStringLiteral("测试项目1"), QStringLiteral("测试项目2"), QStringLiteral("测试项目1"), QStringLiteral("测试项目2")};
    info.zy = {QStringLiteral("规格甲"), QStringLiteral("规格乙"), QStringLiteral("A-100"), QStringLiteral("B-200")};
    info.dw = {QStringLiteral("件"), QStringLiteral("次"), QStringLiteral("台"), QStringLiteral("套")};
    info.Number = {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("12.5"), QStringLiteral("2")};
    info.Price = {QStringLiteral("33.33"), QStringLiteral("100.00"), QStringLiteral("8.00"), QStringLiteral("5.50")};
    info.SubAmount.fill(QStringLiteral("******"));
    info.TotalAmount = QStringLiteral("******");
    info.CapitalAmount = QStringLiteral("******");
    info.IssueDate = QStringLiteral("2026年12月17日");
    info.Issuer = QStringLiteral("张三");
    info.hytype = QStringLiteral("商业");
    return info;
}

// Builds the 39 keys Print_0X to Print_38X, in that order.
QStringList layoutKeys()
{
    QStringList keys;
    for (int i = 0; i < 39; ++i)
        keys << QStringLiteral("Print_%1X").arg(i);
    return keys;
}

struct Setup
{
    QTemporaryDir folder;
    QString printer;
    QList<DrawnText> texts;
    printer::JobSetup job;
};

// A program folder with the invoice form's settings, the invoice paper on the spooler's queue and
// the layout's texts recorded once.
Setup& setup()
{
    // Built once, on the first call, so the caller that comes first pays for it and later calls
    // only return it.
    static Setup s = [] {
        Setup made;
        // The program folder must point at the temporary directory before any WriteIni, so the
        // settings land there.
        quillmark::setProgramFolder(made.folder.path());
        const QString size = QStringLiteral("INVOICESIZE");
        quillmark::WriteIni(size, QStringLiteral("北京服务业宽度"), QStringLiteral("241000"));
        quillmark::WriteIni(size, QStringLiteral("北京服务业高度"), QStringLiteral("93000"));
        const char* fields[] = {"hytype", "TaxNo", "Payee", "Payer", "Item", "zy", "dw", "Price", "Number",
                                "SubAmount", "TotalAmount", "CapitalAmount", "PrintNo", "Issuer", "DevoiceNo",
                                "FiscalCode", "IssualDate"};
        // Field i gets X = 20 + (i × 37) mod 180 and Y = 8 + (i × 11) mod 70: i = 0 gives (20, 8),
        // i = 5 gives (25, 63).
        int i = 0;
        for (const char* field : fields) {
            quillmark::WriteIni(quillmark::kInvoicePrintSection, QStringLiteral("Print_%1X").arg(QLatin1String(field)),
                                QString::number(20 + (i * 37) % 180));
            quillmark::WriteIni(quillmark::kInvoicePrintSection, QStringLiteral("Print_%1Y").arg(QLatin1String(field)),
                                QString::number(8 + (i * 11) % 70));
            ++i;
        }
        made.printer = qEnvironmentVariable("QM_TEST_PRINTER");
        // The probe only supplies the queue's high-resolution DPI, so recorded points are in the
        // units the floor's QPrinter uses.
        QPrinter probe(QPrinterInfo::printerInfo(made.printer), QPrinter::HighResolution);
        RecordingPrinters recording(made.printer, probe.resolution());
        // The recording service must be installed before PrintServiceInvoice so the print reaches
        // the recording device, and removed before recording, a local, goes out of scope.
        printer::PrinterService::install(&recording);
        // Paper is set before invoiceJobSetup so the stored job setup describes it.
        quillmark::SetCustomPaper(nullptr, {241000, 93000});
        made.job = quillmark::invoiceJobSetup();
        quillmark::PrintServiceInvoice(fullRecord());
        made.texts = recording.texts();
        printer::PrinterService::install(nullptr);
        // Resets the papers the recording run touched and sets the custom paper again, so the
        // timed prints start from the same paper state.
        quillmark::resetInvoicePapers();
        quillmark::SetCustomPaper(nullptr, {241000, 93000});
        return made;
    }();
    return s;
}

void PrintServiceInvoiceToSpooler(benchmark::State& state)
{
    // Built outside the loop so only the printing is timed.
    const quillmark::InvoicePrintInfo record = fullRecord();
    for (auto _ : state)
        quillmark::PrintServiceInvoice(record);
    // How many texts the layout drew in the recorded run, the work the floor repeats.
    state.counters["texts"] = double(setup().texts.size());
}

void FloorQPainterToSpooler(benchmark::State& state)
{
    const Setup& s = setup();
    for (auto _ : state) {
        // A fresh printer each iteration, set up from the recorded job setup; its paper is
        // dereferenced, so that setup must carry one.
        QPrinter printer(QPrinterInfo::printerInfo(s.printer), QPrinter::HighResolution);
        printer.setDocName(s.job.documentName);
        // Full page and zero margins so recorded device coordinates fall on the same spots of the
        // paper.
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(*s.job.paper, s.job.orientation, QMarginsF(), QPageLayout::Point));
        QPainter painter(&printer);
        for (const DrawnText& text : s.texts) {
            // The font is set only when it changes, so a run of texts in one font costs one
            // change.
            if (painter.font() != text.font)
                painter.setFont(text.font);
            painter.drawText(text.at, text.text);
        }
        // Ending the painter completes the document and hands it to the spooler, inside the timed
        // loop.
        painter.end();
    }
}

// The settings the layout reads for one invoice (39 keys, as many as the layout reads), each through
// ReadIni.
void SettingsOfOneInvoice(benchmark::State& state)
{
    // Makes sure the program folder and its settings exist before the reads.
    setup();
    const QStringList keys = layoutKeys();
    for (auto _ : state) {
        for (const QString& key : keys)
            benchmark::DoNotOptimize(quillmark::ReadIni(quillmark::kInvoicePrintSection, key, QStringLiteral("0")));
    }
}

} // namespace

BENCHMARK(SettingsOfOneInvoice)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintServiceInvoiceToSpooler)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(FloorQPainterToSpooler)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmarkBench"));
    // Without a queue name there is no printer to probe or print to, so the run stops with status
    // 1.
    if (qEnvironmentVariable("QM_TEST_PRINTER").isEmpty()) {
        fprintf(stderr, "bench_printing: no spooler queue; source tests/support/services.sh first\n");
        return 1;
    }
    // Installed before setup() so the recorded fonts resolve as they will in the timed runs.
    quillmark::installWindowsFontSubstitutes();
    // Recording here keeps its cost out of every benchmark's timing.
    setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
