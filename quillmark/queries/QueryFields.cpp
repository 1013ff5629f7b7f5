#include "quillmark/queries/QueryFields.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace quillmark {

std::optional<qint64> tenThousandthsOf(const QVariant& value)
{
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Double: number = value.toDouble(); break;
    case QMetaType::LongLong:
    case QMetaType::Int: return value.toLongLong() * 10000;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default: return std::nullopt;
    }
    if (!std::isfinite(number) || std::fabs(number) > 9e14)
        return std::nullopt;
    return std::llround(number * 10000.0);
}

QString fixedText(qint64 tenThousandths, int decimals)
{
    qint64 unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    const bool negative = tenThousandths < 0;
    const qint64 magnitude = negative ? -tenThousandths : tenThousandths;
    const qint64 scaled = (magnitude + unit / 2) / unit; // half away from zero
    qint64 whole = scaled;
    for (int i = 0; i < decimals; ++i)
        whole /= 10;
    QString text = QString::number(whole);
    if (decimals > 0) {
        qint64 fractionUnit = 1;
        for (int i = 0; i < decimals; ++i)
            fractionUnit *= 10;
        text += QLatin1Char('.') + QString::number(scaled % fractionUnit).rightJustified(decimals, QLatin1Char('0'));
    }
    return negative && scaled != 0 ? QLatin1Char('-') + text : text;
}

double fixedValue(qint64 tenThousandths, int decimals)
{
    qint64 unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    const qint64 magnitude = tenThousandths < 0 ? -tenThousandths : tenThousandths;
    const double rounded = double((magnitude + unit / 2) / unit) * double(unit) / 10000.0; // half away from zero
    return tenThousandths < 0 ? -rounded : rounded;
}

QString numberText(const QVariant& value, int decimals)
{
    const std::optional<qint64> fixed = tenThousandthsOf(value);
    return fixed ? fixedText(*fixed, decimals) : QString();
}

namespace {

// The digits at text[from, from + count) as a number; -1 when any is no digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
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
    if (stored.size() >= 19 && (stored[10] == QLatin1Char('T') || stored[10] == QLatin1Char(' '))
        && stored[13] == QLatin1Char(':') && stored[16] == QLatin1Char(':')) {
        hour = digitsAt(stored, 11, 2);
        minute = digitsAt(stored, 14, 2);
        second = digitsAt(stored, 17, 2);
        if (!QTime::isValid(hour, minute, second))
            return QString();
    }
    QString text = format;
    text.replace(QLatin1String("yyyy"), QString::number(year).rightJustified(4, QLatin1Char('0')));
    text.replace(QLatin1String("MM"), twoDigits(month));
    text.replace(QLatin1String("dd"), twoDigits(day));
    text.replace(QLatin1String("HH"), twoDigits(hour));
    text.replace(QLatin1String("mm"), twoDigits(minute));
    text.replace(QLatin1String("ss"), twoDigits(second));
    return text;
}

} // namespace quillmark
