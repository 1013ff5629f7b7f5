/*
 * Records drawing calls instead of drawing them. Each line keeps the draw width set at the time of
 * the call, and each text keeps a copy of the current font and position.
 */
#include "pagecraft/RecordingTarget.h"

#include <QStringList>

namespace pagecraft {

void RecordingTarget::Line(double x1, double y1, double x2, double y2, qint32 color)
{
    m_lines.append(DrawnLine{x1, y1, x2, y2, color, m_drawWidth});
}

void RecordingTarget::Print(const QString& text)
{
    DrawnText drawn = m_font;
    drawn.text = text;
    drawn.x = m_x;
    drawn.y = m_y;
    m_texts.append(drawn);
}

QStringList RecordingTarget::textStrings() const
{
    QStringList strings;
    for (const auto& t : m_texts)
        strings << t.text;
    return strings;
}

const DrawnText* RecordingTarget::find(const QString& text) const
{
    for (const auto& t : m_texts) {
        // With duplicate texts the first one recorded is returned. The pointer is no longer valid
        // after the next append or clear.
        if (t.text == text)
            return &t;
    }
    return nullptr;
}

void RecordingTarget::clear()
{
    m_texts.clear();
    m_lines.clear();
}

} // namespace pagecraft
