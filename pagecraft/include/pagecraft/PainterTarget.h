#pragma once
// The draw target over a QPainter: the same drawing serves a printer page, an image and a widget.
// The painter is given in device units; unitsPerTwip converts the library's twips to them, and
// origin (in device units) is where twip (0, 0) lies on the device.
//
// The painter's state changes only where it differs (a printer writes every change into the
// document): the pen is kept while line width and colour stay, the font while it is unchanged.
// Line segments in the current pen are gathered and handed to the painter in one drawLines when
// the pen must change, on flush() and when the target is destroyed; a text in another colour
// first hands them over, so what overlaps is painted in the order it was drawn. The report's
// PrintIt flushes at the end of every page part; a caller that draws on the target itself must
// flush or destroy it before its painter ends or moves to a new page.
#include "pagecraft/DrawTarget.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPointF>

#include <vector>

class QPainter;

namespace pagecraft {

class PAGECRAFT_EXPORT PainterTarget final : public DrawTarget
{
public:
    PainterTarget(QPainter& painter, double unitsPerTwip, QPointF origin = {});
    ~PainterTarget() override;
    PainterTarget(const PainterTarget&) = delete;
    PainterTarget& operator=(const PainterTarget&) = delete;

    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double CurrentX() const override { return m_x; }
    double CurrentY() const override { return m_y; }
    void setFontName(const QString& name) override;
    void setFontSize(double points) override;
    void setFontBold(bool on) override;
    void setFontItalic(bool on) override;
    void setFontUnderLine(bool on) override;
    void setFontStrikeThru(bool on) override;
    void setForeColor(qint32 color) override { m_color = color; }
    void setDrawWidth(int width) override { m_drawWidth = width; }
    void Line(double x1, double y1, double x2, double y2, qint32 color) override;
    void Print(const QString& text) override;
    // Hands the gathered line segments to the painter.
    void flush() override;

    // The colour of a 0x00BBGGRR value.
    static QColor colorOf(qint32 bgr);
    // Installs the font substitutions that map the Windows face names to installed faces.
    static void installFontSubstitutions();

private:
    QPointF toDevice(double x, double y) const;
    void usePen(qint32 color, double width);
    void useFont();
    bool drawsAtBaseline(const QString& text);

    QPainter& m_painter;
    double m_unitsPerTwip;
    QPointF m_origin;
    double m_x = 0;
    double m_y = 0;
    double m_points = 9;
    int m_drawWidth = 1;
    qint32 m_color = 0;
    QString m_fontName;
    QFont m_font;

    // The pen last set on the painter and the segments gathered in it.
    bool m_penSet = false;
    qint32 m_penColor = 0;
    double m_penWidth = 0;
    std::vector<QLineF> m_lines;

    // The font last set on the painter, its ascent, and for each UTF-16 code unit whether a text
    // of such units can be drawn at the baseline (0 not yet known, 1 yes, 2 no).
    bool m_fontChanged = true;
    bool m_faceChanged = true;
    int m_pixelSize = 0;
    double m_ascent = 0;
    std::vector<quint8> m_baselineSafe;
};

} // namespace pagecraft
