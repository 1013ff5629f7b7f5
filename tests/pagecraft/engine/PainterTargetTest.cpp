// The QPainter draw target: twips to device units, colours and text placement on an image.
#include "pagecraft/PainterTarget.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// The bounding box of the pixels that are not white.
QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

} // namespace

TEST(PainterTarget, ConvertsColoursFromBgr)
{
    EXPECT_EQ(PainterTarget::colorOf(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(PainterTarget::colorOf(0xFF0000), QColor(0, 0, 255));
}

TEST(PainterTarget, DrawsLinesInDeviceUnitsFromTheOrigin)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterTarget target(painter, 1.0 / 15, QPointF(10, 20)); // 96 dpi
        target.setDrawWidth(1);
        target.Line(0, 1500, 1500, 1500, 0x0000FF);
    }
    const QRect box = inkBox(image);
    EXPECT_NEAR(box.left(), 10, 1);
    EXPECT_NEAR(box.right(), 110, 1);
    EXPECT_NEAR(box.center().y(), 120, 1);
    EXPECT_EQ(QColor(image.pixel(60, 120)), QColor(255, 0, 0));
}

TEST(PainterTarget, PrintsTextBelowAndRightOfTheCurrentPosition)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterTarget target(painter, 1.0 / 15);
        target.setFontName(QStringLiteral("宋体"));
        target.setFontSize(12); // 240 twips: 16 pixels
        target.setCurrentX(1500);
        target.setCurrentY(1500);
        target.Print(QStringLiteral("汉字"));
    }
    const QRect box = inkBox(image);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), 100);
    EXPECT_LE(box.left(), 104);
    EXPECT_GE(box.top(), 100);
    EXPECT_LE(box.bottom(), 100 + 20);
    EXPECT_GE(box.width(), 24); // two full-width characters of 16 pixels
}
