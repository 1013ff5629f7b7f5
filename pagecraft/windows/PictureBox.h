#pragma once
// A plain drawing surface that keeps what is drawn on it until it is cleared. Drawing is given in
// twips (at the widget's logical dpi: 15 twips a pixel at 96 dpi), colours as 0x00BBGGRR.
#include "pagecraft/Global.h"

#include <QPixmap>
#include <functional>
#include <QWidget>

namespace pagecraft {

class DrawTarget;

class PAGECRAFT_EXPORT PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 bgr);
    double twipsPerPixel() const;

    // Fills the surface with the back colour.
    void Cls();
    // A one-pixel line from (x1, y1) up to, not including, (x2, y2).
    void Line(double x1, double y1, double x2, double y2, qint32 bgr);
    // A filled box between two corners.
    void FilledBox(double x1, double y1, double x2, double y2, qint32 bgr);

    // Draws on the surface through a draw target in twips, as a printer page is drawn.
    void Draw(const std::function<void(DrawTarget&)>& paint);

    const QPixmap& canvas() const { return m_canvas; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint toPixels(double x, double y) const;
    // A surface of the widget's size (cleared) before the first drawing after a resize.
    void ensureCanvas();

    QPixmap m_canvas;
    qint32 m_backColor;
};

} // namespace pagecraft
