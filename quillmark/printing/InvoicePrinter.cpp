/*
 * Wraps one print job for the invoice layout: the job starts on the first measurement or print,
 * positions are kept in millimetres and converted through the job's units per twip, and endDoc
 * finishes and releases the job. A job still open when the object dies is aborted.
 */
#include "quillmark/printing/InvoicePrinter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quillmark {

InvoicePrinter::InvoicePrinter(printer::JobSetup setup)
    : m_setup(std::move(setup))
    , m_font(QStringLiteral("宋体"), 10)
{
}

InvoicePrinter::~InvoicePrinter()
{
    // The job is still open here only when endDoc was never called.
    if (m_job)
        m_job->abort();
}

void InvoicePrinter::setFontName(const QString& windowsName) { m_font.setFamily(windowsName); }

void InvoicePrinter::setFontSize(double points)
{
    if (points > 0)
        m_font.setPointSizeF(points);
}

// Has an effect only before the job starts, because the setup is read when the job opens.
void InvoicePrinter::setPaperBin(int bin)
{
    if (!m_job)
        m_setup.tractorFeed = bin == TractorBin;
}

bool InvoicePrinter::ensureJob()
{
    // The start is tried only once: after a failed start, or with no printer name, every later
    // call does nothing.
    if (!m_tried) {
        m_tried = true;
        if (!m_setup.printerName.isEmpty())
            m_job = printer::PrinterService::instance().startJob(m_setup);
    }
    return m_job != nullptr;
}

double InvoicePrinter::unitsPerMm() const { return m_job->unitsPerTwip() * printer::TwipsPerMm; }

double InvoicePrinter::textWidth(const QString& text)
{
    if (!ensureJob())
        return 0;
    return QFontMetricsF(m_font, m_job->painter().device()).horizontalAdvance(text) / unitsPerMm();
}

double InvoicePrinter::textHeight(const QString&)
{
    if (!ensureJob())
        return 0;
    return QFontMetricsF(m_font, m_job->painter().device()).height() / unitsPerMm();
}

void InvoicePrinter::print(const QString& text)
{
    if (!ensureJob())
        return;
    QPainter& painter = m_job->painter();
    if (painter.font() != m_font)
        painter.setFont(m_font);
    const QFontMetricsF metrics(m_font, painter.device());
    const QPointF origin = m_job->printableOrigin();
    const QPointF topLeft(origin.x() + m_x * unitsPerMm(), origin.y() + m_y * unitsPerMm());
    // drawText takes the baseline, so the ascent is added to put the text's top at the current
    // position.
    painter.drawText(topLeft + QPointF(0, metrics.ascent()), text);
    m_x = 0;
    m_y += metrics.height() / unitsPerMm();
}

bool InvoicePrinter::endDoc()
{
    if (!m_job)
        return false;
    const bool handedOver = m_job->finish();
    // After the reset, the destructor no longer aborts the finished job.
    m_job.reset();
    return handedOver;
}

} // namespace quillmark
