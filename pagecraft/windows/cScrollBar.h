#pragma once
// A flat scroll bar drawn on a host widget: two arrow buttons, a pixelated track and a 17-pixel
// thumb. It takes the host's mouse, keyboard and focus events and announces its own as signals.
// The host must be flat: a QFrame with a frame, which stands for a 3-D picture box, is refused.
#include "pagecraft/Global.h"
#include "pagecraft/windows/ControlError.h"

#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <utility>

class QWidget;
class QMouseEvent;
class QKeyEvent;

namespace pagecraft {

class PAGECRAFT_EXPORT cScrollBar : public QObject
{
    Q_OBJECT
public:
    // Length of each arrow button and of the thumb, in pixels.
    static constexpr int ButtonLength = 17;
    // Auto-repeat: the first repeated step after this many ms, the next ones at this interval.
    static constexpr int RepeatDelayMs = 333;
    static constexpr int RepeatIntervalMs = 30;

    explicit cScrollBar(QObject* parent = nullptr);
    ~cScrollBar() override;

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint64 color);
    QPixmap BackgroundPicture() const { return m_backgroundPicture; }
    void setBackgroundPicture(const QPixmap& picture) { m_backgroundPicture = picture; }
    int BorderStyle() const { return m_borderStyle; }
    ControlError setBorderStyle(int style);
    bool Flat() const { return m_flat; }
    void setFlat(bool flat);
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint64 color);
    bool HorizontalScroll() const { return m_horizontal; }
    void setHorizontalScroll(bool horizontal);
    double LargeChange() const { return whole(m_largeChange); }
    void setLargeChange(double value) { m_largeChange = whole(value); }
    double Max() const { return whole(m_max); }
    void setMax(double value);
    double Min() const { return whole(m_min); }
    void setMin(double value);
    // The host's pointer; refused without a host.
    ControlError setMousePointer(const QCursor& cursor);
    QWidget* PictureBoxToUse() const { return m_host; }
    ControlError setPictureBoxToUse(QWidget* host);
    bool PixelateScrollArea() const { return m_pixelate; }
    void setPixelateScrollArea(bool on);
    bool RaiseErrorOnInvalidValue() const { return m_raiseErrors; }
    void setRaiseErrorOnInvalidValue(bool on) { m_raiseErrors = on; }
    qint32 ScrollColor() const { return m_scrollColor; }
    void setScrollColor(qint64 color);
    double SmallChange() const { return whole(m_smallChange); }
    void setSmallChange(double value) { m_smallChange = whole(value); }
    // Whether Tab reaches the host; refused without a host.
    ControlError setTabStop(bool on);
    bool UseWholeNumbers() const { return m_wholeNumbers; }
    void setUseWholeNumbers(bool on) { m_wholeNumbers = on; }
    double Value() const { return whole(m_value); }
    // Error 380 for a value outside the range while RaiseErrorOnInvalidValue is on; otherwise
    // stores it (rounded, clamped), redraws and raises Change, also when nothing changed.
    ControlError setValue(double value);

    void Move(int left, int top, int width, int height);
    void Refresh() { draw(); }
    ControlError SetFocus();
    void ZOrder(int position);

    // Geometry as last drawn, in host pixels.
    int barLength() const;
    int thumbLeadingEdge() const;
    QRect thumbRect() const { return m_thumb; }
    // The drawn bar.
    const QPixmap& image() const { return m_image; }
    bool repeating() const { return m_repeat.isActive(); }
    // One pass of the auto-repeat while a button or the track is held (the repeat timer's tick).
    void repeatTick();

signals:
    void Change();
    void Click();
    void DblClick();
    void GotFocus();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void LostFocus();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void Resize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Toward { Min, Max };

    double whole(double value) const;
    void clampValue();
    bool announceIfChanged();
    void step(Toward direction, double amount);
    bool pointerBeyondThumb(Toward direction) const;
    double along(const QPointF& point) const { return m_horizontal ? point.x() : point.y(); }

    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void keyPress(QKeyEvent* event);
    void stopRepeat();

    void draw();
    void drawTrack(class QPainter& painter, int width, int height) const;
    // The 10 x 10 pixel pattern of the track: BackColor where x + y is even, ScrollColor elsewhere.
    const QPixmap& trackPattern() const;
    void drawButton(class QPainter& painter, const QRect& rect, const QPixmap& glyph, QPoint at,
                    bool pressed) const;

    QPointer<QWidget> m_host;
    QPixmap m_image;
    QPixmap m_backgroundPicture;
    qint32 m_backColor = 0;
    qint32 m_foreColor = 0;
    qint32 m_scrollColor = 0;
    int m_borderStyle = 0;
    bool m_flat = false;
    bool m_horizontal = true;
    bool m_pixelate = true;
    bool m_raiseErrors = true;
    bool m_wholeNumbers = true;
    double m_largeChange = 1;
    double m_smallChange = 1;
    double m_max = 1;
    double m_min = 0;
    double m_value = 0;
    double m_lastAnnounced = 0;

    mutable QPixmap m_pattern;
    mutable std::pair<qint32, qint32> m_patternColors;
    QRect m_thumb;
    bool m_buttonDown = false;
    bool m_firstArrowPressed = false;
    bool m_secondArrowPressed = false;
    bool m_dragging = false;
    QPointF m_pointer;

    QTimer m_repeat;
    Toward m_repeatToward = Toward::Min;
    double m_repeatStep = 0;
};

} // namespace pagecraft
