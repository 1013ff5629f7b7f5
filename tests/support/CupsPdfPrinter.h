#pragma once
// The virtual PDF printer that tests/support/services.sh starts for ./test.sh, and reading back what
// it printed with poppler's pdfinfo and pdftotext. Free of the test framework, so that the
// screenshot tool prints on it too.
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QThread>
#include <optional>
#include <string>
#include <unistd.h>

namespace testing_support {

struct CupsPdfPrinter
{
    QString name;
    QString outFolder;
};

inline std::optional<CupsPdfPrinter> cupsPdfPrinter()
{
    const QString name = qEnvironmentVariable("QM_TEST_PRINTER");
    const QString out = qEnvironmentVariable("QM_TEST_PRINT_OUT");
    if (name.isEmpty() || out.isEmpty())
        return std::nullopt;
    return CupsPdfPrinter{name, out};
}

// Why there is no virtual PDF printer: services.sh starts the private print spooler only for root,
// and only when it is sourced (./test.sh sources it before ctest).
inline std::string missingPrinterReason(bool runAsRoot = geteuid() == 0)
{
    if (!runAsRoot)
        return "no virtual PDF printer: the private print spooler (tests/support/services.sh) starts only "
               "for root";
    return "no virtual PDF printer: tests/support/services.sh was not sourced (./test.sh sources it)";
}

inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF file of the document printed under documentName (cups-pdf names its files after the
// job's title), once the spooler has no job left; empty when none arrived in time.
inline QString waitForPrintedPdf(const CupsPdfPrinter& printer, const QString& documentName,
                                 int timeoutMs = 90000)
{
    const QRegularExpression fileName("^" + QRegularExpression::escape(documentName) +
                                      "([^A-Za-z0-9].*)?\\.pdf$");
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const bool idle = runTool("lpstat", {"-o", printer.name}).trimmed().isEmpty();
        const QStringList files = QDir(printer.outFolder).entryList({"*.pdf"}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            if (idle && fileName.match(file).hasMatch())
                return QDir(printer.outFolder).filePath(file);
        }
        QThread::msleep(200);
    }
    return {};
}

// Page sizes in points, one per page.
inline QList<QSizeF> pdfPageSizes(const QString& path)
{
    const QString info = runTool("pdfinfo", {"-f", "1", "-l", "100000", path});
    static const QRegularExpression line(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)");
    QList<QSizeF> sizes;
    auto it = line.globalMatch(info);
    while (it.hasNext()) {
        const auto match = it.next();
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return sizes;
}

// The text of one page (1-based) as pdftotext reads it.
inline QString pdfPageText(const QString& path, int page)
{
    return runTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
}

} // namespace testing_support
