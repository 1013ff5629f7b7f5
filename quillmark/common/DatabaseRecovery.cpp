#include "quillmark/common/DatabaseRecovery.h"

#include "platform/database/DatabaseCopy.h"

#include <QFileInfo>

namespace quillmark {

QString beforeRestorePath(const QString& livePath) { return livePath + QStringLiteral(".before-restore"); }

namespace {

// Renames the kept old database back in place; once renamed, a folder that could not be flushed
// does not stop the start: the file is in place either way.
void putBack(const QString& aside, const QString& livePath)
{
    try {
        database::renameFile(aside, livePath);
    } catch (const database::UnconfirmedError&) {
    }
}

} // namespace

void recoverDatabaseFolder(const QString& livePath)
{
    const QString aside = beforeRestorePath(livePath);
    if (const database::FileLock unheld = database::FileLock::ifUnheld(aside); unheld.isHeld()) {
        if (QFileInfo::exists(livePath))
            database::removeFile(aside);
        else
            putBack(aside, livePath);
    }
    database::removeStaleCopies(QFileInfo(livePath).absolutePath());
}

} // namespace quillmark
