// The QPainter draw target: twips to device units, colours and text placement on an image.
#include "pagecraft/PainterTarget.h"

#include <QImage>
#include <QPen>

#include <algorithm>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// The bounding box of the pixels that are not white.
QRect inkBox(const QImage& image)
{
    // Grows a box over every pixel that is not pure white; an all-white image gives an empty
    // QRect.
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
    // Colours are BGR integers: the low byte is red and the high byte blue.
    EXPECT_EQ(PainterTarget::colorOf(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(PainterTarget::colorOf(0xFF0000), QColor(0, 0, 255));
}

TEST(PainterTarget, DrawsLinesInDeviceUnitsFromTheOrigin)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // At 1/15 unit per twip, 1500 twips is 100 pixels, so the line runs from x 10 to 110 at y
        // 20 + 100 = 120.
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
        // The position of 1500 twips is 100 pixels, so the ink starts near (100, 100) and the
        // 16-pixel line ends by y 120.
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

namespace {

// Print and Line as they were first written: a new pen for every segment and every text laid out
// by drawText(QRectF, flags). The faster target must paint the same pixels.
class LaidOutTarget final : public DrawTarget
{
public:
    LaidOutTarget(QPainter& painter, double unitsPerTwip) : m_painter(painter), m_unitsPerTwip(unitsPerTwip) {}
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double CurrentX() const override { return m_x; }
    double CurrentY() const override { return m_y; }
    void setFontName(const QString& name) override
    {
        // A registered substitute replaces the requested face, and a second family is listed after
        // it.
        const QString substitute = QFont::substitute(name);
        m_font.setFamilies({substitute == name ? name : substitute, QStringLiteral("WenQuanYi Micro Hei")});
    }
    void setFontSize(double points) override { m_points = points; }
    void setFontBold(bool on) override { m_font.setBold(on); }
    void setFontItalic(bool on) override { m_font.setItalic(on); }
    void setFontUnderLine(bool on) override { m_font.setUnderline(on); }
    void setFontStrikeThru(bool on) override { m_font.setStrikeOut(on); }
    void setForeColor(qint32 color) override { m_color = color; }
    void setDrawWidth(int width) override { m_width = width; }
    void Line(double x1, double y1, double x2, double y2, qint32 color) override
    {
        QPen pen(PainterTarget::colorOf(color));
        // The pen is m_width * unitsPerTwip * 15 wide: 1 pixel at 96 dpi (1/15) and 3.125 at 300
        // dpi.
        pen.setWidthF(m_width * m_unitsPerTwip * 15);
        pen.setCapStyle(Qt::SquareCap);
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(x1, y1) * m_unitsPerTwip, QPointF(x2, y2) * m_unitsPerTwip);
    }
    void Print(const QString& text) override
    {
        // Empty text, or a size of zero or less, draws nothing.
        if (text.isEmpty() || m_points <= 0)
            return;
        QFont font = m_font;
        // Points become twips (times 20) and then pixels: 12 points at 1/15 give 16 pixels, never
        // fewer than 1.
        font.setPixelSize(qMax(1, qRound(m_points * 20 * m_unitsPerTwip)));
        m_painter.setFont(font);
        QPen pen = m_painter.pen();
        pen.setColor(PainterTarget::colorOf(m_color));
        m_painter.setPen(pen);
        // The text's top left sits at the current position. The huge rectangle, with TextDontClip
        // and TextSingleLine, keeps the text on one unclipped line.
        m_painter.drawText(QRectF(QPointF(m_x, m_y) * m_unitsPerTwip, QSizeF(1e6, 1e6)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
    }

private:
    QPainter& m_painter;
    double m_unitsPerTwip;
    double m_x = 0;
    double m_y = 0;
    double m_points = 9;
    int m_width = 1;
    qint32 m_color = 0;
    QFont m_font;
};

struct TextCase
{
    const char* face;
    double points;
    bool bold, italic, underline, strike;
    qint32 color;
    const char* text;
};

// Bordered cells of texts in several faces, sizes, styles and colours: Chinese, Latin, numbers,
// mixed, a character no installed face may hold, a right-to-left word and a tab. Lines cross the
// texts, drawn before and after them, so the order of what overlaps shows.
void drawCells(DrawTarget& target, double scale)
{
    const TextCase cases[] = {
        {"宋体", 9, false, false, false, false, 0, "编号 名称 金额"},
        {"宋体", 10.5, true, false, false, false, 0, "合计：1,234,567.89"},
        {"黑体", 12, false, true, false, false, 0x0000FF, "Invoice No. 2026-0042"},
        {"楷体_GB2312", 14, false, false, true, false, 0, "购买方：某某有限公司"},
        {"Arial", 9, false, false, false, true, 0xFF8000, "Arial 与汉字 mixed"},
        {"Courier New", 11, true, true, false, false, 0, "  leading spaces, fin"},
        {"宋体", 9, false, false, false, false, 0x008000, "“引号”……——"},
        {"宋体", 9, false, false, false, false, 0, "עברית abc"},
        {"宋体", 9, false, false, false, false, 0, "a\tb"},
        {"宋体", 7.5, false, false, false, false, 0, "\xF0\x9F\x98\x80 emoji"},
        {"MS Sans Serif", 8, false, false, false, false, 0, "&Amp; 1/2"},
    };
    target.setDrawWidth(1);
    // Cells are 450 apart: each has its bottom border at y, its right border from y - 420, and its
    // text top at y - 380. With eleven cases the last y is 4800, inside the 5400-high image.
    double y = 300;
    for (const TextCase& c : cases) {
        target.Line(200 * scale, y * scale, 6200 * scale, y * scale, 0);
        target.Line(6200 * scale, (y - 420) * scale, 6200 * scale, y * scale, 0);
        target.setFontName(QString::fromUtf8(c.face));
        target.setFontSize(c.points * scale);
        target.setFontBold(c.bold);
        target.setFontItalic(c.italic);
        target.setFontUnderLine(c.underline);
        target.setFontStrikeThru(c.strike);
        target.setForeColor(c.color);
        target.setCurrentX((200 + 56.6928) * scale);
        target.setCurrentY((y - 380) * scale);
        // A text of points*20 twips is points*10 to its middle, so at 9 points the crossing line
        // runs 90 below the text top.
        const double middle = y - 380 + c.points * 10;
        target.Line(300 * scale, middle * scale, 2000 * scale, middle * scale, 0);
        target.Print(QString::fromUtf8(c.text));
        // Drawn after Print, this line crosses the text, while the one before it lies under the
        // text, so any change in overlap order changes pixels.
        target.Line(1000 * scale, (middle - 100) * scale, 1000 * scale, (middle + 100) * scale, 0x00FF00);
        y += 450;
    }
}

struct Difference
{
    int pixels = 0;
    int largest = 0; // largest difference of one colour channel
};

// Both images come from render with the same arguments, so they share a size; only differing
// pixels are counted.
Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q)
                continue;
            ++d.pixels;
            d.largest = std::max({d.largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return d;
}

template <typename Target>
QImage render(double unitsPerTwip, double scale, bool antialiased)
{
    // The image covers 6500 by 5400 twips times scale; at 96 dpi and scale 1 that is 433 by 360
    // pixels.
    QImage image(int(6500 * scale * unitsPerTwip), int(5400 * scale * unitsPerTwip), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    Target target(painter, unitsPerTwip);
    // drawCells scales positions and font sizes by scale, while the target turns twips into pixels
    // with unitsPerTwip.
    drawCells(target, scale);
    return image;
}

} // namespace

// Texts at their baseline, kept pens and gathered segments paint what laid-out texts and a pen per
// segment painted, at screen and print resolutions and scales.
TEST(PainterTarget, PaintsWhatTheLaidOutTextsPainted)
{
    struct Case
    {
        double dpi;
        double scale;
        bool antialiased;
    };
    const Case cases[] = {{96, 1, false}, {96, 1, true}, {96, 1.5, false}, {300, 1, true}, {150, 0.8, true}};
    for (const Case& c : cases) {
        // Twips are 1/1440 inch, so 96 dpi gives 1/15 of a unit per twip and 300 dpi gives about
        // 0.208.
        const double unitsPerTwip = c.dpi / 1440;
        const QImage expected = render<LaidOutTarget>(unitsPerTwip, c.scale, c.antialiased);
        const QImage drawn = render<PainterTarget>(unitsPerTwip, c.scale, c.antialiased);
        const Difference d = compare(expected, drawn);
        // Zero differing pixels are required; the largest channel difference shows how far off a
        // failure is.
        EXPECT_EQ(d.pixels, 0) << c.dpi << " dpi, scale " << c.scale << ", antialiased " << c.antialiased
                               << ": largest channel difference " << d.largest;
    }
}
