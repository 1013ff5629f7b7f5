/*
 * Builds the tax office's verification XML byte by byte from record rows. verificationXml walks
 * the rows; recordTexts picks and trims each row's ten field texts in kFields order; appendText
 * writes each text as escaped UTF-8. A text that XML 1.0 cannot hold stops the build with a
 * RefusedRecordValue naming the record and the field. xmlTaxText rewrites the tax cell with two
 * decimals before it is written.
 */
#include "quillmark/verification/VerificationXml.h"

#include "platform/codepage/XmlText.h"
#include "quillmark/verification/VerificationSnapshot.h"

#include <QRegularExpression>
#include <array>

namespace quillmark {
namespace {

// Appends the text as UTF-8, escaping the three characters that would change the markup. False when
// the text holds a character XML 1.0 forbids (a lone surrogate included); out is then incomplete.
bool appendText(QByteArray& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each UTF-16 unit is read on its own; a surrogate pair is joined further down.
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if (xmltext::isAllowed(c))
                out += char(c);
            else
                return false;
            continue;
        }
        // A high surrogate followed by a low one becomes one code point, and the low unit is
        // skipped.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c) || !xmltext::isAllowed(c)) {
            return false;
        }
        // UTF-8 by size: two bytes below U+0800, three below U+10000, four above. The last
        // continuation byte is added after the branches. For example, U+4E2D gives E4, B8, then
        // AD.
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
        out += char(0x80 | (c & 0x3F));
    }
    return true;
}

// A child of <fpyjListlb>: its element and the list's name for it.
struct Field
{
    const char* element;
    const char* name;
};

// The order here is the order of a record's children in the output, and recordTexts must return
// its texts in the same order. The name is used only in the refusal message.
const Field kFields[] = {{"fpzlDm", "发票种类代码"}, {"fpDm", "发票代码"},      {"fs", "份数"},
                         {"fpqshm", "起始号码"},     {"fpzzhm", "终止号码"},    {"kpje", "开票金额"},
                         {"kpqsrq", "开票日期起"},   {"kpzzrq", "开票日期止"},  {"fpkjqkDm", "验旧结果"},
                         {"se", "税额"}};

// The texts of one record in the order of kFields.
std::array<QString, std::size(kFields)> recordTexts(const QStringList& row, const QString& typeCode)
{
    // row.value gives an empty string for a missing column, so a short row yields empty fields
    // instead of failing.
    const auto cell = [&](int column) { return row.value(column).trimmed(); };
    // The type code comes from the caller. The result cell is cut to its first two characters, and
    // the tax is passed through xmlTaxText.
    return {typeCode,         cell(ColCode),  cell(ColCopies), cell(ColFirst),
            cell(ColLast),    cell(ColAmount), cell(ColStart), cell(ColEnd),
            cell(ColResult).left(2), xmlTaxText(cell(ColTax))};
}

} // namespace

QString xmlTaxText(const QString& text)
{
    // Matches an optional minus, whole digits, then an optional point with fraction digits. Text
    // such as "1,000" or "1e3" does not match.
    static const QRegularExpression number(QStringLiteral(R"(^(-?)(\d*)(?:\.(\d*))?$)"));
    const QRegularExpressionMatch m = number.match(text);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    // The text is kept as it is when there is no match, when a bare sign or point has no digits,
    // or when more than 15 whole digits could overflow qint64 once multiplied by 100.
    if (!m.hasMatch() || (whole.isEmpty() && fraction.isEmpty()) || whole.size() > 15)
        return text;
    // Cents, rounded half away from zero on the third decimal.
    qint64 cents = whole.toLongLong() * 100 + (fraction + QStringLiteral("00")).left(2).toLongLong();
    // Only the third decimal decides the rounding: "2.345" gives 234 cents, then 235.
    if (fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5'))
        ++cents;
    // The minus is kept only when the rounded value is non-zero, so "-0.001" gives "0.00", not
    // "-0.00". The sign is printed separately because cents itself stays non-negative.
    const bool negative = !m.captured(1).isEmpty() && cents != 0;
    // Example: for "-3.5", whole is 3 and fraction "5" is padded to "50", giving 350 cents, which
    // prints as "-3.50".
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QByteArray verificationXml(const QList<QStringList>& rows, const QStringList& typeCodes)
{
    // The declaration and the root start with nothing between them, as the format requires.
    QByteArray out("<?xml version='1.0' encoding='utf-8'?><fpyjList>");
    // About 300 bytes a record are reserved up front to limit reallocation.
    out.reserve(out.size() + rows.size() * 300);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // typeCodes.value gives an empty code for any row beyond the end of the list.
        const auto texts = recordTexts(rows[i], typeCodes.value(i));
        out += "<fpyjListlb>";
        for (size_t f = 0; f < std::size(kFields); ++f) {
            const char* element = kFields[f].element;
            out += '<';
            out += element;
            out += '>';
            // On refusal, out is left partial, but it is local and is dropped by the throw.
            if (!appendText(out, texts[f]))
                throw RefusedRecordValue{QStringLiteral("第%1条记录的").arg(i + 1) + QString::fromUtf8(kFields[f].name)
                                         + xmltext::whyRefused(texts[f])};
            out += "</";
            out += element;
            out += '>';
        }
        out += "</fpyjListlb>";
    }
    out += "</fpyjList>";
    return out;
}

} // namespace quillmark
