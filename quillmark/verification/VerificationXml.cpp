#include "quillmark/verification/VerificationXml.h"

#include "quillmark/verification/VerificationSnapshot.h"

#include <QRegularExpression>

namespace quillmark {
namespace {

bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Escapes the three characters that would change the markup and drops those XML 1.0 forbids.
void appendText(QString& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c))
            continue; // a lone surrogate is no character
        switch (c) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default:
            if (!allowedInXml(c))
                break;
            if (c <= 0xFFFF)
                out += QChar(char16_t(c));
            else
                out += QString::fromUcs4(&c, 1);
        }
    }
}

void appendElement(QString& out, QLatin1String name, const QString& text)
{
    out += QLatin1Char('<') + name + QLatin1Char('>');
    appendText(out, text);
    out += QLatin1String("</") + name + QLatin1Char('>');
}

} // namespace

QString xmlTaxText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^(-?)(\d*)(?:\.(\d*))?$)"));
    const QRegularExpressionMatch m = number.match(text);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (!m.hasMatch() || (whole.isEmpty() && fraction.isEmpty()) || whole.size() > 15)
        return text;
    // Cents, rounded half away from zero on the third decimal.
    qint64 cents = whole.toLongLong() * 100 + (fraction + QStringLiteral("00")).left(2).toLongLong();
    if (fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5'))
        ++cents;
    const bool negative = !m.captured(1).isEmpty() && cents != 0;
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QByteArray verificationXml(const QList<QStringList>& rows, const QStringList& typeCodes)
{
    QString out = QStringLiteral("<?xml version='1.0' encoding='utf-8'?><fpyjList>");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        const auto cell = [&](int column) { return row.value(column).trimmed(); };
        out += QLatin1String("<fpyjListlb>");
        appendElement(out, QLatin1String("fpzlDm"), typeCodes.value(i));
        appendElement(out, QLatin1String("fpDm"), cell(ColCode));
        appendElement(out, QLatin1String("fs"), cell(ColCopies));
        appendElement(out, QLatin1String("fpqshm"), cell(ColFirst));
        appendElement(out, QLatin1String("fpzzhm"), cell(ColLast));
        appendElement(out, QLatin1String("kpje"), cell(ColAmount));
        appendElement(out, QLatin1String("kpqsrq"), cell(ColStart));
        appendElement(out, QLatin1String("kpzzrq"), cell(ColEnd));
        appendElement(out, QLatin1String("fpkjqkDm"), cell(ColResult).left(2));
        appendElement(out, QLatin1String("se"), xmlTaxText(cell(ColTax)));
        out += QLatin1String("</fpyjListlb>");
    }
    out += QLatin1String("</fpyjList>");
    return out.toUtf8();
}

} // namespace quillmark
