/*
 * Tests the stored-password routines. EncodePassword is the legacy form that shifts each
 * character's code page 936 code by 5, MakeStoredPassword makes a salted hash marked by
 * kStoredHashMarker, and MatchStoredPassword checks typed text against either form. The tests pin
 * the legacy encoding with worked values and check that a hash matches only its own password and
 * only at the program's own argon2 settings. They also check that costly parameters are refused
 * from their text alone, and that no legacy value can pass for a hash.
 */
#include "quillmark/common/Passwords.h"

#include "platform/codepage/Gbk.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace quillmark;

namespace {

// Returns the character whose code page 936 code is the given number, which is how each encoded
// character is written.
QString gbkChar(int code) { return gbk::characterOf(code); }

TEST(EncodePassword, ShiftsEachCharactersCodeBy5)
{
    struct Case
    {
        QString typed;
        QString encoded;
    };
    // Each character's code gains 5: A 65 becomes F 70, Z 90 becomes _ 95, 0 48 becomes 5 53 and 9
    // 57 becomes > 62, so AZ09 becomes F_5>. The empty password encodes as the single character of
    // code 255. The two-byte code of 中 is taken as a signed 16-bit value before 5 is added.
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
    // Legacy comparison is exact, so a change of case or an extra character fails. An empty stored
    // value matches nothing, not even an empty password.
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
        // A trailing character or a changed case must fail against the hash.
        EXPECT_FALSE(MatchStoredPassword(stored, password + QStringLiteral("x")));
        EXPECT_FALSE(MatchStoredPassword(stored, password.toUpper() + QStringLiteral("A")));
        EXPECT_FALSE(stored.contains(password.isEmpty() ? QStringLiteral("\x01") : password));
    }
    // The legacy value of a password does not pass as its hash, nor the other way round.
    EXPECT_FALSE(MatchStoredPassword(MakeStoredPassword(QStringLiteral("abc")), QStringLiteral("fgh")));
}

TEST(MatchStoredPassword, HashOfAnotherCostOrAlgorithmNeverMatches)
{
    // Correct hashes of the typed password, made cheaply with a cost or algorithm of their own.
    const QByteArray typed = "pw";
    // Each case hashes pw with libsodium directly at settings other than the program's own and
    // confirms the hash is valid. That way a rejection by MatchStoredPassword can come only from
    // the algorithm or the cost.
    struct Case
    {
        const char* name;
        // This has the shape of libsodium's crypto_pwhash_*_str functions: output buffer,
        // password, length, operations limit and memory limit.
        int (*make)(char*, const char*, unsigned long long, unsigned long long, size_t);
        unsigned long long ops;
        size_t mem;
    };
    const Case cases[] = {
        {"argon2id, least cost", crypto_pwhash_argon2id_str, 1, crypto_pwhash_MEMLIMIT_MIN},
        {"argon2id, own time, less memory", crypto_pwhash_argon2id_str, crypto_pwhash_OPSLIMIT_INTERACTIVE,
         crypto_pwhash_MEMLIMIT_MIN},
        {"argon2id, more time, less memory", crypto_pwhash_argon2id_str, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
         crypto_pwhash_MEMLIMIT_MIN},
        {"argon2i", crypto_pwhash_argon2i_str, 3, crypto_pwhash_MEMLIMIT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char hash[crypto_pwhash_STRBYTES];
        ASSERT_EQ(c.make(hash, typed.constData(), typed.size(), c.ops, c.mem), 0);
        ASSERT_EQ(crypto_pwhash_str_verify(hash, typed.constData(), typed.size()), 0);
        // The marker character in front makes MatchStoredPassword read the text as the hash form
        // rather than a legacy value.
        EXPECT_FALSE(MatchStoredPassword(QChar(kStoredHashMarker) + QString::fromLatin1(hash), QString::fromLatin1(typed)));
    }
}

TEST(MatchStoredPassword, HugeCostIsRefusedWithoutHashing)
{
    // Verifying these would take minutes or gigabytes; they are refused by their text alone.
    const QString head = QChar(kStoredHashMarker);
    const QString salted = QStringLiteral("$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
    // The cases are too much memory, too many passes, too many lanes, and a second m field after
    // an acceptable one, which a check reading only the first m would let through.
    for (const char* cost : {"m=2097152,t=2,p=1", "m=65536,t=200,p=1", "m=65536,t=2,p=64",
                             "m=65536,t=2,p=1,m=2097152"}) {
        SCOPED_TRACE(cost);
        EXPECT_FALSE(MatchStoredPassword(head + QStringLiteral("$argon2id$v=19$") + QLatin1String(cost) + salted,
                                         QStringLiteral("pw")));
    }
}

TEST(MatchStoredPassword, NoLegacyValueCanLookLikeAHash)
{
    // Every character EncodePassword writes is the character of some code; none is the marker.
    for (int code = 0; code <= 0xFFFF; ++code)
        ASSERT_FALSE(gbk::characterOf(code).contains(QChar(kStoredHashMarker))) << code;
    // Neither the encoded marker nor the one-character encoding of an empty password may count as
    // a hash.
    EXPECT_FALSE(isStoredHash(EncodePassword(QString(QChar(kStoredHashMarker)))));
    EXPECT_FALSE(isStoredHash(EncodePassword(QString())));
}

} // namespace
