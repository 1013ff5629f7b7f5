#pragma once
// Measuring in GBK bytes and breaking a text into rows by the library's width rule.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace pagecraft::measure {

// GBK bytes of a text (a Chinese character counts 2, ASCII 1).
int gbkBytes(QStringView text);

// Calls onChar(position, length, bytes) for every character (code point) of text.
template <typename F>
void forEachCharacter(QStringView text, F onChar);

// Breaks text into rows for a box of the given width: a break falls before a character when the
// running row width plus the character plus the right inset would exceed the width. Calls
// onBreak(position) for each break, in order.
template <typename F>
void forEachBreak(QStringView text, float fontsize, float width, F onBreak);

// GBK bytes of every BMP character.
const uint8_t* bmpByteTable();
int bytesOfSupplementary(char32_t codePoint);

inline int bytesOfCodePoint(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x10000) {
        static const uint8_t* const table = bmpByteTable();
        return table[codePoint];
    }
    return bytesOfSupplementary(codePoint);
}

template <typename F>
void forEachCharacter(QStringView text, F onChar)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            onChar(i, qsizetype(2), bytesOfCodePoint(QChar::surrogateToUcs4(c, text[i + 1])));
            i += 2;
        } else {
            onChar(i, qsizetype(1), bytesOfCodePoint(c.unicode()));
            ++i;
        }
    }
}

template <typename F>
void forEachBreak(QStringView text, float fontsize, float width, F onBreak)
{
    constexpr double inset = 56.6928;
    float w = float(inset);
    forEachCharacter(text, [&](qsizetype pos, qsizetype, int bytes) {
        const float cw = float(bytes * fontsize * 10.0f);
        if (float(double(w) + double(cw) + inset) > width) {
            onBreak(pos);
            w = float(double(cw) + inset);
        } else {
            w = w + cw;
        }
    });
}

} // namespace pagecraft::measure
