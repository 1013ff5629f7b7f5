#pragma once

#include <QObject>

#include <functional>
#include <map>

// A 1-based collection of a list view (its column headers or its items) read by name: "Count"
// and "Item"(index). Each element is made once, on first use, and reads the tree live.
class ListViewCollection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)

public:
    using Counter = std::function<int()>;
    using Maker = std::function<QObject *(int index, QObject *owner)>;

    ListViewCollection(Counter counter, Maker maker, QObject *parent);

    int count() const;
    // The element at 1-based index, or null outside 1 .. Count.
    Q_INVOKABLE QObject *Item(int index);

private:
    Counter m_counter;
    Maker m_maker;
    std::map<int, QObject *> m_elements;
};
