/*
 * Reads and writes single values of set.ini in the program's folder through the profile routines.
 * A blank key or an empty value gives the default, and a blank section or key refuses the write.
 */
#include "quillmark/common/MdlRW_Ini.h"

#include "platform/profile/ProfileFile.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/ProgramFolder.h"

namespace quillmark {
namespace {
constexpr int kValueBufferBytes = 250; // one byte of it is the terminator
}

QString IniFilePath() { return programFolder() + QStringLiteral("set.ini"); }

QString ReadIni(const QString& section, const QString& key, const QString& defaultValue)
{
    if (isBlank(key))
        return defaultValue;
    QString value = profile::getProfileString(section, key, QString(), kValueBufferBytes,
                                              IniFilePath());
    value.remove(QChar(u'\0'));
    // A value made only of NUL characters counts as empty and gives the default.
    return value.isEmpty() ? defaultValue : value;
}

bool WriteIni(const QString& section, const QString& key, const QString& value)
{
    if (isBlank(section) || isBlank(key))
        return false;
    return profile::writeProfileString(section, key, value, IniFilePath());
}

} // namespace quillmark
