// A restore or a backup run the way the program runs it, in a process of its own, so a test can
// kill it at any step:
//   interrupted_run restore <backup file> <program folder>
//   interrupted_run backup <program folder> <backup file>
// Exits 0 when the run completed, 3 with the reason on standard error when it failed.
#include "platform/database/DatabaseError.h"
#include "quillmark/admin/DatabaseRestore.h"
#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/mDateBase.h"

#include <QDir>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "restore") != 0 && std::strcmp(argv[1], "backup") != 0)) {
        std::fputs("usage: interrupted_run restore <backup> <folder> | backup <folder> <backup>\n", stderr);
        return 2;
    }
    const bool restore = std::strcmp(argv[1], "restore") == 0;
    const QString folder = QString::fromLocal8Bit(restore ? argv[3] : argv[2]);
    const QString other = QString::fromLocal8Bit(restore ? argv[2] : argv[3]);
    quillmark::AppPath = QDir(folder).absolutePath() + u'/';
    quillmark::DbPassword = quillmark::readDbPassword(folder);
    const QString live = quillmark::AppPath + quillmark::kDatabaseFileName;
    try {
        quillmark::OpenDbConnection(live);
        if (restore)
            quillmark::restoreDatabase(other, live);
        else
            quillmark::backUpDatabase(other);
    } catch (const database::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 3;
    }
    quillmark::SharedConnection.reset();
    return 0;
}
