#pragma once
// A progress bar of coloured bands that fade from ForeColor towards half its intensity, with the
// percentage written over them in white. It draws on its own surface (picBoard) in twips and shows
// a new value at once only when the percentage shown changes (and not more often than every 30 ms),
// so progress shows during a long synchronous computation without running the event loop.
#include "pagecraft/Global.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <vector>

namespace pagecraft {

class PAGECRAFT_EXPORT flatProgressBar : public QWidget
{
    Q_OBJECT
public:
    struct Band
    {
        QRectF rect;  // twips
        qint32 color; // 0x00BBGGRR
    };

    explicit flatProgressBar(QWidget* parent = nullptr);

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color) { m_backColor = color; m_boardCurrent = false; }
    QFont Font() const { return font(); }
    void setFont(const QFont& value) { QWidget::setFont(value); m_boardCurrent = false; }
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    void Refresh() { repaint(); }
    int Value() const { return m_value; }
    void setValue(int value);
    int Max() const { return m_max; }
    void setMax(int value);
    int Min() const { return m_min; }
    void setMin(int value);
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 color) { m_foreColor = color; m_boardCurrent = false; }
    bool Style() const { return m_style; }
    void setStyle(bool leftToRight) { m_style = leftToRight; m_boardCurrent = false; }

    // The bands of a value on a board of width x height twips; none when max <= min.
    static std::vector<Band> bandsFor(int value, int min, int max, double width, double height,
                                      int borderStyle, bool leftToRight, qint32 foreColor);
    // The percentage text of a value: "50%".
    static QString percentText(int value, int max);

    // The board, with the last value drawn on it.
    const QPixmap& picBoard();
    // Width and height of the board in twips.
    double boardWidth() const;
    double boardHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearBoard();
    void drawValue();
    void drawSunkenBorder(class QPainter& painter) const;
    void drawText(class QPainter& painter, const QString& text, qint32 color, double yOffset) const;
    double pixelsPerTwip() const;

    QPixmap m_board;
    qint32 m_backColor;
    int m_borderStyle = 1;
    int m_value = 0;
    int m_max = 100;
    int m_min = 0;
    qint32 m_foreColor = 0;
    bool m_style = true;
    QString m_shownText;
    QElapsedTimer m_lastShown;
    // The board shows the stored value as the properties are now: setting it again draws nothing new.
    bool m_boardCurrent = false;
    // A value was set since the board was last cleared by a resize or a border change.
    bool m_valueShown = false;
};

// The look every Pagecraft window gives its bar: flat, navy bands, small type unless the window
// wants its own; hidden until a run shows it.
PAGECRAFT_EXPORT void setUpWindowProgress(flatProgressBar* bar,
                                          const QFont& font = QFont(QStringLiteral("MS Sans Serif"), 8));

} // namespace pagecraft
