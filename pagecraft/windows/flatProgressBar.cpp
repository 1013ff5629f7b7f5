/*
 * Keeps a pixmap board the size of the widget and copies it onto the screen in paintEvent.
 * drawValue fills the board with bands that bandsFor computes in twips, adds the sunken border
 * when BorderStyle is 0, and writes the percentage. Setters mark the board stale through
 * m_boardCurrent, and the next paint or picBoard call redraws it once a value has been set since
 * the last resize or border change. setValue either redraws and repaints at once, when the
 * percentage text changes and at least 30 ms have passed, or leaves the work to the next paint.
 */
#include "pagecraft/windows/flatProgressBar.h"

#include "pagecraft/clsText.h"
#include "pagecraft/windows/modBitmap.h"

#include <QPainter>
#include <QPaintEvent>
#include <cmath>

namespace pagecraft {
namespace {

constexpr double BandLength = 50; // twips
constexpr qint64 ShowIntervalMs = 30;

int roundEven(double value) { return int(roundHalfEven(value)); }

} // namespace

flatProgressBar::flatProgressBar(QWidget* parent) : QWidget(parent)
{
    m_backColor = qint32(TranslateColor(SysColorButtonFace, palette()));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Twips are 1/1440 inch, so at 96 dpi a 300-pixel-wide bar is 4500 twips wide.
double flatProgressBar::pixelsPerTwip() const { return logicalDpiX() / 1440.0; }
double flatProgressBar::boardWidth() const { return width() / pixelsPerTwip(); }
double flatProgressBar::boardHeight() const { return height() / pixelsPerTwip(); }

void flatProgressBar::setBorderStyle(int style)
{
    m_borderStyle = style;
    m_boardCurrent = false;
    m_valueShown = false;
    clearBoard();
    if (m_borderStyle == 0) {
        QPainter painter(&m_board);
        drawSunkenBorder(painter);
    }
    update();
}

void flatProgressBar::setMax(int value)
{
    // Values outside 2 to 9999, or not above Min, are silently ignored.
    if (value > m_min && value > 1 && value < 10000) {
        m_max = value;
        m_boardCurrent = false;
    }
}

void flatProgressBar::setMin(int value)
{
    // Values outside 1 to 9999, or not below Max, are silently ignored.
    if (value < m_max && value > 0 && value < 10000) {
        m_min = value;
        m_boardCurrent = false;
    }
}

std::vector<flatProgressBar::Band> flatProgressBar::bandsFor(int value, int min, int max, double width,
                                                            double height, int borderStyle,
                                                            bool leftToRight, qint32 foreColor)
{
    std::vector<Band> bands;
    if (max <= min || max <= 0)
        return bands;
    const double length = leftToRight ? width : height;
    // With value 50, max 100 and a 4500-twip-wide board: 50 * 4500 / 50 / 100 = 45. BorderStyle 1
    // left to right takes 2 off, giving 43, and the loop makes 44 bands, k = 0 to 43. The vertical
    // BorderStyle 1 case takes nothing off.
    double count = value * length / BandLength / max;
    if (borderStyle == 0)
        count -= 1;
    else if (leftToRight)
        count -= 2;
    const int n = roundEven(count);
    const int red = foreColor & 0xFF;
    const int green = (foreColor >> 8) & 0xFF;
    const int blue = (foreColor >> 16) & 0xFF;
    for (int k = 0; k <= n; ++k) {
        // u is the band's position on the scale from 0 to max. fade takes off half of each channel
        // in proportion: red 128 at u 11 of 100 gives 128 - 64 * 0.11, which rounds to 121.
        const int u = roundEven(BandLength * k * max / length);
        auto fade = [&](int c) { return std::clamp(roundEven(c - c / 2.0 * u / max), 0, 255); };
        const qint32 color = fade(red) | (fade(green) << 8) | (fade(blue) << 16);
        QRectF rect;
        if (borderStyle == 0 && leftToRight)
            rect = QRectF(BandLength * k + 10, 20, BandLength, height - 40);
        else if (borderStyle == 0)
            rect = QRectF(20, height - BandLength * k - 30, width - 40, -BandLength);
        else if (leftToRight)
            rect = QRectF(BandLength * k, 0, BandLength, height);
        else
            rect = QRectF(0, height - BandLength * k, width, -BandLength);
        bands.push_back({rect.normalized(), color});
    }
    return bands;
}

QString flatProgressBar::percentText(int value, int max)
{
    // A zero max gives "0%"; value 37 of 80 gives 46.25, shown as "46%".
    return QString::number(max == 0 ? 0 : roundEven(value * 100.0 / max)) + QLatin1Char('%');
}

void flatProgressBar::setValue(int value)
{
    const int kept = m_value;
    const bool shown = m_valueShown;
    // A value outside Min to Max is dropped, but the bar still counts as set and redraws the old
    // value if it was stale.
    if (value >= m_min && value <= m_max)
        m_value = value;
    m_valueShown = true;
    // The value already on show (or due at the next paint) needs nothing more: a computation that
    // reports every row costs nothing between two percentages.
    if (shown && m_value == kept)
        return;
    m_boardCurrent = false;
    // A new percentage shows at once, at most once every 30 ms so that a computation reporting
    // every row does not spend its time on the screen; anything else is drawn at the next paint.
    const QString text = percentText(m_value, m_max);
    if (text != m_shownText && isVisible() && (!m_lastShown.isValid() || m_lastShown.hasExpired(ShowIntervalMs))) {
        m_shownText = text;
        m_lastShown.start();
        drawValue();
        // repaint() paints at once without waiting for the event loop; update() only schedules a
        // paint, and the stale board is redrawn then.
        repaint();
    } else {
        update();
    }
}

void flatProgressBar::drawValue()
{
    clearBoard();
    QPainter painter(&m_board);
    const double scale = pixelsPerTwip();
    painter.save();
    // Bands are painted in twips; the painter state is restored so the border and text are drawn
    // in pixels.
    painter.scale(scale, scale);
    const auto bands = bandsFor(m_value, m_min, m_max, boardWidth(), boardHeight(), m_borderStyle, m_style,
                                m_foreColor);
    for (const Band& band : bands)
        painter.fillRect(band.rect, colorFromBgr(band.color));
    painter.restore();
    if (m_borderStyle == 0)
        drawSunkenBorder(painter);
    // The percentage is always white, offset 1.5 pixels upwards.
    drawText(painter, percentText(m_value, m_max), 0xFFFFFF, -1.5);
    painter.end();
    m_boardCurrent = true;
}

const QPixmap& flatProgressBar::picBoard()
{
    // A board never given a value keeps whatever a resize or border change left on it.
    if (m_valueShown && !m_boardCurrent)
        drawValue();
    return m_board;
}

void flatProgressBar::clearBoard()
{
    // The board is at least 1 x 1, so a zero-size widget still gets a pixmap that can be filled.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_board.size() != size)
        m_board = QPixmap(size);
    m_board.fill(colorFromBgr(m_backColor));
}

void flatProgressBar::drawSunkenBorder(QPainter& painter) const
{
    const double scale = pixelsPerTwip();
    const double w = boardWidth();
    const double h = boardHeight();
    // Twip positions are floored to whole pixels: the grey lines sit 5 twips in from the top and
    // left, the white ones 10 twips in from the right and bottom.
    auto px = [scale](double twips) { return int(std::floor(twips * scale)); };
    painter.setPen(colorFromBgr(0x808080));
    painter.drawLine(0, px(5), px(w), px(5));
    painter.drawLine(0, px(5), 0, px(h));
    painter.setPen(colorFromBgr(0xFFFFFF));
    painter.drawLine(px(w - 10), 0, px(w - 10), px(h));
    painter.drawLine(0, px(h - 10), px(w), px(h - 10));
}

void flatProgressBar::drawText(QPainter& painter, const QString& text, qint32 color, double yOffset) const
{
    // Fonts with no point size, such as pixel-sized ones, are measured at 9 points.
    const float size = float(font().pointSizeF() > 0 ? font().pointSizeF() : 9);
    const int x = roundEven((boardWidth() - TextWidthOf(text, size)) / 30);
    const int y = roundEven((boardHeight() - LineHeightOf(size)) / 30 + yOffset);
    painter.setFont(font());
    painter.setPen(colorFromBgr(color));
    painter.drawText(QRect(x, y, 10000, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void flatProgressBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_boardCurrent = false;
    // A resize forgets the value and the shown text, so the board shows the bar's name until the
    // next setValue, which then draws at once.
    m_valueShown = false;
    clearBoard();
    QPainter painter(&m_board);
    if (m_borderStyle == 0)
        drawSunkenBorder(painter);
    drawText(painter, QStringLiteral("flatProgressBar"), m_foreColor, 0);
    m_shownText.clear();
}

void flatProgressBar::paintEvent(QPaintEvent* event)
{
    if (m_valueShown && !m_boardCurrent)
        drawValue();
    QPainter painter(this);
    // Before the first resize the board can be empty, so the exposed area is filled with
    // BackColor.
    if (m_board.isNull())
        painter.fillRect(event->rect(), colorFromBgr(m_backColor));
    else
        painter.drawPixmap(0, 0, m_board);
}

void setUpWindowProgress(flatProgressBar* bar, const QFont& font)
{
    // BorderStyle 0 gives the sunken border and inset bands; the bar stays hidden until a caller
    // shows it.
    bar->setBorderStyle(0);
    bar->setForeColor(0x000080);
    bar->setFont(font);
    bar->hide();
}

} // namespace pagecraft
