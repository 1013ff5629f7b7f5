/*
 * Draws bitmaps onto a QPainter and converts colour values. DrawBitmap copies one bitmap with a
 * chosen composition mode, and TileBitmap repeats it over an area by calling DrawBitmap.
 * TranslateColor turns a plain 0x00BBGGRR value, or a 0x800000nn system colour looked up in the
 * palette, into a plain value using the BGR helpers at the end.
 */
#include "pagecraft/windows/modBitmap.h"

namespace pagecraft {

bool DrawBitmap(QPainter& target, const QPixmap& bitmap, int x, int y, int srcX, int srcY,
                QPainter::CompositionMode mode)
{
    // A painter without an active device, or a null bitmap, draws nothing and reports false.
    if (!target.isActive() || bitmap.isNull())
        return false;
    // The previous mode is restored so that later drawing on the same painter keeps its own mode.
    const QPainter::CompositionMode previous = target.compositionMode();
    target.setCompositionMode(mode);
    target.drawPixmap(QPoint(x, y), bitmap, QRect(srcX, srcY, bitmap.width(), bitmap.height()));
    target.setCompositionMode(previous);
    return true;
}

bool TileBitmap(QPainter& target, const QPixmap& bitmap, int width, int height)
{
    if (!target.isActive() || bitmap.isNull() || width <= 0 || height <= 0)
        return false;
    // Copies start at multiples of the bitmap size: width 100 with a 30-pixel bitmap places them
    // at 0, 30, 60 and 90, the last reaching 120.
    for (int x = 0; x < width; x += bitmap.width()) {
        for (int y = 0; y < height; y += bitmap.height()) {
            // Source mode replaces the target pixels, alpha included, instead of blending with
            // them.
            if (!DrawBitmap(target, bitmap, x, y, 0, 0, QPainter::CompositionMode_Source))
                return false;
        }
    }
    return true;
}

namespace {

// The palette colour standing for a system colour index; invalid for an index without one.
QColor systemColor(int index, const QPalette& palette)
{
    switch (index) {
    case 0x00: return palette.color(QPalette::Mid);              // scroll bar track
    case 0x01: return palette.color(QPalette::Dark);             // desktop
    case 0x02: return palette.color(QPalette::Highlight);        // active caption
    case 0x03: return colorFromBgr(InactiveCaptionGrey);         // inactive caption
    case 0x04: return palette.color(QPalette::Window);           // menu
    case 0x05: return palette.color(QPalette::Base);             // window background
    case 0x06: return palette.color(QPalette::Shadow);           // window frame
    case 0x07: return palette.color(QPalette::WindowText);       // menu text
    case 0x08: return palette.color(QPalette::Text);             // window text
    case 0x09: return palette.color(QPalette::HighlightedText);  // caption text
    case 0x0D: return palette.color(QPalette::Highlight);        // highlight
    case 0x0E: return palette.color(QPalette::HighlightedText);  // highlighted text
    case 0x0F: return palette.color(QPalette::Button);           // button face
    case 0x10: return palette.color(QPalette::Dark);             // button shadow
    case 0x11: return palette.color(QPalette::PlaceholderText);  // grey text
    case 0x12: return palette.color(QPalette::ButtonText);       // button text
    case 0x14: return palette.color(QPalette::Light);            // button highlight
    case 0x15: return palette.color(QPalette::Shadow);           // dark shadow
    case 0x16: return palette.color(QPalette::Midlight);         // light
    case 0x17: return palette.color(QPalette::ToolTipText);      // tooltip text
    case 0x18: return palette.color(QPalette::ToolTipBase);      // tooltip background
    default: return {};
    }
}

} // namespace

qint64 TranslateColor(qint64 color, const QPalette& palette)
{
    // Plain colours pass through unchanged.
    if (color >= 0 && color <= 0xFFFFFF)
        return color;
    // Only 0x80000000 plus a low byte counts as a system colour; 0x80000005 looks up index 5, the
    // Base role. Indexes without a case give an invalid colour and fall through to -1.
    if ((color & 0xFFFFFF00) == 0x80000000) {
        const QColor mapped = systemColor(int(color & 0xFF), palette);
        if (mapped.isValid())
            return bgrFromColor(mapped);
    }
    return -1;
}

QColor colorFromBgr(qint64 bgr)
{
    // Red sits in the low byte: 0x0000FF gives pure red and 0xFF0000 gives pure blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

qint32 bgrFromColor(const QColor& color)
{
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace pagecraft
