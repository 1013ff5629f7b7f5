#include "platform/codepage/XmlText.h"

namespace xmltext {
namespace {

bool isAllowedControl(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

// The position of the first character XML 1.0 forbids, or -1.
qsizetype indexOfForbidden(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (c < 0x20) {
            if (!isAllowedControl(c))
                return i;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 == n || !text[i + 1].isLowSurrogate())
                return i;
            ++i;
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            return i;
        }
    }
    return -1;
}

} // namespace

QString whyRefused(QStringView text)
{
    const qsizetype at = indexOfForbidden(text);
    if (at < 0)
        return {};
    const QString code = QString::number(text[at].unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("含有文件中不允许的字符U+") + code;
}

} // namespace xmltext
