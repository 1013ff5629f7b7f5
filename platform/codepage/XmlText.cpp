#include "platform/codepage/XmlText.h"

namespace xmltext {
namespace {

// The position of the first character XML 1.0 forbids, or -1.
qsizetype indexOfForbidden(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i; // a pair: a character above U+FFFF, all of which XML allows
            continue;
        }
        if (!isAllowed(c))
            return i;
    }
    return -1;
}

} // namespace

bool isAllowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

QString whyRefused(QStringView text)
{
    const qsizetype at = indexOfForbidden(text);
    if (at < 0)
        return {};
    const QString code = QString::number(text[at].unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("含有文件中不允许的字符U+") + code;
}

} // namespace xmltext
