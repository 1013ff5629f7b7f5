// The flat scroll bar on a real host widget: value rules, thumb geometry, mouse, keys and
// auto-repeat, driven with synthetic input events.
#include "pagecraft/windows/cScrollBar.h"
#include "pagecraft/windows/modBitmap.h"

#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace pagecraft;

namespace {

struct Bar
{
    explicit Bar(int length = 200, bool horizontal = true)
    {
        host.resize(horizontal ? QSize(length, 17) : QSize(17, length));
        bar.setHorizontalScroll(horizontal);
        // A plain QWidget host is accepted, so the returned error tests false; a QFrame drawn as a
        // panel is refused in a later test.
        EXPECT_FALSE(bar.setPictureBoxToUse(&host));
    }
    void press(int p) { QTest::mousePress(&host, Qt::LeftButton, {}, at(p)); }
    void move(int p) { QTest::mouseMove(&host, at(p)); }
    void release(int p) { QTest::mouseRelease(&host, Qt::LeftButton, {}, at(p)); }
    // The cross coordinate 8 is the middle of the 17-pixel-thick bar, so every synthetic event
    // lands inside it.
    QPoint at(int p) const { return bar.HorizontalScroll() ? QPoint(p, 8) : QPoint(8, p); }

    QWidget host;
    cScrollBar bar;
};

// The thumb's edge is 17 plus the travel times the value's share of the range, where the travel is
// the length less 51. On 200 pixels the travel is 149: value 99 gives 147.51, which rounds to 148,
// so the edge is 165.
TEST(ScrollBar, thumbLeadingEdgeFollowsTheValueAlongTheTravel)
{
    struct Case { double min, max, value; int length; int edge; };
    const Case cases[] = {
        {0, 100, 0, 200, 17},    // at Min: right after the first arrow
        {0, 100, 50, 200, 91},   // 149 x 0.5 = 74.5, halves to even: 74
        {0, 100, 100, 200, 166}, // at Max: length - 34
        {0, 100, 99, 200, 165},
        {5, 5, 5, 200, 17},      // no range
        {0, 100, 50, 50, 17},    // shorter than 51: no travel
        {0, 100, 100, 40, 17},
    };
    for (const Case& c : cases) {
        Bar b(c.length);
        // Max is set before Min, so Min is never set above the Max already in place.
        b.bar.setMax(c.max);
        b.bar.setMin(c.min);
        EXPECT_FALSE(b.bar.setValue(c.value));
        EXPECT_EQ(b.bar.thumbLeadingEdge(), c.edge) << c.value << " on " << c.length;
        // thumbRect must start where thumbLeadingEdge says.
        EXPECT_EQ(b.bar.thumbRect().left(), c.edge);
    }
}

TEST(ScrollBar, valueIsValidatedRoundedAndAnnounced)
{
    Bar b;
    b.bar.setMax(100);
    QSignalSpy changes(&b.bar, &cScrollBar::Change);

    // The check is made on the raw value before rounding. 100.4 lies above Max and is refused with
    // error 380. The value stays 0 and no Change is sent.
    const ControlError refused = b.bar.setValue(100.4);
    EXPECT_EQ(refused.Number, 380);
    EXPECT_EQ(refused.Source, "cScrollBar.Value");
    EXPECT_EQ(refused.Description, "Invalid Property Value");
    EXPECT_EQ(b.bar.Value(), 0);
    EXPECT_EQ(changes.count(), 0);

    // 99.5 lies inside the range, so it is accepted and only then rounded to 100.
    EXPECT_FALSE(b.bar.setValue(99.5));
    EXPECT_EQ(b.bar.Value(), 100);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(b.bar.setValue(100)); // the same value is announced again
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(b.bar.setValue(qQNaN()).Number, 380);

    // Lowering Max to 10 first clamps the value from 100 to 10. With errors switched off, -5 is
    // then clamped to Min 0 rather than ignored.
    b.bar.setMax(10);
    b.bar.setRaiseErrorOnInvalidValue(false);
    EXPECT_FALSE(b.bar.setValue(-5));
    EXPECT_EQ(b.bar.Value(), 0);
}

TEST(ScrollBar, loweringMaxClampsSilentlyAndTheNextActionAnnounces)
{
    Bar b;
    b.bar.setMax(100);
    b.bar.setValue(80);
    // The spy starts after the setup, so it counts only what lowering Max and the key press send.
    QSignalSpy changes(&b.bar, &cScrollBar::Change);
    b.bar.setMax(50);
    EXPECT_EQ(b.bar.Value(), 50);
    EXPECT_EQ(changes.count(), 0);
    // The host must hold the focus for the key to reach the bar.
    b.host.setFocus();
    QTest::keyClick(&b.host, Qt::Key_Right); // already at Max: no move, but announced
    EXPECT_EQ(b.bar.Value(), 50);
    EXPECT_EQ(changes.count(), 1);
}

TEST(ScrollBar, onlyArrowKeysMoveAFocusedBarAndEveryKeyIsReported)
{
    struct Case { Qt::Key key; double value; };
    // With SmallChange 10 from 50, Left and Up step down and Right and Down step up. Every other
    // key leaves the value alone but is still passed on through KeyDown.
    const Case cases[] = {
        {Qt::Key_Left, 40}, {Qt::Key_Up, 40}, {Qt::Key_Right, 60}, {Qt::Key_Down, 60},
        {Qt::Key_Home, 50}, {Qt::Key_PageDown, 50}, {Qt::Key_Shift, 50}, {Qt::Key_A, 50},
    };
    for (const Case& c : cases) {
        Bar b;
        b.bar.setMax(100);
        b.bar.setSmallChange(10);
        b.bar.setValue(50);
        QSignalSpy keys(&b.bar, &cScrollBar::KeyDown);
        QTest::keyClick(&b.host, c.key);
        EXPECT_EQ(b.bar.Value(), c.value) << c.key;
        ASSERT_EQ(keys.count(), 1) << c.key;
        // KeyDown carries the Qt key code as its first argument.
        EXPECT_EQ(keys.at(0).at(0).toInt(), int(c.key));
    }

    Bar none; // Min = Max: keys do nothing at all
    // Min and Max are both 0, so the bar has no range; then even KeyDown stays silent.
    none.bar.setMax(0);
    QSignalSpy keys(&none.bar, &cScrollBar::KeyDown);
    QTest::keyClick(&none.host, Qt::Key_Right);
    EXPECT_EQ(keys.count(), 0);
}

TEST(ScrollBar, draggingTheThumbMapsThePointerOntoTheRange)
{
    Bar b(200);
    b.bar.setMax(20);
    b.bar.setMin(10);
    b.bar.setValue(10);
    QSignalSpy changes(&b.bar, &cScrollBar::Change);
    // At Min the thumb sits at 17..34, right after the first arrow, so 20 grabs it.
    b.press(20); // on the thumb (17 .. 34)
    const double middle = 17 + (200 - 51) / 2.0;
    // Drag positions along the bar and the value each gives.
    struct Case { double p; double value; };
    // A pointer at or before 17 gives Min and at or beyond 166 (17 + 149) gives Max. The midpoint
    // 91.5 gives 15, halfway between 10 and 20.
    const Case cases[] = {{middle, 15}, {5, 10}, {17 + 149, 20}, {195, 20}, {-40, 10}, {400, 20}};
    for (const Case& c : cases) {
        // The move is built by hand so it carries the held left button and a fractional position
        // such as 91.5.
        QMouseEvent move(QEvent::MouseMove, QPointF(c.p, 8), b.host.mapToGlobal(QPointF(c.p, 8)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&b.host, &move);
        EXPECT_DOUBLE_EQ(b.bar.Value(), c.value) << c.p;
    }
    b.release(400);
    // The moves change the value several times, and each change is announced.
    EXPECT_GE(changes.count(), 4);
}

TEST(ScrollBar, aBarTooShortForATravelIgnoresDrags)
{
    // A 45-pixel bar is below 51, so the thumb has no travel; the drag changes nothing and the
    // thumb stays at 17.
    Bar b(45);
    b.bar.setMax(100);
    b.press(20);
    b.move(30);
    b.release(30);
    EXPECT_EQ(b.bar.Value(), 0);
    EXPECT_EQ(b.bar.thumbLeadingEdge(), 17);
}

TEST(ScrollBar, pressingStepsAtOnceThenRepeatsOnATimerWhileHeld)
{
    Bar b(200);
    b.bar.setMax(100);
    b.bar.setSmallChange(10);
    b.bar.setLargeChange(30);
    QSignalSpy downs(&b.bar, &cScrollBar::MouseDown);
    // A press on the second arrow steps SmallChange at once. MouseDown is sent and the repeat
    // starts, all before any release.
    b.press(195); // second arrow
    EXPECT_EQ(b.bar.Value(), 10);
    EXPECT_EQ(downs.count(), 1); // at the press, not after the release
    EXPECT_TRUE(b.bar.repeating());
    // repeatTick is called directly instead of waiting for the timer.
    b.bar.repeatTick();
    EXPECT_EQ(b.bar.Value(), 20);
    for (int i = 0; i < 20; ++i)
        b.bar.repeatTick();
    EXPECT_EQ(b.bar.Value(), 100); // stops at Max
    b.release(195);
    // Releasing stops the repeat, so a later tick changes nothing.
    EXPECT_FALSE(b.bar.repeating());
    b.bar.repeatTick();
    EXPECT_EQ(b.bar.Value(), 100);

    // The track pages towards the pointer until the thumb has passed it.
    b.bar.setValue(0);
    // A press on the track at 100 pages by LargeChange 30. The thumb's edge is then 17 + round(149
    // × 0.3) = 62, still before the pointer, so the first tick pages again to 60. That puts the
    // edge at 17 + round(89.4) = 106, past the pointer, and the remaining ticks do nothing.
    b.press(100);
    EXPECT_EQ(b.bar.Value(), 30);
    for (int i = 0; i < 10; ++i)
        b.bar.repeatTick();
    EXPECT_EQ(b.bar.Value(), 60); // thumb at 106: beyond the pointer
    b.release(100);

    // Losing the focus ends the repeat.
    b.press(5);
    // At value 60 a press on the first arrow steps down and starts the repeat, so a focus loss has
    // something to end.
    EXPECT_TRUE(b.bar.repeating());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&b.host, &out);
    EXPECT_FALSE(b.bar.repeating());
}

TEST(ScrollBar, arrowStepsStopAtTheEnds)
{
    Bar b(200, false);
    b.bar.setMax(25);
    b.bar.setSmallChange(10);
    // On this vertical bar, 5 is the up arrow and 195 the down arrow.
    b.press(5); // up arrow at Min: nothing
    b.release(5);
    EXPECT_EQ(b.bar.Value(), 0);
    for (int i = 0; i < 3; ++i) {
        b.press(195);
        b.release(195);
    }
    // With SmallChange 10 and Max 25, the third step goes 20 → 25: a step past the end is cut to
    // Max, not refused.
    EXPECT_EQ(b.bar.Value(), 25);
}

TEST(ScrollBar, drawsAPixelatedTrackArrowsAndThumb)
{
    Bar b(200);
    b.bar.setBackColor(0xC0C0C0);
    b.bar.setScrollColor(0xFFFFFF);
    b.bar.setForeColor(0x000000);
    b.bar.setMax(100);
    b.bar.setValue(50);
    // The bar draws into an image as long as the host and 17 pixels thick.
    const QImage image = b.bar.image().toImage();
    ASSERT_EQ(image.size(), QSize(200, 17));
    // Track: back colour on even x + y, scroll colour on odd.
    EXPECT_EQ(image.pixelColor(60, 8), QColor(0xC0, 0xC0, 0xC0));
    // At y 8, x 60 gives an even sum of 68 and shows the back colour; x 61 gives an odd sum and
    // shows the scroll colour.
    EXPECT_EQ(image.pixelColor(61, 8), QColor(0xFF, 0xFF, 0xFF));
    // Left-arrow glyph at x 6: its tip (column 0) in the middle row.
    const int glyphTop = 5; // (17 - 7) / 2
    // The arrow glyph is 7 rows high and drawn in the fore colour. Its tip at column 0 fills only
    // the middle row, while the top row starts three columns in, at x 9.
    EXPECT_EQ(image.pixelColor(6, glyphTop + 3), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(6, glyphTop), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixelColor(9, glyphTop), QColor(0, 0, 0));
    // Thumb filled with the back colour inside its edge.
    EXPECT_EQ(image.pixelColor(91 + 8, 8), QColor(0xC0, 0xC0, 0xC0));

    // With pixelation off, the whole track takes the scroll colour.
    b.bar.setPixelateScrollArea(false);
    EXPECT_EQ(b.bar.image().toImage().pixelColor(60, 8), QColor(0xFF, 0xFF, 0xFF));

    b.bar.setBackColor(0x1FFFFFFF); // not a colour: kept
    EXPECT_EQ(b.bar.BackColor(), 0xC0C0C0);
}

TEST(ScrollBar, refusesAThreeDimensionalHostAndABorderStyleOutOfRange)
{
    QFrame sunken;
    sunken.setFrameShape(QFrame::Panel);
    cScrollBar bar;
    // A host drawn as a panel is refused with error -1, and the bar keeps no host.
    const ControlError error = bar.setPictureBoxToUse(&sunken);
    EXPECT_EQ(error.Number, -1);
    EXPECT_EQ(error.Source, "cScrollBar.PictureBoxToUse");
    EXPECT_EQ(bar.PictureBoxToUse(), nullptr);
    // Border styles 0 and 1 are accepted; 2 is refused with error 380.
    EXPECT_EQ(bar.setBorderStyle(2).Number, 380);
    EXPECT_FALSE(bar.setBorderStyle(1));
    EXPECT_TRUE(bar.SetFocus()); // no host
}

TEST(Bitmaps, translateColourAndTile)
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    EXPECT_EQ(TranslateColor(0x123456, palette), 0x123456);
    // The button-face system colour is read from the palette's Button colour and packed with red
    // in the low byte: 10 | 20<<8 | 30<<16.
    EXPECT_EQ(TranslateColor(SysColorButtonFace, palette), 10 | (20 << 8) | (30 << 16));
    // The inactive-caption system colour gives the fixed InactiveCaptionGrey, not a palette
    // colour.
    EXPECT_EQ(TranslateColor(SysColorInactiveCaption, palette), InactiveCaptionGrey);
    // Values that TranslateColor does not accept give -1.
    EXPECT_EQ(TranslateColor(0x800000FF, palette), -1);
    EXPECT_EQ(TranslateColor(-5, palette), -1);

    QImage target(25, 12, QImage::Format_RGB32);
    target.fill(Qt::black);
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(Qt::red);
    QPainter painter(&target);
    // Ten-pixel tiles are repeated over 25 × 12, with the last column and row cut short, so the
    // far corner (24, 11) is red too.
    EXPECT_TRUE(TileBitmap(painter, QPixmap::fromImage(tile), 25, 12));
    // A null pixmap or a zero width draws nothing and returns false.
    EXPECT_FALSE(TileBitmap(painter, QPixmap(), 25, 12));
    EXPECT_FALSE(TileBitmap(painter, QPixmap::fromImage(tile), 0, 12));
    // The painter is ended before the image is read, so all painting has reached it.
    painter.end();
    EXPECT_EQ(target.pixelColor(24, 11), QColor(Qt::red));
}

} // namespace
