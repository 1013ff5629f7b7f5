#pragma once
// A draw target that keeps every text and line drawn on it, with position and font, for tests and
// for checking a layout without a display.
#include "pagecraft/DrawTarget.h"

#include <QList>
#include <QString>

namespace pagecraft {

struct DrawnText
{
    QString text;
    double x = 0;
    double y = 0;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThru = false;
    qint32 color = 0;
};

struct DrawnLine
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    qint32 color = 0;
    int width = 1;
};

class PAGECRAFT_EXPORT RecordingTarget final : public DrawTarget
{
public:
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double CurrentX() const override { return m_x; }
    double CurrentY() const override { return m_y; }
    void setFontName(const QString& name) override { m_font.fontName = name; }
    void setFontSize(double points) override { m_font.fontSize = points; }
    void setFontBold(bool on) override { m_font.bold = on; }
    void setFontItalic(bool on) override { m_font.italic = on; }
    void setFontUnderLine(bool on) override { m_font.underline = on; }
    void setFontStrikeThru(bool on) override { m_font.strikeThru = on; }
    void setForeColor(qint32 color) override { m_font.color = color; }
    void setDrawWidth(int width) override { m_drawWidth = width; }
    void Line(double x1, double y1, double x2, double y2, qint32 color) override;
    void Print(const QString& text) override;

    const QList<DrawnText>& texts() const { return m_texts; }
    const QList<DrawnLine>& lines() const { return m_lines; }
    int drawWidth() const { return m_drawWidth; }
    // The texts drawn, in order.
    QStringList textStrings() const;
    // The first drawn text equal to text, or null.
    const DrawnText* find(const QString& text) const;
    void clear();

private:
    double m_x = 0;
    double m_y = 0;
    int m_drawWidth = 1;
    DrawnText m_font;
    QList<DrawnText> m_texts;
    QList<DrawnLine> m_lines;
};

} // namespace pagecraft
