#pragma once
// The pure text and unit rules of the printed service invoice: paper sizes in tenths of a
// millimetre, lines cut by code page 936 bytes, and the label texts of the fields.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace quillmark {

// A length in thousandths of a millimetre as tenths, halves to the even neighbour (215050 gives
// 2150, 215150 gives 2152); nothing when the tenths do not fit a signed 16-bit number.
std::optional<int16_t> tenthsOfMillimetre(int32_t thousandths);

// The character count at which line number `line` (0 for the first) of the text ends when every
// line holds `width` code page 936 bytes: the smallest count whose prefix reaches
// (line + 1) x width bytes, so a double-byte character straddling the limit stays on the line.
// The count of characters + 1 when the whole text is shorter than that.
int16_t SplitPosByBytes(const QString& text, int16_t width, int16_t line);

// The payee's lines: the label and the name on one line up to 26 bytes; beyond that the first line
// ends after 26 bytes and a second line of at most 80 more bytes follows (nothing when the rest is
// blank); anything further is dropped.
QStringList payeeLines(const QString& name);

// The payer's lines at `width` bytes a line: one line when it fits, else two, the second ending
// where the whole name reaches 2 x width bytes; anything further is dropped.
QStringList payerLines(const QString& name, int16_t width);

// The payer line width from its setting: a whole number above 0, anything else counts as 40.
int16_t payerLineWidth(const QString& setting);

// "税控码：" and the code in five groups of four characters separated by blanks; missing
// characters leave their groups empty, characters after the 20th are dropped.
QString fiscalCodeText(const QString& code);

// A decimal number as written in "set.ini" (blanks around allowed); nothing for
// any other text.
std::optional<double> settingNumber(const QString& text);

// The value rounded to that many decimals (halves to even) as its shortest decimal text: no
// trailing zeros, no point when it is whole ("33.33", "1", "0.001").
QString shortestDecimal(double value, int decimals);

} // namespace quillmark
