#pragma once
// Shared money, quantity and invoice-number routines. Amounts, quantities and invoice numbers are
// text; the routines that take a QString& rewrite the caller's text as described at each one.
//
// Amount text: digits with at most one "." and at most two decimals, optionally after "￥".
// Quantity text: digits with at most one "." and eight decimals; its digits without the point must
// not exceed 16777215. Invoice number text: eight digits, zero-filled on the left.
// A digit is "0" to "9" only (full-width digits are not). The checks skip a line feed wherever a
// digit may stand and end with "yes" at the first carriage return.
// Text that passes a check but does not read as a number (such as ".") gives the routine's result
// for bad text; no routine throws.
#include <QString>
#include <QStringView>

class QLineEdit;

namespace quillmark {

// True when s is an amount. s is trimmed and loses every "-" and "￥" first.
bool IsMoney(QString& s);

// True when s holds digits only (empty and "0" pass). s is trimmed.
bool IsNonNegInteger(QString& s);

// True when s is a quantity. s is trimmed; when the last step is reached s becomes the digits of the
// number's shortest form without the point (0.5 -> "05", 1234.5678 -> "12345678").
bool IsValidQuantity(QString& s);

// a x b rounded to two decimals (half to even), as "0.00"; empty when either is blank, does not read
// as a number, or the product is zero. a and b lose every "￥".
QString MultiplyAmount(QString& a, QString& b);

// s with two decimals ("12" -> "12.00", "12.5" -> "12.50", ".5" -> ".50"); empty for "", "." and
// "0"; s unchanged when it already has two or more decimals.
QString PadDecimals(const QString& s);

// The text with two decimals: "." and "0" give "", a leading "." gets a "0" in front. The text is
// not trimmed; "￥" is not removed.
QString PadDecimalsText(const QString& text);
// Puts PadDecimalsText of the box's text into the box.
void PadDecimalsBox(QLineEdit* box);

// The text tidied: no "￥", no blanks at the ends, "0" and "." give "", a leading "." gets a "0" in
// front. A text of only "￥" and blanks is kept as it is.
QString NormalizeAmountText(const QString& text);
// Puts NormalizeAmountText of the box's text into the box.
void NormalizeAmountBox(QLineEdit* box);

// "￥" followed by a + b with two decimals; empty when the sum is zero or a text does not read as a
// number. a and b lose every "￥" and "-" (so a negative amount counts as positive); an empty one
// becomes "0".
QString AddAmounts(QString& a, QString& b);

// start + count - 1 with at least eight digits ("00001243", "-00000001", "100000000"); empty when
// the value is zero or a text does not read as a number. An empty start or count becomes "0".
QString EndNumber(QString& start, QString& count);

// s trimmed and zero-filled on the left to width characters; s unchanged when it is blank or its
// trimmed length equals width; a longer trimmed text is returned trimmed, never cut.
QString PadLeftZeros(const QString& s, int width);

// The length of s in code page 936 bytes: a Chinese character counts 2, an ASCII character 1.
int AnsiByteLength(QStringView s);

// The Chinese capital of one digit "0" to "9" (零 .. 玖); empty for any other text.
QString CapitalDigit(const QString& d);

// The amount in Chinese capitals (壹拾贰元伍角整), with 负 in front of a negative amount; one blank " "
// for an empty or zero amount; empty when s is no amount. s loses "￥", "-" and its end blanks.
QString AmountToCapital(QString& s);

} // namespace quillmark
