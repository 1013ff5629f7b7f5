// The preview window on real reports, offscreen: scroll ranges, zoom, status, keys, dragging, what
// the page area shows, and opening from the report.
#include "PreviewFixtures.h"
#include "pagecraft/PainterTarget.h"
#include "pagecraft/windows/PageArea.h"
#include "pagecraft/windows/flatProgressBar.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pagecraft;
using namespace preview_fixtures;

namespace {

// Finds an action by object name; a key the window does not use gives nullptr, and the test then
// crashes rather than fails.
QAction* action(QWidget* window, const char* key)
{
    return window->findChild<QAction*>(QLatin1String(key));
}

// Keys go to the focused widget as real typing would, so which widget handles them depends on what
// was last clicked.
void press(frmPreview& window, Qt::Key key)
{
    QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(focus, key);
}

// scrollRangesFor takes the page area and page in twips; each part takes its page plus 100 twips
// (12006 = 11906 + 100, 16938 = 16838 + 100), and the ranges count tens of twips, rounded up.
TEST(PreviewLayout, scrollRangesOfAPageAreaInTwips)
{
    struct Case { QSizeF area; float zoom; qint64 parts; int columns; double hsMax; double vsMax; };
    const Case cases[] = {
        {{8000, 5000}, 1.0f, 3, 1, 401, 4582},    // (12006 - 8000) / 10 up; (3 x 16938 - 5000) / 10 up
        {{13000, 5000}, 1.0f, 3, 1, 0, 4582},     // the page fits across: no horizontal range
        {{25000, 20000}, 1.0f, 3, 2, 0, 541},     // three parts in two columns: 1.5 rows of 16938
        {{8000, 60000}, 1.0f, 3, 1, 401, 0},      // all rows fit
        {{8000, 5000}, 1.0f, 0, 1, 401, 0},       // nothing computed yet
        {{8000, 5000}, 0.25f, 40000, 2, 0, 20000 * (16838 * 0.25 + 100) / 10 - 500}, // more than 32,767 parts
    };
    for (const Case& c : cases) {
        const auto ranges = frmPreview::scrollRangesFor(c.area, A4Width, A4Height, c.zoom, c.parts);
        EXPECT_EQ(ranges.columns, c.columns) << c.area.width();
        EXPECT_DOUBLE_EQ(ranges.hsMax, c.hsMax) << c.area.width();
        // The horizontal range is exact, while the vertical one is only checked to within 1
        // because it is rounded up.
        EXPECT_NEAR(ranges.vsMax, c.vsMax, 1) << c.area.width();
    }
}

TEST(PreviewLayout, fittedZoomsAndTwoPagesNeedRoomForTwoColumns)
{
    const QSizeF area(8000, 5000);
    // 8000 / (11906 + 100) = 0.66633 for the page width; for two pages 8000 / (2 × (11906 + 150))
    // = 8000 / 24112 = 0.33179.
    EXPECT_NEAR(frmPreview::fittedZoom("rwidth", area, A4Width, A4Height), 0.66633, 1e-5);
    EXPECT_NEAR(frmPreview::fittedZoom("rdblpage", area, A4Width, A4Height), 0.33179, 1e-5);
    EXPECT_NEAR(frmPreview::fittedZoom("rpage", area, A4Width, A4Height), 5000 / 16938.0, 1e-5);

    // "双页" gives two columns only from 4/3 x (width + 150) twips on.
    const double threshold = 4.0 / 3.0 * (A4Width + 150);
    // Probes 20 twips either side of the threshold: just below gives one column, just above gives
    // two.
    for (const auto& [width, columns] : {std::pair{threshold - 20, 1}, {threshold + 20, 2}}) {
        const QSizeF wide(width, 5000);
        const float zoom = frmPreview::fittedZoom("rdblpage", wide, A4Width, A4Height);
        EXPECT_EQ(frmPreview::scrollRangesFor(wide, A4Width, A4Height, zoom, 4).columns, columns) << width;
    }
}

TEST(PreviewLayout, statusNamesPaperPagesAndCutPages)
{
    // 11906 × 16838 twips is 210 × 297 mm, shown as 2100×2970, so the figures are tenths of a
    // millimetre.
    EXPECT_EQ(frmPreview::pageStatus(11906, 16838, 3, 1), QStringLiteral("2100×2970 3页1分页"));
    auto report = a4Report(3);
    auto window = openPreview(*report);
    EXPECT_EQ(window->findChild<QLabel*>("labInfo")->text(), QStringLiteral("2100×2970 3页1分页"));
}

TEST(PreviewWindow, opensWithTheFirstPartsAtOneHundredPercent)
{
    auto report = a4Report(3);
    auto window = openPreview(*report);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("打印预览"));
    EXPECT_FLOAT_EQ(window->zoom(), 1.0f);
    EXPECT_EQ(action(window.get(), "zoom")->text(), "100%");
    EXPECT_FALSE(window->findChild<flatProgressBar*>("prg")->isVisible());
    EXPECT_EQ(window->focusWidget(), window->pageArea());
    EXPECT_EQ(window->firstShown(), 1);
    EXPECT_GE(window->lastShown(), 1);
    // Part places are in twips: the first part starts 50 twips from the top and left of the
    // scrolled area.
    EXPECT_EQ(window->partPlace(1)->y(), 50);
    EXPECT_EQ(window->partPlace(1)->x(), 50); // wider than the area: scrolled from its left edge
    EXPECT_GT(window->HS().Max(), 0);
    EXPECT_GT(window->VS().Max(), 0);
    EXPECT_TRUE(action(window.get(), "set")->isEnabled());
    EXPECT_TRUE(action(window.get(), "export")->isEnabled());
    EXPECT_TRUE(action(window.get(), "printer")->isEnabled());
}

TEST(PreviewWindow, theStripsEndAtTheEdgesOfTheWindow)
{
    auto report = a4Report(3);
    // Three client sizes, one smaller and one larger than the default, check that the strips are
    // laid out again on each size.
    for (const QSize size : {QSize(621, 419), QSize(900, 700), QSize(390, 252)}) {
        auto window = openPreview(*report, size);
        const QRect bottom = window->findChild<QWidget*>("picBot")->geometry();
        const QRect right = window->findChild<QWidget*>("picRight")->geometry();
        const QRect area = window->findChild<QWidget*>("picBK")->geometry();
        // The bottom strip reaches the window's bottom edge and starts right under the page area;
        // the right strip matches the area's height and reaches the right edge within one pixel.
        EXPECT_EQ(bottom.bottom() + 1, window->height()) << size.width();
        EXPECT_EQ(bottom.top(), area.bottom() + 1) << size.width();
        EXPECT_EQ(right.height(), area.height()) << size.width();
        EXPECT_NEAR(right.right() + 1, window->width(), 1) << size.width();
    }
}

TEST(PreviewWindow, theZoomButtonStepsThroughTheItemsInACircle)
{
    auto report = a4Report(3);
    auto window = openPreview(*report);
    const QSizeF area = window->pageAreaTwips();
    const float width = frmPreview::fittedZoom("rwidth", area, A4Width, A4Height);
    const float page = frmPreview::fittedZoom("rpage", area, A4Width, A4Height);
    const float two = frmPreview::fittedZoom("rdblpage", area, A4Width, A4Height);
    struct Step { QString caption; float zoom; };
    // Although the window opens at 100%, the first click also lands on 100%, and the eleventh
    // wraps back to it.
    const Step steps[] = {{"100%", 1}, {"125%", 1.25f}, {"150%", 1.5f}, {"200%", 2}, {"页宽", width},
                          {"整页", page}, {"双页", two}, {" 25%", 0.25f}, {" 50%", 0.5f}, {" 75%", 0.75f},
                          {"100%", 1}};
    QToolButton* button = qobject_cast<QToolButton*>(
        window->findChild<QToolBar*>("tbOperate")->widgetForAction(action(window.get(), "zoom")));
    ASSERT_NE(button, nullptr);
    for (const Step& step : steps) {
        button->click();
        EXPECT_EQ(action(window.get(), "zoom")->text(), step.caption);
        EXPECT_FLOAT_EQ(window->zoom(), step.zoom) << step.caption.toStdString();
    }
    // A menu item applies its zoom without moving the button's place in the circle.
    action(window.get(), "r200")->trigger();
    EXPECT_FLOAT_EQ(window->zoom(), 2.0f);
    EXPECT_EQ(action(window.get(), "zoom")->text(), "200%");
    // The button's place in the circle is still its last 100%, so this click gives 125%, not the
    // item after 200%.
    button->click();
    EXPECT_EQ(action(window.get(), "zoom")->text(), "125%");
}

TEST(PreviewWindow, keysMoveByTheirStepsAndStopShortOfTheEnds)
{
    auto report = a4Report(3);
    auto window = openPreview(*report);
    cScrollBar& vs = window->VS();
    const double max = vs.Max();
    // The maximum must exceed 40 so that the cases near the end stay apart from those near the
    // start.
    ASSERT_GT(max, 40);
    struct Case { double before; Qt::Key key; double after; };
    const Case cases[] = {
        {0, Qt::Key_Up, 0},         {0, Qt::Key_PageUp, 0},   {0, Qt::Key_Down, 3},
        {0, Qt::Key_PageDown, 30},  {10, Qt::Key_Home, 0},    {10, Qt::Key_End, max},
        {max - 2, Qt::Key_Down, max - 2}, {max - 20, Qt::Key_PageDown, max - 20},
        {max, Qt::Key_Up, max - 3}, {max, Qt::Key_A, max},
    };
    for (const Case& c : cases) {
        vs.setValue(c.before);
        press(*window, c.key);
        EXPECT_EQ(vs.Value(), c.after) << c.before << " " << c.key;
    }
    EXPECT_EQ(window->HS().Value(), 0);
    press(*window, Qt::Key_Right);
    EXPECT_EQ(window->HS().Value(), 3);
    press(*window, Qt::Key_Escape);
    // Escape leaves the window open.
    EXPECT_TRUE(window->isVisible());
}

TEST(PreviewWindow, aClickedBarTakesTheKeysAfterTheWindow)
{
    auto report = a4Report(3);
    auto window = openPreview(*report);
    QWidget* picVS = window->findChild<QWidget*>("picVS");
    // Clicks the bar 40 pixels below its middle while the value is 0.
    QTest::mouseClick(picVS, Qt::LeftButton, {}, QPoint(8, picVS->height() / 2 + 40));
    const double after = window->VS().Value();
    EXPECT_EQ(after, 300); // one large step from the track
    EXPECT_EQ(window->focusWidget(), picVS);
    press(*window, Qt::Key_Down); // the window's 3, then the bar's own 10
    EXPECT_EQ(window->VS().Value(), after + 13);
    press(*window, Qt::Key_PageDown); // the window's 30; the bar does not move on Page Down
    EXPECT_EQ(window->VS().Value(), after + 43);
}

TEST(PreviewWindow, draggingByHandMovesTheViewAndStopsAtTheEnds)
{
    auto report = a4Report(3);
    auto window = openPreview(*report);
    QWidget* page = window->pageArea();
    const double tpp = window->twipsPerPixel();
    struct Case { QPoint from, to; double h, v; };
    const double hsMax = window->HS().Max();
    const double vsMax = window->VS().Max();
    // The cases run one after another without a reset, so each starts from the values the previous
    // one left; a drag moves by pixels × twips per pixel / 10, as in 60 pixels up giving 60 × tpp
    // / 10.
    const Case cases[] = {
        {{100, 100}, {100, 40}, 0, 60 * tpp / 10},             // up: the view moves down
        {{100, 100}, {60, 100}, 40 * tpp / 10, 60 * tpp / 10}, // left: the view moves right
        {{100, 100}, {100, -5000}, 40 * tpp / 10, vsMax},      // past the end
        {{100, 100}, {900, 5000}, 0, 0},                      // past the start
        {{100, 100}, {-9000, 100}, hsMax, 0},
    };
    for (const Case& c : cases) {
        QTest::mousePress(page, Qt::LeftButton, {}, c.from);
        // While the button is held, the page area shows the bitmap hand cursor.
        EXPECT_EQ(window->findChild<QWidget*>("picBK")->cursor().shape(), Qt::BitmapCursor);
        QTest::mouseRelease(page, Qt::LeftButton, {}, c.to);
        EXPECT_DOUBLE_EQ(window->HS().Value(), c.h);
        EXPECT_DOUBLE_EQ(window->VS().Value(), c.v);
    }
}

// The part as the printer would draw it, on a white image of the part's size at that zoom.
QImage printedPart(Report& report, int page, int cutpage, float zoom, QSize size, double ppt)
{
    // The white fill matches the page's background, so only what the report draws can differ.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterTarget target(painter, ppt);
    report.PrintIt(target, page, cutpage, zoom);
    return image;
}

TEST(PreviewPageArea, aShownPartIsThePrintedPartWithItsShadowAndOptionalMarginLines)
{
    auto report = a4Report(3);
    auto window = openPreview(*report);
    action(window.get(), "r25")->trigger();
    const QRect part = window->pageArea()->partRect(1);
    ASSERT_TRUE(window->pageArea()->rect().contains(part));
    // twipsPerPixel is inverted to give the pixels per twip the painter target takes.
    const double ppt = 1 / window->twipsPerPixel();
    const QImage printed = printedPart(*report, 1, 1, 0.25f, part.size(), ppt);
    const QImage shown = window->pageArea()->grab().toImage().copy(part).convertToFormat(QImage::Format_RGB32);

    // Leaves out the last three rows and columns, where the shadow is drawn.
    int differing = 0;
    for (int y = 0; y < part.height() - 3; ++y)
        for (int x = 0; x < part.width() - 3; ++x)
            differing += shown.pixel(x, y) != printed.pixel(x, y);
    EXPECT_EQ(differing, 0);
    const QColor shadow(0x40, 0x40, 0x40);
    EXPECT_EQ(shown.pixelColor(part.width() - 1, part.height() / 2), shadow);
    EXPECT_EQ(shown.pixelColor(part.width() / 2, part.height() - 1), shadow);

    action(window.get(), "margin")->trigger();
    EXPECT_TRUE(window->marginLines());
    const QImage lined = window->pageArea()->grab().toImage().copy(part).convertToFormat(QImage::Format_RGB32);
    int grey = 0;
    int other = 0;
    // Only pixels that changed are counted, and each of them must be the 0x80 grey of a margin
    // line.
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            if (lined.pixel(x, y) == shown.pixel(x, y))
                continue;
            (lined.pixelColor(x, y) == QColor(0x80, 0x80, 0x80) ? grey : other)++;
        }
    }
    EXPECT_GT(grey, 100);
    EXPECT_EQ(other, 0);
    action(window.get(), "margin")->trigger();
    // Turning the lines off again gives back exactly the first image.
    EXPECT_EQ(window->pageArea()->grab().toImage().copy(part).convertToFormat(QImage::Format_RGB32), shown);
}

TEST(PreviewPageArea, afterEndOnAThousandPagesOnlyTheVisiblePartsHoldImages)
{
    auto report = a4Report(1000);
    ASSERT_EQ(report->pages(), 1000);
    auto window = openPreview(*report);
    press(*window, Qt::Key_End);
    PageArea& area = *window->pageArea();
    EXPECT_EQ(window->lastShown(), 1000);
    // After End at most three parts are on screen, and each of them is listed by the page area.
    EXPECT_LE(window->lastShown() - window->firstShown(), 2);
    const auto shown = area.parts();
    EXPECT_EQ(int(shown.size()), window->lastShown() - window->firstShown() + 1);
    // Only parts whose rectangle meets the visible area may hold an image.
    for (int part : area.partsWithImages())
        EXPECT_TRUE(area.partRect(part).intersects(area.rect())) << part;
    EXPECT_FALSE(area.partsWithImages().empty());
    // The last part's bottom ends 50 twips above the area's bottom.
    const double bottom = window->partPlace(1000)->y() + A4Height + 50;
    EXPECT_NEAR(bottom, window->pageAreaTwips().height(), 10);
}

TEST(PreviewPageArea, moreThan32767PartsPreviewAndScroll)
{
    // 11000 rows with three cut pages each make 33000 parts, more than 32767.
    auto report = narrowReport(11000);
    ASSERT_GT(qint64(report->pages()) * report->cutpages(), 32767);
    auto window = openPreview(*report, {900, 500});
    press(*window, Qt::Key_End);
    const int parts = report->pages() * report->cutpages();
    EXPECT_EQ(window->lastShown(), parts);
    // The last part maps back to the last page and its last cut page.
    EXPECT_EQ(window->pageOfPart(parts), report->pages());
    EXPECT_EQ(window->cutPageOfPart(parts), report->cutpages());
    EXPECT_FALSE(window->pageArea()->partsWithImages().empty());
}

TEST(PreviewPageArea, memoryFollowsTheVisibleAreaOnAHugePage)
{
    auto report = fixtures::report({3, 20, 3000}, 113386, 113386); // 2000 x 2000 mm
    auto window = openPreview(*report);
    action(window.get(), "r200")->trigger();
    PageArea& area = *window->pageArea();
    // Four bytes per pixel, as in an RGB32 image of the area.
    const qint64 areaBytes = qint64(area.width()) * area.height() * 4;
    EXPECT_LE(area.imageBytes(), 9 * areaBytes);
    // After each jump, the images held stay within nine area-sized images and are never all
    // dropped.
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Right}) {
        press(*window, key);
        EXPECT_LE(area.imageBytes(), 9 * areaBytes);
        EXPECT_FALSE(area.partsWithImages().empty());
    }
}

TEST(PreviewOpening, previewShowsTheWindowModallyWithoutOwnerAndReturnsWhenItCloses)
{
    testing_support::ScriptedMessages messages;
    auto report = a4Report(2);
    QString shown;
    // A non-null value that is never dereferenced, only compared, so a null result proves the
    // inspect step really set it.
    QWidget* owner = reinterpret_cast<QWidget*>(1);
    // Preview returns only after whileModal's timer closes the window, and it must return true.
    whileModal([&] { EXPECT_TRUE(report->Preview()); },
               [&](QWidget* modal) {
                   ASSERT_NE(modal, nullptr);
                   shown = modal->objectName();
                   owner = modal->parentWidget();
                   EXPECT_EQ(modal->findChild<QLabel*>("labInfo")->text(), QStringLiteral("2100×2970 2页1分页"));
               });
    EXPECT_EQ(shown, "frmPreview");
    EXPECT_EQ(owner, nullptr);
    // Opening the preview shows no message box.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(PreviewOpening, printAndExportOpenTheirDialogsOwnedByThePreview)
{
    auto report = a4Report(2);
    auto window = openPreview(*report);
    QString shown;
    QWidget* owner = nullptr;
    whileModal([&] { action(window.get(), "printer")->trigger(); },
               [&](QWidget* modal) {
                   ASSERT_NE(modal, nullptr);
                   shown = modal->objectName();
                   owner = modal->parentWidget();
               });
    EXPECT_EQ(shown, "frmExport2Prn");
    // The print dialog's parent is the preview window.
    EXPECT_EQ(owner, window.get());
    // The export button and its "jpg" item open the image dialog.
    for (const char* key : {"export", "jpg"}) {
        shown.clear();
        whileModal([&] { action(window.get(), key)->trigger(); },
                   [&](QWidget* modal) {
                       ASSERT_NE(modal, nullptr);
                       shown = modal->objectName();
                       owner = modal->parentWidget();
                   });
        EXPECT_EQ(shown, "frmExport2Jpg") << key;
        EXPECT_EQ(owner, window.get());
    }
    // Help and the html item leave the preview open; only quit hides it.
    action(window.get(), "help")->trigger();
    action(window.get(), "html")->trigger();
    EXPECT_TRUE(window->isVisible());
    action(window.get(), "quit")->trigger();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
