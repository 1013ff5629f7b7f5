#pragma once
// The page area of the preview: a grey ground with the shown page parts on it. Each part has a
// place and a size in pixels; what it shows is drawn by the window's renderer into an image that
// covers only the part's visible region and some room around it, so memory follows the area on
// screen, not the size of the page. A part is redrawn when it moved beyond its image or was marked
// stale; otherwise its image is only placed anew.
#include "pagecraft/Global.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

namespace pagecraft {

class PAGECRAFT_EXPORT PageArea : public QWidget
{
    Q_OBJECT
public:
    // Draws a region (in the part's own pixels) of part i; the painter's (0, 0) is the part's
    // top-left corner and its device covers the region.
    using Renderer = std::function<void(int part, QPainter& painter, const QRect& region)>;

    explicit PageArea(QWidget* parent = nullptr);

    void setRenderer(Renderer renderer) { m_renderer = std::move(renderer); }

    // False when the part exists already.
    bool createPart(int part, QSize size);
    // False when there is no such part.
    bool destroyPart(int part);
    bool hasPart(int part) const { return m_parts.count(part) != 0; }
    void setPartTop(int part, int y);
    void setPartLeft(int part, int x);
    // Part rectangles in area pixels.
    QRect partRect(int part) const;
    std::vector<int> parts() const;
    // The part under a point of the area; 0 for none.
    int partAt(QPoint point) const;

    // Draws what became visible of every part, then shows the area.
    void placeDone();

    // Parts that hold an image, the region each covers (part pixels) and the bytes they take.
    std::vector<int> partsWithImages() const;
    QRect imageRegion(int part) const;
    qint64 imageBytes() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Part
    {
        QRect rect; // area pixels
        QImage image;
        QRect region; // part pixels the image covers
    };
    void drawImage(int part, Part& shown, const QRect& region);

    std::map<int, Part> m_parts;
    Renderer m_renderer;
};

} // namespace pagecraft
