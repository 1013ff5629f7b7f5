#pragma once
// How the query and export windows turn stored invoice values into text: dates in the forms the
// grid, the files and the tax office use, and amounts as Money (four decimals), rounded half away
// from zero when fewer decimals are shown, once, from the number stored.
#include <QString>
#include <QVariant>

namespace quillmark {

class MoneyTotal;

// A stored number with the given decimals (0 to 4); "" when it is NULL or no number.
QString numberText(const QVariant& value, int decimals);

// A total as the windows and files show it: two decimals, the exact sum of the rows rounded once,
// as each row is; "" when it is not known.
QString totalText(const MoneyTotal& total);

// A stored date-time ("yyyy-MM-ddTHH:mm:ss" or "yyyy-MM-dd") in a format made of yyyy, MM, dd,
// HH, mm and ss; "" when it is NULL or no date.
QString dateText(const QVariant& value, const QString& format);

// The forms the windows use.
inline QString gridDate(const QVariant& value) { return dateText(value, QStringLiteral("yyyy/MM/dd")); }
inline QString dayDate(const QVariant& value) { return dateText(value, QStringLiteral("yyyy-MM-dd")); }
inline QString issueTime(const QVariant& value) { return dateText(value, QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

} // namespace quillmark
