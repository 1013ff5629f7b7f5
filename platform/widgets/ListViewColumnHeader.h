#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTreeWidget;

// One column header of a list view, read by name: "width" in twips (0 for a hidden column),
// "Alignment" (0 left, 1 right, 2 centre, taken from the tree's header item) and "text".
class ListViewColumnHeader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int Alignment READ alignment)
    Q_PROPERTY(QString text READ text)

public:
    enum ColumnAlignment { ColumnLeft = 0, ColumnRight = 1, ColumnCenter = 2 };
    Q_ENUM(ColumnAlignment)

    ListViewColumnHeader(QTreeWidget *tree, int column, QObject *parent);

    int width() const;
    int alignment() const;
    QString text() const;

private:
    bool exists() const;

    QPointer<QTreeWidget> m_tree;
    int m_column;
};
