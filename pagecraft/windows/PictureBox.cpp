/*
 * Keeps a pixmap the size of the widget as its drawing surface; each drawing call paints on it in
 * pixels converted from twips and schedules a repaint, and paintEvent only copies it to the
 * screen. A resize or a new back colour clears the surface, losing what was drawn.
 */
#include "pagecraft/windows/PictureBox.h"

#include "pagecraft/PainterTarget.h"
#include "pagecraft/windows/modBitmap.h"

#include <QPainter>
#include <cmath>

namespace pagecraft {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    // Starts with the button face colour of the widget's palette.
    m_backColor = qint32(TranslateColor(SysColorButtonFace, palette()));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColor(qint32 bgr)
{
    m_backColor = bgr;
    Cls();
}

double PictureBox::twipsPerPixel() const { return 1440.0 / logicalDpiX(); }

QPoint PictureBox::toPixels(double x, double y) const
{
    const double tpp = twipsPerPixel();
    // Rounds down: at 15 twips a pixel, x = 149 gives pixel 9 and x = -1 gives -1.
    return QPoint(int(std::floor(x / tpp)), int(std::floor(y / tpp)));
}

void PictureBox::Cls()
{
    // At least one pixel each way, since a pixmap of zero size is null and cannot be filled.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_canvas.size() != size)
        m_canvas = QPixmap(size);
    m_canvas.fill(colorFromBgr(m_backColor));
    update();
}

void PictureBox::ensureCanvas()
{
    if (m_canvas.size() != size().expandedTo(QSize(1, 1)))
        Cls();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, qint32 bgr)
{
    ensureCanvas();
    const QPoint a = toPixels(x1, y1);
    QPoint b = toPixels(x2, y2);
    // The end point itself is not drawn.
    if (b.x() != a.x())
        b.rx() += b.x() > a.x() ? -1 : 1;
    if (b.y() != a.y())
        b.ry() += b.y() > a.y() ? -1 : 1;
    QPainter painter(&m_canvas);
    painter.setPen(colorFromBgr(bgr));
    painter.drawLine(a, b);
    update();
}

void PictureBox::FilledBox(double x1, double y1, double x2, double y2, qint32 bgr)
{
    ensureCanvas();
    QPainter painter(&m_canvas);
    // normalized lets the two corners come in any order.
    painter.fillRect(QRect(toPixels(x1, y1), toPixels(x2, y2)).normalized(), colorFromBgr(bgr));
    update();
}

void PictureBox::Draw(const std::function<void(DrawTarget&)>& paint)
{
    ensureCanvas();
    {
        QPainter painter(&m_canvas);
        PainterTarget target(painter, 1.0 / twipsPerPixel());
        paint(target);
    }
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_canvas);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Cls();
}

} // namespace pagecraft
