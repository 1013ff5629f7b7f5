#pragma once
// The draw target over a QPainter: the same drawing serves a printer page, an image and a widget.
// The painter is given in device units; unitsPerTwip converts the library's twips to them, and
// origin (in device units) is where twip (0, 0) lies on the device.
#include "pagecraft/DrawTarget.h"

#include <QColor>
#include <QFont>
#include <QPointF>

class QPainter;

namespace pagecraft {

class PAGECRAFT_EXPORT PainterTarget final : public DrawTarget
{
public:
    PainterTarget(QPainter& painter, double unitsPerTwip, QPointF origin = {});

    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double CurrentX() const override { return m_x; }
    double CurrentY() const override { return m_y; }
    void setFontName(const QString& name) override;
    void setFontSize(double points) override;
    void setFontBold(bool on) override { m_font.setBold(on); }
    void setFontItalic(bool on) override { m_font.setItalic(on); }
    void setFontUnderLine(bool on) override { m_font.setUnderline(on); }
    void setFontStrikeThru(bool on) override { m_font.setStrikeOut(on); }
    void setForeColor(qint32 color) override { m_color = color; }
    void setDrawWidth(int width) override { m_drawWidth = width; }
    void Line(double x1, double y1, double x2, double y2, qint32 color) override;
    void Print(const QString& text) override;

    // The colour of a 0x00BBGGRR value.
    static QColor colorOf(qint32 bgr);
    // Installs the font substitutions that map the Windows face names to installed faces.
    static void installFontSubstitutions();

private:
    QPointF toDevice(double x, double y) const;

    QPainter& m_painter;
    double m_unitsPerTwip;
    QPointF m_origin;
    double m_x = 0;
    double m_y = 0;
    double m_points = 9;
    int m_drawWidth = 1;
    qint32 m_color = 0;
    QFont m_font;
};

} // namespace pagecraft
