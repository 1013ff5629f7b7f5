#pragma once
// Code page 936 (GBK), the code page of every byte count, byte limit and GBK file in the system.
//
// Decisions (see docs/codepage.md):
// - Encoding: a character that code page 936 cannot represent becomes "?" (one byte), as the
//   Windows conversion does with its default character.
// - Decoding: a byte or byte pair that is no valid character becomes the private-use character
//   U+F0000 + code (code = the byte, or lead * 256 + trail); encoding that character gives the same
//   byte(s) back, so both directions are applied identically. A lead byte followed by a byte that
//   cannot be a trail byte (below 0x40, 0x7F, 0xFF) is decoded alone, so "=" or a line end after it
//   keeps its meaning.
// - Character codes follow the 16-bit signed convention of the legacy routines: a single byte is
//   0..255, a double-byte character is lead * 256 + trail read as a signed 16-bit number.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace gbk {

// Text to code page 936 bytes.
QByteArray encode(QStringView text);

// Code page 936 bytes to text.
QString decode(QByteArrayView bytes);

// True when the text comes back unchanged from encode and decode: every character has a code, and
// no private-use character for an invalid byte pairs up with its neighbour.
bool canHold(QStringView text);

// True when code page 936 has a real code for the character. A character it lacks, a lone
// surrogate and the private-use stand-in for an invalid byte (U+F0000 + code) are not held.
bool holds(char32_t character);

// The position (in UTF-16 units) of the first character from `from` on that code page 936 does not
// hold (see holds), or -1 when it holds them all.
qsizetype indexOfUnheld(QStringView text, qsizetype from = 0);

// The length of the text in code page 936 bytes: a Chinese character counts 2, ASCII 1.
int byteLength(QStringView text);

// The code of the first character of the text (0 for empty text), as a signed 16-bit number.
int16_t codeOf(QStringView character);

// The character whose code is the given number (taken modulo 65536; 0..255 is one byte).
QString characterOf(int code);

// The first byteLimit bytes of the text, never splitting a double-byte character.
QString leftBytes(QStringView text, int byteLimit);

// The texts in the order of their code page 936 bytes (texts with the same bytes by their UTF-16).
QStringList sortedByCode(const QStringList& texts);

} // namespace gbk
