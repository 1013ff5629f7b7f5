/*
 * Prepares the program for the print-training window with font substitutes, invoice papers, a
 * fixed clock and an invoice form written to the settings file. It then fills a practice invoice
 * as an operator would and saves the window. Next it presses print and, when a test PDF printer is
 * available, waits for the new PDF that printing produced and converts its first page. The clock
 * and invoice papers are reset at the end, and the FreshProgram on the stack undoes the rest on
 * return.
 */
#include "tools/screenshots/TrainingShots.h"

#include "tools/screenshots/Shots.h"

#include "platform/services/Clock.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/WindowsFonts.h"
#include "quillmark/printing/FrmModual1_PrintTrain.h"
#include "quillmark/printing/mPrint.h"
#include "tests/support/CupsPdfPrinter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <cstdio>

namespace screenshots {
namespace {

// One form field and where on the invoice it is printed.
struct FieldPosition
{
    const char* field;
    int x, y; // millimetres
};

// Where the practice invoice's form puts each field.
constexpr FieldPosition kPositions[] = {
    {"hytype", 20, 8},      {"TaxNo", 130, 75},      {"Payee", 20, 75},        {"Payer", 20, 16},
    {"Item", 20, 30},       {"zy", 60, 30},          {"dw", 90, 30},           {"Price", 150, 30},
    {"Number", 105, 30},    {"SubAmount", 190, 30},  {"TotalAmount", 160, 62}, {"CapitalAmount", 40, 62},
    {"PrintNo", 170, 8},    {"Issuer", 200, 84},     {"DevoiceNo", 160, 16},   {"FiscalCode", 120, 84},
    {"IssualDate", 70, 8},
};

// The invoice paper 241 x 93 mm with its fields and the form's own font.
void writeInvoiceForm()
{
    const QString size = QStringLiteral("INVOICESIZE");
    quillmark::WriteIni(size, QStringLiteral("北京服务业宽度"), QStringLiteral("241000"));
    quillmark::WriteIni(size, QStringLiteral("北京服务业高度"), QStringLiteral("93000"));
    quillmark::WriteIni(size, QStringLiteral("北京服务业水平偏移"), QStringLiteral("0"));
    quillmark::WriteIni(size, QStringLiteral("北京服务业垂直偏移"), QStringLiteral("0"));
    // Each field gives two keys in kInvoicePrintSection. For example, TaxNo is written as
    // Print_TaxNoX = "130" and Print_TaxNoY = "75".
    for (const FieldPosition& p : kPositions) {
        const QString field = QLatin1String(p.field);
        quillmark::WriteIni(quillmark::kInvoicePrintSection, QStringLiteral("Print_%1X").arg(field), QString::number(p.x));
        quillmark::WriteIni(quillmark::kInvoicePrintSection, QStringLiteral("Print_%1Y").arg(field), QString::number(p.y));
    }
    // The form's font name and size go under INVOICEINFO; USER gets a USERNAME as well.
    quillmark::WriteIni(QStringLiteral("INVOICEINFO"), QStringLiteral("FONTNAME"), QStringLiteral("楷体_GB2312"));
    quillmark::WriteIni(QStringLiteral("INVOICEINFO"), QStringLiteral("FONTSIZE"), QStringLiteral("11"));
    quillmark::WriteIni(QStringLiteral("USER"), QStringLiteral("USERNAME"), QStringLiteral("张三"));
}

template <class W = QWidget>
W* control(QWidget* window, const QString& name)
{
    // Returns null when the window has no child of that name and type, and callers dereference the
    // result directly.
    return window->findChild<W*>(name);
}

QLineEdit* row(QWidget* window, const char* column, int index)
{
    // Builds the box name from column and index; for example, "Txtzy" with 0 looks up "Txtzy_0".
    return control<QLineEdit>(window, QStringLiteral("%1_%2").arg(QLatin1String(column)).arg(index));
}

// Selects the list item and double-clicks it, as the operator adds a row.
void addItem(QWidget* window, int listRow)
{
    auto* list = control<QTreeWidget>(window, QStringLiteral("LstTax"));
    // The item is made current before the double-click signal, as a real click would do first.
    QTreeWidgetItem* item = list->topLevelItem(listRow);
    list->setCurrentItem(item);
    emit list->itemDoubleClicked(item, 0);
}

// Types text into a box and leaves it for the payer box, as Tab would; the box's check runs.
void type(QWidget* window, QLineEdit* box, const QString& text)
{
    // The box gets focus before its text is set. Focus then moves to Txtpayer, so the box loses
    // focus as it would on Tab.
    box->setFocus(Qt::TabFocusReason);
    box->setText(text);
    control<QPlainTextEdit>(window, QStringLiteral("Txtpayer"))->setFocus(Qt::TabFocusReason);
}

void fillPracticeInvoice(QWidget* window)
{
    control<QPlainTextEdit>(window, QStringLiteral("Txtpayer"))->setPlainText(QStringLiteral("北京某某科技发展有限公司"));
    // Both items are added before any row box is looked up. Row 0 gets four values and row 1 only
    // its sub-amount.
    addItem(window, 0);
    addItem(window, 1);
    type(window, row(window, "Txtzy", 0), QStringLiteral("标准"));
    type(window, row(window, "Txtdw", 0), QStringLiteral("次"));
    type(window, row(window, "Txtnumber", 0), QStringLiteral("3"));
    type(window, row(window, "Txtprice", 0), QStringLiteral("33.5"));
    type(window, row(window, "Txtsubamount", 1), QStringLiteral("250"));
    control<QComboBox>(window, QStringLiteral("Combohy"))->setCurrentIndex(1);
}

QSet<QString> pdfFiles(const QDir& folder)
{
    const QStringList files = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // File names only, not paths, so the sets from before and after printing can be subtracted.
    return QSet<QString>(files.begin(), files.end());
}

// The PDF file the printer wrote that was not in before, once the queue is empty; empty when none
// came within 90 seconds. (Every invoice job has the same title, so the title cannot tell it.)
QString newPrintedPdf(const testing_support::CupsPdfPrinter& printer, const QSet<QString>& before)
{
    const QDir folder(printer.outFolder);
    QDeadlineTimer deadline(90000);
    // Polls every 200 ms for up to 90 seconds. New files are looked at only once `lpstat -o`
    // prints nothing for the printer. If several are new, whichever the set yields first is taken.
    while (!deadline.hasExpired()) {
        if (testing_support::runTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), printer.name}).trimmed().isEmpty()) {
            const QSet<QString> added = pdfFiles(folder) - before;
            if (!added.isEmpty())
                return folder.filePath(*added.begin());
        }
        QThread::msleep(200);
    }
    return {};
}

bool printPage(QWidget* window, const QDir& docs)
{
    const QString name = QStringLiteral("printing-page.png");
    const std::optional<testing_support::CupsPdfPrinter> printer = testing_support::cupsPdfPrinter();
    if (!printer) {
        // A missing printer is not a failure: the reason goes to standard output and true is
        // returned.
        std::printf("%s not taken: %s\n", qPrintable(name), testing_support::missingPrinterReason().c_str());
        return true;
    }
    // The existing files are listed before the click, so the printed file is the one that is new
    // afterwards.
    const QSet<QString> before = pdfFiles(QDir(printer->outFolder));
    control<QPushButton>(window, QStringLiteral("CmdPrint"))->click();
    const QString pdf = newPrintedPdf(*printer, before);
    if (pdf.isEmpty())
        return report(false, name);
    // The page is saved at 100 dpi into docs itself rather than its screenshots folder.
    return grabFirstPage(pdf, 100, docs, name);
}

} // namespace

bool takeTrainingShots(const QDir& docs)
{
    // Without a fresh database, nothing else is set up and false is returned.
    FreshProgram program;
    if (!program.ready(QStringLiteral("print-training.png")))
        return false;
    quillmark::installWindowsFontSubstitutes();
    quillmark::resetInvoicePapers();
    // The clock is fixed before the window opens, so the dates it shows do not depend on the day
    // of the run.
    services::Clock::fix(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    writeInvoiceForm();
    auto* window = openShown<quillmark::FrmModual1_PrintTrain>(true);
    fillPracticeInvoice(window);
    // The window picture goes under docs/screenshots, and its result is kept so the print step
    // still runs after a failure.
    bool ok = grab(*window, QDir(docs.filePath(QStringLiteral("screenshots"))), QStringLiteral("print-training.png"));
    ok = printPage(window, docs) && ok;
    // A null QDateTime is passed at the end; invoice papers are reset again after the window work.
    services::Clock::fix(QDateTime());
    quillmark::resetInvoicePapers();
    return ok;
}

} // namespace screenshots
