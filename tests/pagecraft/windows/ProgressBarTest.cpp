// The band progress bar: band layout and colours in both directions, property limits, and what it
// draws on its board.
#include "pagecraft/windows/flatProgressBar.h"

#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

int red(qint32 bgr) { return bgr & 0xFF; }

TEST(ProgressBar, previewBarAtFiftyPercentHasTwentyFadingBands)
{
    // W 2000 x H 200 twips, no border line, left to right, dark red.
    const auto bands = flatProgressBar::bandsFor(50, 0, 100, 2000, 200, 0, true, 0x000080);
    ASSERT_EQ(bands.size(), 20u); // k = 0 .. 19
    EXPECT_EQ(bands.front().rect, QRectF(10, 20, 50, 160));
    EXPECT_EQ(red(bands.front().color), 128);
    EXPECT_EQ(red(bands.back().color), 97);
    EXPECT_EQ(bands.back().rect.left(), 50 * 19 + 10);
    for (std::size_t k = 1; k < bands.size(); ++k)
        EXPECT_LE(red(bands[k].color), red(bands[k - 1].color));
    EXPECT_EQ(flatProgressBar::percentText(50, 100), "50%");
}

TEST(ProgressBar, bandCountsForEachBorderAndDirection)
{
    struct Case { int value; int border; bool leftToRight; std::size_t count; QRectF first; };
    const Case cases[] = {
        {100, 0, true, 40, QRectF(10, 20, 50, 160)},   // the last band reaches 2010
        {0, 0, true, 0, {}},
        {50, 1, true, 19, QRectF(0, 0, 50, 200)},      // n = 20 - 2
        {50, 0, false, 2, QRectF(20, 120, 1960, 50)},  // n = 200 * 50 / 50 / 100 - 1 = 1
        {50, 1, false, 3, QRectF(0, 150, 2000, 50)},   // nothing subtracted
    };
    for (const Case& c : cases) {
        const auto bands = flatProgressBar::bandsFor(c.value, 0, 100, 2000, 200, c.border, c.leftToRight, 0x80);
        ASSERT_EQ(bands.size(), c.count) << c.value << " " << c.border << " " << c.leftToRight;
        if (c.count) {
            EXPECT_EQ(bands.front().rect, c.first);
        }
    }
    EXPECT_EQ(flatProgressBar::bandsFor(100, 0, 100, 2000, 200, 0, true, 0x80).back().rect.right(), 2010);
    // A range of nothing draws nothing.
    EXPECT_TRUE(flatProgressBar::bandsFor(50, 100, 100, 2000, 200, 0, true, 0x80).empty());
    EXPECT_TRUE(flatProgressBar::bandsFor(50, 50, 0, 2000, 200, 0, true, 0x80).empty());
}

TEST(ProgressBar, propertiesKeepTheirLimits)
{
    flatProgressBar bar;
    bar.setMin(5);
    bar.setMin(0);
    EXPECT_EQ(bar.Min(), 5);
    bar.setMax(1);
    bar.setMax(10000);
    EXPECT_EQ(bar.Max(), 100);
    bar.setValue(40);
    bar.setValue(150);
    EXPECT_EQ(bar.Value(), 40);
    bar.setValue(2);
    EXPECT_EQ(bar.Value(), 40);
}

TEST(ProgressBar, drawsBandsBorderAndWhitePercentage)
{
    flatProgressBar bar;
    bar.resize(2000 * bar.logicalDpiX() / 1440, 200 * bar.logicalDpiX() / 1440);
    bar.setBorderStyle(0);
    bar.setForeColor(0x000080);
    bar.setValue(50);
    const QImage board = bar.picBoard().toImage();
    const double px = bar.logicalDpiX() / 1440.0;
    // The first band, away from the text in the middle.
    EXPECT_EQ(board.pixelColor(int(20 * px), int(100 * px)), QColor(128, 0, 0));
    // Right of the last band: background.
    EXPECT_NE(board.pixelColor(int(1500 * px), int(100 * px)).red(), 128);
    // White letters somewhere in the middle.
    bool white = false;
    for (int x = int(800 * px); x < int(1200 * px); ++x)
        for (int y = 0; y < board.height(); ++y)
            white = white || board.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white);
}

} // namespace
