// Writes the pictures of docs/printing.md when QM_DOCS_PICTURES names a folder (skips otherwise):
// print-training.png, the window with a filled practice invoice, and printing-page.png, that
// invoice as the virtual PDF printer received it.
//   source tests/support/services.sh && QM_DOCS_PICTURES=docs
//   build/test/bin/test_quillmark_printing --gtest_filter='PicturesForDocs.*'
#include "tests/quillmark/printing/TrainingWindowFixture.h"

#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/printing/mPrint.h"

#include <QDir>

namespace {

using namespace printing_testing;
using services::MessageAnswer;

class PicturesForDocs : public TrainingWindowFixture
{
};

TEST_F(PicturesForDocs, TrainingWindowAndPrintedPage)
{
    const QString folder = qEnvironmentVariable("QM_DOCS_PICTURES");
    if (folder.isEmpty() || !printerReady)
        GTEST_SKIP() << "set QM_DOCS_PICTURES and run with the spooler";
    // The form's own font for the printed page.
    setting("INVOICEINFO", "FONTNAME", QStringLiteral("楷体_GB2312"));
    setting("INVOICEINFO", "FONTSIZE", QStringLiteral("11"));
    setting(quillmark::kInvoicePrintSection, "Print_TaxNoX", "130");
    setting(quillmark::kInvoicePrintSection, "Print_TaxNoY", "75");
    setting(quillmark::kInvoicePrintSection, "Print_PrintNoX", "170");
    openTraining();
    payer()->setPlainText(QStringLiteral("北京某某科技发展有限公司"));
    addItem(0);
    addItem(1);
    type(row("Txtzy", 0), QStringLiteral("标准"));
    type(row("Txtdw", 0), QStringLiteral("次"));
    type(row("Txtnumber", 0), QStringLiteral("3"));
    type(row("Txtprice", 0), QStringLiteral("33.5"));
    type(row("Txtsubamount", 1), QStringLiteral("250"));
    control<QComboBox>(QStringLiteral("Combohy"))->setCurrentIndex(1);
    ASSERT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("screenshots/print-training.png"))));

    messages.answerNext(MessageAnswer::Ok);
    messages.answerNext(MessageAnswer::Yes);
    button("CmdPrint")->click();
    QString pdfFile;
    ASSERT_FALSE(printedInvoice(&pdfFile).isEmpty());
    const QString prefix = QDir(folder).filePath(QStringLiteral("printing-page"));
    testing_support::runTool(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                              pdfFile, prefix});
    EXPECT_TRUE(QFile::exists(prefix + QStringLiteral(".png")));
}

} // namespace
