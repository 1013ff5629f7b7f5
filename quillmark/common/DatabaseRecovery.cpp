/*
 * Finishes an interrupted restore from what lies beside the live database file. A kept old copy is
 * handled only when its lock comes back held; with the live file present the copy is removed,
 * otherwise it is renamed back.
 */
#include "quillmark/common/DatabaseRecovery.h"

#include "platform/database/DatabaseCopy.h"

#include <QFileInfo>

namespace quillmark {

QString beforeRestorePath(const QString& livePath) { return livePath + QStringLiteral(".before-restore"); }

void putKeptDatabaseBack(const QString& livePath)
{
    try {
        database::renameFile(beforeRestorePath(livePath), livePath);
    } catch (const database::UnconfirmedError&) {
        // Renamed; only the folder's flush failed, and the file is in place either way.
    }
}

void recoverDatabaseFolder(const QString& livePath)
{
    const QString aside = beforeRestorePath(livePath);
    if (const database::FileLock unheld = database::FileLock::ifUnheld(aside); unheld.isHeld()) {
        if (QFileInfo::exists(livePath))
            database::removeFile(aside);
        else
            putKeptDatabaseBack(livePath);
    }
    // Stale copies in the live file's folder are cleared whether or not a kept copy was found.
    database::removeStaleCopies(QFileInfo(livePath).absolutePath());
}

} // namespace quillmark
