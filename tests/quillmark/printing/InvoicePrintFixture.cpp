/*
 * Gives each invoice-printing test its own setup, plus helpers that write settings and read back
 * what the PDF printer produced. SetUp names the application after a hash of the test's name,
 * installs the font substitutes once per process, resets the invoice papers and records the
 * cups-pdf printer if one is found. TearDown clears the name and resets the papers again.
 * printedInvoice and printedCount look in that printer's output folder for files starting with
 * invoiceDocumentName(). printedWords turns a found PDF into words with positions.
 */
#include "tests/quillmark/printing/InvoicePrintFixture.h"

#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/WindowsFonts.h"
#include "quillmark/printing/mPrint.h"

#include <QCoreApplication>
#include <QDir>

namespace printing_testing {

void InvoicePrintFixture::SetUp()
{
    // The base fixture is set up first and, in TearDown, torn down last, around the name and paper
    // changes.
    ShellFixture::SetUp();
    // Each test's invoices carry its own title, so tests running side by side find their own files.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // (cups-pdf shortens long titles, so the title is a short hash of the test's name.)
    QCoreApplication::setApplicationName(
        QStringLiteral("QmInvoice%1").arg(qHash(QByteArray(test->name()), 0), 8, 16, QLatin1Char('0')));
    // The comma expression makes this static's initializer call installWindowsFontSubstitutes on
    // the first SetUp only; later tests in the same process skip it.
    static const bool fonts = (quillmark::installWindowsFontSubstitutes(), true);
    Q_UNUSED(fonts);
    quillmark::resetInvoicePapers();
    // Without a printer, pdf keeps its defaults and printerReady stays false, which tests check
    // before skipping.
    if (const auto found = testing_support::cupsPdfPrinter()) {
        pdf = *found;
        printerReady = true;
    }
}

void InvoicePrintFixture::TearDown()
{
    QCoreApplication::setApplicationName(QString());
    quillmark::resetInvoicePapers();
    ShellFixture::TearDown();
}

void InvoicePrintFixture::setting(const QString& section, const QString& key, const QString& value)
{
    // ASSERT_TRUE in this helper returns only from the helper; the calling test goes on, and the
    // failure message names the key.
    ASSERT_TRUE(quillmark::WriteIni(section, key, value)) << key.toStdString();
}

void InvoicePrintFixture::writeInvoiceForm(double horizontal, double vertical)
{
    const QString size = QStringLiteral("INVOICESIZE");
    setting(size, QStringLiteral("北京服务业宽度"), QStringLiteral("241000"));
    setting(size, QStringLiteral("北京服务业高度"), QStringLiteral("93000"));
    setting(size, QStringLiteral("北京服务业水平偏移"), QString::number(horizontal));
    setting(size, QStringLiteral("北京服务业垂直偏移"), QString::number(vertical));
}

void InvoicePrintFixture::writePositions()
{
    const QString section = quillmark::kInvoicePrintSection;
    for (const FieldPosition& p : kPositions) {
        setting(section, QStringLiteral("Print_%1X").arg(QLatin1String(p.field)), QString::number(p.x));
        setting(section, QStringLiteral("Print_%1Y").arg(QLatin1String(p.field)), QString::number(p.y));
    }
    // The Kai face's Latin glyphs reach the PDF as pictures without text; DejaVu Sans keeps them
    // readable (Chinese falls back to the installed Chinese faces).
    setting(QStringLiteral("INVOICEINFO"), QStringLiteral("FONTNAME"), QStringLiteral("DejaVu Sans"));
}

PrintedWord InvoicePrintFixture::wordStarting(const QList<PrintedWord>& words, const QString& text, int occurrence)
{
    for (const PrintedWord& word : words) {
        // The post-decrement counts matches down, so occurrence 0 takes the first word starting
        // with text and 1 takes the second.
        if (word.text.startsWith(text) && occurrence-- == 0)
            return word;
    }
    ADD_FAILURE() << "not printed: " << text.toStdString();
    return {};
}

int InvoicePrintFixture::printedCount() const
{
    const QString prefix = quillmark::invoiceDocumentName();
    int count = 0;
    for (const QString& file : QDir(pdf.outFolder).entryList({prefix + QStringLiteral("*.pdf")}, QDir::Files))
        count += file.mid(prefix.size()).front().isLetterOrNumber() ? 0 : 1;
    return count;
}

QList<QSizeF> InvoicePrintFixture::shownPageSizes(const QString& path)
{
    const bool turned = testing_support::runTool(QStringLiteral("pdfinfo"), {path})
                            .contains(QRegularExpression(QStringLiteral("Page rot:\\s+(90|270)")));
    QList<QSizeF> sizes;
    for (const QSizeF& points : testing_support::pdfPageSizes(path))
        sizes.append((turned ? points.transposed() : points) * kMmPerPoint);
    return sizes;
}

QList<PrintedWord> InvoicePrintFixture::printedInvoice(QString* path)
{
    const QString file = testing_support::waitForPrintedPdf(pdf, quillmark::invoiceDocumentName());
    // This check is non-fatal, so the caller gets an empty list and decides whether to stop.
    EXPECT_FALSE(file.isEmpty()) << "no invoice arrived";
    if (path)
        *path = file;
    return file.isEmpty() ? QList<PrintedWord>() : printedWords(file);
}

} // namespace printing_testing
