/*
 * Measures text for layout by its GBK byte count. A cached table covers the BMP, and supplementary
 * characters are measured as surrogate pairs. Width is bytes × font size × 10, and line height is
 * font size × 20.
 */
#include "TextMeasure.h"

#include "pagecraft/Global.h"
#include "platform/codepage/Gbk.h"

#include <array>
#include <cstdint>

namespace pagecraft::measure {

namespace {

// GBK byte counts of every BMP character, built once: measuring is the hot path of pagination.
const std::array<uint8_t, 65536>& bmpBytes()
{
    // Built once on first use; initialising a static local is thread-safe.
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> t{};
        for (int u = 0; u < 65536; ++u) {
            const QChar c{char16_t(u)};
            t[size_t(u)] = u < 0x80 ? 1 : uint8_t(gbk::byteLength(QStringView(&c, 1)));
        }
        return t;
    }();
    return table;
}

} // namespace

const uint8_t* bmpByteTable()
{
    return bmpBytes().data();
}

int bytesOfSupplementary(char32_t codePoint)
{
    // gbk::byteLength takes UTF-16, so the code point is split into a surrogate pair.
    const char16_t pair[2] = {QChar::highSurrogate(codePoint), QChar::lowSurrogate(codePoint)};
    return gbk::byteLength(QStringView(pair, 2));
}

int gbkBytes(QStringView text)
{
    int bytes = 0;
    forEachCharacter(text, [&bytes](qsizetype, qsizetype, int b) { bytes += b; });
    return bytes;
}

} // namespace pagecraft::measure

namespace pagecraft {

float TextWidthOf(const QString& text, float fontsize)
{
    // For example, "AB" at size 9 gives 2 × 9 × 10 = 180.
    return float(measure::gbkBytes(text) * fontsize * 10.0f);
}

float LineHeightOf(float fontsize)
{
    return fontsize * 20.0f;
}

} // namespace pagecraft
