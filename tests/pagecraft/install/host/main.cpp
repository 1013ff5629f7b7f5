// Uses an installed Pagecraft: creates a report by its ProgID, attaches a grid of its own, computes
// the pages and writes page 1, cut page 1 as "1_1.jpg" into the folder given as the argument.
#include <pagecraft/Object.h>
#include <pagecraft/Report.h>

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <cstdio>

namespace {

// A read-only grid of one header row and a few data rows, offering the names a report reads.
class Grid : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Cols READ cols)
    Q_PROPERTY(int Rows READ rows)
    Q_PROPERTY(int FixedRows READ fixedRows)
    Q_PROPERTY(int Col MEMBER m_col)
    Q_PROPERTY(int Row MEMBER m_row)
    Q_PROPERTY(int CellForeColor READ cellForeColor)
public:
    int cols() const { return int(m_cells.front().size()); }
    int rows() const { return int(m_cells.size()); }
    int fixedRows() const { return 1; }
    int cellForeColor() const { return 0; }

    Q_INVOKABLE QString TextMatrix(int row, int col) const { return m_cells.value(row).value(col); }
    Q_INVOKABLE int ColWidth(int) const { return 2000; }
    Q_INVOKABLE int ColAlignment(int) const { return 0; }
    Q_INVOKABLE int ColAlignmentHeader(int, int) const { return 4; }
    Q_INVOKABLE int RowHeight(int) const { return 300; }
    Q_INVOKABLE bool MergeCol(int) const { return false; }

private:
    QList<QStringList> m_cells{{"Item", "Count", "Amount"},
                               {"Paper", "3", "12.50"},
                               {"Ink", "1", "8.00"},
                               {"Pens", "12", "6.00"}};
    int m_col = 0;
    int m_row = 0;
};

bool fail(const char* step)
{
    std::fprintf(stderr, "pagecraft_host: %s failed\n", step);
    return false;
}

bool writeFirstPage(const QString& folder)
{
    const auto report = pagecraft::createObjectAs<pagecraft::Report>(QStringLiteral("Pagecraft.Report"));
    if (!report)
        return fail("createObject");
    Grid grid;
    if (!report->AttachFlexGrid(&grid))
        return fail("AttachFlexGrid");
    if (!report->SetPrinter(11906, 16838, pagecraft::Portrait))
        return fail("SetPrinter");
    if (!report->CalPage())
        return fail("CalPage");
    QWidget pictureBox;
    if (!report->Export2Jpg(folder, &pictureBox, 1, 1, 1, 1, 1.0f))
        return fail("Export2Jpg");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pagecraft_host <folder>\n");
        return 2;
    }
    return writeFirstPage(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}

#include "main.moc"
