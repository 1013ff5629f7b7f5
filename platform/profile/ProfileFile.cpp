#include "platform/profile/ProfileFile.h"

#include "platform/codepage/Gbk.h"
#include "platform/files/FileNames.h"
#include "platform/files/SafeWrite.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace profile {
namespace {

bool isProfileBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Spaces and tabs removed at both ends, as the profile functions do with names and values.
QStringView trimmedName(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isProfileBlank(text[begin]))
        ++begin;
    while (end > begin && isProfileBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(QStringView a, QStringView b)
{
    return trimmedName(a).compare(trimmedName(b), Qt::CaseInsensitive) == 0;
}

// Checked on the bytes written, not on the text: a private-use character that stands for an invalid
// byte (U+F000A) is written as that byte (a line feed).
bool breaksLine(QStringView text)
{
    const QByteArray bytes = gbk::encode(text);
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
}

void appendUnique(QStringList& names, const QString& name)
{
    for (const QString& known : names)
        if (sameName(known, name))
            return;
    names.append(name);
}

// Reads the file at path into content by its exact bytes, also in a folder whose name is no UTF-8;
// a missing file reads as empty. False with the system's reason when the file is there but cannot
// be read (a folder included).
bool readFile(const QString& path, QByteArray& content, QString& reason)
{
    const int fd = ::open(files::encodedPath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return true;
        reason = QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        reason = QString::fromLocal8Bit(std::strerror(EISDIR));
        return false;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    content = file.readAll();
    if (file.error() == QFileDevice::NoError)
        return true;
    reason = file.errorString();
    return false;
}

} // namespace

ProfileFile::ProfileFile(const QString& path)
    : m_path(path)
{
    QByteArray content;
    if (!readFile(path, content, m_error)) {
        m_readable = false;
        return;
    }
    m_lines.reserve(size_t(content.count('\n')) + 1);
    qsizetype start = 0;
    bool newlineKnown = false;
    while (start < content.size()) {
        const qsizetype lf = content.indexOf('\n', start);
        if (lf < 0) {
            // A carriage return closing the file without its line feed still ends the last line.
            const bool cr = content.endsWith('\r');
            const qsizetype textEnd = cr ? content.size() - 1 : content.size();
            m_lines.push_back(parseLine(content.mid(start, textEnd - start), cr ? QByteArray("\r") : QByteArray()));
            break;
        }
        const bool crlf = lf > start && content[lf - 1] == '\r';
        const qsizetype textEnd = crlf ? lf - 1 : lf;
        QByteArray end = crlf ? QByteArray("\r\n") : QByteArray("\n");
        if (!newlineKnown) {
            m_newline = end;
            newlineKnown = true;
        }
        m_lines.push_back(parseLine(content.mid(start, textEnd - start), std::move(end)));
        start = lf + 1;
    }
}

// Line bytes are decoded before they are looked at: a trail byte of a double-byte character can
// be "[" or "]".
ProfileFile::Line ProfileFile::parseLine(QByteArray bytes, QByteArray end)
{
    Line line;
    line.bytes = std::move(bytes);
    line.end = std::move(end);
    const QString text = gbk::decode(line.bytes);
    const QStringView trimmed = trimmedName(text);
    if (trimmed.isEmpty())
        return line;
    if (trimmed.startsWith(u';')) {
        line.kind = Kind::Comment;
        return line;
    }
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.lastIndexOf(u']');
        const QStringView inner = close > 0 ? trimmed.mid(1, close - 1) : trimmed.mid(1);
        line.kind = Kind::Section;
        line.name = trimmedName(inner).toString();
        return line;
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    line.kind = Kind::Key;
    line.name = trimmedName(equals < 0 ? trimmed : trimmed.left(equals)).toString();
    if (equals >= 0)
        line.value = trimmedName(trimmed.mid(equals + 1)).toString();
    return line;
}

std::optional<ProfileFile::Range> ProfileFile::findSection(QStringView section) const
{
    const qsizetype count = qsizetype(m_lines.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (m_lines[i].kind != Kind::Section || !sameName(m_lines[i].name, section))
            continue;
        qsizetype end = i + 1;
        while (end < count && m_lines[end].kind != Kind::Section)
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<qsizetype> ProfileFile::findKey(const Range& range, QStringView key) const
{
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, key))
            return i;
    return std::nullopt;
}

std::optional<QString> ProfileFile::value(QStringView section, QStringView key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const auto line = findKey(*range, key);
    if (!line)
        return std::nullopt;
    return m_lines[*line].value;
}

QString ProfileFile::value(QStringView section, QStringView key, const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

bool ProfileFile::containsSection(QStringView section) const
{
    return findSection(section).has_value();
}

QStringList ProfileFile::sections() const
{
    QStringList names;
    for (const Line& line : m_lines)
        if (line.kind == Kind::Section)
            appendUnique(names, line.name);
    return names;
}

QStringList ProfileFile::keys(QStringView section) const
{
    QStringList names;
    const auto range = findSection(section);
    if (!range)
        return names;
    for (qsizetype i = range->header + 1; i < range->end; ++i)
        if (m_lines[i].kind == Kind::Key)
            appendUnique(names, m_lines[i].name);
    return names;
}

void ProfileFile::insertLine(qsizetype index, const QString& text)
{
    // The line before gets a line end it lacks (none at all, or a carriage return alone).
    if (index > 0 && !m_lines[index - 1].end.endsWith('\n')) {
        QByteArray& end = m_lines[index - 1].end;
        end = end.isEmpty() ? m_newline : end + '\n';
    }
    m_lines.insert(m_lines.begin() + index, parseLine(gbk::encode(text), m_newline));
}

bool ProfileFile::readsBackAs(const QString& lineText, Kind kind, QStringView name)
{
    const Line line = parseLine(gbk::encode(lineText), QByteArray());
    return line.kind == kind && line.name == name;
}

bool ProfileFile::canStore(QStringView section, QStringView key, QStringView value)
{
    if (breaksLine(section) || breaksLine(key) || breaksLine(value))
        return false;
    // The names must come back from their own lines as they are: a key starting with "[" or ";" or
    // holding "=", and a character code page 936 has no code for (written as "?"), would not.
    const QStringView sectionName = trimmedName(section);
    const QStringView keyName = trimmedName(key);
    return readsBackAs(u'[' + sectionName.toString() + u']', Kind::Section, sectionName)
           && readsBackAs(keyName.toString() + u'=', Kind::Key, keyName);
}

bool ProfileFile::setValue(QStringView section, QStringView key, QStringView value)
{
    if (!canStore(section, key, value))
        return false;
    const QString keyName = trimmedName(key).toString();
    const auto range = findSection(section);
    if (!range) {
        insertLine(qsizetype(m_lines.size()), u'[' + trimmedName(section).toString() + u']');
        insertLine(qsizetype(m_lines.size()), keyName + u'=' + value.toString());
        return true;
    }
    if (const auto line = findKey(*range, key)) {
        // The key keeps the spelling it has in the file; only its line changes.
        const QString text = m_lines[*line].name + u'=' + value.toString();
        m_lines[*line] = parseLine(gbk::encode(text), m_lines[*line].end);
        return true;
    }
    qsizetype after = range->end - 1;
    while (after > range->header && m_lines[after].kind == Kind::Blank)
        --after;
    insertLine(after + 1, keyName + u'=' + value.toString());
    return true;
}

bool ProfileFile::save() const
{
    if (!m_readable)
        return false;
    QByteArray content;
    for (const Line& line : m_lines)
        content += line.bytes + line.end;
    // A settings file may be kept elsewhere through a link at its name: the file it points to is
    // written and the link kept.
    const files::FolderAndName place = files::splitPath(m_path);
    m_error = files::writeFile(place.folder, place.name, content, files::LinkAtName::WriteTarget);
    return m_error.isEmpty();
}

QString getProfileString(QStringView section, QStringView key, const QString& defaultValue,
                         int bufferSize, const QString& path)
{
    if (bufferSize <= 0)
        return QString();
    const QString found = ProfileFile(path).value(section, key, defaultValue);
    return gbk::leftBytes(found, bufferSize - 1);
}

bool writeProfileString(QStringView section, QStringView key, QStringView value,
                        const QString& path)
{
    ProfileFile file(path);
    return file.setValue(section, key, value) && file.save();
}

} // namespace profile
