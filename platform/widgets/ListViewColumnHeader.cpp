/*
 * Reads one tree column's header live: its width, its alignment mapped to 0, 1 or 2, and its text.
 * Each read checks exists() first, so a destroyed tree or a removed column gives the defaults.
 */
#include "platform/widgets/ListViewColumnHeader.h"

#include "platform/widgets/HostUnits.h"

#include <QHeaderView>
#include <QTreeWidget>

ListViewColumnHeader::ListViewColumnHeader(QTreeWidget *tree, int column, QObject *parent)
    : QObject(parent), m_tree(tree), m_column(column)
{
}

int ListViewColumnHeader::width() const
{
    if (!exists() || m_tree->isColumnHidden(m_column))
        return 0;
    // Example: a 100-pixel section reports 1500 twips.
    return hostunits::twipsFromPixels(m_tree->header()->sectionSize(m_column));
}

int ListViewColumnHeader::alignment() const
{
    if (!exists())
        return ColumnLeft;
    // Only the horizontal bits count. Right is tested before centre, and anything else reads as
    // left.
    const auto horizontal = Qt::Alignment(m_tree->headerItem()->textAlignment(m_column)) & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        return ColumnRight;
    if (horizontal & Qt::AlignHCenter)
        return ColumnCenter;
    return ColumnLeft;
}

QString ListViewColumnHeader::text() const
{
    return exists() ? m_tree->headerItem()->text(m_column) : QString();
}

bool ListViewColumnHeader::exists() const
{
    return m_tree && m_column < m_tree->columnCount();
}
