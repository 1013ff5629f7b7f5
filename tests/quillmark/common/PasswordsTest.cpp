#include "quillmark/common/Passwords.h"

#include "platform/codepage/Gbk.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace quillmark;

namespace {

QString gbkChar(int code) { return gbk::characterOf(code); }

TEST(EncodePassword, ShiftsEachCharactersCodeBy5)
{
    struct Case
    {
        QString typed;
        QString encoded;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("fgh")},
        {QString(), gbkChar(255)},
        {QStringLiteral("AZ09"), QStringLiteral("F_5>")},
        {QStringLiteral("中"), gbkChar(int16_t(0xD6D0) + 5)},
        {QStringLiteral("a中"), QStringLiteral("f") + gbkChar(int16_t(0xD6D0) + 5)},
        {QString(QChar(0xFB)), gbkChar(int16_t(0x3F) + 5)}, // no code page 936 character: "?"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(EncodePassword(c.typed), c.encoded);
    }
}

TEST(MatchStoredPassword, LegacyValuesCompareExactly)
{
    struct Case
    {
        QString stored;
        QString typed;
        bool match;
    };
    const Case cases[] = {
        {QStringLiteral("fgh"), QStringLiteral("abc"), true},
        {QStringLiteral("fgh"), QStringLiteral("ABC"), false},
        {QStringLiteral("fgh"), QStringLiteral("abcd"), false},
        {gbkChar(255), QString(), true},
        {gbkChar(255), QStringLiteral("a"), false},
        {QString(), QString(), false},
        {EncodePassword(QStringLiteral("密码1")), QStringLiteral("密码1"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(MatchStoredPassword(c.stored, c.typed), c.match);
    }
}

TEST(MatchStoredPassword, HashFormVerifiesOnlyTheTypedPassword)
{
    const QStringList passwords = {QString(), QStringLiteral("abc"), QStringLiteral("密码 Pw1")};
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        const QString stored = MakeStoredPassword(password);
        EXPECT_TRUE(isStoredHash(stored));
        EXPECT_NE(stored, MakeStoredPassword(password)); // salted
        EXPECT_TRUE(MatchStoredPassword(stored, password));
        EXPECT_FALSE(MatchStoredPassword(stored, password + QStringLiteral("x")));
        EXPECT_FALSE(MatchStoredPassword(stored, password.toUpper() + QStringLiteral("A")));
        EXPECT_FALSE(stored.contains(password.isEmpty() ? QStringLiteral("\x01") : password));
    }
    // The legacy value of a password does not pass as its hash, nor the other way round.
    EXPECT_FALSE(MatchStoredPassword(MakeStoredPassword(QStringLiteral("abc")), QStringLiteral("fgh")));
}

TEST(MatchStoredPassword, NoLegacyValueCanLookLikeAHash)
{
    // Every character EncodePassword writes is the character of some code; none is the marker.
    for (int code = 0; code <= 0xFFFF; ++code)
        ASSERT_FALSE(gbk::characterOf(code).contains(QChar(kStoredHashMarker))) << code;
    EXPECT_FALSE(isStoredHash(EncodePassword(QString(QChar(kStoredHashMarker)))));
    EXPECT_FALSE(isStoredHash(EncodePassword(QString())));
}

} // namespace
