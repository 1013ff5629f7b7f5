#pragma once

#include <QColor>

// Units the host controls report in: lengths in twips (1440 per inch, so 15 per pixel at 96 dpi)
// and colours as 32-bit integers in the 0x00BBGGRR form.
namespace hostunits {

inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsFromPixels(int pixels) { return pixels * kTwipsPerPixel; }

// Rounds to the nearest pixel so that a width set in twips shows as close as the screen allows.
constexpr int pixelsFromTwips(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

inline int colorValue(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

inline QColor colorFromValue(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace hostunits
