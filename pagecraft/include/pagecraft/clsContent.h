#pragma once
// The body of the report table: source cells, one format per column, merge columns, and the
// pagination that files every laid-out cell under its page and cut page.
#include "pagecraft/clsCellNew.h"
#include "pagecraft/clsText.h"

#include <QObject>
#include <memory>
#include <span>
#include <vector>

namespace pagecraft {

class DrawTarget;

// A cell as laid out on a page: column, first and last row, top and height on its page.
struct LaidCell
{
    float Top = 0;
    float height = 0;
    qint32 col = 0;
    qint32 rowFrom = 0;
    qint32 rowTo = 0;
};

class PAGECRAFT_EXPORT clsContent : public QObject, public Object
{
    Q_OBJECT
public:
    explicit clsContent(QObject* parent = nullptr);
    ~clsContent() override;
    QString progId() const override { return QStringLiteral("Pagecraft.clsContent"); }

    // Running page and cut page of the last Merge: those of the last cell filed.
    qint32 page = 0;
    qint32 cutpage = 0;

    // The source cell at (col, row), 1-based, held in the body's grid (changes to it show in the
    // next Merge); null outside the grid. Valid until the grid is resized.
    clsCellNew* GetText(int col, int row);
    const clsCellNew* GetText(int col, int row) const;
    // The format of column col; null outside the grid or when none was set.
    std::shared_ptr<clsText> GetColText(int col) const;
    bool GetMergeCol(int col) const;
    int Cols() const { return m_cols; }
    int rows() const { return m_rows; }
    // Resizes grid, formats and merge flags. Refused for a size below 1 and, once cells are set,
    // for a change of the column count.
    bool SetColRows(int Cols, int rows);
    // Stores a copy of the cell at (colFrom, rowFrom); false outside the grid. A large body keeps
    // its cells in one block, so the grid holds values, not references.
    bool SetCell(clsCellNew cell);
    bool SetCell(const std::shared_ptr<clsCellNew>& cell);
    bool SetColText(int col, std::shared_ptr<clsText> text);
    bool SetMergeCol(int col, bool IfMerge);
    // Pages of the last Merge; 0 before the first.
    int GetPages() const { return int(m_pageHeights.size()); }
    // Width of a cut page: the widths of the formats of its columns.
    float GetWidth(int cutpage) const;
    // Draws the body of one page part with its top-left corner at (Left, Top); false when the page
    // part does not exist.
    bool PrintIt(DrawTarget& obj, int page, int cutpage, float Left, float Top, float sRate);
    // Body height of a page; 0 for a page that does not exist.
    float GetHeight(int page) const;
    // Cuts the columns, lays out the rows, joins merge cells and breaks into pages against the
    // body heights of a middle, the first and the last page. False (and no pages) for a body
    // without rows, or with a column without format or a missing cell.
    bool Merge(float pagewidth, float pageheight, float firstPageHeight, float lastPageHeight);

    // The laid-out cells of one page part, by column then row; empty when it does not exist.
    std::span<const LaidCell> pagePart(int page, int cutpage) const;
    // Number of cut pages of the last Merge.
    int cutpageCount() const { return m_cutpageCount; }
    // The cut page of a column after Merge (its format's tag), 0 outside the grid.
    int cutpageOfColumn(int col) const;

signals:
    void InitProgress(int Value);
    void PrintProgress(int Value);

private:
    class Paginator;
    friend class Paginator;

    bool readyForMerge() const;
    void cutColumns(float pagewidth);
    void clearPages();

    int m_cols = 0;
    int m_rows = 0;
    // The source cells and the laid-out cells, the body's two large arrays.
    struct Blocks;
    std::unique_ptr<Blocks> m_blocks;
    bool m_holdsCells = false;
    std::vector<std::shared_ptr<clsText>> m_formats;
    std::vector<bool> m_mergeFlags;
    std::vector<int> m_columnCutpage;
    std::vector<float> m_pageHeights;
    int m_cutpageCount = 0;
    // Where each page part begins among the laid-out cells, (page - 1) * cut pages + cutpage - 1,
    // with the end of the last one after it.
    std::vector<size_t> m_partStarts;
};

} // namespace pagecraft
