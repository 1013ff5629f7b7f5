/*
 * Makes and checks the password values that table User stores. A new password becomes a libsodium
 * Argon2id string behind kStoredHashMarker. A stored value without the marker is compared with the
 * legacy per-character code shift. libsodium is started once, on first use, before any hashing or
 * verifying. A hash-form value is checked against this program's own algorithm, version and cost
 * before it is verified.
 */
#include "quillmark/common/Passwords.h"

#include "platform/codepage/Gbk.h"

#include <QList>

#include <sodium.h>
#include <stdexcept>

namespace quillmark {
namespace {

void requireSodium()
{
    // sodium_init runs once per process, through the static's initialisation; a failure is kept,
    // so every later call throws as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("the password hash library cannot start");
}

QString codeShiftedBy5(char32_t character)
{
    const char32_t one[1] = {character};
    const QString text = QString::fromUcs4(one, 1);
    // codeOf gives the character's code page 936 code, and adding 5 and mapping back gives the
    // legacy form of that one character.
    return gbk::characterOf(gbk::codeOf(text) + 5);
}

constexpr unsigned long long kHashOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kHashMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// The text before the salt in every value MakeStoredPassword writes: algorithm, version and cost.
QByteArray storedHashHead()
{
    // Dividing the memory limit by 1024 gives the m= figure in KiB, the unit Argon2 strings use.
    return QByteArray("$argon2id$v=19$m=") + QByteArray::number(qulonglong(kHashMemLimit / 1024)) + ",t="
           + QByteArray::number(kHashOpsLimit) + ",p=1$";
}

// Only a hash with the cost this program writes is verified: a stored value naming another cost
// (a large memory or time figure) is refused before any hashing is done.
bool hasOwnCost(const QByteArray& hash)
{
    // The size test keeps the value shorter than the buffer crypto_pwhash_str fills, and
    // needs_rehash returning 0 confirms that the parameters match.
    return hash.size() < crypto_pwhash_STRBYTES && hash.startsWith(storedHashHead())
           && crypto_pwhash_str_needs_rehash(hash.constData(), kHashOpsLimit, kHashMemLimit) == 0;
}

} // namespace

QString EncodePassword(const QString& text)
{
    if (text.isEmpty())
        return gbk::characterOf(255);
    QString out;
    for (const char32_t character : text.toUcs4())
        out += codeShiftedBy5(character);
    return out;
}

QString MakeStoredPassword(const QString& typed)
{
    requireSodium();
    const QByteArray bytes = typed.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          kHashOpsLimit, kHashMemLimit)
        != 0)
        throw std::runtime_error("the password hash could not be made (out of memory)");
    // crypto_pwhash_str writes ASCII, so fromLatin1 here and toLatin1 after mid(1) in
    // MatchStoredPassword give back the same bytes.
    return QChar(kStoredHashMarker) + QString::fromLatin1(hash);
}

bool isStoredHash(const QString& stored) { return stored.startsWith(QChar(kStoredHashMarker)); }

bool MatchStoredPassword(const QString& stored, const QString& typed)
{
    if (!isStoredHash(stored))
        return stored == EncodePassword(typed);
    requireSodium();
    const QByteArray hash = stored.mid(1).toLatin1();
    if (!hasOwnCost(hash))
        return false;
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
           == 0;
}

} // namespace quillmark
