// The sheet "发票验旧表" cell by cell for 1 and 30 records, and printed into a PDF file and through
// the spooler.
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetLayout.h"
#include "quillmark/verification/VerificationSheet.h"
#include "tests/quillmark/verification/OutputFixture.h"
#include "tests/support/CupsPdf.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillmark;
using namespace output_testing;
using namespace testing_support;
using sheet::Cell;

namespace {

const QDate kPrintDay(2014, 4, 20);
using Borders = std::array<int, 4>;
// The four entries act as left, top, right and bottom: the totals row sets index 3 for its bottom
// edge, and column 11 uses index 2 for its right edge.
const Borders kNone{0, 0, 0, 0};
const Borders kLeftTop{2, 2, 0, 0};
const Borders kLeftTopRight{2, 2, 2, 0};
// The text ends in a space, and cells are compared exactly, so the sheet must keep that trailing
// space.
const QString kDeclaration = QStringLiteral(
    "本单位（个人）提供的发票使用情况表内容真实、完整、准确、有效，符合有关法律、法规。否则本单位将承担一切法律责任。 ");

// The defaults describe an untouched cell: size 9, every other attribute 0 and no borders. An
// empty Expect therefore checks that a cell is blank.
struct Expect
{
    QString text;
    int size = 9;
    int style = 0;
    int align = 0;
    int textStyle = 0;
    Borders borders = kNone;
};

// Columns and rows count from 1. Each failing field is reported with the cell's coordinates, so
// one call can report up to six differences.
void expectCell(const sheet::Sheet& s, int col, int row, const Expect& e)
{
    const Cell& c = s.cell(col, row);
    const std::string where = "cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
    EXPECT_EQ(c.text, e.text) << where;
    EXPECT_EQ(c.fontSize, e.size) << where;
    EXPECT_EQ(c.fontStyle, e.style) << where;
    EXPECT_EQ(c.align, e.align) << where;
    EXPECT_EQ(c.textStyle, e.textStyle) << where;
    EXPECT_EQ(c.borders, e.borders) << where;
}

// The whole sheet of a snapshot against the form: heading, table, total, declaration, sizes.
void expectSheet(const sheet::Sheet& s, const VerificationSnapshot& snap, const QString& booksTotal)
{
    // The sheet has four heading rows, the header on row 5, the records on rows 6 to n+5, the
    // total on n+6, the declaration on n+7 and three spare rows. So one record gives 11 rows and
    // thirty give 40.
    const int n = int(snap.rows.size());
    ASSERT_EQ(s.cols(), 12);
    ASSERT_EQ(s.rows(), n + 10);

    // The counts must match and each range must be present, so an extra merge fails the test. For
    // n = 1 the declaration merge spans row 8.
    const QList<sheet::Range> merges{{1, 1, 12, 1}, {1, 2, 12, 2}, {1, 3, 5, 3},   {6, 3, 9, 3},        {10, 3, 12, 3},
                                     {1, 4, 5, 4},  {6, 4, 9, 4},  {10, 4, 12, 4}, {2, n + 7, 12, n + 7}};
    EXPECT_EQ(s.merges().size(), merges.size());
    for (const sheet::Range& r : merges)
        EXPECT_TRUE(s.merges().contains(r)) << r.firstCol << "," << r.firstRow << "-" << r.lastCol << "," << r.lastRow;

    expectCell(s, 1, 1, {QStringLiteral("发票验旧表"), 20, 2, 36});
    expectCell(s, 1, 2, {QStringLiteral("（分月填写）"), 11, 0, 36});
    // The company cell is the only heading cell with text style 2.
    expectCell(s, 1, 3, {QStringLiteral("企业名称：广州示例贸易有限公司"), 11, 0, 9, 2});
    expectCell(s, 6, 3, {QStringLiteral("纳税人识别号：440101123456789"), 11, 0, 9});
    expectCell(s, 10, 3, {QStringLiteral("联系电话："), 11, 0, 9});
    expectCell(s, 1, 4, {QStringLiteral("经办人名称：张三"), 11, 0, 9});
    expectCell(s, 6, 4, {QStringLiteral("身份证号码："), 11, 0, 9});
    expectCell(s, 10, 4, {QStringLiteral("填表日期：2014-04-20"), 11, 0, 9});

    const QStringList headers{"发票种类", "验旧结果", "发票代码", "本数",     "份数",    "起始号码",
                              "终止号码", "开票日期起", "开票日期止", "开票金额", "税额"};
    // Column 11 is the last table column, so it alone closes the table on the right. Column 12
    // lies outside the table.
    const auto tableBorders = [](int col) { return col == 11 ? kLeftTopRight : kLeftTop; };
    for (int col = 1; col <= 11; ++col)
        expectCell(s, col, 5, {headers[col - 1], 9, 0, 36, 0, tableBorders(col)});
    // Record i sits on sheet row i + 5 and fills columns 1 to 11 from its snapshot row. Column 1
    // keeps text style 0; the other columns use 2.
    for (int i = 1; i <= n; ++i)
        for (int col = 1; col <= 11; ++col)
            expectCell(s, col, i + 5, {snap.rows[i - 1][col - 1], 9, 0, 36, col >= 2 ? 2 : 0, tableBorders(col)});

    // The books total is passed in rather than taken from the snapshot, because each test works it
    // out from the rows it built.
    const QStringList totals{"合计", "--", "--", booksTotal, snap.totalCopies, "--", "--", "--", "--", snap.totalAmount, "--"};
    for (int col = 1; col <= 11; ++col) {
        Borders withBottom = tableBorders(col);
        withBottom[3] = 2;
        expectCell(s, col, n + 6, {totals[col - 1], 9, 0, 36, col >= 2 ? 2 : 0, withBottom});
    }
    expectCell(s, 1, n + 7, {QStringLiteral("声明"), 9, 0, 36});
    expectCell(s, 2, n + 7, {kDeclaration, 9, 0, 33, 2});
    // Nothing else carries a text, a border or a format: column 12 and the spare rows included.
    for (int row = 1; row <= n + 10; ++row)
        for (int col = 1; col <= 12; ++col) {
            // This repeats every cell checked above, so every other cell must equal the blank
            // Expect. That includes column 12 and the three spare rows, where text left from an
            // earlier use of the sheet would show up.
            const bool set = (row <= 2 && col == 1) || (row <= 4 && (col == 1 || col == 6 || col == 10)) ||
                             (row >= 5 && row <= n + 6 && col <= 11) || (row == n + 7 && col <= 2);
            if (!set)
                expectCell(s, col, row, {});
        }

    // Only column 12 keeps the library default width.
    const QList<int> widths{285, 80, 100, 70, 100, 65, 65, 78, 78, 130, 80, sheet::DefaultColWidth};
    for (int col = 1; col <= 12; ++col)
        EXPECT_EQ(s.colWidth(col), widths[col - 1]) << col;
    // Rows up to the declaration are 10 taller than the default; the three spare rows keep the
    // default height.
    for (int row = 1; row <= n + 10; ++row)
        EXPECT_EQ(s.rowHeight(row), sheet::DefaultRowHeight + (row <= n + 7 ? 10 : 0)) << row;
    EXPECT_EQ(s.margins(), (sheet::Margins{200, 60, 200, 60}));
    EXPECT_EQ(s.pageOption(), 1);
}

TEST(VerificationSheet, oneRecordMakesElevenRows)
{
    VerificationSnapshot snap = snapshotOf(1);
    // The books value is set to "0", so the total passed below is "0" too.
    snap.rows[0][ColBooks] = QStringLiteral("0");
    sheet::Sheet s;
    buildVerificationSheet(s, snap, kPrintDay);
    expectSheet(s, snap, QStringLiteral("0"));
}

TEST(VerificationSheet, thirtyRecordsMakeFortyRowsAndTheBooksTotal)
{
    // The books values repeat 1, 2, 0, so each group of three sums to 3 and thirty records give a
    // total of 30.
    const VerificationSnapshot snap = snapshotOf(30); // books 1, 2, 0, 1, 2, 0, ...
    int calls = 0;
    sheet::Sheet s;
    // Three columns, 50 rows and a text at (3, 50) are set first. The build must resize the sheet
    // to 12 × 40 and drop that text, so a reused sheet ends up like a fresh one.
    s.setCols(3, 0);
    s.setRows(50, 0);
    s.setCellString(3, 50, 0, "left over");
    // The callback runs once for each record, so it counts 30 calls.
    buildVerificationSheet(s, snap, kPrintDay, [&] { ++calls; });
    EXPECT_EQ(calls, 30);
    expectSheet(s, snap, QStringLiteral("30"));
}

class SheetPrinting : public ::testing::Test
{
protected:
    // Each test queues the dialog answers it needs in dialogs and reads what was shown back from
    // messages.
    ScriptedMessages messages;
    ScriptedDialogs dialogs;
    QTemporaryDir out;
    sheet::Sheet cell20001;
};

TEST_F(SheetPrinting, aPdfFileOfA4LandscapePages)
{
    // One queued target naming a PDF path answers the print dialog. Sixty records are enough to
    // fill more than one page.
    const QString path = out.filePath(QStringLiteral("sheet.pdf"));
    services::PrintTarget target;
    target.pdfPath = path;
    dialogs.printTargets.push_back(target);
    const VerificationSnapshot snap = snapshotOf(60);
    ASSERT_TRUE(printVerificationSheet(nullptr, cell20001, snap, kPrintDay));
    EXPECT_TRUE(messages.texts().isEmpty());

    const auto sizes = pdfPageSizes(path);
    // The page count must equal what SheetLayout gives for A4 landscape in points, 841.89 ×
    // 595.28, which rounds to the 842 × 595 checked per page.
    EXPECT_EQ(sizes.size(), sheet::SheetLayout(cell20001, QSizeF(841.89, 595.28)).pages().size());
    ASSERT_GE(sizes.size(), 2);
    for (const QSizeF& size : sizes) {
        EXPECT_NEAR(size.width(), 842, 1);
        EXPECT_NEAR(size.height(), 595, 1);
    }
    const QString first = pdfPageText(path, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("发票验旧表")));
    EXPECT_TRUE(first.contains(QStringLiteral("00000001")));
    // The first page holds the title and the first record; the declaration comes last, so it must
    // be on the last page.
    EXPECT_TRUE(pdfPageText(path, int(sizes.size())).contains(QStringLiteral("声明")));
}

TEST_F(SheetPrinting, cancelPrintsNothingAndAFailureShowsItsNumber)
{
    // No print target is queued, so the dialog is treated as cancelled: the call returns false,
    // shows no message and writes no file.
    EXPECT_FALSE(printVerificationSheet(nullptr, cell20001, snapshotOf(1), kPrintDay));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    VerificationSnapshot snap = snapshotOf(2);
    // A books value that is not a number makes the build fail. The user then sees error code 13
    // with the column and the value, under the prompt title.
    snap.rows[1][ColBooks] = QStringLiteral("两本");
    EXPECT_FALSE(printVerificationSheet(nullptr, cell20001, snap, kPrintDay));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("错误代码：13\r\n错误注释：类型不匹配：本数“两本”不是数字")});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.printPresets.size(), 1); // the failing build never reached printing
}

// cups-pdf names its files after the job title, each byte outside ASCII written as its octal
// number followed by "_".
QString cupsPdfTitle(const QString& title)
{
    QStringList parts;
    // Every UTF-8 byte is written as an octal number, and this title has only non-ASCII bytes. The
    // quint8 cast keeps a byte such as 0xE5 from turning negative through a signed char; it
    // becomes "345".
    for (const char byte : title.toUtf8())
        parts << QString::number(quint8(byte), 8);
    return parts.join(QLatin1Char('_'));
}

class SheetSpooling : public CupsPdfTest
{
protected:
    ScriptedMessages messages;
    ScriptedDialogs dialogs;
    sheet::Sheet cell20001;
};

TEST_F(SheetSpooling, onThePrinterPicked)
{
    services::PrintTarget target;
    // The printer comes from the CupsPdfTest base class, and its PDF is found by the file name
    // built from the job title.
    target.printerName = pdf.name;
    dialogs.printTargets.push_back(target);
    ASSERT_TRUE(printVerificationSheet(nullptr, cell20001, snapshotOf(30), kPrintDay));
    const QString path = waitForPrintedPdf(pdf, cupsPdfTitle(QStringLiteral("发票验旧表")));
    ASSERT_FALSE(path.isEmpty());
    const auto sizes = pdfPageSizes(path);
    EXPECT_EQ(sizes.size(), sheet::SheetLayout(cell20001, QSizeF(841.89, 595.28)).pages().size());
    ASSERT_FALSE(sizes.isEmpty());
    // qMin and qMax accept either orientation of the A4 page, whichever way the spooled file
    // records it.
    EXPECT_NEAR(qMin(sizes[0].width(), sizes[0].height()), 595.3, 1.0);
    EXPECT_NEAR(qMax(sizes[0].width(), sizes[0].height()), 841.9, 1.0);
    EXPECT_TRUE(pdfPageText(path, 1).contains(QStringLiteral("发票验旧表")));
}

} // namespace
