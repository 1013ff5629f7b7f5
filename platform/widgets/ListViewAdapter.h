#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>

class ListViewCollection;
class QTreeWidget;

// Offers a QTreeWidget in report view as a list view that a report reads by name: its column
// headers, its items and its font (docs/host-controls.md is the contract). The adapter reads the
// tree live and never changes it; by default it is a child of the tree and goes with it.
class ListViewAdapter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *ColumnHeaders READ columnHeaders CONSTANT)
    Q_PROPERTY(QObject *ListItems READ listItems CONSTANT)
    Q_PROPERTY(QFont Font READ font)

public:
    explicit ListViewAdapter(QTreeWidget *tree);
    ListViewAdapter(QTreeWidget *tree, QObject *parent);

    QObject *columnHeaders() const;
    QObject *listItems() const;
    // The tree's font with its size in points, also when the tree's font was set in pixels.
    QFont font() const;

private:
    QPointer<QTreeWidget> m_tree;
    ListViewCollection *m_columnHeaders;
    ListViewCollection *m_listItems;
};
