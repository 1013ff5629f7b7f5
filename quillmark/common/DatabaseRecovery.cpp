#include "quillmark/common/DatabaseRecovery.h"

#include "platform/database/DatabaseCopy.h"

#include <QFileInfo>

namespace quillmark {

QString beforeRestorePath(const QString& livePath) { return livePath + QStringLiteral(".before-restore"); }

void recoverDatabaseFolder(const QString& livePath)
{
    const QString aside = beforeRestorePath(livePath);
    if (const database::FileLock unheld = database::FileLock::ifUnheld(aside); unheld.isHeld()) {
        if (QFileInfo::exists(livePath))
            database::removeFile(aside);
        else
            database::renameFile(aside, livePath);
    }
    database::removeStaleCopies(QFileInfo(livePath).absolutePath());
}

} // namespace quillmark
