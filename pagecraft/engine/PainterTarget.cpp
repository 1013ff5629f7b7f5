#include "pagecraft/PainterTarget.h"

#include <QPainter>
#include <QPen>

namespace pagecraft {

namespace {

// The face that stands in for the Windows faces the reports name.
const QString ChineseFace = QStringLiteral("WenQuanYi Micro Hei");

} // namespace

PainterTarget::PainterTarget(QPainter& painter, double unitsPerTwip, QPointF origin)
    : m_painter(painter)
    , m_unitsPerTwip(unitsPerTwip)
    , m_origin(origin)
{
    installFontSubstitutions();
    setFontName(QStringLiteral("宋体"));
}

void PainterTarget::installFontSubstitutions()
{
    static const bool installed = [] {
        for (const char* face : {"宋体", "新宋体", "黑体", "楷体", "楷体_GB2312", "仿宋", "仿宋_GB2312",
                                 "微软雅黑", "SimSun", "NSimSun", "SimHei", "KaiTi", "FangSong",
                                 "Microsoft YaHei", "MS Sans Serif"})
            QFont::insertSubstitution(QString::fromUtf8(face), ChineseFace);
        return true;
    }();
    Q_UNUSED(installed);
}

void PainterTarget::setFontName(const QString& name)
{
    const QString substitute = QFont::substitute(name);
    m_font.setFamilies({substitute == name ? name : substitute, ChineseFace});
}

void PainterTarget::setFontSize(double points)
{
    m_points = points;
}

QColor PainterTarget::colorOf(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QPointF PainterTarget::toDevice(double x, double y) const
{
    return m_origin + QPointF(x * m_unitsPerTwip, y * m_unitsPerTwip);
}

void PainterTarget::Line(double x1, double y1, double x2, double y2, qint32 color)
{
    QPen pen(colorOf(color));
    pen.setWidthF(m_drawWidth * m_unitsPerTwip * 15); // a width unit is one screen pixel (15 twips)
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    m_painter.drawLine(toDevice(x1, y1), toDevice(x2, y2));
}

void PainterTarget::Print(const QString& text)
{
    if (text.isEmpty() || m_points <= 0)
        return;
    QFont font = m_font;
    // Points to device units: 20 twips per point.
    font.setPixelSize(qMax(1, qRound(m_points * 20 * m_unitsPerTwip)));
    // The painter's state changes only where it differs: a printer writes every change into the
    // document. The text takes the line pen's colour; the pen's width does not touch text.
    if (!(m_painter.font() == font))
        m_painter.setFont(font);
    QPen pen = m_painter.pen();
    pen.setColor(colorOf(m_color));
    m_painter.setPen(pen);
    const QPointF topLeft = toDevice(m_x, m_y);
    m_painter.drawText(QRectF(topLeft, QSizeF(1e6, 1e6)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip
                                                              | Qt::TextSingleLine, text);
}

} // namespace pagecraft
