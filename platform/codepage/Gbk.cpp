/*
 * Converts between QString and code page 936 bytes using two 65536-entry tables built once from
 * the system's iconv CP936 converter. toUnicode maps a one- or two-byte code to a code point, and
 * fromBmp maps a BMP code point back. Encoding, byte counting and truncation walk the text by code
 * point through codeOfCodePoint. Decoding pairs a lead byte with a trail byte only when the lead
 * byte alone has no character. Bytes without a character decode to U+F0000 plus their code, which
 * codeOfCodePoint maps back, so such bytes survive a round trip.
 */
#include "platform/codepage/Gbk.h"

#include <algorithm>
#include <array>
#include <iconv.h>
#include <memory>
#include <vector>

namespace gbk {
namespace {

// For example, an unmapped code 0x81 decodes to U+F0081.
constexpr char32_t kInvalidBase = 0xF0000; // plane 15 private use: one code point per 16-bit code
constexpr uint16_t kUnmapped = 0;

// Lookup tables built once from the system's CP936 converter.
struct Tables
{
    std::vector<char32_t> toUnicode = std::vector<char32_t>(65536, 0);  // code -> char (0: invalid)
    std::vector<uint16_t> fromBmp = std::vector<uint16_t>(65536, kUnmapped); // BMP char -> code

    // ASCII is filled in before the converter is checked, so without CP936 support 0 to 0x7F still
    // map both ways and every other code stays unmapped.
    Tables()
    {
        iconv_t cd = iconv_open("UTF-32LE", "CP936");
        for (int b = 0; b < 0x80; ++b) {
            toUnicode[b] = char32_t(b);
            fromBmp[b] = uint16_t(b);
        }
        if (cd == iconv_t(-1))
            return;
        // Converts one byte or one pair. Resetting the state makes each call independent, and a
        // result counts only when all input is used and exactly one UTF-32 character comes out;
        // otherwise it returns 0.
        auto convert = [cd](const char* in, size_t len) -> char32_t {
            char inBuf[2] = {in[0], len > 1 ? in[1] : '\0'};
            char* inPtr = inBuf;
            size_t inLeft = len;
            char32_t out[2] = {0, 0};
            char* outPtr = reinterpret_cast<char*>(out);
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0
                || outLeft != sizeof(char32_t))
                return 0;
            return out[0];
        };
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = char(b);
            if (char32_t u = convert(&c, 1))
                record(uint16_t(b), u);
        }
        // Tries every lead from 0x81 to 0xFE with every trail from 0x40 to 0xFE except 0x7F, the
        // same ranges that isLeadByte and isTrailByte accept.
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char pair[2] = {char(lead), char(trail)};
                if (char32_t u = convert(pair, 2))
                    record(uint16_t(lead << 8 | trail), u);
            }
        }
        iconv_close(cd);
    }

    void record(uint16_t code, char32_t u)
    {
        toUnicode[code] = u;
        // The first code found for a character wins. Single bytes are recorded before pairs, and
        // pairs in ascending order, so the lowest code is kept. Characters above U+FFFF get only
        // toUnicode entries, so codeOfCodePoint finds no code for them.
        if (u < 0x10000 && fromBmp[u] == kUnmapped)
            fromBmp[u] = code;
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

bool isLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

// A byte that can follow a lead byte in a double-byte character. Any other byte after a lead byte
// (an ASCII punctuation mark such as "=", a line end) stays a character of its own.
bool isTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// The code of one Unicode character, or -1 when code page 936 has none.
int codeOfCodePoint(char32_t u)
{
    if (u < 0x80)
        return int(u);
    if (u >= kInvalidBase && u <= kInvalidBase + 0xFFFF)
        return int(u - kInvalidBase);
    if (u >= 0x10000)
        return -1;
    const uint16_t code = tables().fromBmp[u];
    return code == kUnmapped ? -1 : code;
}

int bytesOfCode(int code) { return code > 0xFF ? 2 : 1; }

void appendCode(QByteArray& out, int code)
{
    if (code > 0xFF)
        out.append(char(code >> 8));
    out.append(char(code & 0xFF));
}

void appendCodePoint(QString& out, char32_t u)
{
    const char32_t one[1] = {u};
    out.append(QString::fromUcs4(one, 1));
}

// Walks the text by code point, calling f(codePoint).
template <typename F>
void forEachCodePoint(QStringView text, F f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]), i, 2);
            ++i;
        } else {
            // A lone surrogate passes as its own 16-bit value, for which fromBmp has no code, so
            // encode writes "?".
            f(char32_t(c.unicode()), i, 1);
        }
    }
}

} // namespace

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    forEachCodePoint(text, [&out](char32_t u, qsizetype, int) {
        const int code = codeOfCodePoint(u);
        // A character with no code becomes '?', one byte.
        appendCode(out, code < 0 ? '?' : code);
    });
    return out;
}

QString decode(QByteArrayView bytes)
{
    const Tables& t = tables();
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        int code = b;
        // The pair is taken only when the lead byte alone has no character, so a lead byte before
        // a newline is decoded alone.
        if (isLeadByte(b) && i + 1 < n && t.toUnicode[b] == 0 && isTrailByte(uint8_t(bytes[i + 1]))) {
            code = b << 8 | uint8_t(bytes[i + 1]);
            ++i;
        }
        const char32_t u = t.toUnicode[code];
        if (u == 0 && code != 0)
            appendCodePoint(out, kInvalidBase + char32_t(code));
        else if (u < 0x10000)
            out.append(QChar(char16_t(u)));
        else
            appendCodePoint(out, u);
    }
    return out;
}

bool canHold(QStringView text) { return decode(encode(text)) == text; }

bool holds(char32_t character)
{
    return character < kInvalidBase && codeOfCodePoint(character) >= 0;
}

qsizetype indexOfUnheld(QStringView text, qsizetype from)
{
    const qsizetype n = text.size();
    for (qsizetype i = from; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // ASCII always has a code, so it is skipped without a lookup.
        if (c < 0x80)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            if (!holds(QChar::surrogateToUcs4(c, text[i + 1].unicode())))
                return i;
            ++i;
        } else if (!holds(c)) {
            return i;
        }
    }
    return -1;
}

int byteLength(QStringView text)
{
    int length = 0;
    forEachCodePoint(text, [&length](char32_t u, qsizetype, int) {
        const int code = codeOfCodePoint(u);
        // Counts the same way encode writes: a character without a code costs one byte for its
        // "?".
        length += code < 0 ? 1 : bytesOfCode(code);
    });
    return length;
}

int16_t codeOf(QStringView character)
{
    int code = 0;
    bool first = true;
    forEachCodePoint(character, [&](char32_t u, qsizetype, int) {
        if (!first)
            return;
        first = false;
        const int c = codeOfCodePoint(u);
        code = c < 0 ? '?' : c;
    });
    // Read as signed: 0xB0A1 (45217) gives -20319.
    return int16_t(uint16_t(code));
}

QString characterOf(int code)
{
    // The code is taken modulo 65536, so -20319 gives 0xB0A1 again; code 0 gives a one-character
    // string holding U+0000.
    const uint16_t c = uint16_t(code);
    const char32_t u = tables().toUnicode[c];
    QString out;
    if (u == 0 && c != 0)
        appendCodePoint(out, kInvalidBase + c);
    else
        appendCodePoint(out, u);
    return out;
}

QString leftBytes(QStringView text, int byteLimit)
{
    int used = 0;
    qsizetype end = 0;
    bool full = false;
    forEachCodePoint(text, [&](char32_t u, qsizetype index, int units) {
        if (full)
            return;
        const int code = codeOfCodePoint(u);
        const int width = code < 0 ? 1 : bytesOfCode(code);
        // Stops before the first character that does not fit whole: for "a" followed by a
        // double-byte character, a limit of 2 returns "a". A limit of 0 or less returns an empty
        // string.
        if (used + width > byteLimit) {
            full = true;
            return;
        }
        used += width;
        end = index + units;
    });
    return text.left(end).toString();
}

QStringList sortedByCode(const QStringList& texts)
{
    QList<QPair<QByteArray, QString>> keyed;
    keyed.reserve(texts.size());
    for (const QString& text : texts)
        keyed.append({encode(text), text});
    // Pairs sort by their bytes first and by the original QString when the bytes tie, as with two
    // texts that both encode to "?".
    std::sort(keyed.begin(), keyed.end());
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (const auto& entry : keyed)
        sorted << entry.second;
    return sorted;
}

} // namespace gbk
