/*
 * A widget showing a FlexGridModel in a QTableView, with the table's own headers hidden.
 * resizeTable keeps the model's size and per-column and per-row settings (widths, heights,
 * alignments, merge flags) in step. Sizes are stored in twips and turned into pixels through
 * hostunits when they are applied to header sections. Sizes the user drags are read back through
 * sectionResized, and m_sizing (set by SizingGuard) tells those apart from resizes the grid makes
 * itself. Every change that can affect merging calls scheduleMerges, which queues one applyMerges.
 * applyMerges clears all spans and rebuilds them from the texts and merge settings. Bad arguments
 * are ignored or answered with false.
 */
#include "platform/widgets/FlexGrid.h"

#include "platform/widgets/FlexGridModel.h"
#include "platform/widgets/HostUnits.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The grid starts as 2 by 2, with the one fixed row set in the constructor.
constexpr int kInitialRows = 2;
constexpr int kInitialCols = 2;

bool isAlignment(int alignment)
{
    return alignment >= FlexGrid::AlignLeftTop && alignment <= FlexGrid::AlignGeneral;
}

// RAII flag: section resizes made while it is set come from the grid, not from the user.
class SizingGuard
{
public:
    // Restoring the old value, instead of clearing it, keeps an outer guard in force when guards
    // nest.
    explicit SizingGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~SizingGuard() { m_flag = m_old; }
    SizingGuard(const SizingGuard &) = delete;
    SizingGuard &operator=(const SizingGuard &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent)
    : QWidget(parent), m_model(new FlexGridModel(this)), m_table(new QTableView(this))
{
    m_model->setHeaderBrush(palette().button());
    m_model->setFixedRows(1);
    m_table->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    // The fixed rows are the grid's header, so the table's own headers stay hidden.
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    // A minimum of 1 pixel lets small sizes in twips take effect instead of being raised to the
    // header's usual minimum.
    m_table->horizontalHeader()->setMinimumSectionSize(1);
    m_table->verticalHeader()->setMinimumSectionSize(1);
    // Cells cannot be edited in the view; text changes only through setTextMatrix.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // sectionResized fires both for the user's drags and for the grid's own resizes; the remember
    // functions ignore the latter while m_sizing is set.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int pixels) { rememberResizedColumn(col, pixels); });
    connect(m_table->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int pixels) { rememberResizedRow(row, pixels); });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index, such as a cleared current index, leaves m_row and m_col
                // unchanged.
                if (isRow(current.row()) && isCol(current.column())) {
                    m_row = current.row();
                    m_col = current.column();
                }
            });

    // This also sizes the settings vectors, which the getters index directly, so it must run
    // before any of them is used.
    resizeTable(kInitialRows, kInitialCols);
}

// Header rows take the button colour of the grid's current palette.
void FlexGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        m_model->setHeaderBrush(palette().button());
    QWidget::changeEvent(event);
}

int FlexGrid::rows() const { return m_model->rowCount(); }

void FlexGrid::setRows(int rows)
{
    // The row count cannot drop below the fixed rows, so setFixedRows' check against rows() stays
    // true.
    if (rows < fixedRows())
        return;
    resizeTable(rows, cols());
}

int FlexGrid::cols() const { return m_model->columnCount(); }

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        return;
    resizeTable(rows(), cols);
}

int FlexGrid::fixedRows() const { return m_model->fixedRows(); }

void FlexGrid::setFixedRows(int fixedRows)
{
    if (fixedRows < 0 || fixedRows > rows())
        return;
    m_model->setFixedRows(fixedRows);
    // joinsAbove uses fixedRows as the boundary that header and data cells do not merge across, so
    // spans must be rebuilt.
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
    int color = 0;
    // Returns 0 when the current cell is outside the grid or the model reports no colour for it.
    if (isRow(m_row) && isCol(m_col) && m_model->foreColor(m_row, m_col, color))
        return color;
    return 0;
}

void FlexGrid::setCellForeColor(int color)
{
    if (isRow(m_row) && isCol(m_col))
        m_model->setForeColor(m_row, m_col, color & 0xFFFFFF);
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
    return isRow(row) && isCol(col) ? m_model->text(row, col) : QString();
}

bool FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (!isRow(row) || !isCol(col))
        return false;
    m_model->setText(row, col, text);
    scheduleMerges();
    return true;
}

int FlexGrid::colWidth(int col) const { return isCol(col) ? m_colWidths[col] : 0; }

bool FlexGrid::setColWidth(int col, int twips)
{
    // Values below kDefaultSize are refused. kDefaultSize and 0 are handled specially by
    // applySectionSize.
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
    // A row still at the marker reports the header's current default height in twips; colWidth
    // returns the stored value as it is.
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
    m_model->setColumnAlignment(col, alignment);
    return true;
}

int FlexGrid::ColAlignmentHeader(int band, int col) const
{
    // Only band 0 exists; any other band reads as 0 and cannot be set.
    return band == 0 && isCol(col) ? m_headerAlignments[col] : 0;
}

bool FlexGrid::setColAlignmentHeader(int band, int col, int alignment)
{
    if (band != 0 || !isCol(col) || !isAlignment(alignment))
        return false;
    m_headerAlignments[col] = alignment;
    m_model->setHeaderAlignment(col, alignment);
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

QAbstractItemModel *FlexGrid::model() const { return m_model; }

const QTableView *FlexGrid::table() const { return m_table; }

bool FlexGrid::isRow(int row) const { return row >= 0 && row < rows(); }

bool FlexGrid::isCol(int col) const { return col >= 0 && col < cols(); }

// New columns and rows start at the grid's own size, shown, so only the kept ones carry settings.
void FlexGrid::resizeTable(int rows, int cols)
{
    {
        // Removing or inserting sections makes the headers emit sectionResized; the guard keeps
        // those signals from overwriting stored sizes.
        SizingGuard guard(m_sizing);
        m_model->resize(rows, cols);
    }
    m_colWidths.resize(cols, kDefaultSize);
    m_colAlignments.resize(cols, AlignGeneral);
    m_headerAlignments.resize(cols, AlignGeneral);
    m_mergeCols.resize(cols, false);
    m_rowHeights.resize(rows, kDefaultSize);
    m_mergeRows.resize(rows, false);

    // Shrinking from 10 rows to 5 moves a current row of 9 to 4. With no rows it becomes 0, which
    // isRow rejects.
    m_row = std::clamp(m_row, 0, std::max(rows - 1, 0));
    m_col = std::clamp(m_col, 0, std::max(cols - 1, 0));
    scheduleMerges();
}

void FlexGrid::applyColumnWidth(int col)
{
    applySectionSize(m_table->horizontalHeader(), col, m_colWidths[col]);
}

void FlexGrid::applyRowHeight(int row)
{
    applySectionSize(m_table->verticalHeader(), row, m_rowHeights[row]);
}

// Shows a column or row at its size in twips, hidden at 0. The header paints nothing meanwhile: a
// header that may paint works out every section's position after each resize, which made setting
// the heights of all rows of a large grid quadratic.
void FlexGrid::applySectionSize(QHeaderView *header, int section, int twips)
{
    SizingGuard guard(m_sizing);
    // The header's previous update state is put back afterwards, so a caller that had updates
    // disabled keeps them disabled.
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    header->setSectionHidden(section, twips == 0);
    if (twips != 0)
        header->resizeSection(section, twips == kDefaultSize ? header->defaultSectionSize()
                                                             : hostunits::pixelsFromTwips(twips));
    header->setUpdatesEnabled(updates);
}

// A width or height the user drags is the section's new size in twips.
void FlexGrid::rememberResizedColumn(int col, int pixels)
{
    // Sizes of 0 pixels are skipped, so a hidden section keeps its stored size.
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
    // NoUpdate moves only the current index; the selection is left alone. currentChanged then
    // stores the same row and column again.
    m_table->selectionModel()->setCurrentIndex(m_model->index(m_row, m_col), QItemSelectionModel::NoUpdate);
}

// Spans are rebuilt once per turn of the event loop, however many cells changed.
void FlexGrid::scheduleMerges()
{
    if (m_mergesPending)
        return;
    m_mergesPending = true;
    // Queued, so the call runs after control returns to the event loop; setting 1000 texts in a
    // loop causes one rebuild.
    QMetaObject::invokeMethod(this, &FlexGrid::applyMerges, Qt::QueuedConnection);
}

// Runs of equal cells in merge rows span sideways first; the remaining cells of merge columns
// span downwards. Header rows and data rows never join.
void FlexGrid::applyMerges()
{
    // Cleared first, so changes made after this point schedule another rebuild.
    m_mergesPending = false;
    m_table->clearSpans();
    if (m_mergeCells == MergeNever)
        return;
    // Row-major index: with 4 columns, cell(2, 1) is 9.
    const auto cell = [this](int r, int c) { return size_t(r) * size_t(cols()) + size_t(c); };
    std::vector<bool> covered(size_t(rows()) * size_t(cols()), false);

    for (int r = 0; r < rows(); ++r) {
        for (int c = 0; c < cols();) {
            int end = c + 1;
            while (end < cols() && joinsLeft(r, end))
                ++end;
            if (end - c > 1) {
                m_table->setSpan(r, c, 1, end - c);
                // Marks the cells of the horizontal span so the column pass below leaves them out.
                // cell(r, end) is an exclusive end, even when end equals cols().
                std::fill(covered.begin() + std::ptrdiff_t(cell(r, c)), covered.begin() + std::ptrdiff_t(cell(r, end)), true);
            }
            c = end;
        }
    }
    for (int c = 0; c < cols(); ++c) {
        for (int r = 0; r < rows();) {
            int end = r + 1;
            // A downward run grows only while its first cell and each cell added are uncovered. If
            // rows 0 to 3 of a column hold equal text and row 2 is covered, rows 0 and 1 span
            // together and row 3 stays alone.
            while (end < rows() && !covered[cell(r, c)] && !covered[cell(end, c)] && joinsAbove(end, c))
                ++end;
            if (end - r > 1)
                m_table->setSpan(r, c, end - r, 1);
            r = end;
        }
    }
}

bool FlexGrid::joinsLeft(int row, int col) const
{
    // Column 0 has nothing to its left to join.
    if (m_mergeCells == MergeNever || !m_mergeRows[row] || col == 0)
        return false;
    if (m_model->text(row, col) != m_model->text(row, col - 1))
        return false;
    const bool restricted = m_mergeCells == MergeRestrictRows || m_mergeCells == MergeRestrictAll;
    // In the restricted modes a cell joins left only if the cell above it also joins left (row 0
    // excepted), so a horizontal run is never wider than the runs above it.
    return !restricted || row == 0 || joinsLeft(row - 1, col);
}

bool FlexGrid::joinsAbove(int row, int col) const
{
    // Row 0 has nothing above it. The first data row never joins the last header row.
    if (m_mergeCells == MergeNever || !m_mergeCols[col] || row == 0 || row == fixedRows())
        return false;
    if (m_model->text(row, col) != m_model->text(row - 1, col))
        return false;
    const bool restricted = m_mergeCells == MergeRestrictColumns || m_mergeCells == MergeRestrictAll;
    // In the restricted modes a cell joins above only if the cell to its left also joins above
    // (column 0 excepted).
    return !restricted || col == 0 || joinsAbove(row, col - 1);
}
