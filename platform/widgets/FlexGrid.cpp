#include "platform/widgets/FlexGrid.h"

#include "platform/widgets/HostUnits.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kInitialRows = 2;
constexpr int kInitialCols = 2;

bool isAlignment(int alignment)
{
    return alignment >= FlexGrid::AlignLeftTop && alignment <= FlexGrid::AlignGeneral;
}

bool looksNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

Qt::Alignment displayAlignment(int alignment, const QString &text)
{
    if (alignment == FlexGrid::AlignGeneral)
        return Qt::AlignVCenter | (looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft);
    static constexpr Qt::AlignmentFlag horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[alignment / 3] | vertical[alignment % 3];
}

// RAII flag: section resizes made while it is set come from the grid, not from the user.
class SizingGuard
{
public:
    explicit SizingGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~SizingGuard() { m_flag = m_old; }
    SizingGuard(const SizingGuard &) = delete;
    SizingGuard &operator=(const SizingGuard &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QWidget(parent), m_table(new QTableWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    // The fixed rows are the grid's header, so the table's own headers stay hidden.
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setMinimumSectionSize(1);
    m_table->verticalHeader()->setMinimumSectionSize(1);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int pixels) { rememberResizedColumn(col, pixels); });
    connect(m_table->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int pixels) { rememberResizedRow(row, pixels); });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (isRow(row) && isCol(col)) {
            m_row = row;
            m_col = col;
        }
    });

    resizeTable(kInitialRows, kInitialCols);
}

int FlexGrid::rows() const { return m_table->rowCount(); }

void FlexGrid::setRows(int rows)
{
    if (rows < m_fixedRows)
        return;
    resizeTable(rows, cols());
}

int FlexGrid::cols() const { return m_table->columnCount(); }

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        return;
    resizeTable(rows(), cols);
}

int FlexGrid::fixedRows() const { return m_fixedRows; }

void FlexGrid::setFixedRows(int fixedRows)
{
    if (fixedRows < 0 || fixedRows > rows())
        return;
    m_fixedRows = fixedRows;
    applyAllLooks();
    scheduleMerges();
}

int FlexGrid::row() const { return m_row; }

void FlexGrid::setRow(int row)
{
    if (!isRow(row))
        return;
    m_row = row;
    showCurrentCell();
}

int FlexGrid::col() const { return m_col; }

void FlexGrid::setCol(int col)
{
    if (!isCol(col))
        return;
    m_col = col;
    showCurrentCell();
}

int FlexGrid::cellForeColor() const
{
    const QTableWidgetItem *current = cell(m_row, m_col);
    if (!current || current->foreground().style() == Qt::NoBrush)
        return 0;
    return hostunits::colorValue(current->foreground().color());
}

void FlexGrid::setCellForeColor(int color)
{
    if (QTableWidgetItem *current = cell(m_row, m_col))
        current->setForeground(hostunits::colorFromValue(color));
}

int FlexGrid::mergeCells() const { return m_mergeCells; }

void FlexGrid::setMergeCells(int mode)
{
    if (mode < MergeNever || mode > MergeRestrictAll)
        return;
    m_mergeCells = mode;
    scheduleMerges();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem *item = cell(row, col);
    return item ? item->text() : QString();
}

bool FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    QTableWidgetItem *item = cell(row, col);
    if (!item)
        return false;
    item->setText(text);
    applyCellLook(row, col);
    scheduleMerges();
    return true;
}

int FlexGrid::colWidth(int col) const { return isCol(col) ? m_colWidths[col] : 0; }

bool FlexGrid::setColWidth(int col, int twips)
{
    if (!isCol(col) || twips < kDefaultSize)
        return false;
    m_colWidths[col] = twips;
    applyColumnWidth(col);
    return true;
}

int FlexGrid::rowheight(int row) const
{
    if (!isRow(row))
        return 0;
    if (m_rowHeights[row] == kDefaultSize)
        return hostunits::twipsFromPixels(m_table->verticalHeader()->defaultSectionSize());
    return m_rowHeights[row];
}

bool FlexGrid::setRowheight(int row, int twips)
{
    if (!isRow(row) || twips < kDefaultSize)
        return false;
    m_rowHeights[row] = twips;
    applyRowHeight(row);
    return true;
}

int FlexGrid::ColAlignment(int col) const { return isCol(col) ? m_colAlignments[col] : 0; }

bool FlexGrid::setColAlignment(int col, int alignment)
{
    if (!isCol(col) || !isAlignment(alignment))
        return false;
    m_colAlignments[col] = alignment;
    applyColumnLook(col);
    return true;
}

int FlexGrid::ColAlignmentHeader(int band, int col) const
{
    return band == 0 && isCol(col) ? m_headerAlignments[col] : 0;
}

bool FlexGrid::setColAlignmentHeader(int band, int col, int alignment)
{
    if (band != 0 || !isCol(col) || !isAlignment(alignment))
        return false;
    m_headerAlignments[col] = alignment;
    applyColumnLook(col);
    return true;
}

bool FlexGrid::mergeCol(int col) const { return isCol(col) && m_mergeCols[col]; }

bool FlexGrid::setMergeCol(int col, bool merge)
{
    if (!isCol(col))
        return false;
    m_mergeCols[col] = merge;
    scheduleMerges();
    return true;
}

bool FlexGrid::mergeRow(int row) const { return isRow(row) && m_mergeRows[row]; }

bool FlexGrid::setMergeRow(int row, bool merge)
{
    if (!isRow(row))
        return false;
    m_mergeRows[row] = merge;
    scheduleMerges();
    return true;
}

const QTableWidget *FlexGrid::table() const { return m_table; }

bool FlexGrid::isRow(int row) const { return row >= 0 && row < rows(); }

bool FlexGrid::isCol(int col) const { return col >= 0 && col < cols(); }

QTableWidgetItem *FlexGrid::cell(int row, int col) const
{
    return isRow(row) && isCol(col) ? m_table->item(row, col) : nullptr;
}

void FlexGrid::resizeTable(int rows, int cols)
{
    const int oldRows = this->rows();
    const int oldCols = this->cols();
    {
        SizingGuard guard(m_sizing);
        m_table->setRowCount(rows);
        m_table->setColumnCount(cols);
    }
    m_colWidths.resize(cols, kDefaultSize);
    m_colAlignments.resize(cols, AlignGeneral);
    m_headerAlignments.resize(cols, AlignGeneral);
    m_mergeCols.resize(cols, false);
    m_rowHeights.resize(rows, kDefaultSize);
    m_mergeRows.resize(rows, false);

    for (int r = 0; r < rows; ++r) {
        for (int c = (r < oldRows ? oldCols : 0); c < cols; ++c) {
            m_table->setItem(r, c, new QTableWidgetItem);
            applyCellLook(r, c);
        }
    }
    for (int c = oldCols; c < cols; ++c)
        applyColumnWidth(c);
    for (int r = oldRows; r < rows; ++r)
        applyRowHeight(r);

    m_row = std::clamp(m_row, 0, std::max(rows - 1, 0));
    m_col = std::clamp(m_col, 0, std::max(cols - 1, 0));
    scheduleMerges();
}

void FlexGrid::applyCellLook(int row, int col)
{
    QTableWidgetItem *item = m_table->item(row, col);
    const bool header = row < m_fixedRows;
    item->setFlags(header ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(header ? palette().button() : QBrush());
    const int alignment = header ? m_headerAlignments[col] : m_colAlignments[col];
    item->setTextAlignment(displayAlignment(alignment, item->text()));
}

void FlexGrid::applyColumnLook(int col)
{
    for (int r = 0; r < rows(); ++r)
        applyCellLook(r, col);
}

void FlexGrid::applyAllLooks()
{
    for (int c = 0; c < cols(); ++c)
        applyColumnLook(c);
}

void FlexGrid::applyColumnWidth(int col)
{
    SizingGuard guard(m_sizing);
    QHeaderView *header = m_table->horizontalHeader();
    const int twips = m_colWidths[col];
    m_table->setColumnHidden(col, twips == 0);
    if (twips != 0)
        header->resizeSection(col, twips == kDefaultSize ? header->defaultSectionSize()
                                                          : hostunits::pixelsFromTwips(twips));
}

void FlexGrid::applyRowHeight(int row)
{
    SizingGuard guard(m_sizing);
    QHeaderView *header = m_table->verticalHeader();
    const int twips = m_rowHeights[row];
    m_table->setRowHidden(row, twips == 0);
    if (twips != 0)
        header->resizeSection(row, twips == kDefaultSize ? header->defaultSectionSize()
                                                          : hostunits::pixelsFromTwips(twips));
}

// A width or height the user drags is the section's new size in twips.
void FlexGrid::rememberResizedColumn(int col, int pixels)
{
    if (!m_sizing && isCol(col) && pixels > 0)
        m_colWidths[col] = hostunits::twipsFromPixels(pixels);
}

void FlexGrid::rememberResizedRow(int row, int pixels)
{
    if (!m_sizing && isRow(row) && pixels > 0)
        m_rowHeights[row] = hostunits::twipsFromPixels(pixels);
}

void FlexGrid::showCurrentCell()
{
    m_table->setCurrentCell(m_row, m_col, QItemSelectionModel::NoUpdate);
}

// Spans are rebuilt once per turn of the event loop, however many cells changed.
void FlexGrid::scheduleMerges()
{
    if (m_mergesPending)
        return;
    m_mergesPending = true;
    QMetaObject::invokeMethod(this, &FlexGrid::applyMerges, Qt::QueuedConnection);
}

// Runs of equal cells in merge rows span sideways first; the remaining cells of merge columns
// span downwards. Header rows and data rows never join.
void FlexGrid::applyMerges()
{
    m_mergesPending = false;
    m_table->clearSpans();
    std::vector<std::vector<bool>> covered(rows(), std::vector<bool>(cols(), false));

    for (int r = 0; r < rows(); ++r) {
        for (int c = 0; c < cols();) {
            int end = c + 1;
            while (end < cols() && joinsLeft(r, end))
                ++end;
            if (end - c > 1) {
                m_table->setSpan(r, c, 1, end - c);
                std::fill(covered[r].begin() + c, covered[r].begin() + end, true);
            }
            c = end;
        }
    }
    for (int c = 0; c < cols(); ++c) {
        for (int r = 0; r < rows();) {
            int end = r + 1;
            while (end < rows() && !covered[r][c] && !covered[end][c] && joinsAbove(end, c))
                ++end;
            if (end - r > 1)
                m_table->setSpan(r, c, end - r, 1);
            r = end;
        }
    }
}

bool FlexGrid::joinsLeft(int row, int col) const
{
    if (m_mergeCells == MergeNever || !m_mergeRows[row] || col == 0)
        return false;
    if (TextMatrix(row, col) != TextMatrix(row, col - 1))
        return false;
    const bool restricted = m_mergeCells == MergeRestrictRows || m_mergeCells == MergeRestrictAll;
    return !restricted || row == 0 || joinsLeft(row - 1, col);
}

bool FlexGrid::joinsAbove(int row, int col) const
{
    if (m_mergeCells == MergeNever || !m_mergeCols[col] || row == 0 || row == m_fixedRows)
        return false;
    if (TextMatrix(row, col) != TextMatrix(row - 1, col))
        return false;
    const bool restricted = m_mergeCells == MergeRestrictColumns || m_mergeCells == MergeRestrictAll;
    return !restricted || col == 0 || joinsAbove(row, col - 1);
}
