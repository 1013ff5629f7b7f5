#include "platform/codepage/Gbk.h"

#include "tests/support/ExportCharacters.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

struct LengthCase
{
    const char* text; // UTF-8
    int bytes;
};

class GbkLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(GbkLength, CountsEncodedBytes)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(gbk::byteLength(text), GetParam().bytes);
    EXPECT_EQ(gbk::encode(text).size(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, GbkLength,
                         ::testing::Values(LengthCase{"", 0}, LengthCase{"abc", 3},
                                           LengthCase{"系统管理员", 10}, LengthCase{"A发票1", 4 + 2},
                                           LengthCase{"￥12.00", 2 + 5}, LengthCase{"€", 1},
                                           // no code page 936 character: one "?" byte each
                                           LengthCase{"😀", 1}, LengthCase{"한", 1}));

TEST(Gbk, RoundTripsChineseText)
{
    const QString text = QString::fromUtf8("纳税人基本信息设置 ABC 123");
    EXPECT_EQ(gbk::decode(gbk::encode(text)), text);
    EXPECT_EQ(gbk::encode(QString::fromUtf8("中")), QByteArray("\xD6\xD0"));
}

TEST(Gbk, UnencodableBecomesQuestionMark)
{
    EXPECT_EQ(gbk::encode(QString::fromUtf8("a😀b")), QByteArray("a?b"));
}

TEST(Gbk, InvalidCodesDecodeToPrivateUseAndBack)
{
    // 0xFF is no character; 0x81 0x7F is no valid pair.
    for (const QByteArray& bytes : {QByteArray("\xFF"), QByteArray("\x81\x7F"), QByteArray("a\xFF" "b")}) {
        const QString text = gbk::decode(bytes);
        EXPECT_EQ(gbk::encode(text), bytes) << bytes.toHex().constData();
    }
    EXPECT_EQ(gbk::decode("\xFF").toUcs4().value(0), 0xF00FFu);
}

TEST(Gbk, LeadByteBeforeANonTrailByteIsDecodedAlone)
{
    struct Case
    {
        QByteArray bytes;
        std::u32string text;
    };
    const Case cases[] = {
        {"\xEE=v", U"\U000F00EE=v"},
        {"\x81\r\n", U"\U000F0081\r\n"},
        {"\x81\x7F", U"\U000F0081\x7F"},
        {"\xFE\xFF", U"\U000F00FE\U000F00FF"},
        {"\xEE", U"\U000F00EE"},
        // a trail byte that makes no valid pair still forms one invalid code with its lead byte
        {"\xA2\xA0", U"\U000FA2A0"},
    };
    for (const Case& c : cases) {
        const QString text = gbk::decode(c.bytes);
        EXPECT_EQ(text, QString::fromStdU32String(c.text)) << c.bytes.toHex().constData();
        EXPECT_EQ(gbk::encode(text), c.bytes) << c.bytes.toHex().constData();
    }
}

TEST(Gbk, CanHoldOnlyTextThatComesBackUnchanged)
{
    struct Case
    {
        std::u32string text;
        bool held;
    };
    const Case cases[] = {
        {U"", true},
        {U"某某公司 ABC-1", true},
        {U"€", true},
        {U"\U000F00EE=", true},
        {U"a😀", false},
        {U"한", false},
        {U"\U000F00EEA", false}, // 0xEE 0x41 reads back as one character
        {U"\U000F000A", false},  // the byte 0x0A reads back as a line feed
    };
    for (const Case& c : cases) {
        const QString text = QString::fromStdU32String(c.text);
        EXPECT_EQ(gbk::canHold(text), c.held) << text.toStdString();
    }
}

TEST(Gbk, HoldsOnlyCharactersWithARealCode)
{
    for (const testing_support::ExportCharacter& c : testing_support::exportCharacters())
        EXPECT_EQ(gbk::indexOfUnheld(QStringLiteral("ab") + c.text + QStringLiteral("cd")), c.gbkHolds ? -1 : 2) << c.name;
    EXPECT_TRUE(gbk::holds(U'?'));
    EXPECT_TRUE(gbk::holds(U'€'));
    EXPECT_FALSE(gbk::holds(U'\U000F00EE')); // decoded from the byte 0xEE, yet no character
    // The search starts at from; a surrogate pair is one character.
    const QString text = QString::fromUcs4(U"a\U0001F600中\U0001F600");
    EXPECT_EQ(gbk::indexOfUnheld(text), 1);
    EXPECT_EQ(gbk::indexOfUnheld(text, 3), 4);
    EXPECT_EQ(gbk::indexOfUnheld(text, 6), -1);
}

TEST(Gbk, CodesFollowTheSignedSixteenBitConvention)
{
    EXPECT_EQ(gbk::codeOf(u"a"), 97);
    EXPECT_EQ(gbk::codeOf(u""), 0);
    // 中 is 0xD6D0, read as signed
    EXPECT_EQ(gbk::codeOf(QString::fromUtf8("中")), int16_t(0xD6D0));
    EXPECT_EQ(gbk::characterOf(int16_t(0xD6D0)), QString::fromUtf8("中"));
    EXPECT_EQ(gbk::characterOf(102), QStringLiteral("f"));
    // an invalid code survives characterOf -> codeOf
    EXPECT_EQ(gbk::codeOf(gbk::characterOf(255)), 255);
    EXPECT_EQ(gbk::codeOf(gbk::characterOf(int16_t(0xD6D0 + 0x30))), int16_t(0xD6D0 + 0x30));
}

TEST(Gbk, LeftBytesNeverSplitsACharacter)
{
    const QString text = QString::fromUtf8("ab中文");
    EXPECT_EQ(gbk::leftBytes(text, 3), QStringLiteral("ab"));
    EXPECT_EQ(gbk::leftBytes(text, 4), QString::fromUtf8("ab中"));
    EXPECT_EQ(gbk::leftBytes(text, 100), text);
    EXPECT_EQ(gbk::leftBytes(text, 0), QString());
}

TEST(Gbk, SortsByCodeBytesNotByUnicode)
{
    // 中 (U+4E2D) comes before 啊 (U+554A) in Unicode, after it in code page 936 (D6D0 > B0A1).
    const QStringList texts{QString::fromUtf8("中"), QStringLiteral("b"), QString::fromUtf8("啊"), QStringLiteral("B")};
    const QStringList expected{QStringLiteral("B"), QStringLiteral("b"), QString::fromUtf8("啊"), QString::fromUtf8("中")};
    EXPECT_EQ(gbk::sortedByCode(texts), expected);
}

} // namespace
