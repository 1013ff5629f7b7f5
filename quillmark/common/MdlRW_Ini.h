#pragma once
// The program's settings file "set.ini" in the program's folder (code page 936, INI format).
#include <QString>

namespace quillmark {

// The program's folder followed by "set.ini".
QString IniFilePath();

// The value of key in section, cut to 249 bytes and without NUL characters; defaultValue for a
// blank key, a missing file, section or key, an empty value, or a file that cannot be read.
QString ReadIni(const QString& section, const QString& key, const QString& defaultValue);

// Writes key = value into section, creating the file and the section when missing. False for a
// blank section or key, a line break or NUL in the bytes of any argument, a name that would not read
// back as itself (see profile::ProfileFile::setValue), or a file that cannot be read or written.
bool WriteIni(const QString& section, const QString& key, const QString& value);

} // namespace quillmark
