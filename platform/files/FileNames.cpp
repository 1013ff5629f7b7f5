#include "platform/files/FileNames.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace files {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(uchar byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of bytes (size left), 0 when there is none:
// no overlong form, no surrogate, nothing above U+10FFFF.
qsizetype validSequenceLength(const uchar* bytes, qsizetype left)
{
    const uchar lead = bytes[0];
    qsizetype length = 0;
    uchar low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (left < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!isContinuation(bytes[i]))
            return 0;
    return length;
}

// The code point of the valid sequence of length bytes at bytes. Decoded here rather than by
// QString::fromUtf8, which drops U+FEFF at the start of what it decodes as a byte order mark.
char32_t codePoint(const uchar* bytes, qsizetype length)
{
    char32_t point = length == 1 ? bytes[0] : bytes[0] & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i)
        point = (point << 6) | (bytes[i] & 0x3F);
    return point;
}

void appendCodePoint(QString& text, char32_t point)
{
    if (QChar::requiresSurrogates(point)) {
        text.append(QChar(QChar::highSurrogate(point)));
        text.append(QChar(QChar::lowSurrogate(point)));
    } else {
        text.append(QChar(char16_t(point)));
    }
}

// An escaped byte: a low surrogate U+DC80-U+DCFF that no high surrogate pairs with.
bool isEscapedByte(const QString& path, qsizetype i)
{
    const char16_t unit = path.at(i).unicode();
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF && (i == 0 || !path.at(i - 1).isHighSurrogate());
}

// An entry as a dialog shows it: decoded as part of its path. QFile::decodeName of the name alone
// would drop a U+FEFF at its start.
QString shownName(const QByteArray& entry) { return QFile::decodeName("/" + entry).mid(1); }

// Whether a folder stands at the native path (links followed).
bool isFolderAt(const QByteArray& path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The entries of folder of the kind asked for that a dialog shows as name.
QList<QByteArray> entriesShownAs(const QByteArray& folder, const QString& name, ChosenKind kind)
{
    QList<QByteArray> found;
    for (const QByteArray& entry : entryNames(folder))
        if (shownName(entry) == name && isFolderAt(folder + '/' + entry) == (kind == ChosenKind::Folder))
            found << entry;
    return found;
}

QString sameNameRefusal(const QString& shown)
{
    return QStringLiteral("有两个文件或文件夹显示为同一个名称“%1”，无法确定选择的是哪一个，未做任何操作。\n"
                          "请先将其中一个改名，再重新选择。")
        .arg(shown);
}

} // namespace

QString decodedPath(const QByteArray& bytes)
{
    QString path;
    path.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = validSequenceLength(data + i, bytes.size() - i);
        if (length == 0) {
            path.append(QChar(char16_t(kEscapeBase + data[i])));
            ++i;
        } else {
            appendCodePoint(path, codePoint(data + i, length));
            i += length;
        }
    }
    return path;
}

QByteArray encodedPath(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isEscapedByte(path, i))
            continue;
        bytes.append(QStringView(path).mid(runStart, i - runStart).toUtf8());
        if (i < path.size())
            bytes.append(char(path.at(i).unicode() - kEscapeBase));
        runStart = i + 1;
    }
    return bytes;
}

bool exists(const QString& path)
{
    struct stat status;
    return ::stat(encodedPath(path).constData(), &status) == 0;
}

bool isFolder(const QString& path) { return isFolderAt(encodedPath(path)); }

QList<QByteArray> entryNames(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(listing);
    return names;
}

ChosenPath chosenPath(const QString& path, ChosenKind kind)
{
    const QStringList parts = path.split(u'/');
    QByteArray resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        // The folder the part stands in: the current one for the first part, "/" after a leading "/".
        const QByteArray parent = i == 0 ? QByteArray(".") : resolved.isEmpty() ? QByteArray("/") : resolved;
        QByteArray bytes = encodedPath(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            const bool last = i == parts.size() - 1;
            const QList<QByteArray> entries = entriesShownAs(parent, part, last ? kind : ChosenKind::Folder);
            if (entries.size() > 1)
                return {QString(), sameNameRefusal(parts.mid(0, i + 1).join(u'/'))};
            if (entries.size() == 1)
                bytes = entries.first();
        }
        if (i > 0)
            resolved += '/';
        resolved += bytes;
    }
    return {decodedPath(resolved), QString()};
}

} // namespace files
