/*
 * Implements the grid's cell model. Texts sit in one row-major vector addressed by offset(row,
 * col), and alignments are kept per column, once for data rows and once for header rows. Text
 * colours are kept in a map keyed by row in the high 32 bits and column in the low 32. data()
 * works out a cell's look on each call from its row kind and column. Setters record the changed
 * rectangle through markChanged, which queues one announceChanges per turn of the event loop to
 * emit a single dataChanged.
 */
#include "platform/widgets/FlexGridModel.h"

#include "platform/widgets/HostUnits.h"

#include <algorithm>

namespace {

// Equals FlexGrid::AlignGeneral, the tenth enumerator; every new column starts with it.
constexpr int kAlignGeneral = 9;

bool looksNumeric(const QString &text)
{
    bool ok = false;
    // Trimming lets " 12 " count as a number, so under General it is placed to the right.
    text.trimmed().toDouble(&ok);
    return ok;
}

// Alignment values: horizontal group (value / 3) and vertical position (value % 3); "general" puts
// text to the left and numbers to the right, vertically centred.
Qt::Alignment displayAlignment(int alignment, const QString &text)
{
    if (alignment == kAlignGeneral)
        return Qt::AlignVCenter | (looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft);
    static constexpr Qt::AlignmentFlag horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // Example: 7 gives horizontal[7 / 3 = 2], AlignRight, with vertical[7 % 3 = 1], AlignVCenter.
    return horizontal[alignment / 3] | vertical[alignment % 3];
}

} // namespace

FlexGridModel::FlexGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int FlexGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes from other models, indexes out of range and indexes with a parent, so the
    // vector lookups below stay in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int col = index.column();
    const bool header = row < m_fixedRows;
    switch (role) {
    case Qt::DisplayRole:
        return text(row, col);
    case Qt::TextAlignmentRole: {
        // General depends on the text, so the alignment is derived on each call rather than stored
        // per cell.
        const int alignment = header ? m_headerAlignments[size_t(col)] : m_columnAlignments[size_t(col)];
        return int(displayAlignment(alignment, text(row, col)));
    }
    case Qt::BackgroundRole:
        // Data rows return no brush, so the view's own palette fills them.
        return header ? QVariant(m_headerBrush) : QVariant();
    case Qt::ForegroundRole: {
        int color = 0;
        // Only cells with a colour of their own override the view. For example, 0x0000FF becomes
        // QColor(255, 0, 0).
        return foreColor(row, col, color) ? QVariant(QBrush(hostunits::colorFromValue(color))) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Header rows can be seen but not selected.
    return index.row() < m_fixedRows ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FlexGridModel::resize(int rows, int cols)
{
    // Columns first while there are fewer rows to move, rows first otherwise.
    if (rows < m_rows) {
        // Shrinking rows first leaves resizeCols fewer rows to copy. For example, going from
        // 1000×10 to 10×20 copies 10 rows, not 1000.
        resizeRows(rows);
        resizeCols(cols);
    } else {
        resizeCols(cols);
        resizeRows(rows);
    }
}

void FlexGridModel::resizeRows(int rows)
{
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        // Rows are appended at the end of the row-major block with the same column count, so
        // existing offsets stay valid.
        m_texts.resize(size_t(rows) * size_t(m_cols));
        m_rows = rows;
        endInsertRows();
        return;
    }
    beginRemoveRows({}, rows, m_rows - 1);
    m_texts.resize(size_t(rows) * size_t(m_cols));
    m_texts.shrink_to_fit();
    // Drops colours whose row, the key's high 32 bits, no longer exists.
    std::erase_if(m_foreColors, [rows](const auto &entry) { return int(entry.first >> 32) >= rows; });
    m_rows = rows;
    endRemoveRows();
}

void FlexGridModel::resizeCols(int cols)
{
    if (cols == m_cols)
        return;
    const bool growing = cols > m_cols;
    if (growing)
        beginInsertColumns({}, m_cols, cols - 1);
    else
        beginRemoveColumns({}, cols, m_cols - 1);
    const int kept = std::min(cols, m_cols);
    // A new column count moves every cell, so a fresh block is built. For example, with 2 rows
    // going from 3 to 2 columns, cell (1,0) moves from offset 3 to offset 2.
    std::vector<QString> texts(size_t(m_rows) * size_t(cols));
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < kept; ++c)
            texts[size_t(r) * size_t(cols) + size_t(c)] = std::move(m_texts[offset(r, c)]);
    m_texts = std::move(texts);
    // Added columns start as General in both the data and the header rows.
    m_columnAlignments.resize(size_t(cols), kAlignGeneral);
    m_headerAlignments.resize(size_t(cols), kAlignGeneral);
    // The key's low 32 bits hold the column.
    std::erase_if(m_foreColors, [cols](const auto &entry) { return int(quint32(entry.first)) >= cols; });
    m_cols = cols;
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

void FlexGridModel::setText(int row, int col, const QString &text)
{
    m_texts[offset(row, col)] = text;
    markChanged(row, col, row, col);
}

void FlexGridModel::setFixedRows(int fixedRows)
{
    m_fixedRows = fixedRows;
    // The header boundary changes which rows are headers, so every cell's background, alignment
    // and flags may change.
    markChanged(0, 0, m_rows - 1, m_cols - 1);
}

void FlexGridModel::setHeaderBrush(const QBrush &brush)
{
    m_headerBrush = brush;
    // The min guards against FixedRows above the row count. With FixedRows at 0 the range is empty
    // and markChanged ignores it.
    markChanged(0, 0, std::min(m_fixedRows, m_rows) - 1, m_cols - 1);
}

void FlexGridModel::setColumnAlignment(int col, int alignment)
{
    m_columnAlignments[size_t(col)] = alignment;
    markChanged(0, col, m_rows - 1, col);
}

void FlexGridModel::setHeaderAlignment(int col, int alignment)
{
    m_headerAlignments[size_t(col)] = alignment;
    // The whole column is marked because markChanged takes one rectangle.
    markChanged(0, col, m_rows - 1, col);
}

bool FlexGridModel::foreColor(int row, int col, int &color) const
{
    const auto found = m_foreColors.find(cellKey(row, col));
    if (found == m_foreColors.end())
        return false;
    color = found->second;
    return true;
}

void FlexGridModel::setForeColor(int row, int col, int color)
{
    m_foreColors[cellKey(row, col)] = color;
    markChanged(row, col, row, col);
}

void FlexGridModel::markChanged(int top, int left, int bottom, int right)
{
    // Empty rectangles are ignored, such as those from a table with no rows or no columns.
    if (bottom < top || right < left)
        return;
    if (!m_changesPending) {
        m_changesPending = true;
        m_changedTop = top;
        m_changedLeft = left;
        m_changedBottom = bottom;
        m_changedRight = right;
        // The call is queued so that many setters coalesce. For example, setText(2,3) and then
        // setText(5,1) give one dataChanged over rows 2..5 and columns 1..3.
        QMetaObject::invokeMethod(this, &FlexGridModel::announceChanges, Qt::QueuedConnection);
        return;
    }
    m_changedTop = std::min(m_changedTop, top);
    m_changedLeft = std::min(m_changedLeft, left);
    m_changedBottom = std::max(m_changedBottom, bottom);
    m_changedRight = std::max(m_changedRight, right);
}

void FlexGridModel::announceChanges()
{
    // The flag is cleared before emitting, so a change made by a slot queues a fresh announcement.
    m_changesPending = false;
    // The table may have shrunk since the cells changed.
    const int bottom = std::min(m_changedBottom, m_rows - 1);
    const int right = std::min(m_changedRight, m_cols - 1);
    if (m_changedTop <= bottom && m_changedLeft <= right)
        emit dataChanged(index(m_changedTop, m_changedLeft), index(bottom, right));
}
