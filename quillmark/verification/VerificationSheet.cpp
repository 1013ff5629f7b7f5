/*
 * Lays out the printed verification table on a Sheet from a snapshot and prints it.
 * buildVerificationSheet resets the sheet and fills it top down: title, subtitle, the two taxpayer
 * lines, the header in row 5, one row per record from row 6, the totals row at n + 6 and the
 * declaration at n + 7, each made kHeightStep taller. The 本数 total is summed from the record
 * texts, while the copies and amount totals are the snapshot's texts as they stand.
 * printVerificationSheet wraps the build and the print, so any sheet::Error ends in a message box.
 */
#include "quillmark/verification/VerificationSheet.h"

#include "platform/services/MessageService.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetError.h"
#include "quillmark/common/MessageTitles.h"

#include <array>

namespace quillmark {
namespace {

using namespace sheet;

// Twelve sheet columns for the title and taxpayer lines, of which the table uses the first eleven.
constexpr int kCols = 12;
constexpr int kTableCols = 11;
constexpr int kHeightStep = 10;
constexpr int kCentre = AlignCenter | AlignMiddle; // 36
constexpr int kLeftTop = AlignLeft | AlignTop;     // 9
constexpr int kLeftMiddle = AlignLeft | AlignMiddle; // 33
// The error number buildVerificationSheet throws when a 本数 text is no number.
constexpr int kTypeMismatch = 13;

const std::array<const char*, kTableCols> kHeaders{"发票种类", "验旧结果", "发票代码", "本数",     "份数",    "起始号码",
                                                   "终止号码", "开票日期起", "开票日期止", "开票金额", "税额"};
constexpr std::array<int, kTableCols> kWidths{285, 80, 100, 70, 100, 65, 65, 78, 78, 130, 80};
const QString kDeclaration = QStringLiteral(
    "本单位（个人）提供的发票使用情况表内容真实、完整、准确、有效，符合有关法律、法规。否则本单位将承担一切法律责任。 ");

// Adds kHeightStep to the row's current height, so calling it twice on one row adds it twice.
void makeTaller(Sheet& s, int row) { s.setRowHeight(1, s.rowHeight(row) + kHeightStep, row, 0); }

void mergeRow(Sheet& s, int row, int firstCol, int lastCol) { s.mergeCells(firstCol, row, lastCol, row); }

void setLabel(Sheet& s, int col, int row, const QString& text)
{
    s.setCellFontSize(col, row, 0, 11);
    s.setCellString(col, row, 0, text);
}

// Sides 0 and 1 on every table cell, side 2 on the last column.
void tableBorders(Sheet& s, int col, int row)
{
    s.setCellBorder(col, row, 0, SideLeft, LineThin);
    s.setCellBorder(col, row, 0, SideTop, LineThin);
    // Neighbouring cells share sides, so each cell draws its left and top and only column 11
    // closes the right edge; the totals row adds the bottom.
    if (col == kTableCols)
        s.setCellBorder(col, row, 0, SideRight, LineThin);
}

// A record or total cell: borders, centred, word wrap from column 2 on, then the text.
void tableCell(Sheet& s, int col, int row, const QString& text)
{
    tableBorders(s, col, row);
    s.setCellAlign(col, row, 0, kCentre);
    if (col >= 2)
        s.setCellTextStyle(col, row, 0, TextWordWrap);
    s.setCellString(col, row, 0, text);
}

double booksOf(const QString& text)
{
    bool ok = false;
    // Blanks at the ends are ignored; an empty or non-numeric text throws, which aborts the whole
    // build.
    const double books = text.trimmed().toDouble(&ok);
    if (!ok)
        throw Error(kTypeMismatch, QStringLiteral("类型不匹配：本数“%1”不是数字").arg(text));
    return books;
}

} // namespace

void buildVerificationSheet(Sheet& s, const VerificationSnapshot& snap, const QDate& printDay,
                            const std::function<void()>& beforeRow)
{
    const int n = int(snap.rows.size());
    s.resetContent();
    s.setCols(kCols, 0);
    // Five heading rows, n record rows, the totals and the declaration need n + 7; the rest is
    // spare.
    s.setRows(n + 10, 0);

    mergeRow(s, 1, 1, 12);
    s.setCellFontStyle(1, 1, 0, FontBold);
    s.setCellFontSize(1, 1, 0, 20);
    s.setCellString(1, 1, 0, QStringLiteral("发票验旧表"));
    makeTaller(s, 1);

    mergeRow(s, 2, 1, 12);
    setLabel(s, 1, 2, QStringLiteral("（分月填写）"));
    makeTaller(s, 2);

    mergeRow(s, 3, 1, 5);
    setLabel(s, 1, 3, QStringLiteral("企业名称：") + snap.taxpayerName);
    s.setCellTextStyle(1, 3, 0, TextWordWrap);
    mergeRow(s, 3, 6, 9);
    setLabel(s, 6, 3, QStringLiteral("纳税人识别号：") + snap.taxpayerId);
    mergeRow(s, 3, 10, 12);
    setLabel(s, 10, 3, QStringLiteral("联系电话："));
    makeTaller(s, 3);

    mergeRow(s, 4, 1, 5);
    mergeRow(s, 4, 6, 9);
    mergeRow(s, 4, 10, 12);
    setLabel(s, 1, 4, QStringLiteral("经办人名称：") + snap.handler);
    setLabel(s, 6, 4, QStringLiteral("身份证号码："));
    setLabel(s, 10, 4, QStringLiteral("填表日期：") + printDay.toString(QStringLiteral("yyyy-MM-dd")));
    makeTaller(s, 4);

    for (int col = 1; col <= kTableCols; ++col)
        s.setCellString(col, 5, 0, QString::fromUtf8(kHeaders[size_t(col - 1)]));
    makeTaller(s, 5);

    // Only the eleven table columns get a width; column 12 keeps the sheet's default.
    for (int col = 1; col <= kTableCols; ++col)
        s.setColWidth(1, kWidths[size_t(col - 1)], col, 0);

    s.setCellAlign(1, 1, 0, kCentre);
    s.setCellAlign(1, 2, 0, kCentre);
    for (int col : {1, 6, 10}) {
        s.setCellAlign(col, 3, 0, kLeftTop);
        s.setCellAlign(col, 4, 0, kLeftTop);
    }
    for (int col = 1; col <= kTableCols; ++col)
        s.setCellAlign(col, 5, 0, kCentre);
    for (int col = 1; col <= kTableCols; ++col)
        tableBorders(s, col, 5);

    double books = 0;
    for (int i = 1; i <= n; ++i) {
        if (beforeRow)
            beforeRow();
        // Snapshot row i - 1 goes to sheet row i + 5, its text at index c - 1 into column c.
        const QStringList& record = snap.rows[i - 1];
        const int row = i + 5;
        for (int col = 1; col <= kTableCols; ++col)
            tableCell(s, col, row, record.value(col - 1));
        // Summed as double from each row's text; a bad text throws here after that row's cells are
        // already set.
        books += booksOf(record.value(ColBooks));
        makeTaller(s, row);
    }

    const int total = n + 6;
    const QString dash = QStringLiteral("--");
    // Books are written with up to 15 significant digits, so 3 books print as "3", not with
    // decimals.
    const std::array<QString, kTableCols> totals{QStringLiteral("合计"), dash, dash, QString::number(books, 'g', 15),
                                                 snap.totalCopies, dash, dash, dash, dash, snap.totalAmount, dash};
    for (int col = 1; col <= kTableCols; ++col)
        tableCell(s, col, total, totals[size_t(col - 1)]);
    for (int col = 1; col <= kTableCols; ++col)
        s.setCellBorder(col, total, 0, SideBottom, LineThin);
    makeTaller(s, total);

    const int declaration = n + 7;
    s.setCellAlign(1, declaration, 0, kCentre);
    s.setCellString(1, declaration, 0, QStringLiteral("声明"));
    mergeRow(s, declaration, 2, 12);
    s.setCellAlign(2, declaration, 0, kLeftMiddle);
    s.setCellTextStyle(2, declaration, 0, TextWordWrap);
    s.setCellString(2, declaration, 0, kDeclaration);
    makeTaller(s, declaration);

    s.setPrintMargins(200, 60, 200, 60);
    s.setPageOption(PageFitWidth);
}

bool printVerificationSheet(QWidget* parent, Sheet& target, const VerificationSnapshot& snapshot, const QDate& printDay,
                            const std::function<void()>& beforeRow)
{
    try {
        // The build runs inside the try, so a book text that throws stops everything before the
        // print is asked for.
        buildVerificationSheet(target, snapshot, printDay, beforeRow);
        target.setDocumentName(QStringLiteral("发票验旧表"));
        return target.print(1, 0, parent);
    } catch (const Error& failure) {
        services::showMessage(parent,
                              QStringLiteral("错误代码：%1\r\n错误注释：%2").arg(failure.code()).arg(failure.description()),
                              kHint);
        return false;
    }
}

} // namespace quillmark
