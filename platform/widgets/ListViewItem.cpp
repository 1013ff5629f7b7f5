/*
 * Reads one top-level item of the tree live by its 0-based row. item() is null once the tree is
 * gone or the row no longer exists, and the readers then give "" or 0.
 */
#include "platform/widgets/ListViewItem.h"

#include "platform/widgets/HostUnits.h"

#include <QTreeWidget>

ListViewItem::ListViewItem(QTreeWidget *tree, int row, QObject *parent)
    : QObject(parent), m_tree(tree), m_row(row)
{
}

QString ListViewItem::text() const
{
    const QTreeWidgetItem *entry = item();
    return entry ? entry->text(0) : QString();
}

int ListViewItem::foreColor() const
{
    const QTreeWidgetItem *entry = item();
    // A foreground that was never set has NoBrush style and reads as 0.
    if (!entry || entry->foreground(0).style() == Qt::NoBrush)
        return 0;
    return hostunits::colorValue(entry->foreground(0).color());
}

QString ListViewItem::SubItems(int index) const
{
    const QTreeWidgetItem *entry = item();
    // Column 0 is read through text, so SubItems starts at 1.
    if (!entry || index < 1 || index >= m_tree->columnCount())
        return QString();
    return entry->text(index);
}

QTreeWidgetItem *ListViewItem::item() const
{
    return m_tree ? m_tree->topLevelItem(m_row) : nullptr;
}
