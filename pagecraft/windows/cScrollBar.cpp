/*
 * Draws a scroll bar into an offscreen pixmap and copies it onto a host widget, whose events it
 * takes through an event filter that setPictureBoxToUse installs. A mouse press falls into one of
 * five zones along the bar: first arrow, track before the thumb, thumb, track after it, or second
 * arrow. Arrows and track step the value at once and then again on the repeat timer, while the
 * thumb drags it in proportion to the pointer. Each value change is followed by draw() and then
 * announceIfChanged(), which emits Change only when the value differs from the last one announced.
 * Only draw() records the thumb rectangle that repeat ticks test the pointer against.
 */
#include "pagecraft/windows/cScrollBar.h"

#include "pagecraft/clsText.h"
#include "pagecraft/windows/modBitmap.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace pagecraft {
namespace {

// Error code that setBorderStyle and setValue return with the "Invalid Property Value" message.
constexpr int InvalidPropertyValue = 380;

// Edge kinds of the bar's buttons and thumb.
constexpr int RaisedOuter = 1;
constexpr int SunkenOuter = 2;
constexpr int RaisedInner = 4;
constexpr int SunkenInner = 8;
constexpr int EdgeRaised = RaisedOuter | RaisedInner;
constexpr int EdgeSunken = SunkenOuter | SunkenInner;

// One ring of an edge: top and left in one colour, bottom and right in another.
void drawRing(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // An empty rectangle draws nothing, so a shrunken inner ring of a tiny edge is skipped.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
    painter.setPen(bottomRight);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// A 3-D edge on all four sides of r: an outer and an inner ring, each raised or sunken.
void drawEdge(QPainter& painter, QRect r, int edge, const QPalette& palette)
{
    const QColor highlight = palette.color(QPalette::Light);
    const QColor light = palette.color(QPalette::Midlight);
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor darkShadow = palette.color(QPalette::Shadow);
    // Raised and sunken bits of one ring are exclusive in effect: raised wins when both are set.
    if (edge & RaisedOuter)
        drawRing(painter, r, light, darkShadow);
    else if (edge & SunkenOuter)
        drawRing(painter, r, shadow, highlight);
    // The inner ring sits one pixel inside the outer one, so it only moves in when an outer ring
    // was drawn.
    if (edge & (RaisedOuter | SunkenOuter))
        r.adjust(1, 1, -1, -1);
    if (edge & RaisedInner)
        drawRing(painter, r, highlight, shadow);
    else if (edge & SunkenInner)
        drawRing(painter, r, darkShadow, light);
}

enum class Arrow { Left, Right, Up, Down };

// A triangle of rows of 1, 3, 5 and 7 pixels pointing in the arrow's direction.
QPixmap arrowGlyph(Arrow arrow, const QColor& back, const QColor& fore)
{
    const bool across = arrow == Arrow::Left || arrow == Arrow::Right;
    // Pointing left or right the glyph is 4 wide by 7 high; pointing up or down it is 7 wide by 4
    // high.
    QImage glyph(across ? 4 : 7, across ? 7 : 4, QImage::Format_RGB32);
    glyph.fill(back);
    for (int row = 0; row < 4; ++row) {
        // Row k covers positions 3-k to 3+k, so row 0 is the single tip pixel and row 3 is the
        // 7-pixel base; Down and Right mirror the row index so the tip ends up at the far side.
        for (int i = 3 - row; i <= 3 + row; ++i) {
            switch (arrow) {
            case Arrow::Up: glyph.setPixelColor(i, row, fore); break;
            case Arrow::Down: glyph.setPixelColor(i, 3 - row, fore); break;
            case Arrow::Left: glyph.setPixelColor(row, i, fore); break;
            case Arrow::Right: glyph.setPixelColor(3 - row, i, fore); break;
            }
        }
    }
    return QPixmap::fromImage(glyph);
}

// Packs Qt mouse buttons into bit flags: left 1, right 2, middle 4.
int buttonOf(Qt::MouseButtons buttons)
{
    int result = 0;
    if (buttons & Qt::LeftButton)
        result |= 1;
    if (buttons & Qt::RightButton)
        result |= 2;
    if (buttons & Qt::MiddleButton)
        result |= 4;
    return result;
}

// Packs modifiers into bit flags: Shift 1, Ctrl 2, Alt 4.
int shiftOf(Qt::KeyboardModifiers modifiers)
{
    int result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= 1;
    if (modifiers & Qt::ControlModifier)
        result |= 2;
    if (modifiers & Qt::AltModifier)
        result |= 4;
    return result;
}

QPalette defaultPalette() { return QApplication::palette(); }

} // namespace

cScrollBar::cScrollBar(QObject* parent) : QObject(parent)
{
    const QPalette palette = defaultPalette();
    // Colours are kept as the qint32 that TranslateColor gives for the application palette's
    // button face, button text and window colours.
    m_backColor = qint32(TranslateColor(SysColorButtonFace, palette));
    m_foreColor = qint32(TranslateColor(SysColorButtonText, palette));
    m_scrollColor = qint32(TranslateColor(SysColorWindow, palette));
    // The timer keeps firing until stopRepeat; mousePress starts it with the longer first delay
    // and repeatTick then shortens the interval.
    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, &cScrollBar::repeatTick);
}

cScrollBar::~cScrollBar()
{
    // The QPointer is null once the host is destroyed, so a filter is removed only from a live
    // host.
    if (m_host)
        m_host->removeEventFilter(this);
}

double cScrollBar::whole(double value) const
{
    // Applied to every stored bound, step size and value while UseWholeNumbers is on; 2.6 becomes
    // 3.
    return m_wholeNumbers ? std::round(value) : value;
}

void cScrollBar::setBackColor(qint64 color)
{
    const qint64 translated = TranslateColor(color, defaultPalette());
    // A negative translation leaves the colour unchanged, but the bar is still redrawn.
    if (translated >= 0)
        m_backColor = qint32(translated);
    draw();
}

void cScrollBar::setForeColor(qint64 color)
{
    const qint64 translated = TranslateColor(color, defaultPalette());
    if (translated >= 0)
        m_foreColor = qint32(translated);
    draw();
}

void cScrollBar::setScrollColor(qint64 color)
{
    const qint64 translated = TranslateColor(color, defaultPalette());
    if (translated >= 0)
        m_scrollColor = qint32(translated);
    draw();
}

ControlError cScrollBar::setBorderStyle(int style)
{
    // Only 0 (no border) and 1 (one-pixel ForeColor outline in draw) are accepted; anything else
    // returns the error and keeps the old style.
    if (style != 0 && style != 1)
        return {InvalidPropertyValue, QStringLiteral("cScrollBar.BorderStyle"), QStringLiteral("Invalid Property Value")};
    m_borderStyle = style;
    return {};
}

void cScrollBar::setFlat(bool flat)
{
    m_flat = flat;
    draw();
}

void cScrollBar::setHorizontalScroll(bool horizontal)
{
    m_horizontal = horizontal;
    draw();
}

void cScrollBar::setPixelateScrollArea(bool on)
{
    m_pixelate = on;
    draw();
}

void cScrollBar::setMax(double value)
{
    // Changing a bound pulls the current value back inside the new range but does not emit Change.
    m_max = whole(value);
    clampValue();
    draw();
}

void cScrollBar::setMin(double value)
{
    m_min = whole(value);
    clampValue();
    draw();
}

void cScrollBar::clampValue()
{
    // With equal bounds the value is forced onto them; otherwise it is clamped between the smaller
    // and larger bound, so a range with Min above Max works too.
    if (m_min == m_max)
        m_value = m_max;
    else
        m_value = std::clamp(m_value, std::min(m_min, m_max), std::max(m_min, m_max));
}

ControlError cScrollBar::setValue(double value)
{
    const double low = std::min(m_min, m_max);
    const double high = std::max(m_min, m_max);
    // NaN and infinities are always refused; a finite value out of range is refused only while
    // RaiseErrorOnInvalidValue is on and is otherwise clamped. With Min equal to Max any finite
    // value passes here and clampValue then sets it to Max.
    const bool outside = !std::isfinite(value) || (m_min != m_max && (value < low || value > high));
    if (outside && (m_raiseErrors || !std::isfinite(value)))
        return {InvalidPropertyValue, QStringLiteral("cScrollBar.Value"), QStringLiteral("Invalid Property Value")};
    m_value = whole(value);
    clampValue();
    draw();
    // Recording the value as announced keeps the next announceIfChanged from emitting Change a
    // second time for it.
    m_lastAnnounced = m_value;
    emit Change();
    return {};
}

ControlError cScrollBar::setPictureBoxToUse(QWidget* host)
{
    // A framed QFrame is refused before the old host is released, so a refused call leaves the
    // previous host attached; widgets that are not QFrames are always accepted.
    if (auto* frame = qobject_cast<QFrame*>(host); frame && frame->frameShape() != QFrame::NoFrame)
        return {-1, QStringLiteral("cScrollBar.PictureBoxToUse"),
                QStringLiteral("The specified PictureBox control does not have the 'Appearance' property set to '0 - Flat'.")};
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    // A null host just detaches the bar; drawing and events stop until a new host is set.
    if (!host)
        return {};
    // The filter paints the whole host from the pixmap, so Qt need not clear it first; strong
    // focus lets the host receive the arrow keys.
    host->setAttribute(Qt::WA_OpaquePaintEvent);
    host->setFocusPolicy(Qt::StrongFocus);
    host->installEventFilter(this);
    host->setVisible(true);
    draw();
    return {};
}

ControlError cScrollBar::setMousePointer(const QCursor& cursor)
{
    if (!m_host)
        return {91, QStringLiteral("cScrollBar.MousePointer"), QStringLiteral("Object variable not set")};
    m_host->setCursor(cursor);
    return {};
}

ControlError cScrollBar::setTabStop(bool on)
{
    if (!m_host)
        return {91, QStringLiteral("cScrollBar.TabStop"), QStringLiteral("Object variable not set")};
    m_host->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    return {};
}

ControlError cScrollBar::SetFocus()
{
    if (!m_host)
        return {91, QStringLiteral("cScrollBar.SetFocus"), QStringLiteral("Object variable not set")};
    m_host->setFocus(Qt::OtherFocusReason);
    return {};
}

void cScrollBar::Move(int left, int top, int width, int height)
{
    if (m_host)
        m_host->setGeometry(left, top, width, height);
}

void cScrollBar::ZOrder(int position)
{
    if (!m_host)
        return;
    // Position 0 brings the host to the front; any other value sends it to the back.
    if (position == 0)
        m_host->raise();
    else
        m_host->lower();
}

int cScrollBar::barLength() const
{
    if (!m_host)
        return 0;
    // The length runs along the scrolling direction; without a host it is 0, which makes
    // thumbLeadingEdge return ButtonLength.
    return m_horizontal ? m_host->width() : m_host->height();
}

int cScrollBar::thumbLeadingEdge() const
{
    const int length = barLength();
    // Travel is the room left for the thumb's leading edge between both arrows and the thumb
    // itself. For a 100-pixel bar it is 49, so the edge runs from 17 at Min to 66 at Max.
    const int travel = length - 3 * ButtonLength;
    // A bar too short for a thumb travel keeps its thumb right after the first arrow.
    if (travel <= 0 || m_value == m_min)
        return ButtonLength;
    if (m_value == m_max)
        return length - 2 * ButtonLength;
    // With Min 0, Max 10 and Value 2 on a 100-pixel bar: 49 * 2 / 10 = 9.8, rounded to 10, plus 17
    // gives 27.
    return int(roundHalfEven(travel * (m_value - m_min) / (m_max - m_min))) + ButtonLength;
}

bool cScrollBar::announceIfChanged()
{
    // Compares against the last value announced, not the last value set, so several silent changes
    // still yield one Change once the value differs.
    if (m_value == m_lastAnnounced)
        return false;
    m_lastAnnounced = m_value;
    emit Change();
    return true;
}

void cScrollBar::step(Toward direction, double amount)
{
    // The value runs from Min to Max; with Min above Max "towards Max" means downwards.
    const double sign = (m_max >= m_min ? 1.0 : -1.0) * (direction == Toward::Max ? 1.0 : -1.0);
    // If the value already sits at or beyond the target bound, nothing moves and no Change
    // follows.
    const double target = direction == Toward::Max ? m_max : m_min;
    if (m_value == target || (sign > 0 ? m_value > target : m_value < target))
        return;
    // With Min 0, Max 10 and Value 9, a step of 3 towards Max gives 12, which is cut back to 10.
    double next = m_value + sign * amount;
    if (sign > 0 ? next > target : next < target)
        next = target;
    m_value = next;
    draw();
    announceIfChanged();
}

bool cScrollBar::pointerBeyondThumb(Toward direction) const
{
    // Tests against the thumb as last drawn, so the track repeat stops once the thumb reaches the
    // pointer.
    const double p = along(m_pointer);
    const int leading = m_horizontal ? m_thumb.left() : m_thumb.top();
    // The thumb is ButtonLength pixels long, so the far side is its leading edge plus 17.
    return direction == Toward::Min ? p < leading : p > leading + ButtonLength;
}

void cScrollBar::mousePress(QMouseEvent* event)
{
    m_buttonDown = true;
    m_firstArrowPressed = m_secondArrowPressed = m_dragging = false;
    // The pointer is stored so that draw() can show the pressed arrow and repeatTick can test the
    // thumb position.
    m_pointer = event->position();
    const double p = along(m_pointer);
    const int length = barLength();
    // Zones are computed from the current value, not from m_thumb, so a press right after a value
    // change hits the right zone.
    const int leading = thumbLeadingEdge();

    auto pressTrack = [this](Toward direction, double amount) {
        step(direction, amount);
        draw();
        announceIfChanged();
        m_repeatToward = direction;
        m_repeatStep = amount;
        // The first step happens at once and the next after RepeatDelayMs; repeatTick then
        // switches to RepeatIntervalMs.
        m_repeat.start(RepeatDelayMs);
    };
    // Arrow zones are tested first, so on a bar shorter than two buttons plus a thumb the arrows
    // take the whole length.
    if (p <= ButtonLength) {
        m_firstArrowPressed = true;
        pressTrack(Toward::Min, m_smallChange);
    } else if (p >= length - ButtonLength) {
        m_secondArrowPressed = true;
        pressTrack(Toward::Max, m_smallChange);
    } else if (p < leading) {
        pressTrack(Toward::Min, m_largeChange);
    } else if (p > leading + ButtonLength) {
        pressTrack(Toward::Max, m_largeChange);
    } else {
        // A press on the thumb only starts a drag; the value changes with mouseMove.
        m_dragging = true;
    }
    emit MouseDown(buttonOf(event->button()), shiftOf(event->modifiers()), float(m_pointer.x()),
                   float(m_pointer.y()));
}

void cScrollBar::repeatTick()
{
    // A tick that comes after the button was released, for example by focus loss, just stops the
    // timer.
    if (!m_buttonDown) {
        stopRepeat();
        return;
    }
    if (m_repeat.interval() != RepeatIntervalMs)
        m_repeat.setInterval(RepeatIntervalMs);
    if (pointerBeyondThumb(m_repeatToward))
        step(m_repeatToward, m_repeatStep);
}

void cScrollBar::stopRepeat() { m_repeat.stop(); }

void cScrollBar::mouseMove(QMouseEvent* event)
{
    // The pointer follows the mouse only while a button is down, so repeat ticks test the latest
    // held position.
    if (m_buttonDown)
        m_pointer = event->position();
    const int length = barLength();
    const int travel = length - 3 * ButtonLength;
    if (m_dragging && travel > 0) {
        const double p = along(event->position());
        bool moved = true;
        if (p < ButtonLength) {
            // Left of the first arrow's end the value snaps to Min; right of the second arrow's
            // start it snaps to Max.
            m_value = m_min;
        } else if (p > ButtonLength && p < length - ButtonLength) {
            // The pointer is mapped as the thumb's leading edge: on a 100-pixel bar with range 0
            // to 10, p 41.5 gives t 0.5 and Value 5. Between 66 and 83 t exceeds 1 and the clamp
            // holds the value at Max. The value is not rounded here; Value() rounds it on read.
            const double t = (p - ButtonLength) / travel;
            m_value = m_min + t * (m_max - m_min);
            if (m_max >= m_min)
                m_value = std::clamp(m_value, m_min, m_max);
            else
                m_value = std::clamp(m_value, m_max, m_min);
        } else if (p > length - ButtonLength) {
            m_value = m_max;
        } else {
            // A pointer exactly on an arrow boundary leaves the value as it was.
            moved = false;
        }
        if (moved) {
            draw();
            announceIfChanged();
        }
    }
    emit MouseMove(buttonOf(event->buttons()), shiftOf(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void cScrollBar::mouseRelease(QMouseEvent* event)
{
    // Clearing the button state before draw() makes both arrows draw as raised again.
    m_buttonDown = false;
    stopRepeat();
    m_pointer = event->position();
    draw();
    emit MouseUp(buttonOf(event->button()), shiftOf(event->modifiers()), float(m_pointer.x()),
                 float(m_pointer.y()));
    // Click follows MouseUp only when the release happens inside the host, so dragging off the bar
    // and letting go emits no Click.
    if (m_host && m_host->rect().contains(event->position().toPoint()))
        emit Click();
}

void cScrollBar::keyPress(QKeyEvent* event)
{
    // With Min equal to Max the bar ignores keys entirely, including the KeyDown signal.
    if (m_min == m_max)
        return;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: step(Toward::Min, m_smallChange); break;
    case Qt::Key_Right:
    case Qt::Key_Down: step(Toward::Max, m_smallChange); break;
    default: break; // only the arrows move the bar
    }
    // Other keys also reach draw() and announceIfChanged, which emits nothing when the value did
    // not move.
    draw();
    announceIfChanged();
    emit KeyDown(event->key(), shiftOf(event->modifiers()));
}

bool cScrollBar::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other object pass to the default filter untouched.
    if (watched != m_host)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(m_host);
        painter.drawPixmap(0, 0, m_image);
        // Returning true keeps the host from painting itself over the copied pixmap.
        return true;
    }
    case QEvent::Resize:
        draw();
        emit Resize();
        // Returning false lets the host handle its own resize after the bar has redrawn at the new
        // size.
        return false;
    case QEvent::MouseButtonPress:
        mousePress(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        return true;
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseRelease(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab go on to the host so focus can still leave the bar; they raise neither
        // KeyDown nor KeyPress.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        keyPress(key);
        // KeyPress carries only a first character below 0x80; other text raises KeyDown alone.
        if (!key->text().isEmpty() && key->text().at(0).unicode() < 0x80)
            emit KeyPress(key->text().at(0).unicode());
        return true;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        emit KeyUp(key->key(), shiftOf(key->modifiers()));
        return true;
    }
    case QEvent::FocusIn:
        emit GotFocus();
        return false;
    case QEvent::FocusOut:
        // Losing focus during a hold ends it, so the repeat timer does not keep stepping without a
        // release.
        m_buttonDown = false;
        stopRepeat();
        emit LostFocus();
        return false;
    default:
        return false;
    }
}

void cScrollBar::drawTrack(QPainter& painter, int width, int height) const
{
    // A background picture is used when TileBitmap reports success; otherwise the track falls back
    // to the pattern or a plain ScrollColor fill.
    if (!m_backgroundPicture.isNull() && TileBitmap(painter, m_backgroundPicture, width, height))
        return;
    if (m_pixelate) {
        TileBitmap(painter, trackPattern(), width, height);
        return;
    }
    painter.fillRect(0, 0, width, height, colorFromBgr(m_scrollColor));
}

const QPixmap& cScrollBar::trackPattern() const
{
    // Made once per pair of colours: the bar is redrawn on every step.
    const auto colors = std::pair{m_backColor, m_scrollColor};
    // Rebuilt only when BackColor or ScrollColor changed since the last build.
    if (m_pattern.isNull() || m_patternColors != colors) {
        QImage pattern(10, 10, QImage::Format_RGB32);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                pattern.setPixelColor(x, y, colorFromBgr((x + y) % 2 == 0 ? m_backColor : m_scrollColor));
        m_pattern = QPixmap::fromImage(pattern);
        m_patternColors = colors;
    }
    return m_pattern;
}

void cScrollBar::drawButton(QPainter& painter, const QRect& rect, const QPixmap& glyph, QPoint at,
                            bool pressed) const
{
    painter.fillRect(rect, colorFromBgr(m_backColor));
    DrawBitmap(painter, glyph, at.x(), at.y(), 0, 0);
    // Pressed flat buttons get only a sunken outer ring and released flat ones only a raised inner
    // ring; non-flat buttons use both rings.
    const int edge = pressed ? (m_flat ? SunkenOuter : EdgeSunken) : (m_flat ? RaisedInner : EdgeRaised);
    drawEdge(painter, rect, edge, defaultPalette());
}

void cScrollBar::draw()
{
    if (!m_host)
        return;
    const int width = m_host->width();
    const int height = m_host->height();
    if (width <= 0 || height <= 0)
        return;
    // The pixmap is reused between draws and replaced only when the host size changes.
    if (m_image.size() != QSize(width, height))
        m_image = QPixmap(width, height);
    QPainter painter(&m_image);
    drawTrack(painter, width, height);
    if (m_borderStyle == 1) {
        painter.setPen(colorFromBgr(m_foreColor));
        // The outline lines are drawn ForeColor on all four sides of the host, over the track.
        painter.drawLine(0, 0, 0, height);
        painter.drawLine(width - 1, 0, width - 1, height);
        painter.drawLine(0, 0, width, 0);
        painter.drawLine(0, height - 1, width, height - 1);
    }
    const QColor back = colorFromBgr(m_backColor);
    const QColor fore = colorFromBgr(m_foreColor);
    const double p = along(m_pointer);
    const int length = barLength();
    // The pressed look comes from where the pointer is now, so an arrow held and then left with
    // the pointer shows raised while the button is still down.
    const bool firstPressed = m_buttonDown && p <= ButtonLength && !m_dragging;
    const bool secondPressed = m_buttonDown && p >= length - ButtonLength && !m_dragging;
    const int leading = thumbLeadingEdge();
    if (m_horizontal) {
        // Centres the 7-pixel-tall glyph across the bar; along it the glyph is placed 6 pixels
        // into the first button and 10 back from the far end.
        const int y = int(roundHalfEven((height - 7) / 2.0));
        drawButton(painter, QRect(0, 0, ButtonLength, height), arrowGlyph(Arrow::Left, back, fore), {6, y},
                   firstPressed);
        drawButton(painter, QRect(width - ButtonLength, 0, ButtonLength, height),
                   arrowGlyph(Arrow::Right, back, fore), {width - 10, y}, secondPressed);
        // m_thumb is set only here and is what pointerBeyondThumb tests during repeats.
        m_thumb = QRect(leading, 0, ButtonLength, height);
    } else {
        const int x = int(roundHalfEven((width - 4) / 2.0)) - 1;
        drawButton(painter, QRect(0, 0, width, ButtonLength), arrowGlyph(Arrow::Up, back, fore), {x, 6},
                   firstPressed);
        drawButton(painter, QRect(0, height - ButtonLength, width, ButtonLength),
                   arrowGlyph(Arrow::Down, back, fore), {x, height - 10}, secondPressed);
        m_thumb = QRect(0, leading, width, ButtonLength);
    }
    painter.fillRect(m_thumb, back);
    drawEdge(painter, m_thumb, m_flat ? RaisedInner : EdgeRaised, defaultPalette());
    painter.end();
    // Schedules a Paint event on the host, which the filter answers by copying m_image.
    m_host->update();
}

} // namespace pagecraft
