#pragma once
// A host grid that offers the flex grid's property names over generated rows, so the benchmark
// measures the library and not a widget: ten columns, two of them long wrapping texts, one a merge
// column of runs of equal values, one a number with separators.
#include <QObject>
#include <QString>
#include <vector>

namespace bench {

class SyntheticGrid : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Cols READ cols)
    Q_PROPERTY(int Rows READ rows)
    Q_PROPERTY(int FixedRows READ fixedRows)
    Q_PROPERTY(int Col MEMBER m_col)
    Q_PROPERTY(int Row MEMBER m_row)
    Q_PROPERTY(int CellForeColor READ cellForeColor)
public:
    static constexpr int Columns = 10;
    static constexpr int WrapColumnA = 2;
    static constexpr int WrapColumnB = 5;
    static constexpr int MergeColumn = 0;
    static constexpr int NumberColumn = 7;

    explicit SyntheticGrid(int dataRows)
        : m_rows(dataRows + 1)
    {
    }

    int cols() const { return Columns; }
    int rows() const { return m_rows; }
    int fixedRows() const { return 1; }
    int cellForeColor() const { return 0; }

    Q_INVOKABLE int ColWidth(int c) const { return c == WrapColumnA || c == WrapColumnB ? 1800 : 1100; }
    Q_INVOKABLE void setColWidth(int, int) {}
    Q_INVOKABLE int ColAlignment(int c) const { return c == NumberColumn ? 7 : 1; }
    Q_INVOKABLE void setColAlignment(int, int) {}
    Q_INVOKABLE int ColAlignmentHeader(int, int) const { return 4; }
    Q_INVOKABLE void setColAlignmentHeader(int, int, int) {}
    Q_INVOKABLE int RowHeight(int) const { return 300; }
    Q_INVOKABLE bool MergeCol(int c) const { return c == MergeColumn; }

    Q_INVOKABLE QString TextMatrix(int r, int c) const
    {
        if (r == 0)
            return QStringLiteral("列%1").arg(c + 1);
        switch (c) {
        case MergeColumn:
            return QStringLiteral("组%1").arg(r / 7);
        case WrapColumnA:
            return QStringLiteral("第%1行的说明文字，长度足以折成两到三行").arg(r);
        case WrapColumnB:
            return QStringLiteral("Customer %1, building %2, long address line").arg(r).arg(r % 97);
        case NumberColumn:
            return QString::number(r * 1234.5 + 0.25, 'f', 2);
        default:
            return QStringLiteral("R%1C%2").arg(r).arg(c);
        }
    }

private:
    int m_rows;
    int m_col = 0;
    int m_row = 0;
};

} // namespace bench
