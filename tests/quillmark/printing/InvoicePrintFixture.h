#pragma once
// A program folder with its settings file and the virtual PDF printer, for tests that print an
// invoice through the real spooler and read the page back.
#include "tests/support/CupsPdf.h"
#include "tests/support/ShellFixture.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace printing_testing {

// One word of a printed page as pdftotext -bbox reads it, in millimetres from the top-left corner.
struct PrintedWord
{
    QString text;
    double left, top, right, bottom;
};

inline constexpr double kMmPerPoint = 25.4 / 72.0;

// The word of exactly that text whose left (or, right-aligned, right) edge and top lie within
// 0.5 mm of the given point.
enum class Edge { Left, Right };
inline bool printedAt(const QList<PrintedWord>& words, const QString& text, double x, double y, Edge edge = Edge::Left)
{
    for (const PrintedWord& word : words) {
        const double wordX = edge == Edge::Left ? word.left : word.right;
        if (word.text == text && std::abs(wordX - x) <= 0.5 && std::abs(word.top - y) <= 0.5)
            return true;
    }
    return false;
}

inline QList<PrintedWord> printedWords(const QString& pdfPath)
{
    const QString html = testing_support::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</word>)re"));
    QList<PrintedWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        words.append({match.captured(5), match.captured(1).toDouble() * kMmPerPoint,
                      match.captured(2).toDouble() * kMmPerPoint, match.captured(3).toDouble() * kMmPerPoint,
                      match.captured(4).toDouble() * kMmPerPoint});
    }
    return words;
}

// The printer's stored defaults as the spooler reports them, without its state (which changes
// with every job it runs).
inline QStringList storedDefaults(const QString& printerName)
{
    const QString options = testing_support::runTool(QStringLiteral("lpoptions"), {QStringLiteral("-p"), printerName});
    QStringList kept;
    for (const QString& option : options.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!option.startsWith(QStringLiteral("printer-state")))
            kept.append(option.trimmed());
    }
    return kept;
}

struct FieldPosition
{
    const char* field;
    double x, y;
};

inline constexpr FieldPosition kPositions[] = {
    {"hytype", 20, 8},      {"TaxNo", 120, 8},       {"Payee", 20, 75},        {"Payer", 20, 16},
    {"Item", 20, 30},       {"zy", 60, 30},          {"dw", 90, 30},           {"Price", 150, 30},
    {"Number", 105, 30},    {"SubAmount", 190, 30},  {"TotalAmount", 160, 62}, {"CapitalAmount", 40, 62},
    {"PrintNo", 160, 8},    {"Issuer", 200, 84},     {"DevoiceNo", 160, 16},   {"FiscalCode", 120, 84},
    {"IssualDate", 70, 8},
};

inline FieldPosition positionOf(const char* field)
{
    for (const FieldPosition& p : kPositions)
        if (qstrcmp(p.field, field) == 0)
            return p;
    return {field, 0, 0};
}

class InvoicePrintFixture : public shell_testing::ShellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes one key of the settings file.
    static void setting(const QString& section, const QString& key, const QString& value);
    // The invoice paper 241 x 93 mm, offsets and font of the form used by these tests.
    static void writeInvoiceForm(double horizontal = 0, double vertical = 0);
    // A position for every field (see kPositions) and a font whose Latin text poppler reads back.
    static void writePositions();
    // The word that begins with text; fails the test when there is none.
    static PrintedWord wordStarting(const QList<PrintedWord>& words, const QString& text, int occurrence = 0);
    // The number of invoice documents this test has printed so far.
    int printedCount() const;
    // The page sizes of a printed file in millimetres as the page shows (its rotation applied).
    static QList<QSizeF> shownPageSizes(const QString& path);
    // Prints nothing itself: waits for the invoice document and returns its words.
    QList<PrintedWord> printedInvoice(QString* path = nullptr);

    testing_support::CupsPdfPrinter pdf;
    bool printerReady = false;
};

} // namespace printing_testing
