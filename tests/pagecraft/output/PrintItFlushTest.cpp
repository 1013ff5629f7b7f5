// A painter target holds line segments back; the report's PrintIt must hand them over itself, so
// a caller that ends its painter while the target still lives loses no border line.
#include "OutputFixtures.h"
#include "pagecraft/PainterTarget.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

// Draws page 1 with PrintIt and ends the painter; the target is destroyed only afterwards when
// endBeforeTargetGoes is set.
QImage drawnPage(pagecraft::Report& report, bool endBeforeTargetGoes)
{
    const double unitsPerTwip = 96.0 / 1440.0;
    QImage image(int(report.width() * unitsPerTwip), int(report.height() * unitsPerTwip), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        pagecraft::PainterTarget target(painter, unitsPerTwip);
        EXPECT_TRUE(report.PrintIt(target, 1, 1, 1.0f));
        if (endBeforeTargetGoes)
            painter.end();
    }
    if (painter.isActive())
        painter.end();
    return image;
}

} // namespace

TEST(PrintItFlush, thePageIsCompleteWhenThePainterEndsBeforeTheTargetGoes)
{
    const auto report = fixtures::report({}, 11906, 16838);
    const QImage complete = drawnPage(*report, false);
    ASSERT_GT(darkPixels(complete), 0);
    EXPECT_EQ(drawnPage(*report, true), complete);
}
