/*
 * Gives the program's folder, always ending in exactly one "/". It comes from the application's
 * path unless setProgramFolder stored a non-empty override.
 */
#include "quillmark/common/ProgramFolder.h"

#include <QCoreApplication>

namespace quillmark {
namespace {
QString overriddenFolder;
}

QString withTrailingSeparator(const QString& folder)
{
    QString out = folder;
    // Extra slashes are stripped but a lone "/" is kept: "a//" becomes "a/", and "/" stays "/".
    while (out.size() > 1 && out.endsWith(u'/'))
        out.chop(1);
    return out.endsWith(u'/') ? out : out + u'/';
}

QString programFolder()
{
    return withTrailingSeparator(overriddenFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                            : overriddenFolder);
}

void setProgramFolder(const QString& folder) { overriddenFolder = folder; }

} // namespace quillmark
