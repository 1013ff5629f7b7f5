#include "quillmark/queries/ExportSupport.h"

#include "quillmark/common/mDateBase.h"

#include <QFileInfo>

namespace quillmark {

QString exportFolder()
{
    return ExportDir.endsWith(QLatin1Char('/')) ? ExportDir : ExportDir + QLatin1Char('/');
}

bool isPlainNamePart(const QString& text)
{
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QLatin1String(".."))
        || text.startsWith(QLatin1Char(':')))
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool refusesReplacing(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() && (file.isDir() || !file.isWritable() || !(file.permissions() & QFile::WriteOwner));
}

} // namespace quillmark
