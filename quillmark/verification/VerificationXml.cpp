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

// Appends the text as UTF-8, escaping the three characters that would change the markup and
// dropping those XML 1.0 forbids (a lone surrogate included).
void appendText(QByteArray& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if (allowedInXml(c))
                out += char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c) || !allowedInXml(c)) {
            continue;
        }
        if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
        }
        if (c >= 0x80)
            out += char(0x80 | (c & 0x3F));
    }
}

void appendElement(QByteArray& out, const char* name, const QString& text)
{
    out += '<';
    out += name;
    out += '>';
    appendText(out, text);
    out += "</";
    out += name;
    out += '>';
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
    QByteArray out("<?xml version='1.0' encoding='utf-8'?><fpyjList>");
    out.reserve(out.size() + rows.size() * 300);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        const auto cell = [&](int column) { return row.value(column).trimmed(); };
        out += "<fpyjListlb>";
        appendElement(out, "fpzlDm", typeCodes.value(i));
        appendElement(out, "fpDm", cell(ColCode));
        appendElement(out, "fs", cell(ColCopies));
        appendElement(out, "fpqshm", cell(ColFirst));
        appendElement(out, "fpzzhm", cell(ColLast));
        appendElement(out, "kpje", cell(ColAmount));
        appendElement(out, "kpqsrq", cell(ColStart));
        appendElement(out, "kpzzrq", cell(ColEnd));
        appendElement(out, "fpkjqkDm", cell(ColResult).left(2));
        appendElement(out, "se", xmlTaxText(cell(ColTax)));
        out += "</fpyjListlb>";
    }
    out += "</fpyjList>";
    return out;
}

} // namespace quillmark
