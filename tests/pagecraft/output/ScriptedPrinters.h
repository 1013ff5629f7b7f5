/*
 * Installs itself as the printer service for as long as it lives, and answers printer names, the
 * default name and paper sizes from its public fields. startJob appends a RecordedJob to jobs and
 * returns a Job that draws through one QPainter onto a TextRecordingDevice. Each successful
 * newPage, and finish, moves the texts drawn since the last kept sheet into that record's sheets.
 * A Job holds references into the ScriptedPrinters and into its record, so it must not outlive
 * them.
 */
#pragma once
// A printer service for tests: scripted printers, papers and failures, and jobs that keep the
// texts drawn on each sheet.
#include "platform/printer/PrinterService.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <deque>

namespace fixtures {

// A paint device that keeps the text of every text item drawn on it and draws nothing.
class TextRecordingDevice final : public QPaintDevice
{
public:
    // Device pixels per inch. It also sets Job::unitsPerTwip: 1200 / 1440 ≈ 0.833 device units per
    // twip.
    static constexpr int Dpi = 1200;

    // Returns a copy of every text drawn so far on this device, in drawing order, across all
    // sheets.
    QStringList texts() const { return m_engine.texts; }
    // The method is const, but it hands out the mutable engine so that painting can append to its
    // list.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // Describes a 12 x 17 inch surface: 14400 x 20400 pixels at 1200 dpi. The millimetre sizes are
    // truncated by integer division, so 12 * 254 / 10 = 304 and 17 * 254 / 10 = 431.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 12 * Dpi;
        case PdmHeight: return 17 * Dpi;
        case PdmWidthMM: return 12 * 254 / 10;
        case PdmHeightMM: return 17 * 254 / 10;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return Dpi;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        // Reports every feature, so the painter passes drawing to this engine rather than
        // emulating any of it.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawLines(const QLineF*, int) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // Only text items are kept. Every other drawing call is accepted and dropped.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts.append(item.text()); }
        Type type() const override { return QPaintEngine::User; }

        QStringList texts;
    };
    mutable Engine m_engine;
};

struct RecordedJob
{
    printer::JobSetup setup;
    QList<QStringList> sheets; // the texts drawn on each sheet
    bool finished = false;
    bool aborted = false;
};

class ScriptedPrinters final : public printer::PrinterService
{
public:
    ScriptedPrinters() { install(this); }
    ~ScriptedPrinters() override { install(nullptr); }

    QStringList names{QStringLiteral("Office"), QStringLiteral("PDF")};
    QString defaultName = QStringLiteral("Office");
    QSizeF portraitPaper{11906, 16838}; // twips
    int failingNewPage = 0;             // the call of newPage that fails, 1-based; 0: none
    // A deque, so a Job's reference to its record stays valid when later jobs are pushed back.
    std::deque<RecordedJob> jobs;

    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
    // A name not in names gives no paper. Landscape swaps the sides, so the default 11906 x 16838
    // becomes 16838 x 11906.
    std::optional<QSizeF> paperTwips(const QString& name, QPageLayout::Orientation orientation) const override
    {
        if (!names.contains(name))
            return std::nullopt;
        return orientation == QPageLayout::Landscape ? portraitPaper.transposed() : portraitPaper;
    }
    std::unique_ptr<printer::PrintJob> startJob(const printer::JobSetup& setup) override
    {
        // The record is added first so that the Job can bind to the element now at the back.
        jobs.push_back({setup, {}, false, false});
        return std::make_unique<Job>(*this, jobs.back());
    }

private:
    // One painter for the whole job, as on a printer; a new sheet starts a new list of texts.
    class Job final : public printer::PrintJob
    {
    public:
        // m_device is declared before m_painter, so the device exists when the painter begins on
        // it here.
        Job(ScriptedPrinters& printers, RecordedJob& record)
            : m_printers(printers), m_record(record), m_painter(&m_device)
        {
        }

        QPainter& painter() override { return m_painter; }
        // Twips are 1/1440 inch, so one twip is 1200 / 1440 ≈ 0.833 device units.
        double unitsPerTwip() const override { return TextRecordingDevice::Dpi / 1440.0; }
        bool newPage() override
        {
            // Every call is counted, including the failing one. With failingNewPage 0 nothing ever
            // matches, because the count starts at 1. A failing call keeps no sheet.
            if (++m_newPages == m_printers.failingNewPage)
                return false;
            keepSheet();
            return true;
        }
        bool finish() override
        {
            // The last sheet is kept here, so a finished job has one sheet more than its
            // successful newPage calls.
            keepSheet();
            m_painter.end();
            m_record.finished = true;
            return true;
        }
        void abort() override
        {
            // Texts drawn since the last kept sheet are not kept.
            m_painter.end();
            m_record.aborted = true;
        }

    private:
        // Appends only the texts past those already kept. For example, with 5 texts drawn and 2
        // kept it appends the last 3 and sets m_textsKept to 5.
        void keepSheet()
        {
            const QStringList all = m_device.texts();
            m_record.sheets.append(all.mid(m_textsKept));
            m_textsKept = all.size();
        }

        ScriptedPrinters& m_printers;
        RecordedJob& m_record;
        TextRecordingDevice m_device;
        QPainter m_painter;
        int m_newPages = 0;
        qsizetype m_textsKept = 0;
    };
};

} // namespace fixtures
