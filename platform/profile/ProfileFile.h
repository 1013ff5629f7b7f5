#pragma once
// INI files in code page 936, read and written with the semantics of the Windows profile functions:
// - section and key names match without regard to case, and blanks (spaces, tabs) around names and
//   values are ignored; the first section and the first key of a name win;
// - a missing file, section or key reads as missing (the caller's default);
// - a write replaces the key's value in its line, adds a missing key after the last line of its
//   section and a missing section at the end of the file; every other line keeps its bytes;
// - the file is written atomically, through a link at its name into the file the link points to
//   (the link kept); a name or value whose bytes hold a carriage return, a line feed or NUL is
//   refused, since it would put further lines (keys, sections) into the file, and so is a section
//   or key name that would not read back as itself (see setValue).
// Lines starting with ";" are comments. Values are not unquoted.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace profile {

class ProfileFile
{
public:
    // Reads the file; a missing file is an empty one.
    explicit ProfileFile(const QString& path);

    const QString& path() const { return m_path; }

    // False when the file exists but could not be read; such a file is never overwritten.
    bool isReadable() const { return m_readable; }

    // The trimmed value of key in section, or nothing when the section or key is missing.
    // A key line without "=" has an empty value.
    std::optional<QString> value(QStringView section, QStringView key) const;

    // The value, or defaultValue when the section or key is missing.
    QString value(QStringView section, QStringView key, const QString& defaultValue) const;

    bool containsSection(QStringView section) const;

    // Section names in file order, as spelt in the file (first spelling of each name).
    QStringList sections() const;

    // Key names of a section in file order, as spelt in the file (first spelling of each name).
    QStringList keys(QStringView section) const;

    // Sets key in section in memory (see save()). False, with nothing changed, when the bytes of
    // section, key or value hold a carriage return, a line feed or NUL, or when a name would not
    // read back as itself: a key starting with "[" or ";" or holding "=", or a name with a character
    // that code page 936 cannot hold.
    bool setValue(QStringView section, QStringView key, QStringView value);

    // Writes the file atomically with every change made so far. False when the file could not be
    // read at construction or could not be written.
    bool save() const;

    // The system's reason why the file could not be read at construction or the last save() could
    // not write it; empty when nothing failed.
    const QString& errorString() const { return m_error; }

private:
    friend class ProfileIndex; // reads the parsed lines once to key them by name

    enum class Kind { Blank, Comment, Section, Key };
    struct Line
    {
        QByteArray bytes; // code page 936, without its line end
        QByteArray end;   // "\r\n", "\n", or "\r" or "" for a last line without a line feed
        Kind kind = Kind::Blank;
        QString name;  // section or key name, trimmed
        QString value; // key value, trimmed
    };
    struct Range
    {
        qsizetype header; // index of the section line
        qsizetype end;    // one past the section's last line
    };

    static Line parseLine(QByteArray bytes, QByteArray end);
    static bool readsBackAs(const QString& lineText, Kind kind, QStringView name);
    static bool canStore(QStringView section, QStringView key, QStringView value);
    std::optional<Range> findSection(QStringView section) const;
    std::optional<qsizetype> findKey(const Range& range, QStringView key) const;
    void insertLine(qsizetype index, const QString& text);

    QString m_path;
    bool m_readable = true;
    mutable QString m_error; // set by a failed read or save()
    QByteArray m_newline = "\r\n";
    std::vector<Line> m_lines;
};

// GetPrivateProfileString: the value of key in section of the file at path, or defaultValue when
// the file, section or key is missing; the result is cut to at most bufferSize - 1 bytes of code
// page 936 without splitting a character, as the caller's buffer of bufferSize bytes would hold.
QString getProfileString(QStringView section, QStringView key, const QString& defaultValue,
                         int bufferSize, const QString& path);

// WritePrivateProfileString: writes key = value into section of the file at path, creating the
// file and the section when missing. False when setValue refuses the names or value, or the file
// could not be read or written.
bool writeProfileString(QStringView section, QStringView key, QStringView value,
                        const QString& path);

} // namespace profile
