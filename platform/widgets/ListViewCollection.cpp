/*
 * Caches elements from the maker in a map keyed by 1-based index. The count is read live from the
 * counter.
 */
#include "platform/widgets/ListViewCollection.h"

#include <utility>

ListViewCollection::ListViewCollection(Counter counter, Maker maker, QObject *parent)
    : QObject(parent), m_counter(std::move(counter)), m_maker(std::move(maker))
{
}

int ListViewCollection::count() const { return m_counter(); }

QObject *ListViewCollection::Item(int index)
{
    // The check runs against the live count each time, so a cached element beyond a shrunken tree
    // is not returned.
    if (index < 1 || index > count())
        return nullptr;
    auto found = m_elements.find(index);
    if (found == m_elements.end())
        found = m_elements.emplace(index, m_maker(index, this)).first;
    return found->second;
}
