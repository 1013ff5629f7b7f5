#include "quillmark/common/Passwords.h"

#include "platform/codepage/Gbk.h"

#include <QList>

#include <sodium.h>
#include <stdexcept>

namespace quillmark {
namespace {

void requireSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("the password hash library cannot start");
}

QString codeShiftedBy5(char32_t character)
{
    const char32_t one[1] = {character};
    const QString text = QString::fromUcs4(one, 1);
    return gbk::characterOf(gbk::codeOf(text) + 5);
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
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("the password hash could not be made (out of memory)");
    return QChar(kStoredHashMarker) + QString::fromLatin1(hash);
}

bool isStoredHash(const QString& stored) { return stored.startsWith(QChar(kStoredHashMarker)); }

bool MatchStoredPassword(const QString& stored, const QString& typed)
{
    if (!isStoredHash(stored))
        return stored == EncodePassword(typed);
    requireSodium();
    const QByteArray hash = stored.mid(1).toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
           == 0;
}

} // namespace quillmark
