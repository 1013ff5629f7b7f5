/*
 * Keeps page parts as rectangles keyed by number and caches for each an image of only a region of
 * it, drawn by the renderer. Callers create parts, move them with setPartTop and setPartLeft, then
 * call placeDone, which drops the images of parts out of sight, redraws those whose image no
 * longer covers what is visible and schedules a repaint. paintEvent only copies the cached images
 * onto the grey ground.
 */
#include "pagecraft/windows/PageArea.h"

#include <QPainter>
#include <QPaintEvent>

namespace pagecraft {

PageArea::PageArea(QWidget* parent) : QWidget(parent)
{
    // Every paint fills its whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

bool PageArea::createPart(int part, QSize size)
{
    if (hasPart(part))
        return false;
    // A new part starts at the area's top-left corner and has no image until placeDone.
    m_parts[part].rect = QRect(QPoint(0, 0), size);
    return true;
}

bool PageArea::destroyPart(int part)
{
    return m_parts.erase(part) != 0;
}

void PageArea::setPartTop(int part, int y)
{
    if (auto it = m_parts.find(part); it != m_parts.end())
        it->second.rect.moveTop(y);
}

void PageArea::setPartLeft(int part, int x)
{
    if (auto it = m_parts.find(part); it != m_parts.end())
        it->second.rect.moveLeft(x);
}

QRect PageArea::partRect(int part) const
{
    const auto it = m_parts.find(part);
    return it == m_parts.end() ? QRect() : it->second.rect;
}

std::vector<int> PageArea::parts() const
{
    std::vector<int> out;
    for (const auto& [part, shown] : m_parts)
        out.push_back(part);
    return out;
}

int PageArea::partAt(QPoint point) const
{
    // Parts are checked in ascending number, so where parts overlap the lowest number wins.
    for (const auto& [part, shown] : m_parts) {
        if (shown.rect.contains(point))
            return part;
    }
    return 0;
}

void PageArea::drawImage(int part, Part& shown, const QRect& region)
{
    shown.region = region;
    shown.image = QImage(region.size(), QImage::Format_RGB32);
    // The renderer clears what it draws on; without one the part stays white.
    if (!m_renderer) {
        shown.image.fill(Qt::white);
        return;
    }
    QPainter painter(&shown.image);
    // The shift lets the renderer draw in part pixels while the image holds only the region: for
    // region (0, 400, 600, 1800) the part's point (0, 400) lands on the image's (0, 0).
    painter.translate(-region.topLeft());
    m_renderer(part, painter, region);
}

void PageArea::placeDone()
{
    const QRect area = rect();
    // Room around the visible area: one area size on each side.
    const QRect room = area.adjusted(-area.width(), -area.height(), area.width(), area.height());
    for (auto& [part, shown] : m_parts) {
        // Both rectangles are in part pixels. With an 800 x 600 area and a 600 x 3000 part at
        // (100, -1000), visible is x 0..599, y 1000..1599 and wanted is y 400..2199, an image of
        // 600 x 1800 pixels.
        const QRect visible = shown.rect.intersected(area).translated(-shown.rect.topLeft());
        if (visible.isEmpty()) {
            shown.image = QImage();
            shown.region = QRect();
            continue;
        }
        // The image is kept while it still covers everything visible, even if the part moved.
        if (!shown.image.isNull() && shown.region.contains(visible))
            continue;
        const QRect wanted = shown.rect.intersected(room).translated(-shown.rect.topLeft());
        drawImage(part, shown, wanted);
    }
    update();
}

std::vector<int> PageArea::partsWithImages() const
{
    std::vector<int> out;
    for (const auto& [part, shown] : m_parts) {
        if (!shown.image.isNull())
            out.push_back(part);
    }
    return out;
}

QRect PageArea::imageRegion(int part) const
{
    const auto it = m_parts.find(part);
    return it == m_parts.end() ? QRect() : it->second.region;
}

qint64 PageArea::imageBytes() const
{
    qint64 bytes = 0;
    for (const auto& [part, shown] : m_parts)
        bytes += shown.image.sizeInBytes();
    return bytes;
}

void PageArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    for (const auto& [part, shown] : m_parts) {
        if (!shown.image.isNull())
            painter.drawImage(shown.rect.topLeft() + shown.region.topLeft(), shown.image);
    }
}

} // namespace pagecraft
