#pragma once
// Operator passwords as table User stores them. New and changed passwords are stored as a salted
// Argon2id hash behind a marker character; values of the legacy transform are still accepted.
#include <QString>

namespace quillmark {

// The legacy transform: each character's code page 936 code (signed 16-bit) plus 5; the empty text
// becomes the character of code 255.
QString EncodePassword(const QString& text);

// The value to store for a new or changed password: the hash form, which EncodePassword can never
// produce (see kStoredHashMarker).
QString MakeStoredPassword(const QString& typed);

// True when the typed password belongs to the stored value: a hash-form value is verified with its
// hash, any other value must equal EncodePassword(typed) exactly (case counts). A hash-form value
// whose algorithm or cost differs from what MakeStoredPassword writes never matches and is refused
// without hashing, so a stored value cannot make a login take minutes or gigabytes.
bool MatchStoredPassword(const QString& stored, const QString& typed);

// The first character of every hash-form value. It is neither a code page 936 character nor one of
// the private-use characters that stand for invalid codes, so no output of EncodePassword (every
// character of which is gbk::characterOf of some code) can contain it.
inline constexpr char16_t kStoredHashMarker = u'\uAC00';

bool isStoredHash(const QString& stored);

} // namespace quillmark
