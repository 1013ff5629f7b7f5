/*
 * Tests the two exports of the frmFind query window. The workbook export (CmdSaveToExcel) goes
 * through a save dialog and writes an .xlsx sheet: a header row, one row per record, then a count
 * line, a turnover line and a tax line. The branch export (CmdSaveToFD) writes a code page 936
 * file into a picked folder, with fields joined by "~~" and each record ending in ";\r\n". Each
 * test fills the Invoice table through QueryFixture and runs the query. It queues answers on the
 * fixture's scripted dialogs and messages, presses a button, then checks the messages shown and
 * the bytes or cells on disk. Failure cases also check that an earlier file is left as it was and
 * nothing else is written.
 */
#include "quillmark/queries/frmFind.h"

#include "tests/platform/workbook/XlsxSheet.h"
#include "tests/quillmark/queries/QueryFixture.h"
#include "tests/quillmark/queries/TotalsReference.h"
#include "tests/support/ChosenFolders.h"
#include "tests/support/ExportCharacters.h"
#include "tests/support/FileBytes.h"

#include "platform/codepage/Gbk.h"
#include "platform/files/FileNames.h"
#include "platform/widgets/FlexGrid.h"
#include "quillmark/common/WindowRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <limits>
#include <sys/mount.h>

namespace {

using query_testing::InvoiceRow;
using quillmark::frmFind;
using services::MessageAnswer;
using testing_support::XlsxSheet;

// Every failure message starts with this text; the reason follows after a CR LF.
const QString kExportFailed = QStringLiteral("导出失败！");
// Suffix of the refusal when the target path is already a symbolic link, dangling or not.
const QString kIsALink = QStringLiteral("：该名称已是一个链接");

class FindExports : public query_testing::QueryFixture
{
protected:
    // The three records cover a payer that is absent (QVariant()), an empty tax, and a payer
    // holding "~~", ";" and a CR LF pair, which the expected branch file shows written as two
    // spaces. Amounts 50 + 12.5 + 100 give the turnover 162.50; taxes 8.5 + 13 give 21.50, since
    // the empty tax adds nothing.
    void addThree()
    {
        addInvoice({"2026-12-01T08:00:00", "0144001", "00000003", "废票", "丙公司", 50.0, "李四", 8.5, "17%", "P1"});
        addInvoice({"2026-12-01T09:00:00", "0144001", "00000009", "正常", QVariant(), 12.5, "张三", QString(), "13%", "P1"});
        addInvoice({"2026-12-02T09:00:00", "0144001", "00000010", "退票", "甲~~公司;\r\n二部", 100.0, "张三", 13.0, "13%",
                    "P2"});
    }
    // Clicks CmdFind so the grid and the total boxes hold a result before any export; without one
    // the export handlers refuse.
    frmFind* queried()
    {
        frmFind* window = quillmark::openWindow<frmFind>();
        window->show();
        window->findChild<QPushButton*>(QStringLiteral("CmdFind"))->click();
        return window;
    }
    static void press(QWidget* w, const char* name) { w->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
};

TEST_F(FindExports, TheWorkbookHoldsTheRowsAndThreeSummaryRows)
{
    addThree();
    frmFind* w = queried();
    dialogs.saveFiles.push_back(exportPath(QStringLiteral("明细"))); // a bare name gets ".xlsx"
    // Answering No to the question of whether to view the file means nothing is handed to the
    // document viewer.
    messages.answerNext(MessageAnswer::No);
    press(w, "CmdSaveToExcel");
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("导出成功。现在是否查看？")});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("询问"));
    EXPECT_EQ(dialogs.captions, QStringList{QStringLiteral("请选择要导出文件的目录和文件名")});
    EXPECT_TRUE(documents.opened.isEmpty());
    const QString path = exportPath(QStringLiteral("明细.xlsx"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(testing_support::xlsxSheetNames(path), QStringList{QStringLiteral("发票明细列表")});

    const XlsxSheet sheet(path);
    QStringList header;
    // Reads the header row A1 to J1 in column order.
    for (const char* ref : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1", "J1"})
        header << sheet.text(QString::fromLatin1(ref));
    EXPECT_EQ(header, (QStringList{"序号", "开票日期", "发票代码", "发票号码", "客户名称", "发票状态", "发票金额", "开票人",
                                   "税额", "税率"}));
    EXPECT_EQ(sheet.text("A2"), QStringLiteral("1"));
    // The sequence number is a numeric cell, while the code in C2 is stored as text, which keeps
    // its leading zero.
    EXPECT_TRUE(sheet.cell("A2").isNumber);
    // The stored timestamp is written as a date with slashes and no time of day.
    EXPECT_EQ(sheet.text("B2"), QStringLiteral("2026/12/01"));
    EXPECT_EQ(sheet.text("C2"), QStringLiteral("0144001"));
    EXPECT_FALSE(sheet.cell("C2").isNumber);
    EXPECT_EQ(sheet.text("D2"), QStringLiteral("00000003"));
    EXPECT_EQ(sheet.text("G2"), QStringLiteral("50"));
    // Amount and tax cells hold the plain number (50) and carry the "0.00" number format.
    EXPECT_EQ(sheet.cell("G2").format, QStringLiteral("0.00"));
    EXPECT_EQ(sheet.cell("I2").format, QStringLiteral("0.00"));
    EXPECT_EQ(sheet.text("E3"), QString()); // no payer
    EXPECT_EQ(sheet.text("I3"), QString()); // empty tax
    // Records fill rows 2 to 4, so the three summary lines take rows 5 to 7 directly after them.
    EXPECT_EQ(sheet.text("A5"), QStringLiteral("总发票数：3"));
    EXPECT_EQ(sheet.text("A6"), QStringLiteral("营业额：162.50"));
    EXPECT_EQ(sheet.text("A7"), QStringLiteral("税额：21.50"));
    EXPECT_EQ(sheet.lastRow(), 7);
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("CmdSaveToExcel"))->isEnabled());

    // Yes opens the saved workbook; a cancelled dialog does nothing at all.
    dialogs.saveFiles.push_back(path);
    messages.clear();
    // Yes hands the saved path to the document viewer.
    messages.answerNext(MessageAnswer::Yes);
    press(w, "CmdSaveToExcel");
    EXPECT_EQ(documents.opened, QStringList{path});
    messages.clear();
    press(w, "CmdSaveToExcel");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(FindExports, TheSummaryRowsAreTheWindowsTotalsAndTheRowsExactSums)
{
    int number = 0;
    for (const auto& [amount, tax] : totals_reference::edgeAmountsAndTaxes())
        addInvoice({"2026-12-01T08:00:00", "144001", QString::number(++number), "正常", "甲", amount, "张三", tax, "13%",
                    "P1"});
    // The reference sum is computed over the same rows separately from the window's code; inRange
    // is asserted so that the window is expected to show totals at all.
    const totals_reference::RowsSum rows = totals_reference::rowsSum(db(), quillmark::InvoiceQuery());
    ASSERT_TRUE(rows.inRange());
    frmFind* w = queried();
    const QString turnover = w->findChild<QLineEdit*>(QStringLiteral("Txtyye"))->text();
    const QString tax = w->findChild<QLineEdit*>(QStringLiteral("Txtse"))->text();
    // Compared as std::string so that a mismatch prints both texts in full.
    EXPECT_EQ(turnover.toStdString(), rows.amount.shown().toStdString());
    EXPECT_EQ(tax.toStdString(), rows.tax.shown().toStdString());

    const QString path = exportPath(QStringLiteral("明细.xlsx"));
    dialogs.saveFiles.push_back(path);
    messages.answerNext(MessageAnswer::No);
    press(w, "CmdSaveToExcel");
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("导出成功。现在是否查看？")});
    const XlsxSheet sheet(path);
    // Header in row 1 and records in rows 2 to number + 1 put the count line at number + 2,
    // turnover next and tax after it.
    const int summary = number + 2;
    EXPECT_EQ(sheet.text(QStringLiteral("A%1").arg(summary)), QStringLiteral("总发票数：%1").arg(number));
    EXPECT_EQ(sheet.text(QStringLiteral("A%1").arg(summary + 1)).toStdString(),
              (QStringLiteral("营业额：") + turnover).toStdString());
    EXPECT_EQ(sheet.text(QStringLiteral("A%1").arg(summary + 2)).toStdString(),
              (QStringLiteral("税额：") + tax).toStdString());
}

TEST_F(FindExports, AFailedWorkbookKeepsTheEarlierFile)
{
    addThree();
    // A fourth record without an amount makes the workbook export refuse, naming that record's
    // code and number.
    addInvoice({"2026-12-03T09:00:00", "0144001", "00000011", "正常", "乙", QVariant(), "张三", 1.0, "13%", "P1"});
    const QString path = exportPath(QStringLiteral("old.xlsx"));
    testing_support::writeFileBytes(path, "earlier");
    frmFind* w = queried();
    dialogs.saveFiles.push_back(path);
    press(w, "CmdSaveToExcel"); // the record without an amount stops the export
    ASSERT_EQ(messages.texts(), QStringList{kExportFailed + QStringLiteral("\r\n发票（代码0144001，号码00000011）没有可读的金额")});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("失败"));
    // The earlier file's bytes survive, and the listing with hidden files shows that no temporary
    // or partial file was left beside it.
    EXPECT_EQ(testing_support::readFileBytes(path), QByteArray("earlier"));
    EXPECT_EQ(exports.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
    // The window stays usable after a failed export.
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("CmdFind"))->isEnabled());
}

// The grid's cells, the window's boxes and the workbook's cells and summary lines for the same
// stored values (each stored as an amount and as a tax): every row rounded once from its stored
// value, every total once from the exact sum of the values the rows show.
TEST_F(FindExports, EveryTotalIsTheRowsExactSumRoundedOnceInTheWindowAndTheWorkbook)
{
    const double product = 0.35 * 0.1; // a tax an older program computed in floating point: 0.034999999999999996
    // Pins the exact double, so the cases below start from a value just under 0.035.
    ASSERT_EQ(QString::number(product, 'g', 17), QStringLiteral("0.034999999999999996"));
    // Each stored value is used as both amount and tax; rows are the expected cell texts and total
    // the expected box and summary text.
    struct Case
    {
        const char* name;
        std::vector<QVariant> values;
        QStringList rows;
        QString total;
    };
    // Totals come from the exact sum of stored values, not from the rounded cells: three times
    // 0.034999999999999996 is about 0.104999999999999988, so the rows show 0.03 each yet the total
    // is 0.10, and negatives mirror it as -0.10. In the fourth case 2 + 2 × 0.034999999999999996
    // is about 2.0699999, which rounds to 2.07. 0.00246 + 0.00253 = 0.00499 rounds to 0.00, while
    // 0.00246 + 0.00254 is taken as exactly 0.005 and rounds up to 0.01.
    const Case cases[] = {
        {"a tax computed in floating point", {product}, {"0.03"}, "0.03"},
        {"three of them: 0.104999999999999988", {product, product, product}, {"0.03", "0.03", "0.03"}, "0.10"},
        {"three negative", {-product, -product, -product}, {"-0.03", "-0.03", "-0.03"}, "-0.10"},
        {"the same as text, and an integer", {QStringLiteral("0.034999999999999996"), qlonglong(2), product},
         {"0.03", "2.00", "0.03"}, "2.07"},
        {"what lay beyond the units on either side: 0.00499", {0.00246, 0.00253}, {"0.00", "0.00"}, "0.00"},
        {"a sum that is exactly a half cent", {0.00246, 0.00254}, {"0.00", "0.00"}, "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table and numbers its records from 1.
        db().execute(QStringLiteral("DELETE FROM Invoice"));
        int number = 0;
        for (const QVariant& value : c.values)
            addInvoice({"2026-12-01T08:00:00", "144001", QString::number(++number), "正常", "甲", value, "张三", value,
                        "13%", "P1"});
        messages.clear();
        frmFind* w = queried();
        // Totals within range must come up without any message.
        EXPECT_TRUE(messages.texts().isEmpty());
        const FlexGrid* grid = w->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
        QStringList amountCells, taxCells;
        // Grid row 0 is the header; columns 6 and 8 are amount and tax, in the workbook's header
        // order.
        for (int row = 1; row <= number; ++row) {
            amountCells << grid->TextMatrix(row, 6);
            taxCells << grid->TextMatrix(row, 8);
        }
        EXPECT_EQ(amountCells.join(u' ').toStdString(), c.rows.join(u' ').toStdString());
        EXPECT_EQ(taxCells.join(u' ').toStdString(), c.rows.join(u' ').toStdString());
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Txtyye"))->text().toStdString(), c.total.toStdString());
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Txtse"))->text().toStdString(), c.total.toStdString());

        const QString path = exportPath(QStringLiteral("明细.xlsx"));
        dialogs.saveFiles.push_back(path);
        messages.answerNext(MessageAnswer::No);
        press(w, "CmdSaveToExcel");
        ASSERT_EQ(messages.texts().join(u'|').toStdString(), "导出成功。现在是否查看？");
        const XlsxSheet sheet(path);
        QStringList amountNumbers, taxNumbers;
        for (int row = 2; row <= number + 1; ++row) {
            // Cells hold numbers with a format, so each is parsed and formatted to two places
            // before comparing with the expected row texts.
            amountNumbers << QString::number(sheet.text(QStringLiteral("G%1").arg(row)).toDouble(), 'f', 2);
            taxNumbers << QString::number(sheet.text(QStringLiteral("I%1").arg(row)).toDouble(), 'f', 2);
        }
        EXPECT_EQ(amountNumbers, c.rows);
        EXPECT_EQ(taxNumbers, c.rows);
        EXPECT_EQ(sheet.text(QStringLiteral("A%1").arg(number + 3)).toStdString(), "营业额：" + c.total.toStdString());
        EXPECT_EQ(sheet.text(QStringLiteral("A%1").arg(number + 4)).toStdString(), "税额：" + c.total.toStdString());
        // Closing and destroying the window makes the next case open a fresh one.
        w->close();
        shell_testing::destroyOpenWindows();
    }
}

// A total that cannot be computed (a sum beyond the range, a value beyond what can be summed) is
// refused alike by the window, which leaves its boxes blank, and by the workbook, which says why
// and writes nothing.
TEST_F(FindExports, AWorkbookTotalBeyondTheRangeIsRefusedAndNothingWritten)
{
    struct Case
    {
        const char* name;
        // Each pair is one record's amount and tax; refusal is the reason the workbook export must
        // give.
        std::vector<std::pair<QVariant, QVariant>> amountAndTax;
        QString refusal;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const QString tax = QStringLiteral("税额的合计超出可计算的范围");
    // Two values of 8e14 give a sum of 1.6e15, which is refused, as is a single 1e16, an infinity
    // of either sign, or the integer 2^62. The amount and tax columns each name their own refusal.
    const Case cases[] = {
        {"turnover", {{8e14, 1.0}, {8e14, 1.0}}, QStringLiteral("营业额的合计超出可计算的范围")},
        {"tax", {{1.0, 8e14}, {1.0, 8e14}}, tax},
        {"a tax of 1e16", {{1.0, 1e16}, {1.0, 1.5}}, tax},
        {"an infinite tax", {{1.0, infinity}, {1.0, 1.5}}, tax},
        {"a negative infinite tax", {{1.0, 1.5}, {1.0, -infinity}}, tax},
        {"an integer tax beyond the units' range", {{1.0, qlonglong(1) << 62}, {1.0, 1.5}}, tax},
        {"an amount of 1e16", {{1e16, 1.0}, {1.0, 1.5}}, QStringLiteral("营业额的合计超出可计算的范围")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM Invoice"));
        int number = 0;
        for (const auto& [amount, rowTax] : c.amountAndTax)
            addInvoice({"2026-12-01T08:00:00", "144001", QString::number(++number), "正常", "甲", amount, "张三", rowTax,
                        "13%", "P1"});
        messages.clear();
        frmFind* w = queried();
        // The window reports once that it cannot show totals and leaves both boxes blank.
        EXPECT_EQ(messages.texts().join(u'|').toStdString(), "发票金额或税额的合计超出可计算的范围，不能显示合计！");
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Txtyye"))->text(), QString());
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Txtse"))->text(), QString());
        messages.clear();
        dialogs.saveFiles.push_back(exportPath(QStringLiteral("明细.xlsx")));
        press(w, "CmdSaveToExcel");
        EXPECT_EQ(messages.texts().join(u'|').toStdString(),
                  (kExportFailed + QStringLiteral("\r\n") + c.refusal).toStdString());
        // A refused workbook leaves the exports folder empty, with no temporary file either.
        EXPECT_TRUE(exports.entryList(QDir::Files | QDir::Hidden).isEmpty());
        w->close();
        shell_testing::destroyOpenWindows();
    }
}

TEST_F(FindExports, TheSheetTakes65534RecordsAndRefuses65535)
{
    // 65,534 records pass the check and reach the save dialog (cancelled here: the benchmark of
    // the export writes that many); 65,535 are refused before any dialog.
    addManyInvoices(65534);
    frmFind* w = queried();
    press(w, "CmdSaveToExcel");
    EXPECT_EQ(dialogs.captions, QStringList{QStringLiteral("请选择要导出文件的目录和文件名")});
    EXPECT_TRUE(messages.texts().isEmpty());

    // One more record, on a later day, brings the result to 65,535 once CmdFind runs again.
    addManyInvoices(1, QStringLiteral("2026-12-02"));
    press(w, "CmdFind");
    // Captions are cleared so their absence afterwards proves no save dialog was opened.
    dialogs.captions.clear();
    press(w, "CmdSaveToExcel");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("查询结果数量过大，不能一次导出")});
    EXPECT_TRUE(dialogs.captions.isEmpty());
}

TEST_F(FindExports, TheBranchFileIsGbkLinesAndLeavesNoTemporaryFile)
{
    addThree();
    QTemporaryDir temporaryRoot;
    ASSERT_TRUE(temporaryRoot.isValid());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // TMPDIR points at a fresh folder so the last check can show that any temporary file the
    // export makes is gone afterwards; it is restored right after the press.
    qputenv("TMPDIR", QFile::encodeName(temporaryRoot.path()));
    frmFind* w = queried();
    dialogs.directories.push_back(exports.path()); // no trailing separator
    press(w, "CmdSaveToFD");
    qputenv("TMPDIR", savedTmp);

    const QString name = QStringLiteral("FDFILE20261217100000.FD");
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("分店文件导出成功！\r\n文件名称为：") + name});
    EXPECT_EQ(dialogs.captions, QStringList{QStringLiteral("请选择路径：")});
    // The chosen folder is remembered in ExportDir with a '/' appended.
    EXPECT_EQ(quillmark::ExportDir, exports.path() + QLatin1Char('/'));
    // Fields run branch, date, code, number, payer, state, amount, clerk, tax, rate. The absent
    // payer and empty tax give empty fields, amounts get two decimals, "~~" inside the payer is
    // kept, and its CR LF becomes two spaces.
    const QByteArray expected = gbk::encode(QStringLiteral(
        "P1~~2026/12/01~~0144001~~00000003~~丙公司~~废票~~50.00~~李四~~8.50~~17%;\r\n"
        "P1~~2026/12/01~~0144001~~00000009~~~~正常~~12.50~~张三~~~~13%;\r\n"
        "P2~~2026/12/02~~0144001~~00000010~~甲~~公司;  二部~~退票~~100.00~~张三~~13.00~~13%;\r\n"));
    EXPECT_EQ(testing_support::readFileBytes(exportPath(name)), expected);
    EXPECT_EQ(exports.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
    EXPECT_TRUE(QDir(temporaryRoot.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A read-only file of the same name is not replaced; a cancelled picker does nothing.
    QFile::setPermissions(exportPath(name), QFile::ReadOwner);
    dialogs.directories.push_back(exports.path());
    messages.clear();
    press(w, "CmdSaveToFD");
    EXPECT_EQ(messages.texts(), QStringList{kExportFailed + QStringLiteral("\r\n") + exportPath(name)
                                            + QStringLiteral("：文件是只读的")});
    EXPECT_EQ(testing_support::readFileBytes(exportPath(name)), expected);
    messages.clear();
    // No directory is queued, so the picker counts as cancelled: no message, and ExportDir is
    // reset to empty.
    press(w, "CmdSaveToFD");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(quillmark::ExportDir, QString());
}

TEST_F(FindExports, ACellXmlCannotHoldFailsTheWorkbookNamingItsCell)
{
    addThree();
    // U+FFFF cannot appear in the sheet's XML; the second record sits in sheet row 3 and the payer
    // in column 5, which the message names.
    execute(QStringLiteral("UPDATE Invoice SET Payer = ? WHERE InvoiceNo = '00000009'"), {QStringLiteral("乙") + QChar(0xFFFF)});
    const QString path = exportPath(QStringLiteral("old.xlsx"));
    testing_support::writeFileBytes(path, "earlier");
    frmFind* w = queried();
    dialogs.saveFiles.push_back(path);
    press(w, "CmdSaveToExcel");
    EXPECT_EQ(messages.texts(), QStringList{kExportFailed + QStringLiteral("\r\n第3行第5列含有文件中不允许的字符U+FFFF")});
    EXPECT_EQ(testing_support::readFileBytes(path), QByteArray("earlier"));
    EXPECT_EQ(exports.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
}

TEST_F(FindExports, EveryBranchRecordIsOneLineOrTheExportIsRefused)
{
    // One invoice per character in its payer; a stand-in whose byte ends a line or is NUL refuses
    // the export, every other character goes out as its code page 936 bytes.
    QByteArray expected;
    int records = 0;
    for (const testing_support::ExportCharacter& c : testing_support::exportCharacters()) {
        // Characters that break a line are left for the refusal loop below.
        if (c.breaksLine)
            continue;
        // Invoice numbers are zero-padded to eight digits, matching the other tests.
        const QString number = QStringLiteral("%1").arg(++records, 8, 10, QLatin1Char('0'));
        const QString payer = QStringLiteral("甲") + c.text + QStringLiteral("乙");
        addInvoice({"2026-12-01T08:00:00", "0144001", number, "正常", payer, 1.0, "张三", 0.13, "13%", "P1"});
        expected += "P1~~2026/12/01~~0144001~~" + number.toLatin1() + "~~" + gbk::encode(payer)
                    + gbk::encode(QStringLiteral("~~正常~~1.00~~张三~~0.13~~13%;\r\n"));
    }
    frmFind* w = queried();
    dialogs.directories.push_back(exports.path());
    press(w, "CmdSaveToFD");
    const QString name = QStringLiteral("FDFILE20261217100000.FD");
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("分店文件导出成功！\r\n文件名称为：") + name});
    const QByteArray written = testing_support::readFileBytes(exportPath(name));
    EXPECT_EQ(written, expected);
    // Exactly one CR and one LF per record shows that no payer character added a line break.
    EXPECT_EQ(written.count('\n'), records);
    EXPECT_EQ(written.count('\r'), records);
    EXPECT_FALSE(written.contains('\0'));
    // Removed so the refusals below can require an empty exports folder.
    ASSERT_TRUE(QFile::remove(exportPath(name)));

    QTemporaryDir temporaryRoot;
    ASSERT_TRUE(temporaryRoot.isValid());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporaryRoot.path()));
    for (const testing_support::ExportCharacter& c : testing_support::exportCharacters()) {
        if (!c.breaksLine)
            continue;
        // Each line-breaking character is tried in the payer and then in the clerk of record
        // 00000002. The message names the field, and the field is reset before the next try.
        for (const char* column : {"Payer", "Issudby"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + column);
            execute(QStringLiteral("UPDATE Invoice SET %1 = ? WHERE InvoiceNo = '00000002'").arg(QLatin1String(column)),
                    {QStringLiteral("甲") + c.text});
            messages.clear();
            dialogs.directories.push_back(exports.path());
            press(w, "CmdSaveToFD");
            const QString field = QLatin1String(column) == QLatin1String("Payer") ? QStringLiteral("客户名称")
                                                                                    : QStringLiteral("开票人");
            EXPECT_EQ(messages.texts(), QStringList{kExportFailed + QStringLiteral("\r\n发票（代码0144001，号码00000002）的")
                                                    + field + QStringLiteral("含有换行符或空字符")});
            EXPECT_TRUE(exports.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
            execute(QStringLiteral("UPDATE Invoice SET %1 = '张三' WHERE InvoiceNo = '00000002'").arg(QLatin1String(column)));
        }
    }
    qputenv("TMPDIR", savedTmp);
    EXPECT_TRUE(QDir(temporaryRoot.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(FindExports, ALinkAtTheTargetIsRefusedAndNothingIsWrittenOutside)
{
    addThree();
    frmFind* w = queried();
    const QString workbook = exportPath(QStringLiteral("明细.xlsx"));
    const QString branch = exportPath(QStringLiteral("FDFILE20261217100000.FD"));
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        // The link is tried pointing at a file and dangling; both exports must refuse it, and
        // expectOnlyTheLink checks that nothing was written beside or through it.
        plantLink(workbook, dangling);
        messages.clear();
        dialogs.saveFiles.push_back(workbook);
        press(w, "CmdSaveToExcel");
        EXPECT_EQ(messages.texts(), QStringList{kExportFailed + QStringLiteral("\r\n") + workbook + kIsALink});
        expectOnlyTheLink(workbook);
        // Removed so the next export meets its own link, not this one.
        QFile::remove(workbook);

        plantLink(branch, dangling);
        messages.clear();
        dialogs.directories.push_back(exports.path());
        press(w, "CmdSaveToFD");
        EXPECT_EQ(messages.texts(), QStringList{kExportFailed + QStringLiteral("\r\n") + branch + kIsALink});
        expectOnlyTheLink(branch);
        QFile::remove(branch);
    }
}

// The workbook (through its save dialog) and the branch file (through the folder picker) land in
// exactly the folder chosen, whatever its name holds; no folder is made.
TEST_F(FindExports, BothFilesLandInExactlyTheChosenFolder)
{
    addThree();
    frmFind* w = queried();
    const QByteArray branchName = "FDFILE20261217100000.FD";
    // Each awkward folder name gets its own base folder, so the tree check sees only what this
    // pass wrote.
    for (const testing_support::AwkwardFolder& folder : testing_support::awkwardFolders()) {
        SCOPED_TRACE(folder.label);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString chosen = testing_support::plantAwkwardFolder(base.path(), folder.name);
        messages.clear();
        documents.opened.clear();
        // Yes makes the workbook open, so the test can check which path the viewer receives.
        messages.answerNext(MessageAnswer::Yes);
        dialogs.saveFiles.push_back(chosen + QStringLiteral("/明细.xlsx"));
        press(w, "CmdSaveToExcel");
        dialogs.directories.push_back(chosen);
        press(w, "CmdSaveToFD");
        EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("导出成功。现在是否查看？"),
                                                 QStringLiteral("分店文件导出成功！\r\n文件名称为：") + branchName}));
        // Both files land in the chosen folder and nowhere else, and no folder is created.
        EXPECT_EQ(testing_support::treeOf(QFile::encodeName(base.path())),
                  testing_support::expectedTree(folder.name, {"明细.xlsx", branchName}));
        // The viewer is asked for the workbook by its own bytes.
        EXPECT_EQ(documents.opened,
                  QStringList{files::decodedPath(QFile::encodeName(base.path()) + "/in/" + folder.name + "/明细.xlsx")});

        // Reads both files back through the planted folder to confirm their content.
        const QString opened = testing_support::openedFolder(base.path(), folder.name);
        EXPECT_EQ(XlsxSheet(opened + QStringLiteral("/明细.xlsx")).text("A5"), QStringLiteral("总发票数：3"));
        EXPECT_EQ(testing_support::readFileBytes(opened + u'/' + QString::fromLatin1(branchName)).count("\r\n"), 3);
    }
}

// Where two folders show the name the dialog gave, neither export takes either: each says so and
// nothing is written or opened.
TEST_F(FindExports, AFolderThatTwoEntriesShowIsRefusedAndNothingIsWritten)
{
    addThree();
    frmFind* w = queried();
    for (const testing_support::AlikeFolders& folders : testing_support::alikeFolders()) {
        SCOPED_TRACE(folders.label);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        // The same refusal is expected from both exports; the tree is recorded first to prove
        // nothing changed.
        const QString shown = testing_support::plantAlikeFolders(base.path(), folders);
        const QList<QByteArray> before = testing_support::treeOf(QFile::encodeName(base.path()));
        messages.clear();
        dialogs.saveFiles.push_back(shown + QStringLiteral("/明细.xlsx"));
        press(w, "CmdSaveToExcel");
        dialogs.directories.push_back(shown);
        press(w, "CmdSaveToFD");
        EXPECT_EQ(messages.texts(),
                  (QStringList{testing_support::sameNameRefusal(shown), testing_support::sameNameRefusal(shown)}));
        // The refusal uses the window's title and a warning icon.
        EXPECT_EQ(messages.messages()[0].title, w->windowTitle());
        EXPECT_EQ(messages.messages()[0].icon, services::MessageIcon::Warning);
        EXPECT_EQ(testing_support::treeOf(QFile::encodeName(base.path())), before);
        EXPECT_TRUE(documents.opened.isEmpty());
        // The planted folders are removed before QTemporaryDir cleans up the base.
        testing_support::removePlantedFolders(base.path());
    }
}

// A tiny file system mounted over a folder of the exports and filled to the brim; needs root.
class FullFileSystem
{
public:
    // Mounting needs privileges, so failure only clears m_mounted. On success the 64 KiB tmpfs is
    // filled with 64 KiB of filler so later writes find no space.
    explicit FullFileSystem(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k") == 0;
        if (m_mounted)
            testing_support::writeFileBytes(folder + QStringLiteral("/filler"), QByteArray(64 * 1024, 'x'));
    }
    ~FullFileSystem()
    {
        // MNT_DETACH detaches the mount even if something still holds it open.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    // Copies are forbidden so only one object ever unmounts the folder.
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

TEST_F(FindExports, AFullDiskFailsBothFilesWithTheSystemsReason)
{
    addThree();
    const QString full = exportPath(QStringLiteral("full"));
    const FullFileSystem disk(full);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a file system needs root";
    frmFind* w = queried();
    dialogs.saveFiles.push_back(full + QStringLiteral("/明细.xlsx"));
    press(w, "CmdSaveToExcel");
    dialogs.directories.push_back(full);
    press(w, "CmdSaveToFD");
    // The suffix carries the system's own text for the write error, and both exports fail with it.
    const QString noSpace = QStringLiteral("：写入失败：No space left on device");
    EXPECT_EQ(messages.texts(),
              (QStringList{kExportFailed + QStringLiteral("\r\n") + full + QStringLiteral("/明细.xlsx") + noSpace,
                           kExportFailed + QStringLiteral("\r\n") + full + QStringLiteral("/FDFILE20261217100000.FD")
                               + noSpace}));
    // Only the filler remains, so neither failed export left a partial or temporary file.
    EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("filler")});
}

TEST_F(FindExports, NoResultNoExport)
{
    frmFind* w = quillmark::openWindow<frmFind>();
    w->show();
    // The buttons are off without a result; their handlers refuse as well.
    QMetaObject::invokeMethod(w->findChild<QPushButton*>(QStringLiteral("CmdSaveToFD")), "clicked");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("数据库中发票张数为空，无法完成导出！")});
}

} // namespace
