/*
 * Reads the key file as UTF-8 and strips surrounding white space; an unopenable file gives "".
 */
#include "quillmark/common/DbPasswordFile.h"

#include <QDir>
#include <QFile>

namespace quillmark {

QString readDbPassword(const QString& folder)
{
    QFile file(QDir(folder).filePath(kDbPasswordFileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace quillmark
