/*
 * Presents a QTreeWidget through two collections and a font. Each collection gets a counter and a
 * maker, both reading m_tree. Because m_tree is a QPointer, a destroyed tree counts as empty.
 */
#include "platform/widgets/ListViewAdapter.h"

#include "platform/widgets/ListViewCollection.h"
#include "platform/widgets/ListViewColumnHeader.h"
#include "platform/widgets/ListViewItem.h"

#include <QTreeWidget>

namespace {

// At 96 dpi one pixel is 0.75 points.
constexpr double kPointsPerPixel = 72.0 / 96.0;

} // namespace

ListViewAdapter::ListViewAdapter(QTreeWidget *tree) : ListViewAdapter(tree, tree) {}

ListViewAdapter::ListViewAdapter(QTreeWidget *tree, QObject *parent)
    : QObject(parent),
      m_tree(tree),
      m_columnHeaders(new ListViewCollection(
          [this] { return m_tree ? m_tree->columnCount() : 0; },
          [this](int index, QObject *owner) { return new ListViewColumnHeader(m_tree, index - 1, owner); },
          this)),
      m_listItems(new ListViewCollection(
          [this] { return m_tree ? m_tree->topLevelItemCount() : 0; },
          [this](int index, QObject *owner) { return new ListViewItem(m_tree, index - 1, owner); },
          this))
{
}

QObject *ListViewAdapter::columnHeaders() const { return m_columnHeaders; }

QObject *ListViewAdapter::listItems() const { return m_listItems; }

QFont ListViewAdapter::font() const
{
    if (!m_tree)
        return QFont();
    QFont font = m_tree->font();
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * kPointsPerPixel);
    return font;
}
