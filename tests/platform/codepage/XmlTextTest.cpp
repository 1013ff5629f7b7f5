/*
 * Checks xmltext::whyRefused, which returns an empty string for text XML allows and otherwise a
 * Chinese message naming the first forbidden character as U+XXXX. The shared export-character
 * table is run between two CJK characters, then edge cases: tab, line feed, carriage return, DEL
 * and U+FFFD pass; a lone trailing high surrogate is refused; U+001F after two valid surrogate
 * pairs is refused; and of two bad characters, only the first is named.
 */
#include "platform/codepage/XmlText.h"

#include "tests/support/ExportCharacters.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlText, RefusesWhatXmlForbidsNamingTheFirstSuchCharacter)
{
    for (const testing_support::ExportCharacter& c : testing_support::exportCharacters())
        EXPECT_EQ(xmltext::whyRefused(QStringLiteral("甲") + c.text + QStringLiteral("乙")), c.xmlRefusal) << c.name;

    const struct
    {
        const char* name;
        QString text;
        QString refusal;
    } cases[] = {
        {"tab, line feed, carriage return", QStringLiteral("a\tb\nc\r"), {}},
        {"DEL and U+FFFD", QStringLiteral("\x7f") + QChar(0xFFFD), {}},
        {"a high surrogate ending the text", QStringLiteral("a") + QChar(0xD83D), QStringLiteral("含有文件中不允许的字符U+D83D")},
        {"two pairs, then U+001F", QString::fromUcs4(U"\U0001F600\U0001F600\x1f"), QStringLiteral("含有文件中不允许的字符U+001F")},
        {"the first of two", QStringLiteral("\x02") + QChar(0xFFFF), QStringLiteral("含有文件中不允许的字符U+0002")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmltext::whyRefused(c.text), c.refusal) << c.name;
}

} // namespace
