#pragma once
// File names as the system keeps them: bytes. A name that is no UTF-8 (a folder named in GBK, say)
// must reach the file system byte for byte, which QFile::encodeName and decodeName cannot promise:
// they turn every byte that does not decode into U+FFFD for good.
//
// Here a byte that does not decode becomes the lone low surrogate U+DC00 + byte (U+DC80-U+DCFF)
// and goes back to the very byte, so decodedPath and encodedPath are inverse on every name. A
// valid UTF-8 name encodes exactly as QFile::encodeName does and decodes as Qt shows it inside a
// path (in a dialog, say): U+FEFF is a character wherever it stands, where QFile::decodeName and
// QString::fromUtf8 drop it at the start of what they decode as a byte order mark.
#include <QByteArray>
#include <QList>
#include <QString>

namespace files {

// The bytes of a path as text: UTF-8, each byte that does not decode as U+DC00 + byte.
QString decodedPath(const QByteArray& bytes);
// The text of a path as bytes: the inverse of decodedPath. Any other lone surrogate becomes U+FFFD.
// A text without lone surrogates (what a dialog gives or the operator types) comes back as itself
// from its bytes.
QByteArray encodedPath(const QString& path);

// Whether anything stands at path, and whether it is a folder (links followed), by its bytes.
bool exists(const QString& path);
bool isFolder(const QString& path);

// The names in the folder at the native path folder, as bytes, without "." and ".."; none when it
// cannot be listed.
QList<QByteArray> entryNames(const QByteArray& folder);

// The file or folder a file dialog meant.
struct ChosenPath
{
    QString path;    // in decodedPath form; "" when refused
    QString refusal; // why no entry is taken; "" when the path is clear
};

// What a dialog chooses: a folder, or a file (anything that is no folder, links followed; for a
// save dialog also a name that does not exist yet).
enum class ChosenKind { Folder, File };

// A dialog decodes names as Qt does, so a folder whose name is no UTF-8 comes back with U+FFFD in
// its place and names nothing (or another folder). Each part of path that holds U+FFFD is replaced
// by the one entry of its parent folder that the dialog shows as it, in decodedPath form: a folder
// for every part but the last, an entry of kind for the last. When two or more such entries show
// alike (two GBK names alike, or one beside a name that holds U+FFFD itself) none is taken: the
// choice is refused, with a message that says so. Everything else is left exactly as given: no
// separator is rewritten, nothing is made, a part that matches no entry stays as it is.
ChosenPath chosenPath(const QString& path, ChosenKind kind);

} // namespace files
