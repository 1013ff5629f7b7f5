#pragma once
// A ruled sheet built cell by cell and printed: texts, merged ranges, font size and style,
// alignment, word wrap, borders, row heights, column widths, margins and a fit-to-width option.
// Every operation checks its arguments and throws sheet::Error; every value set can be read back,
// so callers and tests see the sheet exactly as it will be drawn.
//
// Units and codes (docs/sheet.md):
// - row heights and column widths in 1/96 inch; margins in 0.1 mm (left, top, right, bottom);
// - alignment bits: 1 left, 4 centre, 8 top, 32 middle (no horizontal bit: left; no vertical bit:
//   middle);
// - font style 2 bold; text style 2 word wrap; border sides 0 left, 1 top, 2 right, 3 bottom;
//   line style 2 thin, 0 none;
// - page option 1 scales the sheet to fill the width between the margins;
// - the sheet index of every call is 0 (one sheet); the leading "mode" of the width and height
//   calls is 1 (sizes in 1/96 inch).
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class QWidget;

namespace sheet {

inline constexpr int AlignLeft = 1;
inline constexpr int AlignCenter = 4;
inline constexpr int AlignTop = 8;
inline constexpr int AlignMiddle = 32;
inline constexpr int FontBold = 2;
inline constexpr int TextWordWrap = 2;
inline constexpr int LineNone = 0;
inline constexpr int LineThin = 2;
inline constexpr int PageFitWidth = 1;

inline constexpr int SideLeft = 0;
inline constexpr int SideTop = 1;
inline constexpr int SideRight = 2;
inline constexpr int SideBottom = 3;

inline constexpr int DefaultRowHeight = 22; // 1/96 inch
inline constexpr int DefaultColWidth = 72;  // 1/96 inch
inline constexpr int DefaultFontSize = 9;   // points
inline const char* const DefaultFontFamily = "宋体";

struct Cell
{
    QString text;
    int fontSize = DefaultFontSize;
    int fontStyle = 0;
    int align = 0;
    int textStyle = 0;
    std::array<int, 4> borders{}; // line style per side
};

// A merged range, inclusive, 1-based.
struct Range
{
    int firstCol = 0;
    int firstRow = 0;
    int lastCol = 0;
    int lastRow = 0;

    bool contains(int col, int row) const
    {
        return col >= firstCol && col <= lastCol && row >= firstRow && row <= lastRow;
    }
    bool operator==(const Range&) const = default;
};

struct Margins
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Margins&) const = default;
};

class Sheet
{
public:
    Sheet();

    // Empties the sheet: no rows, no columns, no merges, default margins, no page option.
    void resetContent();
    void setCols(int count, int sheetIndex);
    void setRows(int count, int sheetIndex);
    // Merges the range; it shows as one cell with the text, font and alignment of its first cell.
    // Ranges may not overlap.
    void mergeCells(int firstCol, int firstRow, int lastCol, int lastRow);
    void setCellString(int col, int row, int sheetIndex, const QString& text);
    void setCellFontSize(int col, int row, int sheetIndex, int points);
    void setCellFontStyle(int col, int row, int sheetIndex, int style);
    void setCellAlign(int col, int row, int sheetIndex, int code);
    void setCellTextStyle(int col, int row, int sheetIndex, int style);
    void setCellBorder(int col, int row, int sheetIndex, int side, int lineStyle);
    int rowHeight(int row) const;
    void setRowHeight(int mode, int height, int row, int sheetIndex);
    void setColWidth(int mode, int width, int col, int sheetIndex);
    void setPrintMargins(int left, int top, int right, int bottom);
    void setPageOption(int option);

    // Prints the sheet. showDialog 1 lets the operator pick a printer or a PDF file (preset to the
    // default printer, A4 landscape); 0 prints on the default printer, A4 landscape. Returns false
    // when the operator cancelled (nothing printed); throws sheet::Error when printing failed.
    bool print(int showDialog, int sheetIndex, QWidget* parent = nullptr) const;
    // The title of print jobs and of PDF files.
    void setDocumentName(const QString& name) { m_documentName = name; }
    const QString& documentName() const { return m_documentName; }

    int cols() const { return m_cols; }
    int rows() const { return m_rows; }
    const Cell& cell(int col, int row) const;
    int colWidth(int col) const;
    // The merged range holding the cell, if any.
    std::optional<Range> mergedRange(int col, int row) const;
    const QList<Range>& merges() const { return m_merges; }
    const Margins& margins() const { return m_margins; }
    int pageOption() const { return m_pageOption; }

private:
    Cell& cellAt(int col, int row, int sheetIndex);
    void checkCell(int col, int row) const;

    int m_cols = 0;
    int m_rows = 0;
    std::vector<Cell> m_cells; // row-major
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    QList<Range> m_merges;
    Margins m_margins;
    int m_pageOption = 0;
    QString m_documentName = QStringLiteral("Sheet");
};

} // namespace sheet
