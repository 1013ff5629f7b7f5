/*
 * Draws the preview's toolbar images on a transparent 24 x 24 pixmap and the hand pointers on 32 x
 * 32 ones, all with antialiasing. toolbarImage sets a dark one-pixel pen and hands its painter to
 * the drawing routine of the key; a key it does not know gives a fully transparent image. The
 * routines paint in pixel coordinates of that square and may change pen and brush, which affects
 * only the painter of that one image.
 */
#include "pagecraft/windows/PreviewImages.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pagecraft::preview_images {
namespace {

constexpr int ImageSize = 24;

void drawPrinter(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(7, 2, 10, 7);                     // paper in
    p.setBrush(QColor(0x70, 0x70, 0x78));
    // Drawn after the paper in and before the paper out, so it covers the one and lies under the
    // other.
    p.drawRoundedRect(2, 8, 20, 9, 2, 2);        // body
    p.setBrush(Qt::white);
    p.drawRect(6, 14, 12, 8);                    // paper out
    p.drawLine(8, 17, 16, 17);
    p.drawLine(8, 19, 14, 19);
    p.setBrush(QColor(0x30, 0xC0, 0x30));
    // A small green lamp on the body's right.
    p.drawEllipse(17, 10, 2, 2);
}

void drawExport(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(3, 4, 12, 16);
    p.drawLine(5, 8, 12, 8);
    p.drawLine(5, 11, 12, 11);
    QPainterPath arrow;
    // The arrow starts at x 12, inside the page that spans 3 .. 15, so it seems to leave the page.
    arrow.moveTo(12, 12);
    arrow.lineTo(17, 12);
    arrow.lineTo(17, 8);
    arrow.lineTo(22, 14);
    arrow.lineTo(17, 20);
    arrow.lineTo(17, 16);
    arrow.lineTo(12, 16);
    arrow.closeSubpath();
    p.setBrush(QColor(0x20, 0x80, 0xE0));
    p.drawPath(arrow);
}

void drawSettings(QPainter& p)
{
    p.setBrush(QColor(0xA0, 0xA0, 0xA8));
    // Three rails with a knob on each; every knob is 4 pixels square centred on its rail, for the
    // rail at y 6 spanning 4 .. 8.
    for (int y : {6, 12, 18})
        p.drawLine(3, y, 21, y);
    p.setBrush(QColor(0xE0, 0x90, 0x20));
    p.drawRect(6, 4, 4, 4);
    p.drawRect(14, 10, 4, 4);
    p.drawRect(9, 16, 4, 4);
}

void drawMargin(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 16, 20);
    QPen dashed(QColor(0x60, 0x60, 0x60));
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    // Dashed guides 4 pixels inside each edge of the page, which spans 4 .. 20 across and 2 .. 22
    // down.
    p.drawLine(4, 6, 20, 6);
    p.drawLine(4, 18, 20, 18);
    p.drawLine(8, 2, 8, 22);
    p.drawLine(16, 2, 16, 22);
}

void drawZoom(QPainter& p)
{
    p.setBrush(QColor(0xD8, 0xEC, 0xFF));
    p.drawEllipse(3, 3, 13, 13);
    // A 3 pixel handle runs from the lens's lower right outwards; the thinner plus sign is drawn
    // after it inside the lens.
    QPen handle(QColor(0x50, 0x40, 0x30), 3);
    p.setPen(handle);
    p.drawLine(15, 15, 21, 21);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(6, 9, 13, 9);
    p.drawLine(9, 6, 9, 13);
}

void drawHelp(QPainter& p)
{
    p.setBrush(QColor(0x20, 0x70, 0xD0));
    p.drawEllipse(2, 2, 20, 20);
    QFont font = p.font();
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The question mark is centred in the same square as the circle.
    p.drawText(QRect(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

void drawQuit(QPainter& p)
{
    p.setBrush(QColor(0xB0, 0x80, 0x50));
    p.drawRect(5, 2, 12, 20);
    p.setBrush(QColor(0xF0, 0xD0, 0x40));
    p.drawEllipse(13, 11, 2, 2);
    // A door with its knob, and a red cross over its upper right.
    p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2.5));
    p.drawLine(15, 8, 22, 15);
    p.drawLine(22, 8, 15, 15);
}

// A hand outline: palm with four fingers up (open) or curled (closed), thumb at the side.
QPixmap hand(bool open)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    // Open fingers start at y 3, curled ones at 9, the outer two 2 pixels lower still; they sit at
    // x 8, 12, 16 and 20, each 4 pixels wide.
    const int fingerTop = open ? 3 : 9;
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(8 + i * 4, fingerTop + (i == 0 || i == 3 ? 2 : 0), 4, 14), 2, 2);
    // The palm is drawn after the fingers so it covers their lower ends; the thumb follows on its
    // left.
    p.drawRoundedRect(QRectF(8, 12, 16, 13), 4, 4);
    if (open)
        p.drawRoundedRect(QRectF(3, 12, 7, 4), 2, 2);
    else
        p.drawRoundedRect(QRectF(5, 14, 5, 4), 2, 2);
    return pixmap;
}

} // namespace

QIcon toolbarImage(const QString& key)
{
    QPixmap pixmap(ImageSize, ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    if (key == QLatin1String("printer"))
        drawPrinter(p);
    else if (key == QLatin1String("export"))
        drawExport(p);
    else if (key == QLatin1String("set"))
        drawSettings(p);
    else if (key == QLatin1String("margin"))
        drawMargin(p);
    else if (key == QLatin1String("zoom"))
        drawZoom(p);
    else if (key == QLatin1String("help"))
        drawHelp(p);
    else if (key == QLatin1String("quit"))
        drawQuit(p);
    // The painter must end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

QCursor openHand() { return QCursor(hand(true), 0, 0); }
QCursor closedHand() { return QCursor(hand(false), 0, 0); }

} // namespace pagecraft::preview_images
