#include "pagecraft/PainterTarget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRawFont>

#include <cmath>

namespace pagecraft {

namespace {

// The face that stands in for the Windows faces the reports name.
const QString ChineseFace = QStringLiteral("WenQuanYi Micro Hei");

// The layout of drawText(QRectF, flags) that Print's texts have always had.
constexpr int LaidOutTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;

// A code unit whose text the single-line layout treats specially (controls, separators, format
// characters, surrogates) or that runs right to left.
bool needsLayout(char16_t unit)
{
    const QChar c(unit);
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDF:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

PainterTarget::PainterTarget(QPainter& painter, double unitsPerTwip, QPointF origin)
    : m_painter(painter)
    , m_unitsPerTwip(unitsPerTwip)
    , m_origin(origin)
{
    installFontSubstitutions();
    setFontName(QStringLiteral("宋体"));
}

PainterTarget::~PainterTarget()
{
    flush();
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
    if (!m_fontName.isNull() && name == m_fontName)
        return;
    m_fontName = name;
    const QString substitute = QFont::substitute(name);
    m_font.setFamilies({substitute == name ? name : substitute, ChineseFace});
    m_fontChanged = m_faceChanged = true;
}

void PainterTarget::setFontSize(double points)
{
    if (points != m_points)
        m_fontChanged = true;
    m_points = points;
}

void PainterTarget::setFontBold(bool on)
{
    if (m_font.bold() != on) {
        m_font.setBold(on);
        m_fontChanged = m_faceChanged = true;
    }
}

void PainterTarget::setFontItalic(bool on)
{
    if (m_font.italic() != on) {
        m_font.setItalic(on);
        m_fontChanged = m_faceChanged = true;
    }
}

void PainterTarget::setFontUnderLine(bool on)
{
    if (m_font.underline() != on) {
        m_font.setUnderline(on);
        m_fontChanged = true;
    }
}

void PainterTarget::setFontStrikeThru(bool on)
{
    if (m_font.strikeOut() != on) {
        m_font.setStrikeOut(on);
        m_fontChanged = true;
    }
}

QColor PainterTarget::colorOf(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QPointF PainterTarget::toDevice(double x, double y) const
{
    return m_origin + QPointF(x * m_unitsPerTwip, y * m_unitsPerTwip);
}

void PainterTarget::usePen(qint32 color, double width)
{
    if (m_penSet && color == m_penColor && width == m_penWidth)
        return;
    flush();
    QPen pen(colorOf(color));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    m_penSet = true;
    m_penColor = color;
    m_penWidth = width;
}

void PainterTarget::flush()
{
    if (m_lines.empty())
        return;
    if (m_painter.isActive())
        m_painter.drawLines(m_lines.data(), int(m_lines.size()));
    m_lines.clear();
}

void PainterTarget::Line(double x1, double y1, double x2, double y2, qint32 color)
{
    usePen(color, m_drawWidth * m_unitsPerTwip * 15); // a width unit is one screen pixel (15 twips)
    m_lines.emplace_back(toDevice(x1, y1), toDevice(x2, y2));
}

// Sets the current font on the painter when it changed since the last text, and keeps its ascent.
void PainterTarget::useFont()
{
    // Points to device units: 20 twips per point.
    const int pixelSize = qMax(1, qRound(m_points * 20 * m_unitsPerTwip));
    if (!m_fontChanged && pixelSize == m_pixelSize)
        return;
    QFont font = m_font;
    font.setPixelSize(pixelSize);
    if (!(m_painter.font() == font))
        m_painter.setFont(font);
    m_ascent = QFontMetricsF(m_painter.font()).ascent();
    if (m_faceChanged)
        m_baselineSafe.assign(0x10000, 0);
    m_pixelSize = pixelSize;
    m_fontChanged = m_faceChanged = false;
}

// A text can be drawn at the font's own baseline, exactly where the single-line layout would put
// it, when the font's first face holds every character and none needs the layout's handling.
bool PainterTarget::drawsAtBaseline(const QString& text)
{
    QRawFont face;
    for (const QChar c : text) {
        quint8& known = m_baselineSafe[c.unicode()];
        if (known == 0) {
            if (!face.isValid())
                face = QRawFont::fromFont(m_painter.font());
            known = !needsLayout(c.unicode()) && face.supportsCharacter(c) ? 1 : 2;
        }
        if (known == 2)
            return false;
    }
    return true;
}

void PainterTarget::Print(const QString& text)
{
    if (text.isEmpty() || m_points <= 0)
        return;
    useFont();
    // The text takes the line pen's colour; the pen's width does not touch text.
    usePen(m_color, m_penSet ? m_penWidth : m_painter.pen().widthF());
    const QPointF topLeft = toDevice(m_x, m_y);
    if (!drawsAtBaseline(text)) {
        m_painter.drawText(QRectF(topLeft, QSizeF(1e6, 1e6)), LaidOutTextFlags, text);
        return;
    }
    // The layout places a line's top in 1/64 units, truncated, and its baseline one ascent below.
    const double top = std::trunc(topLeft.y() * 64) / 64;
    m_painter.drawText(QPointF(topLeft.x(), top + m_ascent), text);
}

} // namespace pagecraft
