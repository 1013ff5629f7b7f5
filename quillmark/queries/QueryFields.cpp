#include "quillmark/queries/QueryFields.h"

#include <QDateTime>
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

QString numberText(const QVariant& value, int decimals)
{
    const std::optional<qint64> fixed = tenThousandthsOf(value);
    return fixed ? fixedText(*fixed, decimals) : QString();
}

QString dateText(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return QString();
    const QString stored = value.toString().trimmed();
    QDateTime moment = QDateTime::fromString(stored.left(19), Qt::ISODate);
    if (!moment.isValid()) {
        const QDate day = QDate::fromString(stored.left(10), Qt::ISODate);
        if (!day.isValid())
            return QString();
        moment = QDateTime(day, QTime(0, 0));
    }
    return moment.toString(format);
}

} // namespace quillmark
