#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// One item of a list view, read by name: "text" (first column), "SubItems"(index) (column index,
// 1-based beyond the first) and "ForeColor" (0x00BBGGRR of the first column; 0 unless set).
class ListViewItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(int ForeColor READ foreColor)

public:
    ListViewItem(QTreeWidget *tree, int row, QObject *parent);

    QString text() const;
    int foreColor() const;
    // "" outside 1 .. columns - 1.
    Q_INVOKABLE QString SubItems(int index) const;

private:
    QTreeWidgetItem *item() const;

    QPointer<QTreeWidget> m_tree;
    int m_row;
};
