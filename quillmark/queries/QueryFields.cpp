/*
 * Turns stored values into display text. Numbers and totals go through Money, which gives nothing
 * for NULL or unreadable input. Date-times are read by character position, checked with QDate and
 * QTime, then spliced into a format pattern. Any value that fails a check yields an empty string
 * rather than part of a text.
 */
#include "quillmark/queries/QueryFields.h"

#include "quillmark/common/Money.h"

#include <QDate>
#include <QTime>

namespace quillmark {

QString numberText(const QVariant& value, int decimals)
{
    const std::optional<Money> amount = Money::fromStored(value);
    return amount ? amount->text(decimals) : QString();
}

QString totalText(const MoneyTotal& total)
{
    const std::optional<Money> sum = total.value();
    return sum ? sum->text(2) : QString();
}

namespace {

// The digits at text[from, from + count) as a number; -1 when any is no digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // Callers check the length first, and at most four digits are read here, so value cannot
    // overflow.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QString twoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

} // namespace

// Read by position rather than through QDateTime: the exports call this for every row, and local
// date-time conversions consult the time zone each time.
QString dateText(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return QString();
    const QString stored = value.toString().trimmed();
    if (stored.size() < 10 || stored[4] != QLatin1Char('-') || stored[7] != QLatin1Char('-'))
        return QString();
    const int year = digitsAt(stored, 0, 4);
    const int month = digitsAt(stored, 5, 2);
    const int day = digitsAt(stored, 8, 2);
    if (!QDate::isValid(year, month, day))
        return QString();
    int hour = 0, minute = 0, second = 0;
    // The time is read only when all nineteen characters and its separators are present; otherwise
    // it stays 00:00:00, so a bare date prints midnight.
    if (stored.size() >= 19 && (stored[10] == QLatin1Char('T') || stored[10] == QLatin1Char(' '))
        && stored[13] == QLatin1Char(':') && stored[16] == QLatin1Char(':')) {
        hour = digitsAt(stored, 11, 2);
        minute = digitsAt(stored, 14, 2);
        second = digitsAt(stored, 17, 2);
        if (!QTime::isValid(hour, minute, second))
            return QString();
    }
    QString text = format;
    // Replacement is case-sensitive, so MM (month) and mm (minute) stay apart, and the digits put
    // in hold no letters for a later pattern to match.
    text.replace(QLatin1String("yyyy"), QString::number(year).rightJustified(4, QLatin1Char('0')));
    text.replace(QLatin1String("MM"), twoDigits(month));
    text.replace(QLatin1String("dd"), twoDigits(day));
    text.replace(QLatin1String("HH"), twoDigits(hour));
    text.replace(QLatin1String("mm"), twoDigits(minute));
    text.replace(QLatin1String("ss"), twoDigits(second));
    return text;
}

} // namespace quillmark
