#pragma once
// The printer as the invoice layout uses it: millimetres from the top-left corner of the printable
// area (y downwards), one font named as on Windows, a current position, text measured with the
// printer's own font metrics, print and end document. The job opens on first use with the paper
// of its set-up; without a printer every operation does nothing.
#include "platform/printer/PrinterService.h"

#include <QFont>
#include <QString>
#include <memory>

namespace quillmark {

class InvoicePrinter
{
public:
    // The paper bin that feeds from the tractor.
    static constexpr int TractorBin = 8;

    explicit InvoicePrinter(printer::JobSetup setup);
    ~InvoicePrinter();

    void setFontName(const QString& windowsName);
    void setFontSize(double points);
    // Bin 8 asks for the tractor feed (where the printer offers one); other bins are not known.
    void setPaperBin(int bin);

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double mm) { m_x = mm; }
    void setCurrentY(double mm) { m_y = mm; }

    double textWidth(const QString& text);
    double textHeight(const QString& text);
    // Prints the text with its top-left corner at the current position; the position then moves to
    // the left edge, one line lower.
    void print(const QString& text);
    // Hands the document to the spooler; false when no job ran or the spooler refused it.
    bool endDoc();

private:
    bool ensureJob();
    double unitsPerMm() const;

    printer::JobSetup m_setup;
    std::unique_ptr<printer::PrintJob> m_job;
    bool m_tried = false;
    QFont m_font;
    double m_x = 0;
    double m_y = 0;
};

} // namespace quillmark
