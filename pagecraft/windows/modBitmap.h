#pragma once
// Drawing helpers of the owner-drawn controls: copying and tiling a bitmap, and turning a colour
// value (0x00BBGGRR, or a system colour 0x800000nn) into a plain one.
#include "pagecraft/Global.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace pagecraft {

// The system colours the controls use, as 0x800000nn values.
inline constexpr qint64 SysColorInactiveCaption = 0x80000003;
inline constexpr qint64 SysColorWindow = 0x80000005;
inline constexpr qint64 SysColorButtonFace = 0x8000000F;
inline constexpr qint64 SysColorButtonText = 0x80000012;

// The grey that stands for the inactive caption colour (margin lines of the preview).
inline constexpr qint32 InactiveCaptionGrey = 0x808080;

// Copies the whole bitmap to (x, y) of the painter's device, from (srcX, srcY) of the bitmap, with
// the composition mode given; false for a null painter target or bitmap.
PAGECRAFT_EXPORT bool DrawBitmap(QPainter& target, const QPixmap& bitmap, int x, int y, int srcX, int srcY,
                                 QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);

// Covers width x height from (0, 0) with copies of the bitmap; false for a null bitmap or target,
// or a width or height that is not positive.
PAGECRAFT_EXPORT bool TileBitmap(QPainter& target, const QPixmap& bitmap, int width, int height);

// The colour as 0x00BBGGRR: plain values as they are, system colours through the palette's roles;
// -1 for a value that is neither.
PAGECRAFT_EXPORT qint64 TranslateColor(qint64 color, const QPalette& palette);

// 0x00BBGGRR to QColor and back.
PAGECRAFT_EXPORT QColor colorFromBgr(qint64 bgr);
PAGECRAFT_EXPORT qint32 bgrFromColor(const QColor& color);

} // namespace pagecraft
