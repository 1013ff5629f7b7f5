#pragma once
// A program folder with a fresh database open as the shared connection, filled quickly with
// verification records, for the output benchmarks and screenshots.
#include "platform/services/DialogService.h"
#include "quillmark/verification/VerificationSnapshot.h"

#include <QString>
#include <QTemporaryDir>

namespace sample_data {

class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();
    bool ok() const { return m_ok; }
    // Makes this folder the program folder again and opens the shared connection on its database
    // unless it is open on it already.
    void use();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Answers the print dialog with a PDF file; every other dialog is cancelled.
class PdfDialog final : public services::DialogService
{
public:
    QString path;
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QFont> font(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QColor> color(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<services::FontAndColor> fontAndColor(QWidget*, const QString&, const services::FontAndColor&) override
    {
        return std::nullopt;
    }
    bool printSetup(QWidget*, QPrinter&) override { return false; }
    std::optional<services::PrintTarget> printTarget(QWidget*, const services::PrintTarget& preset) override
    {
        services::PrintTarget target = preset;
        target.printerName.clear();
        target.pdfPath = path;
        return target;
    }
};

// Adds count records to verification file `file` (ZT as given), in one transaction, on days of
// March 2014 and with five invoice types.
void addRecords(const QString& file, qint64 count, const QString& zt);
// The five invoice types and their codes.
void addTypes();
// A snapshot of count rows as the entry window lists them.
quillmark::VerificationSnapshot snapshotOf(int count);

} // namespace sample_data
