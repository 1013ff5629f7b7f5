#pragma once
// The number formats of a numeric text item: grouping with "," and "." as the decimal point.
#include <QString>
#include <optional>

namespace pagecraft::numbers {

// The text read as a number: surrounding blanks and group separators are allowed.
std::optional<double> parse(const QString& text);

// value with at least minDecimals and at most maxDecimals decimals, grouped in thousands when asked.
// The digits are those of the value's shortest decimal form with at most 15 significant digits
// (an amount prints as typed); a cut fraction is rounded half away from zero.
QString format(double value, int minDecimals, int maxDecimals, bool grouped);

// Formats text as a number; a text that is not a number comes back unchanged.
QString formatText(const QString& text, int minDecimals, int maxDecimals, bool grouped);

// The text converted to a 32-bit integer (half to even) and back; nothing when it does not convert.
std::optional<QString> toWholeNumber(const QString& text);

} // namespace pagecraft::numbers
